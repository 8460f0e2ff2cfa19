#include "platform/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define MF_FRAMES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MF_FRAMES_ASAN 1
#endif
#endif
#ifdef MF_FRAMES_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "platform/files.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/template.h"

namespace eng {
namespace {

constexpr double kTimeEpsilon = 1e-9;
constexpr int kPersistentScene = -1;

class MersenneSource final : public RandomSource {
 public:
  void Seed(uint32_t seed) override { gen_.seed(seed); }
  uint32_t Next() override { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_{5489u};
};

}  // namespace

// ---- Construction ----

Engine::Engine() : random_(std::make_unique<MersenneSource>()) {
  previous_ = current_;
  current_ = this;
  app_.assetsPath = MF_ASSETS_DIR;
}

Engine::~Engine() {
  shuttingDown_ = true;
  for (Object* root : RootObjects()) DestroyImmediate(root);
  // Destroying every root stopped every routine; this only guards the rule
  // that frames go before their owners.
  for (size_t i = 0; i < schedule_.size(); ++i)
    if (schedule_[i].frame) EndRoutine(i);
  if (prefs_) prefs_->Save();
  FlushDestroyed();
  // Newest first: a service may use an older one while it shuts down.
  while (!services_.empty()) {
    std::unique_ptr<EngineService> last = std::move(services_.back().second);
    services_.pop_back();
    last.reset();
  }
  // Nothing queued is lost when the client exits.
  files::FlushPendingWrites();
  current_ = previous_;
}

void Engine::NoCurrent() {
  Log::Error("no engine is running");
  std::abort();
}

// ---- Frame loop ----

void Engine::Step(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  FlushDestroyed();
  ++clock_.frameCount;
  clock_.realtime += realDelta;
  clock_.unscaledDeltaTime = realDelta;
  clock_.unscaledTime += realDelta;
  clock_.deltaTime = std::min(realDelta, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  const double frameDelta = clock_.deltaTime;

  ForEachService([](EngineService& s) { s.OnFrameBegin(); });
  StartPending();

  // Physics catches up on scaled time in fixed steps.
  if (clock_.fixedDeltaTime > 0) {
    clock_.inPhysics = true;
    clock_.deltaTime = clock_.fixedDeltaTime;
    while (clock_.fixedTime + clock_.fixedDeltaTime <= clock_.time + kTimeEpsilon) {
      clock_.fixedTime += clock_.fixedDeltaTime;
      ++clock_.physicsSteps;
      RunPhase(fixedList_, Component::kFixedPhase, [](Component* c) { c->FixedUpdate(); });
      ResumeRoutines(true);
    }
    clock_.inPhysics = false;
    clock_.deltaTime = frameDelta;
  }

  StartPending();
  ForEachService([](EngineService& s) { s.OnBeforeUpdate(); });
  RunPhase(updateList_, Component::kUpdatePhase, [](Component* c) { c->Update(); });
  ForEachService([](EngineService& s) { s.OnAfterUpdate(); });
  ResumeRoutines(false);
  RunPhase(lateList_, Component::kLatePhase, [](Component* c) { c->LateUpdate(); });
  EndOfFrame();
}

void Engine::StepFrames(int count, double realDelta) {
  for (int i = 0; i < count; ++i) Step(realDelta);
}

void Engine::RunRealtime(uint64_t maxFrames, double maxSeconds) { RunRealtime(maxFrames, maxSeconds, {}); }

void Engine::RunRealtime(uint64_t maxFrames, double maxSeconds, const std::function<bool()>& betweenFrames) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  uint64_t frames = 0;
  while (!app_.quitRequested) {
    if (maxFrames && frames >= maxFrames) break;
    const auto frameStart = Clock::now();
    if (maxSeconds > 0 && std::chrono::duration<double>(frameStart - start).count() >= maxSeconds) break;
    Step(std::chrono::duration<double>(frameStart - last).count());
    last = frameStart;
    ++frames;
    if (betweenFrames && !betweenFrames()) break;
    if (clock_.targetFrameRate > 0) {
      const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / clock_.targetFrameRate));
      std::this_thread::sleep_until(next);
    }
  }
}

// ---- The frame's lists ----

