#pragma once
// The engine: object registry, frame loop, clock, scenes, routines.
//
// One Engine is current at a time (tests make one per case; the executable
// makes one for the process). The free functions below act on the current
// engine, so game code never passes it around.
//
// Frame phases, in order (see docs/ARCHITECTURE.md):
//   0. services' frame-begin hook (input lands, downloads publish, audio advances)
//   1. start pending components
//   2. physics steps; each: FixedUpdate callbacks, then routines waiting for a step
//   3. start components created during physics, services' before-update hook
//      (widget events), Update callbacks, services' after-update hook (tweens)
//   4. routines whose wait is over
//   5. LateUpdate callbacks
//   6. scene-load progress; delayed and end-of-frame destroys; memory reclaimed
// Objects created during a phase join from the next phase that starts after
// them; objects destroyed during a phase get no further callbacks. Routines
// resume in the order they were started, in phases 2 and 4 alike; one started
// during a phase waits for the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/async.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {

class PrefsStore;

// An engine-owned service ticked at fixed points of every frame (input,
// widget events, tweens). Created on first use, destroyed with the engine
// after every object is gone.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnFrameBegin() {}    // after the clock advances, before any Start
  virtual void OnBeforeUpdate() {}  // after the second start point, before Update callbacks
  virtual void OnAfterUpdate() {}   // after Update callbacks, before routines resume
};

// One entry of the scene build list.
struct SceneInfo {
  std::string name;
  std::string contentTemplate;  // template instantiated when the scene loads; may be empty
};

// The active scene.
struct SceneRef {
  int buildIndex = -1;
  std::string name;
};

// Replaceable source of engine randomness (tests inject fixed sequences).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(uint32_t seed) = 0;
  virtual uint32_t Next() = 0;  // uniform over the full 32-bit range
};

