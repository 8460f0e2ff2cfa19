// The order a frame starts and calls components in, when components are
// enabled, disabled, deactivated, reactivated, destroyed or added before and
// during the frame; and what the frame walks at all.
#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Recorder.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using mftest::Journal;
using mftest::Recorder;

namespace {

using Rs = std::vector<Recorder*>;

class FrameOrderTest : public mftest::EngineTest {
 protected:
  FrameOrderTest() { engine->clock().fixedDeltaTime = 0; }  // no physics unless a case asks
  // The engine's shutdown still journals, so it must go before the journal.
  ~FrameOrderTest() override { engine.reset(); }

  Recorder* Add(const std::string& label) {
    return engine->CreateObject(label)->AddComponent<Recorder>(&journal, label);
  }
  // The journal's entries for one callback, as labels, and the journal emptied.
  std::vector<std::string> Take(const std::string& callback) {
    std::vector<std::string> out;
    const std::string suffix = "." + callback;
    for (const std::string& line : journal)
      if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(line.substr(0, line.size() - suffix.size()));
    journal.clear();
    return out;
  }
  Journal journal;
};

// One frame's change to four started components a, b, c, d (one object each):
// `before` runs between frames, `during` inside `actor`'s Update.
struct PhaseCase {
  const char* name;
  int actor;
  std::function<void(std::vector<Recorder*>&)> before;
  std::function<void(std::vector<Recorder*>&, eng::Engine&)> during;
  std::vector<std::string> updated;  // that frame's Updates
  std::vector<std::string> next;     // the next frame's, with every survivor enabled and active again
};

TEST_F(FrameOrderTest, UpdatesKeepAttachOrderAcrossChangesInAndBetweenFrames) {
  auto disable = [](Recorder* r) { r->SetEnabled(false); };
  auto enable = [](Recorder* r) { r->SetEnabled(true); };
  auto active = [](Recorder* r, bool on) { r->GetObject()->SetActive(on); };
  const std::vector<PhaseCase> cases = {
      {"a disables c, later in the walk", 0, {}, [&](Rs& r, eng::Engine&) { disable(r[2]); },
       {"a", "b", "d"}, {"a", "b", "c", "d"}},
      {"c disables a, already called", 2, {}, [&](Rs& r, eng::Engine&) { disable(r[0]); },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"a disables and enables c again", 0, {}, [&](Rs& r, eng::Engine&) { disable(r[2]), enable(r[2]); },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"c disables and enables a again", 2, {}, [&](Rs& r, eng::Engine&) { disable(r[0]), enable(r[0]); },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"b enables d, disabled before the frame", 1, [&](Rs& r) { disable(r[3]); },
       [&](Rs& r, eng::Engine&) { enable(r[3]); }, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"c enables a, disabled before the frame", 2, [&](Rs& r) { disable(r[0]); },
       [&](Rs& r, eng::Engine&) { enable(r[0]); }, {"b", "c", "d"}, {"a", "b", "c", "d"}},
      {"b disabled before the frame comes back to its place", 0, [&](Rs& r) { disable(r[1]); }, {},
       {"a", "c", "d"}, {"a", "b", "c", "d"}},
      {"a and b disabled, b then a enabled again between frames", 3,
       [&](Rs& r) { disable(r[0]), disable(r[1]), enable(r[1]), enable(r[0]); }, {},
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"a deactivates c's object", 0, {}, [&](Rs& r, eng::Engine&) { active(r[2], false); },
       {"a", "b", "d"}, {"a", "b", "c", "d"}},
      {"a deactivates and reactivates c's object", 0, {},
       [&](Rs& r, eng::Engine&) { active(r[2], false), active(r[2], true); }, {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"d deactivates and reactivates b's object", 3, {},
       [&](Rs& r, eng::Engine&) { active(r[1], false), active(r[1], true); }, {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"b reactivates a's object, deactivated before the frame", 1, [&](Rs& r) { active(r[0], false); },
       [&](Rs& r, eng::Engine&) { active(r[0], true); }, {"b", "c", "d"}, {"a", "b", "c", "d"}},
      {"a destroys c at once", 0, {}, [&](Rs& r, eng::Engine& e) { e.DestroyImmediate(r[2]->GetObject()); },
       {"a", "b", "d"}, {"a", "b", "d"}},
      {"c destroys a at once", 2, {}, [&](Rs& r, eng::Engine& e) { e.DestroyImmediate(r[0]->GetObject()); },
       {"a", "b", "c", "d"}, {"b", "c", "d"}},
      {"b destroys itself at once", 1, {}, [&](Rs& r, eng::Engine& e) { e.DestroyImmediate(r[1]->GetObject()); },
       {"a", "b", "c", "d"}, {"a", "c", "d"}},
      {"a removes c's component alone", 0, {}, [&](Rs& r, eng::Engine& e) { e.DestroyImmediate(r[2]); },
       {"a", "b", "d"}, {"a", "b", "d"}},
      {"b adds e, which starts next frame after d", 1, {},
       [&](Rs&, eng::Engine& e) { e.CreateObject("e")->AddComponent<Recorder>(&journal, "e"); }, {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "e"}},
      {"c adds a second component to a's object, last in order", 2, {},
       [&](Rs& r, eng::Engine&) { r[0]->GetObject()->AddComponent<Recorder>(&journal, "a2"); }, {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "a2"}},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.reset();  // one engine is current at a time
    engine = std::make_unique<eng::Engine>();
    engine->clock().fixedDeltaTime = 0;
    std::vector<Recorder*> r = {Add("a"), Add("b"), Add("c"), Add("d")};
    std::vector<eng::Weak<Recorder>> alive(r.begin(), r.end());
    Frames(1);
    journal.clear();
    if (c.before) c.before(r);
    if (c.during) r[static_cast<size_t>(c.actor)]->On("Update", [&] { c.during(r, *engine); });
    Frames(1);
    EXPECT_THAT(Take("Update"), ElementsAreArray(c.updated));
    for (auto& w : alive)
      if (Recorder* x = w.Get()) x->SetEnabled(true), x->GetObject()->SetActive(true);
    Frames(1);
    EXPECT_THAT(Take("Update"), ElementsAreArray(c.next));
  }
}

TEST_F(FrameOrderTest, EveryPhaseKeepsTheOrderThroughAPhysicsStep) {
  engine->clock().fixedDeltaTime = 1.0 / 30.0;  // one step a frame
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  Recorder* c = Add("c");
  Frames(1);
  journal.clear();
  // In physics a disables b; in Update c enables b again: b misses the
  // physics step only, and is back in its place for LateUpdate.
  a->On("FixedUpdate", [&] { b->SetEnabled(false); });
  c->On("Update", [&] { b->SetEnabled(true); });
  Frames(1);
  EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "b.OnDisable", "c.FixedUpdate", "a.Update", "c.Update",
                                   "b.OnEnable", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"));
}

// Components a, b, c woken in that order, none started yet: `before` runs
// after the wakes, `during` inside `actor`'s Start.
struct StartCase {
  const char* name;
  int actor;
  std::function<void(std::vector<Recorder*>&)> before;
  std::function<void(std::vector<Recorder*>&, eng::Engine&)> during;
  std::vector<std::string> started;  // the first frame's Starts, both start points
  std::vector<std::string> later;    // the next frame's, with every survivor enabled and active
};

TEST_F(FrameOrderTest, StartsKeepWakeOrderAcrossChangesBeforeAndDuringStarts) {
  auto disable = [](Recorder* r) { r->SetEnabled(false); };
  auto enable = [](Recorder* r) { r->SetEnabled(true); };
  auto active = [](Recorder* r, bool on) { r->GetObject()->SetActive(on); };
  const std::vector<StartCase> cases = {
      {"none changed", 0, {}, {}, {"a", "b", "c"}, {}},
      {"a disabled and enabled again before the frame", 0, [&](Rs& r) { disable(r[0]), enable(r[0]); }, {},
       {"a", "b", "c"}, {}},
      {"b and a disabled, a then b enabled again", 0,
       [&](Rs& r) { disable(r[1]), disable(r[0]), enable(r[0]), enable(r[1]); }, {}, {"a", "b", "c"}, {}},
      {"a disabled: it waits", 0, [&](Rs& r) { disable(r[0]); }, {}, {"b", "c"}, {"a"}},
      {"a's object deactivated and reactivated", 0, [&](Rs& r) { active(r[0], false), active(r[0], true); }, {},
       {"a", "b", "c"}, {}},
      {"b's Start enables a, disabled before: a starts at the second point", 1, [&](Rs& r) { disable(r[0]); },
       [&](Rs& r, eng::Engine&) { enable(r[0]); }, {"b", "c", "a"}, {}},
      {"a's Start enables c, disabled before: c starts in the same pass", 0, [&](Rs& r) { disable(r[2]); },
       [&](Rs& r, eng::Engine&) { enable(r[2]); }, {"a", "b", "c"}, {}},
      {"c's Start reactivates a's object", 2, [&](Rs& r) { active(r[0], false); },
       [&](Rs& r, eng::Engine&) { active(r[0], true); }, {"b", "c", "a"}, {}},
      {"a's Start disables b", 0, {}, [&](Rs& r, eng::Engine&) { disable(r[1]); }, {"a", "c"}, {"b"}},
      {"a's Start deactivates b's object", 0, {}, [&](Rs& r, eng::Engine&) { active(r[1], false); }, {"a", "c"}, {"b"}},
      {"a's Start destroys b", 0, {}, [&](Rs& r, eng::Engine& e) { e.DestroyImmediate(r[1]->GetObject()); },
       {"a", "c"}, {}},
      {"b's Start adds d: it starts in the same pass", 1, {},
       [&](Rs&, eng::Engine& e) { e.CreateObject("d")->AddComponent<Recorder>(&journal, "d"); },
       {"a", "b", "c", "d"}, {}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.reset();  // one engine is current at a time
    engine = std::make_unique<eng::Engine>();
    engine->clock().fixedDeltaTime = 0;
    std::vector<Recorder*> r = {Add("a"), Add("b"), Add("c")};
    std::vector<eng::Weak<Recorder>> alive(r.begin(), r.end());
    journal.clear();
    if (c.before) c.before(r);
    if (c.during) r[static_cast<size_t>(c.actor)]->On("Start", [&] { c.during(r, *engine); });
    Frames(1);
    EXPECT_THAT(Take("Start"), ElementsAreArray(c.started));
    for (auto& w : alive)
      if (Recorder* x = w.Get()) x->SetEnabled(true), x->GetObject()->SetActive(true);
    Frames(1);
    EXPECT_THAT(Take("Start"), ElementsAreArray(c.later));
  }
}

TEST_F(FrameOrderTest, StartWaitsForTheComponentAndNotOnlyItsObject) {
  // Woken while disabled, the component starts the frame it is enabled in,
  // in wake order among those started with it, and only once.
  Recorder* a = Add("a");
  a->SetEnabled(false);
  a->GetObject()->SetActive(false);
  Recorder* b = Add("b");
  Frames(2);
  EXPECT_THAT(Take("Start"), ElementsAre("b"));
  a->GetObject()->SetActive(true);  // still disabled
  Recorder* c = Add("c");
  Frames(1);
  EXPECT_THAT(Take("Start"), ElementsAre("c"));
  Recorder* d = Add("d");
  a->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(Take("Start"), ElementsAre("a", "d"));
  a->SetEnabled(false);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(Take("Start").empty());
  (void)b, (void)c, (void)d;
}

TEST_F(FrameOrderTest, StartOrderIsWakeOrderNotAttachOrder) {
  // x is attached first, under an inactive parent, so it wakes after y.
  eng::Object* parent = engine->CreateObject("parent");
  parent->SetActive(false);
  engine->CreateObject("x", parent)->AddComponent<Recorder>(&journal, "x");
  Add("y");
  parent->SetActive(true);
  Frames(1);
  EXPECT_THAT(journal, ElementsAre("y.Awake", "y.OnEnable", "x.Awake", "x.OnEnable", "y.Start", "x.Start",
                                   "x.Update", "y.Update", "x.LateUpdate", "y.LateUpdate"));
}

// A component that writes its number when updated and runs what it is given.
class Probe : public eng::Component {
 public:
  Probe(std::vector<int>* calls, int id) : calls_(calls), id_(id) {}
  void Update() override {
    calls_->push_back(id_);
    auto todo = std::move(todo_);
    todo_.clear();
    for (auto& f : todo) f();
  }
  std::vector<std::function<void()>> todo_;

 private:
  std::vector<int>* calls_;
  int id_;
};

TEST_F(FrameOrderTest, UpdatesFollowAWalkOverEveryComponentUnderRandomChanges) {
  // A model of the frame as a walk over every component in attach order,
  // calling those that run at the moment the walk reaches them. Objects come
  // in groups of a root and three children; changes are made between frames
  // and inside Updates, of components before and after the one updating.
  enum Op { Disable, Enable, Deactivate, Activate, Bounce, Toggle, Destroy, Spawn, kOps };
  struct Model {
    int parent = -1;
    bool enabled = true, activeSelf = true, alive = true, started = false;
  };
  std::vector<Model> model;
  std::vector<eng::Weak<Probe>> probes;
  std::vector<int> calls;
  std::mt19937 rng(20261228);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

  auto spawnGroup = [&] {
    const int root = static_cast<int>(model.size());
    eng::Object* rootObj = nullptr;
    for (int k = 0; k < 4; ++k) {
      const int id = static_cast<int>(model.size());
      eng::Object* o = engine->CreateObject("p" + std::to_string(id), k ? rootObj : nullptr);
      if (!k) rootObj = o;
      probes.emplace_back(o->AddComponent<Probe>(&calls, id));
      model.push_back({k ? root : -1});
    }
  };
  auto runs = [&](int i) {
    const Model& m = model[static_cast<size_t>(i)];
    const bool parentActive = m.parent < 0 || model[static_cast<size_t>(m.parent)].activeSelf;
    return m.alive && m.enabled && m.activeSelf && parentActive;
  };
  // The change on the engine side and on the model side.
  auto apply = [&](Op op, int t) {
    Model& m = model[static_cast<size_t>(t)];
    Probe* p = probes[static_cast<size_t>(t)].Get();
    if (op == Spawn) {
      spawnGroup();
      return;
    }
    if (!m.alive) {
      EXPECT_EQ(p, nullptr);
      return;
    }
    ASSERT_NE(p, nullptr);
    switch (op) {
      case Disable: p->SetEnabled(false), m.enabled = false; break;
      case Enable: p->SetEnabled(true), m.enabled = true; break;
      case Deactivate: p->GetObject()->SetActive(false), m.activeSelf = false; break;
      case Activate: p->GetObject()->SetActive(true), m.activeSelf = true; break;
      case Bounce:
        p->GetObject()->SetActive(false), p->GetObject()->SetActive(true);
        m.activeSelf = true;
        break;
      case Toggle: p->SetEnabled(!m.enabled), p->SetEnabled(m.enabled); break;
      case Destroy:
        engine->DestroyImmediate(p->GetObject());
        m.alive = false;
        if (m.parent < 0)
          for (size_t k = 1; k < 4; ++k) model[static_cast<size_t>(t) + k].alive = false;
        break;
      default: break;
    }
  };
  auto randomOp = [&] {
    const int r = pick(100);
    if (r < 2) return Spawn;
    if (r < 6) return Destroy;
    return static_cast<Op>(pick(Destroy));
  };

  for (int g = 0; g < 6; ++g) spawnGroup();
  for (int frame = 0; frame < 300; ++frame) {
    for (int k = pick(4); k > 0; --k) apply(randomOp(), pick(static_cast<int>(model.size())));
    // What each component will do if it is updated this frame.
    std::vector<std::vector<std::pair<Op, int>>> scripts(model.size());
    for (int k = pick(8); k > 0; --k) {
      const int actor = pick(static_cast<int>(model.size()));
      scripts[static_cast<size_t>(actor)].push_back({randomOp(), pick(static_cast<int>(model.size()))});
    }
    for (size_t i = 0; i < model.size(); ++i)
      if (Probe* p = probes[i].Get())
        for (auto [op, t] : scripts[i]) p->todo_.push_back([&apply, op, t] { apply(op, t); });
    // The model's frame: starts, then the walk up to the components there
    // when it began. Nothing overrides Start, so starting is marking.
    std::vector<int> expected;
    const size_t existing = model.size();
    for (size_t i = 0; i < existing; ++i)
      if (runs(static_cast<int>(i))) model[i].started = true;
    std::vector<Model> before = model;
    // Run the engine's frame first: its Updates change the model as they go,
    // so the model's walk replays them on the state from before.
    calls.clear();
    Frames(1);
    std::vector<Model> after = model;
    model = before;
    model.resize(existing);
    std::vector<std::pair<Op, int>> spawnsSkipped;
    for (size_t i = 0; i < existing; ++i) {
      if (!model[i].started || !runs(static_cast<int>(i))) continue;
      expected.push_back(static_cast<int>(i));
      for (auto [op, t] : scripts[i]) {
        if (op == Spawn) continue;  // the engine side already made it; the model adds it below
        Model& m = model[static_cast<size_t>(t)];
        if (!m.alive) continue;
        switch (op) {
          case Disable: m.enabled = false; break;
          case Enable: m.enabled = true; break;
          case Deactivate: m.activeSelf = false; break;
          case Activate: case Bounce: m.activeSelf = true; break;
          case Destroy:
            m.alive = false;
            if (m.parent < 0)
              for (size_t k = 1; k < 4; ++k) model[static_cast<size_t>(t) + k].alive = false;
            break;
          default: break;
        }
      }
    }
    ASSERT_EQ(calls, expected) << "frame " << frame;
    // The replay must land where the engine's side of the model did.
    for (size_t i = 0; i < existing; ++i) {
      ASSERT_EQ(model[i].alive, after[i].alive) << "frame " << frame << " probe " << i;
      ASSERT_EQ(model[i].enabled, after[i].enabled) << "frame " << frame << " probe " << i;
      ASSERT_EQ(model[i].activeSelf, after[i].activeSelf) << "frame " << frame << " probe " << i;
    }
    model = after;
    for (size_t i = 0; i < model.size(); ++i)
      if (Probe* p = probes[i].Get()) p->todo_.clear();
  }
}

class UpdateOnly : public eng::Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};
class LateOnly : public eng::Component {
 public:
  void LateUpdate() override { ++lates; }
  int lates = 0;
};
class NoPhase : public eng::Component {};
class UpdateThroughBase : public UpdateOnly {};

TEST_F(FrameOrderTest, TheFrameWalksOnlyStartedActiveComponentsInThePhasesTheyOverride) {
  engine->clock().fixedDeltaTime = 1.0 / 30.0;  // every phase runs each frame
  std::vector<UpdateOnly*> updaters;
  for (int i = 0; i < 100; ++i) updaters.push_back(engine->CreateObject("u")->AddComponent<UpdateOnly>());
  auto* late = engine->CreateObject("l")->AddComponent<LateOnly>();
  auto* derived = engine->CreateObject("d")->AddComponent<UpdateThroughBase>();
  for (int i = 0; i < 50; ++i) engine->CreateObject("n")->AddComponent<NoPhase>();
  eng::Object* pooled = engine->CreateObject("pool");
  for (int i = 0; i < 200; ++i) engine->CreateObject("b", pooled)->AddComponent<UpdateOnly>();
  pooled->SetActive(false);  // woken, never started
  EXPECT_EQ(engine->FrameListSizes().starting, 100u + 1 + 1 + 50);

  Frames(1);  // every started type is tried once in each phase
  Frames(1);
  eng::Engine::FrameLists lists = engine->FrameListSizes();
  EXPECT_EQ(lists.starting, 0u);
  EXPECT_EQ(lists.update, 101u);
  EXPECT_EQ(lists.lateUpdate, 1u);
  EXPECT_EQ(lists.fixedUpdate, 0u);
  EXPECT_EQ(late->lates, 2);
  EXPECT_EQ(derived->updates, 2);

  // Ninety of the hundred handed back to a pool, five disabled.
  for (int i = 0; i < 90; ++i) updaters[static_cast<size_t>(i)]->GetObject()->SetActive(false);
  for (int i = 90; i < 95; ++i) updaters[static_cast<size_t>(i)]->SetEnabled(false);
  Frames(1);
  lists = engine->FrameListSizes();
  EXPECT_EQ(lists.update, 5u + 1);
  EXPECT_EQ(updaters[0]->updates, 2);
  EXPECT_EQ(updaters[99]->updates, 3);

  // Taken from the pool again: back on the list, in their place.
  for (int i = 0; i < 90; ++i) updaters[static_cast<size_t>(i)]->GetObject()->SetActive(true);
  engine->DestroyImmediate(derived->GetObject());
  Frames(1);
  lists = engine->FrameListSizes();
  EXPECT_EQ(lists.update, 95u);
  EXPECT_EQ(updaters[0]->updates, 3);

  // The pool's bodies start when first taken.
  pooled->SetActive(true);
  EXPECT_EQ(engine->FrameListSizes().starting, 200u);
  Frames(1);
  EXPECT_EQ(engine->FrameListSizes().update, 295u);
  EXPECT_EQ(engine->FrameListSizes().starting, 0u);
}

}  // namespace

namespace {

TEST_F(FrameOrderTest, ReclaimingTheDeadLeavesTheLiveWhereTheyWere) {
  // Deaths in waves, so the lists of objects and components close up their
  // holes several times; each wave must take exactly its own dead.
  std::vector<Recorder*> all;
  for (int i = 0; i < 40; ++i) {
    Recorder* r = Add("o" + std::to_string(i));
    r->recordFrames = false;
    all.push_back(r);
  }
  std::vector<bool> live(all.size(), true), objectLive(all.size(), true);
  std::vector<eng::Weak<Recorder>> weak(all.begin(), all.end());
  Frames(1);
  // Objects whole, every third; then components alone, of every fourth left;
  // then objects again, in the other direction.
  auto wave = [&](auto&& choose) {
    for (size_t i = 0; i < all.size(); ++i)
      if (live[i] && choose(i)) {
        live[i] = false;
        if (choose.kill(all[i])) objectLive[i] = false;
      }
    Frames(1);
    journal.clear();
    engine->SetApplicationPaused(true);
    std::vector<std::string> expected;
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(static_cast<bool>(weak[i]), live[i]) << i;
      if (live[i]) expected.push_back("o" + std::to_string(i) + ".Pause");
    }
    EXPECT_THAT(journal, ElementsAreArray(expected));
    engine->SetApplicationPaused(false);
    journal.clear();
  };
  struct Objects {
    size_t every;
    eng::Engine* e;
    bool operator()(size_t i) const { return i % every == 0; }
    bool kill(Recorder* r) const { return e->Destroy(r->GetObject()), true; }
  };
  struct Parts {
    size_t every;
    eng::Engine* e;
    bool operator()(size_t i) const { return i % every == 1; }
    bool kill(Recorder* r) const { return e->DestroyImmediate(r), false; }
  };
  wave(Objects{3, engine.get()});
  wave(Parts{4, engine.get()});
  wave(Objects{2, engine.get()});
  wave(Parts{3, engine.get()});
  wave(Objects{5, engine.get()});
  size_t objects = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    eng::Object* found = engine->FindObject("o" + std::to_string(i));
    EXPECT_EQ(found != nullptr, objectLive[i]) << i;
    if (objectLive[i]) ++objects;  // with or without its component
  }
  EXPECT_EQ(engine->LiveObjectCount(), objects);
}

}  // namespace