void Engine::ComponentList::Add(uint64_t key, Component* c) {
  // Outside a walk, a key past the last one goes straight to its place.
  if (walks_ == 0 && (items_.empty() || items_.back().key < key)) {
    items_.push_back({key, c});
    return;
  }
  const auto at = std::upper_bound(joined_.begin(), joined_.end(), key,
                                   [](uint64_t k, const Entry& e) { return k < e.key; });
  joined_.insert(at, {key, c});
}

void Engine::ComponentList::Remove(uint64_t key, Component* c) {
  const auto byKey = [](const Entry& e, uint64_t k) { return e.key < k; };
  // Keys are unique to a component, so a key appears at most as a hole and its
  // component come back.
  for (auto it = std::lower_bound(joined_.begin(), joined_.end(), key, byKey); it != joined_.end() && it->key == key;
       ++it)
    if (it->c == c) {
      joined_.erase(it);  // a walk keeps no place in this array
      return;
    }
  for (auto it = std::lower_bound(items_.begin(), items_.end(), key, byKey); it != items_.end() && it->key == key;
       ++it)
    if (it->c == c) {
      it->c = nullptr;  // a walk may be past it or before it: nothing moves
      ++holes_;
      return;
    }
}

void Engine::ComponentList::Merge() {
  if (holes_ == 0 && joined_.empty()) return;
  std::vector<Entry> merged;
  merged.reserve(items_.size() - holes_ + joined_.size());
  auto j = joined_.begin();
  for (const Entry& e : items_) {
    if (!e.c) continue;
    for (; j != joined_.end() && j->key < e.key; ++j) merged.push_back(*j);
    merged.push_back(e);
  }
  merged.insert(merged.end(), j, joined_.end());
  items_.swap(merged);
  joined_.clear();
  holes_ = 0;
}

template <class Fn>
void Engine::ComponentList::Walk(uint64_t limit, Fn&& fn) {
  if (walks_ == 0) Merge();
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(d) { ++n; }
    ~Depth() { --n; }
  } depth(walks_);
  // items_ does not move while a walk is on the stack; joined_ may change at
  // every call, so it is searched by key each time. Every key in items_ is
  // below `limit`: members join items_ directly only between walks.
  size_t i = 0;
  uint64_t from = 0;  // the smallest key not yet passed
  for (;;) {
    if (joined_.empty()) {
      // Nothing joined: the next member is the next in items_.
      while (i < items_.size() && !items_[i].c) ++i;
      if (i == items_.size()) break;
      const Entry e = items_[i++];
      from = e.key + 1;
      fn(e.c);
      continue;
    }
    while (i < items_.size() && !items_[i].c) ++i;
    const auto it = std::lower_bound(joined_.begin(), joined_.end(), from,
                                     [](const Entry& e, uint64_t k) { return e.key < k; });
    const Entry* later = it != joined_.end() ? &*it : nullptr;
    Entry e;
    if (i < items_.size() && (!later || items_[i].key < later->key)) {
      e = items_[i++];
    } else if (later) {
      e = *later;
    } else {
      break;
    }
    if (e.key >= limit) break;
    from = e.key + 1;
    fn(e.c);
  }
}

void Engine::Refresh(Component* c) {
  constexpr uint8_t kPhases = Component::kFixedPhase | Component::kUpdatePhase | Component::kLatePhase;
  const Object* o = c->object_;
  const bool runs = c->Alive() && !c->destroyed_ && c->enabled_ && c->awake_ && o && o->activeInHierarchy_;
  uint8_t want = 0;
  if (runs) want = c->started_ ? static_cast<uint8_t>(kPhases & ~c->lacks_) : Component::kStartList;
  const uint8_t change = want ^ c->listed_;
  if (!change) return;
  c->listed_ = want;
  const auto apply = [&](uint8_t bit, ComponentList& list, uint64_t key) {
    if (!(change & bit)) return;
    if (want & bit) {
      list.Add(key, c);
    } else {
      list.Remove(key, c);
    }
  };
  apply(Component::kStartList, startList_, c->wakeOrder_);
  apply(Component::kFixedPhase, fixedList_, c->attachOrder_);
  apply(Component::kUpdatePhase, updateList_, c->attachOrder_);
  apply(Component::kLatePhase, lateList_, c->attachOrder_);
}