enum class RuntimePlatform { LinuxPlayer, Android };
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; aborts when there is none.
  static Engine& Current() {
    if (!current_) [[unlikely]]
      NoCurrent();
    return *current_;
  }
  static bool HasCurrent() { return current_ != nullptr; }

  // ---- Frame loop ----
  // Runs one frame with the given real elapsed seconds.
  void Step(double realDelta);
  // Runs `count` frames of `realDelta` each.
  void StepFrames(int count, double realDelta);
  // Steps on the real clock at the target frame rate until quit is requested,
  // `maxFrames` frames ran (0: no limit) or `maxSeconds` real seconds passed (0: no limit).
  void RunRealtime(uint64_t maxFrames, double maxSeconds);
  // The same; `betweenFrames` runs after every frame, outside it (it may step
  // frames itself), and ends the loop by returning false.
  void RunRealtime(uint64_t maxFrames, double maxSeconds, const std::function<bool()>& betweenFrames);

  // ---- Objects ----
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // Destroys at the end of the frame, or after `delay` scaled seconds.
  void Destroy(Object* object, double delay = 0);
  void Destroy(Component* component);
  // Destroys now: the object leaves the scene and gets no more callbacks.
  // Safe from inside the object's own callbacks; memory is reclaimed later.
  void DestroyImmediate(Object* object);
  void DestroyImmediate(Component* component);
  // Keeps the object's root across scene loads.
  void DontDestroyOnLoad(Object* object);
  // Root object by name, or a path "Root/Child/..." from a root.
  Object* FindObject(std::string_view nameOrPath) const;
  std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
  std::vector<Object*> RootObjects() const;
  size_t LiveObjectCount() const;
  // Reclaims destroyed objects. Called by the frame loop; never call it from
  // inside a callback.
  void FlushDestroyed();

  // ---- Scenes ----
  void SetBuildList(std::vector<SceneInfo> scenes);
  const std::vector<SceneInfo>& BuildList() const { return buildList_; }
  SceneRef ActiveScene() const;
  // Loads now: destroys every object not kept across loads. False if unknown.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);
  // Completes on a later frame (after `frames` frames, at least 1).
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, int frames = 2);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, int frames = 2);

  // ---- Clock (read through eng::Time) ----
  struct Clock {
    double deltaTime = 0;           // scaled; the step length during physics
    double unscaledDeltaTime = 0;
    double time = 0;                // scaled time since start-up
    double unscaledTime = 0;
    double realtime = 0;            // real time since start-up
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double maximumDeltaTime = 1.0 / 3.0;  // longest scaled frame the physics catches up on
    double timeScale = 1;
    double sceneLoadTime = 0;
    uint64_t frameCount = 0;
    uint64_t physicsSteps = 0;
    int targetFrameRate = -1;
    bool inPhysics = false;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // ---- Application state (read through eng::Application) ----
  struct AppState {
    std::string persistentDataPath;
    std::string assetsPath;
    std::string productName = "Marrowfall";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::optional<NetworkReachability> reachability;  // unset: probe the interfaces
    int sleepTimeout = -2;
    std::string deviceId;
    bool quitRequested = false;
    bool paused = false;
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> urlOpener;
  };
  AppState& app() { return app_; }
  // Delivers OnApplicationPause to every active component.
  void SetApplicationPaused(bool paused);

  // ---- Randomness ----
  RandomSource& random() { return *random_; }
  void SetRandomSource(std::unique_ptr<RandomSource> source);

  // ---- Key-value settings ----
  PrefsStore& prefs();

  // ---- Routines (used by Component) ----
  // Each component keeps its own routines; the engine keeps one schedule in
  // start order, which is the order they resume in within a phase. A stopped
  // or finished routine leaves the schedule at once (its slot is emptied; the
  // slots are compacted at a safe point once half are empty); its frame is
  // destroyed at once, or after its current step when it is on the stack;
  // its record is dropped from its owner at the next safe point.
  // Starts `routine` for `owner` and runs its first step; refused (empty
  // handle, error logged) when the owner or its object is inactive or destroyed.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  // Looks the handle up among its owner's routines (logarithmic in their number).
  void StopRoutine(RoutineHandle handle);
  // Cuts short the time a physics-step wait sleeps for: the routine resumes
  // at the next step walk that reaches its slot (this step's, when the walk
  // has not passed it yet). Other waits and ended routines are left alone.
  void WakeRoutine(const RoutineHandle& handle);
  // Costs the owner's routines only.
  void StopRoutinesOf(Component* owner);
  // False once stopped or finished, and for handles whose owner is destroyed.
  bool IsRoutineRunning(RoutineHandle handle) const;
  size_t LiveRoutineCount() const { return liveRoutines_; }

  // ---- What a frame walks ----
  // Components waiting for their Start, and those each phase calls: started,
  // enabled, on an active object, of a type that overrides the phase (found
  // at its first call). Inactive, disabled and pooled components are on none,
  // so they cost a frame nothing.
  struct FrameLists {
    size_t starting = 0;
    size_t fixedUpdate = 0;
    size_t update = 0;
    size_t lateUpdate = 0;
  };
  FrameLists FrameListSizes() const {
    return {startList_.Size(), fixedList_.Size(), updateList_.Size(), lateList_.Size()};
  }

  // ---- Services ----
  // The service of type T, created on first use.
  template <class T>
  T& Service() {
    if (EngineService* s = FindService(typeid(T))) return static_cast<T&>(*s);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    services_.emplace_back(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  // The service of type T, or null when it was never created.
  template <class T>
  T* FindService() const {
    return static_cast<T*>(FindService(typeid(T)));
  }

  // ---- Used by Object and Component ----
  void OnComponentAttached(Component* c);
  void WakeTree(Object* root);
  void ActivateComponent(Component* c);
  // objectDeactivated: the object left the active hierarchy, which also stops routines.
  void DeactivateComponent(Component* c, bool objectDeactivated);
  // Puts the component on the lists of the frame it now belongs to (start,
  // or each phase its type overrides) and takes it off the others. Called
  // whenever its wake, enable, start, destroy or its object's active flag
  // changes.
  void Refresh(Component* c);
  bool WakeSuspended() const { return wakeSuspended_ > 0; }
  void SuspendWake() { ++wakeSuspended_; }
  void ResumeWake() { --wakeSuspended_; }

 private:
  // A routine's place in the schedule: its frame and when its wait is over,
  // so a walk decides every wait but predicates and operations from this
  // array alone, and resumes without another lookup.
  struct Scheduled {
    Routine::Handle frame;  // null once the routine ended; the slot goes at a compaction
    uint64_t since;         // Frame: frame count; PhysicsStep: step count, when the wait began
    double until;           // ScaledTime / RealTime: clock value; PhysicsStep: scaled time not before
    WaitState::Kind kind;
    bool running;  // its step is on the stack
    bool ended;    // stopped during its step: the frame goes once the step is over
  };
  // Beside each slot: whose routine it is, read when it starts, ends or moves.
  struct SlotOwner {
    Component* owner;
    uint64_t id;
  };
  struct PendingLoad {
    int buildIndex;
    int framesLeft;
    int framesTotal;
    std::shared_ptr<AsyncOperation> op;
  };
  struct DelayedDestroy {
    Weak<Object> object;
    double due;
  };
  // The components one part of the frame calls, in one order (attach order
  // for the phases, wake order for the starts): a sorted array walked in
  // place, with holes where members left, and beside it, sorted too, those
  // that joined since; the two are merged when a walk begins and no other is
  // on the stack. A walk takes the members of both in key order, so one that
  // joins mid-walk ahead of the walk is still reached, as in a walk over
  // every component.
  class ComponentList {
   public:
    void Add(uint64_t key, Component* c);
    void Remove(uint64_t key, Component* c);
    // Calls `fn` on every member with a key below `limit`, in key order.
    template <class Fn>
    void Walk(uint64_t limit, Fn&& fn);
    size_t Size() const { return items_.size() - holes_ + joined_.size(); }

   private:
    struct Entry {
      uint64_t key;
      Component* c;  // null: a hole
    };
    void Merge();
    std::vector<Entry> items_;
    std::vector<Entry> joined_;
    size_t holes_ = 0;
    int walks_ = 0;
  };

  [[noreturn]] static void NoCurrent();
  void StartPending();
  EngineService* FindService(const std::type_info& type) const;
  template <class Fn>
  void ForEachService(Fn&& fn);
  template <class Fn>
  void RunPhase(ComponentList& list, uint8_t phase, Fn&& fn);
  void Retire(Component* c);
  void ResumeRoutines(bool physicsStep);
  void Resume(size_t slot);
  bool AskPredicate(size_t slot);
  void EndRoutine(size_t slot);
  // The slot of a live routine, or kEnded.
  size_t FindRoutine(const RoutineHandle& handle) const;
  void CompactRoutines();
  void EndOfFrame();
  void DestroyTree(Object* object);
  void RemoveComponentNow(Component* c);
  int BuildIndexOf(std::string_view name) const;

  Clock clock_;
  AppState app_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<PrefsStore> prefs_;

  uint64_t nextObjectId_ = 1;
  uint64_t nextRoutineId_ = 1;
  uint64_t nextAttachOrder_ = 1;
  uint64_t nextWakeOrder_ = 1;
  // Every object and every attached component, in creation order, with holes
  // where they died (closed up at a safe point once they are half the list).
  std::vector<std::unique_ptr<Object>> objects_;
  size_t objectHoles_ = 0;
  std::vector<Object*> deadObjects_;  // destroyed since the last reclaim
  std::vector<Component*> components_;
  size_t componentHoles_ = 0;
  ComponentList startList_;  // awake, active and enabled, not started: wake order
  ComponentList fixedList_, updateList_, lateList_;  // started, active, enabled: attach order
  int phaseWalks_ = 0;  // phase or start walks on the stack (not a safe point)
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Scheduled> schedule_;        // routines in start order, ended ones as empty slots
  std::vector<SlotOwner> slotOwners_;      // beside schedule_, index for index
  size_t emptySlots_ = 0;
  std::vector<Component*> routineSweeps_;  // owners with dead routine records
  std::vector<Weak<Object>> endOfFrameDestroys_;
  std::vector<Weak<Component>> endOfFrameComponentDestroys_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
  std::vector<SceneInfo> buildList_;
  int activeBuildIndex_ = -1;
  int activeSceneHandle_ = 0;
  int nextSceneHandle_ = 1;
  uint64_t wakeSuspended_ = 0;
  int runningRoutines_ = 0;  // routine steps on the stack
  int routineWalks_ = 0;     // schedule walks on the stack (slots must not move)
  size_t liveRoutines_ = 0;
  size_t stepWaiters_ = 0;   // live routines whose wait is for a physics step
  size_t stepSlotsEnd_ = 0;  // every slot of such a wait lies below it
  bool dirtyObjects_ = false;
  bool shuttingDown_ = false;
  Engine* previous_ = nullptr;
  static inline Engine* current_ = nullptr;
};

// ---- Free functions on the current engine ----
Object* CreateObject(std::string name, Object* parent = nullptr);
void Destroy(Object* object, double delay = 0);
void Destroy(Component* component);
void DestroyImmediate(Object* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(Object* object);
Object* FindObject(std::string_view nameOrPath);
std::vector<Object*> FindObjectsWithTag(std::string_view tag);

namespace Time {
// The clock reads are inline: many components make them every frame.
// Scaled frame delta (the step length inside physics).
inline double DeltaTime() { return Engine::Current().clock().deltaTime; }
inline double UnscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }
// Scaled time since start-up.
inline double Now() { return Engine::Current().clock().time; }
inline double UnscaledTime() { return Engine::Current().clock().unscaledTime; }
inline double RealtimeSinceStartup() { return Engine::Current().clock().realtime; }
double FixedDeltaTime();
void SetFixedDeltaTime(double seconds);
double TimeScale();
void SetTimeScale(double scale);  // 0 stops physics steps and scaled waits
uint64_t FrameCount();
int TargetFrameRate();
void SetTargetFrameRate(int fps);  // -1: as fast as the loop can run
double TimeSinceLevelLoad();
}  // namespace Time

namespace Scenes {
SceneRef Active();
bool Load(int buildIndex);
bool Load(std::string_view name);
std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name);
}  // namespace Scenes

namespace Random {
void InitState(uint32_t seed);
int Range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
float Range(float minInclusive, float maxInclusive);
float Value();  // [0, 1]
}  // namespace Random

}  // namespace eng