// Components woken during a Start are started in the same pass.
void Engine::StartPending() {
  ++phaseWalks_;
  startList_.Walk(std::numeric_limits<uint64_t>::max(), [this](Component* c) {
    c->started_ = true;
    Refresh(c);
    Guarded("Start", [c] { c->Start(); });
  });
  --phaseWalks_;
}

// Components attached during the walk are left to the next one; a type's
// first call to a phase it does not override takes it off that phase.
template <class Fn>
void Engine::RunPhase(ComponentList& list, uint8_t phase, Fn&& fn) {
  ++phaseWalks_;
  list.Walk(nextAttachOrder_, [&](Component* c) {
    try {
      fn(c);
    } catch (...) {
      Guarded("frame callback", [] { throw; });  // logged as any callback's throw
    }
    if (c->lacks_ & phase) Refresh(c);
  });
  --phaseWalks_;
}

EngineService* Engine::FindService(const std::type_info& type) const {
  for (const auto& [key, service] : services_)
    if (key == std::type_index(type)) return service.get();
  return nullptr;
}

template <class Fn>
void Engine::ForEachService(Fn&& fn) {
  // Index loop: a hook may create another service, which is appended.
  for (size_t i = 0; i < services_.size(); ++i) {
    EngineService* s = services_[i].second.get();
    Guarded("engine service", [&] { fn(*s); });
  }
}

// ---- Routines ----

namespace {

// Coroutine frames by size class (16-byte steps), carved in order from large
// blocks, so routines started together have their frames side by side; a
// freed frame is reused by the next of its class. Blocks are kept for the
// process. Under AddressSanitizer a free frame stays poisoned until it is
// handed out again, so a frame used after its routine ended is still reported.
class FramePool {
 public:
  static constexpr size_t kStep = 16;
  static constexpr size_t kLargest = 512;  // larger frames come from the heap
  static constexpr size_t kBlock = size_t{64} << 10;

  static FramePool& Get() {
    static FramePool* pool = new FramePool;  // never destroyed: frames may outlive static destructors
    return *pool;
  }

  void* Take(size_t size) {
    if (size > kLargest) return ::operator new(size);
    const size_t c = Class(size);
    std::lock_guard<std::mutex> lock(mutex_);
    if (Node* n = free_[c]) {
      Unpoison(n, sizeof(Node));
      free_[c] = n->next;
      Unpoison(n, Bytes(c));
      return n;
    }
    const size_t bytes = Bytes(c);
    if (static_cast<size_t>(end_[c] - next_[c]) < bytes) {
      next_[c] = static_cast<char*>(::operator new(kBlock));
      end_[c] = next_[c] + kBlock;
      blocks_.push_back(next_[c]);
    }
    void* p = next_[c];
    next_[c] += bytes;
    return p;
  }

  void Give(void* p, size_t size) noexcept {
    if (size > kLargest) return ::operator delete(p);
    const size_t c = Class(size);
    std::lock_guard<std::mutex> lock(mutex_);
    Node* n = static_cast<Node*>(p);
    n->next = free_[c];
    free_[c] = n;
    Poison(n, Bytes(c));
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr size_t kClasses = kLargest / kStep;
  static size_t Class(size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
  static size_t Bytes(size_t c) { return (c + 1) * kStep; }
  static void Poison(void* p, size_t n) {
#ifdef MF_FRAMES_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
  }
  static void Unpoison(void* p, size_t n) {
#ifdef MF_FRAMES_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
  }

  std::mutex mutex_;  // a routine made or dropped off the engine's thread is rare, but safe
  Node* free_[kClasses] = {};
  char* next_[kClasses] = {};
  char* end_[kClasses] = {};
  std::vector<void*> blocks_;
};

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return FramePool::Get().Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  FramePool::Get().Give(frame, size);
}

// Called while the routine's exception is in flight: rethrown to be logged.
void Routine::promise_type::unhandled_exception() {
  Guarded("routine", [] { throw; });
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  Object* obj = owner ? owner->GetObject() : nullptr;
  if (!owner || !owner->Alive() || owner->destroyed_ || !obj || obj->engine_ != this || !obj->Alive() ||
      obj->destroying_ || !obj->ActiveInHierarchy()) {
    Log::Error("Routine couldn't be started because the object '" + (obj ? obj->Name() : std::string()) +
               "' is inactive or destroyed");
    h.destroy();
    return {};
  }
  const uint64_t id = nextRoutineId_++;
  const size_t slot = schedule_.size();
  schedule_.push_back({h, 0, 0, WaitState::Kind::Frame, false, false});
  slotOwners_.push_back({owner, id});
  owner->routines_.records_.push_back({id, slot});  // ids only grow: stays sorted
  ++liveRoutines_;
  RoutineHandle handle;
  handle.id = id;
  handle.owner_ = owner;
  handle.ownerLife_ = owner->Token();
  Resume(slot);
  return handle;
}

// One step, then the wait it stopped at becomes a due frame, step or clock
// value: the clock has not moved since its co_await. Inlined into the walks.
[[gnu::always_inline]] inline void Engine::Resume(size_t slot) {
  const Routine::Handle frame = schedule_[slot].frame;
  schedule_[slot].running = true;
  ++runningRoutines_;
  frame.resume();
  --runningRoutines_;
  Scheduled& s = schedule_[slot];  // re-read: the step may have grown the schedule
  s.running = false;
  if (s.ended || frame.done()) [[unlikely]] {
    EndRoutine(slot);  // stopped during its step, finished or thrown
    return;
  }
  const WaitState& w = frame.promise().wait;
  if (w.kind != s.kind) [[unlikely]] {
    if (s.kind == WaitState::Kind::PhysicsStep) --stepWaiters_;
    if (w.kind == WaitState::Kind::PhysicsStep) ++stepWaiters_;
    s.kind = w.kind;
  }
  switch (w.kind) {
    case WaitState::Kind::Frame: s.since = clock_.frameCount; break;
    case WaitState::Kind::ScaledTime: s.until = clock_.time + w.seconds; break;
    case WaitState::Kind::RealTime: s.until = clock_.realtime + w.seconds; break;
    case WaitState::Kind::PhysicsStep:
      s.since = clock_.physicsSteps;
      s.until = w.seconds;
      if (slot >= stepSlotsEnd_) stepSlotsEnd_ = slot + 1;
      break;
    case WaitState::Kind::Predicate:
    case WaitState::Kind::Async: break;
  }
}

// Takes the routine off the schedule and destroys its frame, unless the frame
// is on the stack: then Resume comes back here once the step is over.
void Engine::EndRoutine(size_t slot) {
  Scheduled& s = schedule_[slot];
  if (!s.frame) return;
  if (!s.ended) {
    s.ended = true;
    --liveRoutines_;
    if (s.kind == WaitState::Kind::PhysicsStep) --stepWaiters_;
    const SlotOwner& who = slotOwners_[slot];
    RoutineSet& set = who.owner->routines_;
    auto& records = set.records_;
    const auto it = std::lower_bound(records.begin(), records.end(), who.id,
                                     [](const RoutineSet::Record& r, uint64_t id) { return r.id < id; });
    if (it != records.end() && it->id == who.id) it->slot = RoutineSet::kEnded;
    // An owner on its way out is freed whole with its records: no sweep.
    Component* owner = who.owner;
    if (!set.sweepQueued_ && !owner->destroyed_ && !owner->GetObject()->destroying_) {
      set.sweepQueued_ = true;
      routineSweeps_.push_back(owner);
    }
  }
  if (s.running) return;
  // Cleared first: the frame's destructors may call back into the engine.
  const Routine::Handle frame = s.frame;
  s.frame = {};
  ++emptySlots_;
  frame.destroy();
}

size_t Engine::FindRoutine(const RoutineHandle& handle) const {
  if (!handle || handle.ownerLife_.expired()) return RoutineSet::kEnded;
  const Component* owner = handle.owner_;
  if (!owner->object_ || owner->object_->engine_ != this) return RoutineSet::kEnded;
  const auto& records = owner->routines_.records_;
  const auto it = std::lower_bound(records.begin(), records.end(), handle.id,
                                   [](const RoutineSet::Record& r, uint64_t id) { return r.id < id; });
  return it != records.end() && it->id == handle.id ? it->slot : RoutineSet::kEnded;
}

void Engine::StopRoutine(RoutineHandle handle) {
  const size_t slot = FindRoutine(handle);
  if (slot != RoutineSet::kEnded) EndRoutine(slot);
}

void Engine::WakeRoutine(const RoutineHandle& handle) {
  const size_t slot = FindRoutine(handle);
  if (slot == RoutineSet::kEnded) return;
  Scheduled& s = schedule_[slot];
  if (s.frame && !s.ended && s.kind == WaitState::Kind::PhysicsStep) s.until = 0;
}

void Engine::StopRoutinesOf(Component* owner) {
  if (!owner) return;
  // Index loop: a frame's destructors may start routines, which are appended.
  auto& records = owner->routines_.records_;
  const size_t n = records.size();
  for (size_t i = 0; i < n; ++i)
    if (const size_t slot = records[i].slot; slot != RoutineSet::kEnded) EndRoutine(slot);
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const { return FindRoutine(handle) != RoutineSet::kEnded; }

void Engine::ResumeRoutines(bool physicsStep) {
  // A step's walk looks only for step waits: none, no walk.
  if (physicsStep && stepWaiters_ == 0) return;
  // By index, up to the size at the start: a step may end any routine (its
  // slot empties, nothing moves while a walk is on the stack) or start one
  // (appended, so it waits for the next phase). Slots and the clock are
  // re-read after every step: starting a routine may grow the array, and a
  // step may step a frame itself.
  ++routineWalks_;
  const size_t n = schedule_.size();
  if (physicsStep) {
    for (size_t i = 0; i < n && i < stepSlotsEnd_; ++i) {
      const Scheduled& s = schedule_[i];
      if (!s.frame || s.kind != WaitState::Kind::PhysicsStep || clock_.physicsSteps <= s.since ||
          clock_.time + kTimeEpsilon < s.until || s.running)
        continue;
      Resume(i);
    }
    --routineWalks_;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const Scheduled& s = schedule_[i];
    if (!s.frame) continue;
    bool ready = false;
    switch (s.kind) {
      case WaitState::Kind::Frame: ready = clock_.frameCount > s.since; break;
      case WaitState::Kind::ScaledTime: ready = clock_.time + kTimeEpsilon >= s.until; break;
      case WaitState::Kind::RealTime: ready = clock_.realtime + kTimeEpsilon >= s.until; break;
      case WaitState::Kind::PhysicsStep: break;
      case WaitState::Kind::Predicate: ready = !s.running && AskPredicate(i); break;
      case WaitState::Kind::Async: {
        const auto* op = static_cast<const AsyncOperation*>(s.frame.promise().wait.held.get());
        ready = !op || op->IsDone();
        break;
      }
    }
    if (!ready || schedule_[i].running) continue;  // running: a frame stepped from inside a routine
    Resume(i);
  }
  --routineWalks_;
  CompactRoutines();
}

bool Engine::AskPredicate(size_t slot) {
  // Held here too: the predicate may stop its own routine, which frees the frame.
  const std::shared_ptr<void> held = schedule_[slot].frame.promise().wait.held;
  const auto* p = static_cast<const std::function<bool()>*>(held.get());
  bool ready = false;
  Guarded("routine predicate", [&] { ready = !p || !*p || (*p)(); });
  // It may also have stopped this routine, or started others.
  return ready && schedule_[slot].frame && !schedule_[slot].ended;
}

// At a point where no routine runs: drops ended records from their owners and,
// once half the schedule's slots are empty, closes the gaps (so a walk passes
// at most as many empty slots as live ones, and each end costs O(1) amortised),
// telling each owner where its routines moved to.
// Owners already destroyed are left alone: they are freed whole, records
// included, at this same safe point.
void Engine::CompactRoutines() {
  if (runningRoutines_ > 0 || routineWalks_ > 0) return;
  for (Component* c : routineSweeps_) {
    c->routines_.sweepQueued_ = false;
    if (c->Alive())
      std::erase_if(c->routines_.records_, [](const RoutineSet::Record& r) { return r.slot == RoutineSet::kEnded; });
  }
  routineSweeps_.clear();
  if (emptySlots_ == 0 || emptySlots_ * 2 < schedule_.size()) return;
  size_t kept = 0;
  stepSlotsEnd_ = 0;
  for (size_t i = 0; i < schedule_.size(); ++i) {
    if (!schedule_[i].frame) continue;
    if (schedule_[i].kind == WaitState::Kind::PhysicsStep) stepSlotsEnd_ = kept + 1;
    if (kept != i) {
      const SlotOwner& who = slotOwners_[i];
      auto& records = who.owner->routines_.records_;
      const auto it = std::lower_bound(records.begin(), records.end(), who.id,
                                       [](const RoutineSet::Record& r, uint64_t id) { return r.id < id; });
      it->slot = kept;
      schedule_[kept] = schedule_[i];
      slotOwners_[kept] = who;
    }
    ++kept;
  }
  schedule_.resize(kept);
  slotOwners_.resize(kept);
  emptySlots_ = 0;
}

// ---- Objects ----

Object* Engine::CreateObject(std::string name, Object* parent) {
  auto obj = std::unique_ptr<Object>(new Object(this, nextObjectId_++, std::move(name)));
  Object* raw = obj.get();
  raw->scene_ = activeSceneHandle_;
  raw->index_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent) raw->SetParent(parent, false);
  return raw;
}

void Engine::OnComponentAttached(Component* c) {
  c->attachOrder_ = nextAttachOrder_++;
  c->index_ = components_.size();
  components_.push_back(c);
  if (!WakeSuspended() && c->GetObject()->ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
  if (!c->awake_) {
    c->awake_ = true;
    c->wakeOrder_ = nextWakeOrder_++;
    Refresh(c);
    Guarded("Awake", [c] { c->Awake(); });
    if (!c->Alive() || c->destroyed_) return;
  }
  if (c->enabled_ && !c->enabledCalled_ && c->GetObject()->ActiveInHierarchy()) {
    c->enabledCalled_ = true;
    Guarded("OnEnable", [c] { c->OnEnable(); });
  }
}

void Engine::DeactivateComponent(Component* c, bool objectDeactivated) {
  if (objectDeactivated) StopRoutinesOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guarded("OnDisable", [c] { c->OnDisable(); });
  }
}

namespace {
// A copy of a short list on the stack, a long one on the heap: a wake walks
// snapshots, since callbacks may add components or children.
template <class T, size_t N>
class Snapshot {
 public:
  template <class Range, class Get>
  Snapshot(const Range& from, Get get) : size_(from.size()) {
    if (size_ > N) heap_.resize(size_);
    T* out = data();
    for (const auto& item : from) *out++ = get(item);
  }
  T* begin() { return data(); }
  T* end() { return data() + size_; }

 private:
  T* data() { return size_ > N ? heap_.data() : local_; }
  size_t size_;
  T local_[N];
  std::vector<T> heap_;
};
}  // namespace

void Engine::WakeTree(Object* root) {
  if (!root->Alive() || !root->ActiveInHierarchy()) return;
  Snapshot<Component*, 4> comps(root->components_, [](const std::unique_ptr<Component>& c) { return c.get(); });
  for (Component* c : comps)
    if (root->Alive() && root->ActiveInHierarchy() && Object::IsLive(c)) ActivateComponent(c);
  Snapshot<Object*, 8> kids(root->children_, [](Object* o) { return o; });
  for (Object* child : kids)
    if (child->Alive() && child->parent_ == root) WakeTree(child);
}

void Engine::Destroy(Object* object, double delay) {
  if (!object || !object->Alive()) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Weak<Object>(object), clock_.time + delay});
  } else {
    endOfFrameDestroys_.emplace_back(object);
  }
}

void Engine::Destroy(Component* component) {
  if (component && component->Alive()) endOfFrameComponentDestroys_.emplace_back(component);
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->Alive() || object->destroying_) return;
  DestroyTree(object);
}

void Engine::DestroyTree(Object* object) {
  object->destroying_ = true;
  // Leave the scene first, so code running in the callbacks below (a new
  // holder being built, a search by name) no longer sees this object.
  if (object->parent_) {
    auto& sib = object->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
  }
  object->EndLife();
  deadObjects_.push_back(object);
  dirtyObjects_ = true;

  std::vector<Component*> comps;
  for (auto& c : object->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (Object::IsLive(c)) DeactivateComponent(c, true);
  for (Component* c : comps) {
    if (!Object::IsLive(c)) continue;
    c->destroyed_ = true;
    Refresh(c);
    if (c->awake_) Guarded("OnDestroy", [c] { c->OnDestroy(); });
  }
  std::vector<Object*> kids = object->children_;
  for (Object* child : kids)
    if (child->Alive() && !child->destroying_) DestroyTree(child);
  for (Component* c : comps) {
    c->destroyed_ = true;
    StopRoutinesOf(c);
    Retire(c);
  }
}

// Off every list of the frame and out of the list of every component; its
// memory goes with its object's or at the next reclaim.
void Engine::Retire(Component* c) {
  Refresh(c);
  if (!c->Alive()) return;
  c->EndLife();
  components_[c->index_] = nullptr;
  ++componentHoles_;
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || !Object::IsLive(c)) return;
  RemoveComponentNow(c);
}

void Engine::RemoveComponentNow(Component* c) {
  Object* obj = c->GetObject();
  DeactivateComponent(c, true);
  c->destroyed_ = true;
  Refresh(c);
  if (c->awake_) Guarded("OnDestroy", [c] { c->OnDestroy(); });
  StopRoutinesOf(c);
  Retire(c);
  auto& list = obj->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
  dirtyObjects_ = true;
}

void Engine::DontDestroyOnLoad(Object* object) {
  if (!object || !object->Alive()) return;
  object->Root()->scene_ = kPersistentScene;
}

Object* Engine::FindObject(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  const bool rooted = nameOrPath.front() == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  const size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos && !rooted) {
    for (const auto& o : objects_)
      if (o && o->Alive() && o->ActiveInHierarchy() && o->Name() == nameOrPath) return o.get();
    return nullptr;
  }
  const std::string_view rootName = nameOrPath.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || !o->Alive() || o->Parent() || o->Name() != rootName) continue;
    Object* found = slash == std::string_view::npos ? o.get() : o->Find(nameOrPath.substr(slash + 1));
    if (found && found->ActiveInHierarchy()) return found;
  }
  return nullptr;
}

std::vector<Object*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o && o->Alive() && o->ActiveInHierarchy() && o->Tag() == tag) out.push_back(o.get());
  return out;
}

std::vector<Object*> Engine::RootObjects() const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o && o->Alive() && !o->Parent()) out.push_back(o.get());
  return out;
}

size_t Engine::LiveObjectCount() const {
  return static_cast<size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && o->Alive(); }));
}

void Engine::FlushDestroyed() {
  // A routine or a walk of the frame is on the stack: not a safe point.
  if (runningRoutines_ > 0 || phaseWalks_ > 0) return;
  CompactRoutines();
  if (!dirtyObjects_) return;
  dirtyObjects_ = false;
  // The dead leave holes; the lists close up once half is holes, so a death
  // costs the dead alone, amortised, however many live beside them.
  if (componentHoles_ > 0 && componentHoles_ * 2 >= components_.size()) {
    size_t kept = 0;
    for (Component* c : components_) {
      if (!c) continue;
      c->index_ = kept;
      components_[kept++] = c;
    }
    components_.resize(kept);
    componentHoles_ = 0;
  }
  // No routine is on the stack, so every routine of a destroyed component has
  // had its frame destroyed; the component takes its records with it.
  deadComponents_.clear();
  for (Object* o : deadObjects_) {
    objects_[o->index_].reset();
    ++objectHoles_;
  }
  deadObjects_.clear();
  if (objectHoles_ > 0 && objectHoles_ * 2 >= objects_.size()) {
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
      if (!objects_[i]) continue;
      objects_[i]->index_ = kept;
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      ++kept;
    }
    objects_.resize(kept);
    objectHoles_ = 0;
  }
}

void Engine::EndOfFrame() {
  for (size_t i = 0; i < pendingLoads_.size();) {
    PendingLoad& load = pendingLoads_[i];
    if (--load.framesLeft > 0) {
      load.op->SetProgress(1.0f - static_cast<float>(load.framesLeft) / static_cast<float>(load.framesTotal));
      ++i;
      continue;
    }
    PendingLoad done = std::move(load);
    pendingLoads_.erase(pendingLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    LoadScene(done.buildIndex);
    done.op->Finish();
  }

  std::vector<DelayedDestroy> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
    if (!d.object) return true;
    if (clock_.time + kTimeEpsilon < d.due) return false;
    due.push_back(d);
    return true;
  });
  for (auto& d : due) DestroyImmediate(d.object.Get());

  auto comps = std::move(endOfFrameComponentDestroys_);
  endOfFrameComponentDestroys_.clear();
  for (auto& c : comps) DestroyImmediate(c.Get());
  auto objs = std::move(endOfFrameDestroys_);
  endOfFrameDestroys_.clear();
  for (auto& o : objs) DestroyImmediate(o.Get());

  FlushDestroyed();
}

// ---- Scenes ----

void Engine::SetBuildList(std::vector<SceneInfo> scenes) { buildList_ = std::move(scenes); }

SceneRef Engine::ActiveScene() const {
  if (activeBuildIndex_ < 0 || activeBuildIndex_ >= static_cast<int>(buildList_.size())) return {};
  return {activeBuildIndex_, buildList_[static_cast<size_t>(activeBuildIndex_)].name};
}

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  for (Object* root : RootObjects())
    if (root->scene_ != kPersistentScene) DestroyImmediate(root);
  activeBuildIndex_ = buildIndex;
  activeSceneHandle_ = nextSceneHandle_++;
  clock_.sceneLoadTime = clock_.time;
  const std::string& content = buildList_[static_cast<size_t>(buildIndex)].contentTemplate;
  if (!content.empty()) Instantiate(content);
  return true;
}

bool Engine::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  return LoadScene(index);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, int frames) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    op->Finish();
    return op;
  }
  frames = std::max(frames, 1);
  pendingLoads_.push_back({buildIndex, frames, frames, op});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, int frames) {
  const int index = BuildIndexOf(name);
  if (index < 0) Log::Error("Scene '" + std::string(name) + "' is not in the build list");
  return LoadSceneAsync(index, frames);
}

// ---- Application, randomness, settings ----

void Engine::SetApplicationPaused(bool paused) {
  app_.paused = paused;
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->IsActiveAndEnabled()) Guarded("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
}

void Engine::SetRandomSource(std::unique_ptr<RandomSource> source) {
  random_ = source ? std::move(source) : std::make_unique<MersenneSource>();
}

// ---- Free functions ----

Object* CreateObject(std::string name, Object* parent) { return Engine::Current().CreateObject(std::move(name), parent); }
void Destroy(Object* object, double delay) { Engine::Current().Destroy(object, delay); }
void Destroy(Component* component) { Engine::Current().Destroy(component); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DestroyImmediate(Component* component) { Engine::Current().DestroyImmediate(component); }
void DontDestroyOnLoad(Object* object) { Engine::Current().DontDestroyOnLoad(object); }
Object* FindObject(std::string_view nameOrPath) { return Engine::Current().FindObject(nameOrPath); }
std::vector<Object*> FindObjectsWithTag(std::string_view tag) { return Engine::Current().FindObjectsWithTag(tag); }

namespace Time {
double FixedDeltaTime() { return Engine::Current().clock().fixedDeltaTime; }
void SetFixedDeltaTime(double seconds) { Engine::Current().clock().fixedDeltaTime = seconds; }
double TimeScale() { return Engine::Current().clock().timeScale; }
void SetTimeScale(double scale) { Engine::Current().clock().timeScale = std::max(0.0, scale); }
uint64_t FrameCount() { return Engine::Current().clock().frameCount; }
int TargetFrameRate() { return Engine::Current().clock().targetFrameRate; }
void SetTargetFrameRate(int fps) { Engine::Current().clock().targetFrameRate = fps; }
double TimeSinceLevelLoad() {
  const auto& c = Engine::Current().clock();
  return c.time - c.sceneLoadTime;
}
}  // namespace Time

namespace Scenes {
SceneRef Active() { return Engine::Current().ActiveScene(); }
bool Load(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
bool Load(std::string_view name) { return Engine::Current().LoadScene(name); }
std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex) { return Engine::Current().LoadSceneAsync(buildIndex); }
std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name) { return Engine::Current().LoadSceneAsync(name); }
}  // namespace Scenes

namespace Random {
void InitState(uint32_t seed) { Engine::Current().random().Seed(seed); }
int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  const uint64_t r = Engine::Current().random().Next();
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}
float Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}
float Value() {
  return static_cast<float>(static_cast<double>(Engine::Current().random().Next()) / 4294967295.0);
}
}  // namespace Random

}  // namespace eng
