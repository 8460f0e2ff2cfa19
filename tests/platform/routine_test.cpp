// Routine waits, ownership and stopping.
#include <gmock/gmock.h>

#include <limits>

#include "platform/routine.h"
#include "support/EngineFixture.h"

namespace {

// Counts the steps of its routines and records the frame of each.
class Host : public eng::Component {
 public:
  std::vector<uint64_t> frames;  // frame of each resume after the first step
  int steps = 0;

  eng::Routine WaitOnce(eng::WaitSeconds w) {
    co_await w;
    frames.push_back(eng::Time::FrameCount());
  }
  eng::Routine WaitOnceReal(double seconds) {
    co_await eng::WaitRealSeconds{seconds};
    frames.push_back(eng::Time::FrameCount());
  }
  eng::Routine EveryPhysicsStep() {
    for (;;) {
      co_await eng::WaitPhysicsStep{};
      ++steps;
    }
  }
  // Records the step count and scaled time of the step it wakes on.
  eng::Routine StepNotBefore(double notBefore) {
    co_await eng::WaitPhysicsStep{notBefore};
    frames.push_back(eng::Engine::Current().clock().physicsSteps);
    wokeAt = eng::Time::Now();
  }
  double wokeAt = -1;
  eng::Routine EveryFrame() {
    for (;;) {
      ++steps;
      co_await eng::NextFrame{};
    }
  }
  eng::Routine Until(std::function<bool()> pred) {
    co_await eng::WaitUntil{std::move(pred)};
    frames.push_back(eng::Time::FrameCount());
  }
  eng::Routine AwaitOp(std::shared_ptr<eng::AsyncOperation> op) {
    co_await eng::WaitAsync{std::move(op)};
    frames.push_back(eng::Time::FrameCount());
  }
  eng::Routine Throws() {
    co_await eng::NextFrame{};
    throw std::runtime_error("routine failed");
  }
  eng::Routine StopsItself() {
    ++steps;
    StopAllRoutines();
    co_await eng::NextFrame{};
    ++steps;  // never reached
  }
};

class RoutineTest : public mftest::EngineTest {
 protected:
  Host* host = engine->CreateObject("host")->AddComponent<Host>();
};

struct ScaledWaitCase {
  double delta;
  double scale;
  double wait;
  std::vector<uint64_t> expected;  // frames it resumed on within 20 frames
};

class ScaledWaitTest : public RoutineTest, public ::testing::WithParamInterface<ScaledWaitCase> {};

TEST_P(ScaledWaitTest, ResumesOnExpectedFrame) {
  const auto& c = GetParam();
  eng::Time::SetTimeScale(c.scale);
  host->StartRoutine(host->WaitOnce({c.wait}));
  Frames(20, c.delta);
  EXPECT_EQ(host->frames, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Waits, ScaledWaitTest,
                         ::testing::Values(ScaledWaitCase{0.1, 1.0, 0.35, {4}},
                                           ScaledWaitCase{0.1, 1.0, 0.3, {3}},
                                           ScaledWaitCase{0.1, 2.0, 0.35, {2}},
                                           ScaledWaitCase{0.1, 0.5, 0.35, {7}},
                                           ScaledWaitCase{0.1, 0.0, 0.35, {}},
                                           ScaledWaitCase{0.1, 1.0, 0.0, {1}}));

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScaleZero) {
  eng::Time::SetTimeScale(0);
  host->StartRoutine(host->WaitOnce({0.2}));
  host->StartRoutine(host->WaitOnceReal(0.25));
  Frames(10, 0.1);
  EXPECT_EQ(host->frames, (std::vector<uint64_t>{3}));
}

TEST_F(RoutineTest, PhysicsWaitResumesOncePerStep) {
  engine->clock().fixedDeltaTime = 0.02;
  host->StartRoutine(host->EveryPhysicsStep());
  Frames(1, 0.1);  // five steps
  EXPECT_EQ(host->steps, 5);
  Frames(1, 0.01);  // half a step: none
  EXPECT_EQ(host->steps, 5);
  Frames(1, 0.01);
  EXPECT_EQ(host->steps, 6);
  eng::Time::SetTimeScale(0);
  Frames(5, 0.1);
  EXPECT_EQ(host->steps, 6);
}

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
  host->StartRoutine(host->EveryFrame());
  EXPECT_EQ(host->steps, 1);
  Frames(3);
  EXPECT_EQ(host->steps, 4);
}

TEST_F(RoutineTest, PredicateAndAsyncWaits) {
  bool flag = false;
  auto op = std::make_shared<eng::AsyncOperation>();
  host->StartRoutine(host->Until([&flag] { return flag; }));
  host->StartRoutine(host->AwaitOp(op));
  Frames(2);
  EXPECT_TRUE(host->frames.empty());
  flag = true;
  Frames(1);
  op->Finish();
  Frames(1);
  EXPECT_EQ(host->frames, (std::vector<uint64_t>{3, 4}));
}

enum class Ending { StopHandle, StopAll, Deactivate, DestroyObject, DestroyComponent };

class RoutineEndingTest : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndingTest, RoutineStopsAndNeverResumes) {
  const auto handle = host->StartRoutine(host->EveryFrame());
  Frames(1);
  ASSERT_EQ(host->steps, 2);
  eng::Object* obj = host->GetObject();
  switch (GetParam()) {
    case Ending::StopHandle: host->StopRoutine(handle); break;
    case Ending::StopAll: host->StopAllRoutines(); break;
    case Ending::Deactivate: obj->SetActive(false); break;
    case Ending::DestroyObject: engine->DestroyImmediate(obj); break;
    case Ending::DestroyComponent: engine->DestroyImmediate(host); break;
  }
  EXPECT_FALSE(engine->IsRoutineRunning(handle));
  const int steps = host->steps;
  if (GetParam() == Ending::Deactivate) {
    Frames(3);
    EXPECT_EQ(host->steps, steps);
    obj->SetActive(true);  // reactivation does not bring it back
  } else if (GetParam() == Ending::StopHandle || GetParam() == Ending::StopAll) {
    Frames(3);
    EXPECT_EQ(host->steps, steps);
  }
  Frames(3);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndingTest,
                         ::testing::Values(Ending::StopHandle, Ending::StopAll, Ending::Deactivate,
                                           Ending::DestroyObject, Ending::DestroyComponent));

TEST_F(RoutineTest, RoutineCanStopItselfAndDestroyItsOwnObject) {
  host->StartRoutine(host->StopsItself());
  EXPECT_EQ(host->steps, 1);
  Frames(2);
  EXPECT_EQ(host->steps, 1);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  ExpectError("routine failed");
  host->StartRoutine(host->Throws());
  Frames(2);
  EXPECT_TRUE(log->Contains("routine failed"));
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RefusedOnInactiveObject) {
  ExpectError("couldn't be started");
  host->GetObject()->SetActive(false);
  const auto handle = host->StartRoutine(host->EveryFrame());
  EXPECT_FALSE(handle);
  EXPECT_EQ(host->steps, 0);
  EXPECT_TRUE(log->Contains("couldn't be started"));
}

// A routine that destroys its own object at once, mid-step, and keeps going
// until its next wait: the rest of the step must still run safely.
class SelfDestroyer : public eng::Component {
 public:
  bool* reachedEnd = nullptr;
  eng::Routine Run() {
    co_await eng::NextFrame{};
    eng::DestroyImmediate(GetObject());
    *reachedEnd = true;
    co_await eng::NextFrame{};
    *reachedEnd = false;  // never reached
  }
};

TEST_F(RoutineTest, RoutineDestroyingItsOwnObjectFinishesItsStep) {
  bool reached = false;
  auto* s = engine->CreateObject("self")->AddComponent<SelfDestroyer>();
  s->reachedEnd = &reached;
  s->StartRoutine(s->Run());
  Frames(3);
  EXPECT_TRUE(reached);
  EXPECT_EQ(engine->FindObject("self"), nullptr);
}

// Journals every step of its routines as "<label>", into a journal shared by
// several workers, so one list shows the order across owners.
class Worker : public eng::Component {
 public:
  explicit Worker(std::vector<std::string>* journal) : journal_(journal) {}

  // Steps once per frame. On frame `actFrame` it runs `act` mid-step and, as
  // the step still finishes, journals "<label>:after".
  eng::Routine Loop(std::string label, uint64_t actFrame = 0, std::function<void()> act = {}) {
    for (;;) {
      journal_->push_back(label);
      if (act && eng::Time::FrameCount() == actFrame) {
        act();
        journal_->push_back(label + ":after");
      }
      co_await eng::NextFrame{};
    }
  }
  // Steps once per frame too, but its wait is already over when it begins.
  eng::Routine LoopOnZeroWait(std::string label) {
    for (;;) {
      journal_->push_back(label);
      co_await eng::WaitSeconds{0};
    }
  }
  // Resumes every `seconds` of scaled time, counting its resumes.
  eng::Routine Every(double seconds, int* resumes) {
    for (;;) {
      co_await eng::WaitSeconds{seconds};
      ++*resumes;
    }
  }
  // Journals `label` once `wait` is over, then ends.
  template <class Wait>
  eng::Routine Once(std::string label, Wait wait) {
    co_await std::move(wait);
    journal_->push_back(label);
  }
  // Stops itself by its own handle on its second step, then finishes that step.
  eng::Routine StopsByHandle() {
    journal_->push_back("first");
    co_await eng::NextFrame{};
    StopRoutine(self);
    journal_->push_back(IsRoutineRunning(self) ? "still running" : "stopped");
    co_await eng::NextFrame{};
    journal_->push_back("never");
  }
  // Ends within its first step.
  eng::Routine Ends() {
    journal_->push_back("ends");
    co_return;
  }

  eng::RoutineHandle self;

 private:
  std::vector<std::string>* journal_;
};

class OwnershipTest : public mftest::EngineTest {
 protected:
  Worker* Add(const std::string& name) { return engine->CreateObject(name)->AddComponent<Worker>(&journal); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }
  std::vector<std::string> journal;
};

using ::testing::ElementsAre;

TEST_F(OwnershipTest, StoppingSomeOfAThousandLeavesTheOthersOnTime) {
  // Exact binary steps, so a routine waiting p steps resumes on every p-th frame.
  constexpr double kStep = 0.125;
  constexpr int kCount = 1000;
  constexpr int kOneStopsBefore = 6;   // routine 501 alone
  constexpr int kHalfStopsBefore = 9;  // then every even one, which compacts the schedule
  Worker* w = Add("w");
  std::vector<int> resumes(kCount, 0);
  std::vector<eng::RoutineHandle> handles;
  auto period = [](int i) { return 1 + i % 4; };
  auto stopsBefore = [&](int i) { return i == 501 ? kOneStopsBefore : i % 2 == 0 ? kHalfStopsBefore : 0; };
  for (int i = 0; i < kCount; ++i) handles.push_back(w->StartRoutine(w->Every(kStep * period(i), &resumes[i])));
  ASSERT_EQ(engine->LiveRoutineCount(), 1000u);
  for (int frame = 1; frame <= 17; ++frame) {
    size_t live = 0;
    for (int i = 0; i < kCount; ++i) {
      if (stopsBefore(i) == frame) w->StopRoutine(handles[i]);
      if (stopsBefore(i) == 0 || frame < stopsBefore(i)) ++live;
    }
    Frames(1, kStep);
    for (int i = 0; i < kCount; ++i) {
      const int upTo = stopsBefore(i) ? std::min(frame, stopsBefore(i) - 1) : frame;
      ASSERT_EQ(resumes[i], upTo / period(i)) << "routine " << i << " after frame " << frame;
    }
    ASSERT_EQ(engine->LiveRoutineCount(), live) << "after frame " << frame;
  }
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(w->IsRoutineRunning(handles[i]), stopsBefore(i) == 0) << i;
}

TEST_F(OwnershipTest, StopAllOfOneOwnerLeavesAnotherRunning) {
  Worker* a = Add("a");
  Worker* b = Add("b");
  const auto a1 = a->StartRoutine(a->Loop("a1"));
  const auto b1 = b->StartRoutine(b->Loop("b1"));
  const auto a2 = a->StartRoutine(a->Loop("a2"));
  const auto b2 = b->StartRoutine(b->Loop("b2"));
  Frames(1);
  Take();
  a->StopAllRoutines();
  EXPECT_FALSE(a->IsRoutineRunning(a1));
  EXPECT_FALSE(a->IsRoutineRunning(a2));
  EXPECT_TRUE(b->IsRoutineRunning(b1));
  EXPECT_TRUE(b->IsRoutineRunning(b2));
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("b1", "b2", "b1", "b2"));
  // The owner itself goes on and may start again.
  a->StartRoutine(a->Loop("a3"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a3", "b1", "b2", "a3"));
}

TEST_F(OwnershipTest, ResumeOrderIsStartOrderAcrossOwnersAndWaits) {
  constexpr double kStep = 0.125;
  Worker* a = Add("a");
  Worker* b = Add("b");
  auto op = std::make_shared<eng::AsyncOperation>();
  bool flag = false;
  // All due on frame 2.
  a->StartRoutine(a->Once("a-seconds", eng::WaitSeconds{2 * kStep}));
  b->StartRoutine(b->Once("b-until", eng::WaitUntil([&] { return flag; })));
  const auto dropped = a->StartRoutine(a->Once("a-dropped", eng::WaitSeconds{2 * kStep}));
  b->StartRoutine(b->Once("b-async", eng::WaitAsync(op)));
  a->StartRoutine(a->Once("a-real", eng::WaitRealSeconds{2 * kStep}));
  Frames(1, kStep);
  EXPECT_TRUE(Take().empty());
  a->StopRoutine(dropped);
  // Started last, so resumed last, though its wait is the shortest.
  b->StartRoutine(b->Once("b-next-frame", eng::NextFrame{}));
  flag = true;
  op->Finish();
  Frames(1, kStep);
  EXPECT_THAT(Take(), ElementsAre("a-seconds", "b-until", "b-async", "a-real", "b-next-frame"));
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

struct DestroyCase {
  const char* name;
  bool fromOwnRoutine;  // else from another owner's routine
  bool wholeObject;     // else the component alone
};

class DestroyFromRoutineTest : public OwnershipTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyFromRoutineTest, OwnerDestroyedMidPhaseEndsItsRoutinesOnly) {
  const DestroyCase& c = GetParam();
  Worker* a = Add("a");
  Worker* b = Add("b");
  auto kill = [&, a] {
    if (c.wholeObject) {
      engine->DestroyImmediate(a->GetObject());
    } else {
      engine->DestroyImmediate(a);
    }
  };
  constexpr uint64_t kKillFrame = 2;
  std::vector<eng::RoutineHandle> ofA;
  ofA.push_back(a->StartRoutine(a->Loop("a0")));
  ofA.push_back(a->StartRoutine(c.fromOwnRoutine ? a->Loop("a1", kKillFrame, kill) : a->Loop("a1")));
  const auto b0 = b->StartRoutine(c.fromOwnRoutine ? b->Loop("b0") : b->Loop("b0", kKillFrame, kill));
  ofA.push_back(a->StartRoutine(a->Loop("a2")));
  const auto b1 = b->StartRoutine(b->Loop("b1"));
  Frames(1);
  Take();
  Frames(1);
  // a2 comes after the destroy in this phase and no longer runs; the killer's
  // own step still ends.
  if (c.fromOwnRoutine) {
    EXPECT_THAT(Take(), ElementsAre("a0", "a1", "a1:after", "b0", "b1"));
  } else {
    EXPECT_THAT(Take(), ElementsAre("a0", "a1", "b0", "b0:after", "b1"));
  }
  for (const auto& h : ofA) EXPECT_FALSE(engine->IsRoutineRunning(h));
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
  Frames(3);  // the destroyed owner's memory is reclaimed meanwhile
  EXPECT_THAT(Take(), ElementsAre("b0", "b1", "b0", "b1", "b0", "b1"));
  // Handles outlive their owner safely.
  for (const auto& h : ofA) {
    EXPECT_FALSE(engine->IsRoutineRunning(h));
    engine->StopRoutine(h);
    b->StopRoutine(h);
  }
  EXPECT_TRUE(b->IsRoutineRunning(b0));
  EXPECT_TRUE(b->IsRoutineRunning(b1));
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Owners, DestroyFromRoutineTest,
                         ::testing::Values(DestroyCase{"OwnObjectFromOwnRoutine", true, true},
                                           DestroyCase{"OwnComponentFromOwnRoutine", true, false},
                                           DestroyCase{"ObjectFromAnotherOwnersRoutine", false, true},
                                           DestroyCase{"ComponentFromAnotherOwnersRoutine", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnershipTest, RoutineStopsItselfByHandleAndFinishesTheStep) {
  Worker* w = Add("w");
  Worker* other = Add("other");
  w->self = w->StartRoutine(w->StopsByHandle());
  other->StartRoutine(other->Loop("other"));
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("first", "other", "stopped", "other"));
  EXPECT_FALSE(w->IsRoutineRunning(w->self));
  EXPECT_EQ(engine->LiveRoutineCount(), 1u);
  Frames(3);
  EXPECT_THAT(Take(), ElementsAre("other", "other", "other"));
  w->StopRoutine(w->self);  // stopping again changes nothing
  EXPECT_EQ(engine->LiveRoutineCount(), 1u);
}

TEST_F(OwnershipTest, RoutineStartedOnAnotherComponentBelongsToIt) {
  Worker* a = Add("a");
  Worker* b = Add("b");
  eng::RoutineHandle started;
  a->StartRoutine(a->Loop("a", 1, [&] { started = b->StartRoutine(b->LoopOnZeroWait("b")); }));
  Take();
  Frames(1);
  // Its first step runs inside the start; though its wait is over, it is not
  // resumed again in the phase it was started in.
  EXPECT_THAT(Take(), ElementsAre("a", "b", "a:after"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a", "b"));
  a->StopAllRoutines();
  EXPECT_TRUE(b->IsRoutineRunning(started));
  engine->DestroyImmediate(a->GetObject());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("b"));
  engine->DestroyImmediate(b->GetObject());
  EXPECT_FALSE(engine->IsRoutineRunning(started));
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(OwnershipTest, IdsAreNeverReusedAndOldHandlesStayStopped) {
  std::vector<eng::RoutineHandle> old;
  uint64_t last = 0;
  for (int round = 0; round < 6; ++round) {
    // New owners may land where freed ones were; old handles must not see them.
    Worker* w = Add("w" + std::to_string(round));
    for (int i = 0; i < 3; ++i) {
      const auto h = w->StartRoutine(w->Loop("r"));
      ASSERT_GT(h.id, last);
      last = h.id;
      old.push_back(h);
    }
    w->StopRoutine(old.back());
    Frames(1);  // the stopped record is dropped
    EXPECT_FALSE(w->IsRoutineRunning(old.back()));
    engine->DestroyImmediate(w->GetObject());
    Frames(1);  // the owner is freed
    for (const auto& o : old) ASSERT_FALSE(engine->IsRoutineRunning(o));
  }
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(OwnershipTest, LiveCountFollowsEveryWayARoutineEnds) {
  eng::Object* parent = engine->CreateObject("parent");
  Worker* a = Add("a");
  Worker* kid = engine->CreateObject("kid", parent)->AddComponent<Worker>(&journal);
  a->StartRoutine(a->Ends());  // finishes inside the start
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
  const auto h1 = a->StartRoutine(a->Loop("a1"));
  a->StartRoutine(a->Loop("a2"));
  a->StartRoutine(a->Once("a3", eng::NextFrame{}));
  kid->StartRoutine(kid->Loop("k1"));
  kid->StartRoutine(kid->Loop("k2"));
  EXPECT_EQ(engine->LiveRoutineCount(), 5u);
  Frames(1);  // a3 finishes
  EXPECT_EQ(engine->LiveRoutineCount(), 4u);
  a->StopRoutine(h1);
  a->StopRoutine(h1);
  EXPECT_EQ(engine->LiveRoutineCount(), 3u);
  a->StopAllRoutines();  // a1 already stopped: only a2 counts
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
  kid->SetEnabled(false);  // disabling alone keeps routines
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
  kid->SetEnabled(true);
  parent->SetActive(false);  // the kid leaves the active hierarchy
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
  parent->SetActive(true);
  kid->StartRoutine(kid->Loop("k3"));
  EXPECT_EQ(engine->LiveRoutineCount(), 1u);
  engine->Destroy(parent);
  Frames(1);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(OwnershipTest, DisabledComponentsRoutinesKeepResuming) {
  Worker* w = Add("w");
  w->StartRoutine(w->Loop("w"));
  w->SetEnabled(false);
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("w", "w", "w"));
}

}  // namespace

namespace {

struct StepNotBeforeCase {
  const char* name;
  double notBefore;   // scaled seconds
  uint64_t wakeStep;  // the physics step it resumes after (steps of 0.02 s, frames of 0.05 s)
};

TEST_F(RoutineTest, APhysicsStepWaitWithATimeSleepsUntilTheFirstStepAtThatTime) {
  // Frames of 0.05 s carry two or three steps of 0.02 s; inside them the
  // scaled clock reads the frame's time: 0.05, 0.10, 0.15, ...
  const std::vector<StepNotBeforeCase> cases = {
      {"no time: the next step", 0, 1},
      {"a time already past", 0.01, 1},
      {"the first frame's own time", 0.05, 1},
      {"just after it: the next frame's first step", 0.0500001, 3},
      {"three frames on", 0.15, 6},
  };
  for (const StepNotBeforeCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine->DestroyImmediate(host->GetObject());
    host = engine->CreateObject("host")->AddComponent<Host>();
    const uint64_t base = engine->clock().physicsSteps;
    const double start = eng::Time::Now();
    host->StartRoutine(host->StepNotBefore(start + c.notBefore));
    Frames(6, 0.05);
    ASSERT_EQ(host->frames.size(), 1u);
    EXPECT_EQ(host->frames[0] - base, c.wakeStep);
    EXPECT_GE(host->wokeAt + 1e-9, start + c.notBefore);
  }
}

TEST_F(RoutineTest, APhysicsStepWaitWithATimeWaitsOutAPause) {
  const double start = eng::Time::Now();
  host->StartRoutine(host->StepNotBefore(start + 0.1));
  eng::Time::SetTimeScale(0);
  Frames(20, 0.05);
  EXPECT_TRUE(host->frames.empty());
  eng::Time::SetTimeScale(1);
  Frames(1, 0.05);
  EXPECT_TRUE(host->frames.empty());  // 0.05 s of scaled time so far
  Frames(1, 0.05);
  EXPECT_EQ(host->frames.size(), 1u);
}

}  // namespace

namespace {

// Waits that change kind from step to step, and owners that come and go
// around the schedule's compaction.
class ScheduleTest : public mftest::EngineTest {
 protected:
  ScheduleTest() { engine->clock().fixedDeltaTime = 0.02; }
  Host* AddHost(const std::string& name) { return engine->CreateObject(name)->AddComponent<Host>(); }
};

// Alternates a physics-step wait and a frame wait, counting each kind.
class Alternator : public eng::Component {
 public:
  int stepResumes = 0, frameResumes = 0;
  eng::Routine Run() {
    for (;;) {
      co_await eng::WaitPhysicsStep{};
      ++stepResumes;
      co_await eng::NextFrame{};
      ++frameResumes;
    }
  }
};

TEST_F(ScheduleTest, AStepWaitAfterACompactionStillWakesOnEveryStep) {
  // Frame routines fill the schedule's first slots; the step routine comes
  // last, so the compaction below moves it to a lower slot.
  std::vector<Host*> fillers;
  std::vector<eng::RoutineHandle> handles;
  for (int i = 0; i < 8; ++i) {
    fillers.push_back(AddHost("f" + std::to_string(i)));
    handles.push_back(fillers.back()->StartRoutine(fillers.back()->EveryFrame()));
  }
  Host* stepper = AddHost("stepper");
  stepper->StartRoutine(stepper->EveryPhysicsStep());
  Frames(1, 0.1);  // five steps
  ASSERT_EQ(stepper->steps, 5);
  for (auto& h : handles) engine->StopRoutine(h);  // more than half the slots empty
  Frames(1, 0.1);
  EXPECT_EQ(stepper->steps, 10);
  // A step routine started after the compaction, beyond every old slot.
  Host* late = AddHost("late");
  late->StartRoutine(late->EveryPhysicsStep());
  Frames(1, 0.1);
  EXPECT_EQ(stepper->steps, 15);
  EXPECT_EQ(late->steps, 5);
  EXPECT_EQ(engine->LiveRoutineCount(), 2u);
}

TEST_F(ScheduleTest, ARoutineSwitchingBetweenStepAndFrameWaitsIsCountedForBoth) {
  auto* a = engine->CreateObject("a")->AddComponent<Alternator>();
  a->StartRoutine(a->Run());
  // Frames of 0.1 s, five steps each: the first step of an odd frame resumes
  // the step wait; the frame wait begun there is due in the next frame's
  // routine phase, which waits for a step again.
  for (int frame = 1; frame <= 4; ++frame) {
    Frames(1, 0.1);
    EXPECT_EQ(a->stepResumes, (frame + 1) / 2) << frame;
    EXPECT_EQ(a->frameResumes, frame / 2) << frame;
  }
  // Stopped while it waits for a step: no step walk finds it again, and a new
  // step routine is still found.
  a->StopAllRoutines();
  Host* h = AddHost("h");
  h->StartRoutine(h->EveryPhysicsStep());
  Frames(1, 0.1);
  EXPECT_EQ(a->stepResumes, 2);
  EXPECT_EQ(h->steps, 5);
}

// Starts a routine from its Update and, on request, stops it again there.
class StartStop : public eng::Component {
 public:
  bool startNow = false, stopNow = false;
  int steps = 0;
  eng::RoutineHandle handle;
  void Update() override {
    if (startNow) handle = StartRoutine(Loop()), startNow = false;
    if (stopNow) StopRoutine(handle), stopNow = false;
  }
  eng::Routine Loop() {
    for (;;) {
      ++steps;
      co_await eng::NextFrame{};
    }
  }
};

TEST_F(ScheduleTest, ARoutineStartedAndStoppedInOneUpdateRunsOnlyItsFirstStep) {
  auto* c = engine->CreateObject("c")->AddComponent<StartStop>();
  Frames(1);
  c->startNow = c->stopNow = true;
  Frames(1);
  EXPECT_EQ(c->steps, 1);
  EXPECT_FALSE(c->IsRoutineRunning(c->handle));
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
  Frames(3);
  EXPECT_EQ(c->steps, 1);
  // Started in one frame's Update, it is not due in that frame's routine
  // phase; stopped in the Update two frames on, it resumed once between.
  c->startNow = true;
  Frames(1);
  EXPECT_EQ(c->steps, 2);
  Frames(1);
  c->stopNow = true;
  Frames(2);
  EXPECT_EQ(c->steps, 3);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
}

TEST_F(ScheduleTest, ADisabledAndReenabledComponentResumesOnceAFrame) {
  Host* h = AddHost("h");
  h->StartRoutine(h->EveryFrame());
  Frames(1);
  ASSERT_EQ(h->steps, 2);
  for (int i = 0; i < 3; ++i) {
    h->SetEnabled(false);
    h->SetEnabled(true);
    Frames(1);
  }
  EXPECT_EQ(h->steps, 5);
  EXPECT_EQ(engine->LiveRoutineCount(), 1u);
}

// Waits on a predicate (given as a parameter, moved into the wait, so the
// wait alone holds it), then on frames.
class Holder : public eng::Component {
 public:
  bool afterWait = false;
  // The wait is built before its co_await: GCC 12 may destroy a temporary
  // of the co_await expression twice.
  eng::Routine WaitThenFrames(std::function<bool()> predicate) {
    eng::WaitUntil until(std::move(predicate));
    co_await std::move(until);
    afterWait = true;
    for (;;) co_await eng::NextFrame{};
  }
};

TEST_F(ScheduleTest, APredicateIsReleasedByTheNextWaitOrByItsOwnersEnd) {
  auto token = std::make_shared<int>(0);
  bool open = false;
  auto* h = engine->CreateObject("h")->AddComponent<Holder>();
  h->StartRoutine(h->WaitThenFrames([token, &open] { return open; }));
  Frames(2);
  EXPECT_FALSE(h->afterWait);
  EXPECT_GT(token.use_count(), 1);
  open = true;
  Frames(1);
  EXPECT_TRUE(h->afterWait);
  EXPECT_EQ(token.use_count(), 1) << "the frame wait that followed let the predicate go";

  // Destroyed while it waits on the predicate: the frame goes, and with it the predicate.
  open = false;
  auto* g = engine->CreateObject("g")->AddComponent<Holder>();
  g->StartRoutine(g->WaitThenFrames([token, &open] { return open; }));
  EXPECT_GT(token.use_count(), 1);
  engine->DestroyImmediate(g->GetObject());
  EXPECT_EQ(token.use_count(), 1);
  Frames(2);
  EXPECT_EQ(engine->LiveRoutineCount(), 1u);
}

TEST_F(ScheduleTest, APredicateThatStopsItsOwnRoutineEndsItWithoutResuming) {
  auto token = std::make_shared<int>(0);
  auto* h = engine->CreateObject("h")->AddComponent<Holder>();
  h->StartRoutine(h->WaitThenFrames([h, token] {
    h->StopAllRoutines();     // while it is being asked
    return token != nullptr;  // its captures must outlive that
  }));
  Frames(1);
  EXPECT_FALSE(h->afterWait);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
  EXPECT_EQ(token.use_count(), 1);
  Frames(2);
  EXPECT_FALSE(h->afterWait);
}

// A step that steps frames itself: its wait counts from the clock at its co_await.
class NestedStepper : public eng::Component {
 public:
  double waitedFrom = -1, wokeAt = -1;
  eng::Routine Run(eng::Engine* engine) {
    co_await eng::NextFrame{};
    engine->StepFrames(3, 0.1);
    waitedFrom = eng::Time::Now();
    co_await eng::WaitSeconds{0.25};
    wokeAt = eng::Time::Now();
  }
};

TEST_F(ScheduleTest, AWaitBegunAfterFramesSteppedInsideTheStepCountsFromThen) {
  auto* n = engine->CreateObject("n")->AddComponent<NestedStepper>();
  n->StartRoutine(n->Run(engine.get()));
  Frames(1, 0.1);
  ASSERT_GT(n->waitedFrom, 0.35);
  Frames(2, 0.1);
  EXPECT_LT(n->wokeAt, 0);  // 0.2 s since its wait began
  Frames(1, 0.1);
  EXPECT_GE(n->wokeAt + 1e-9, n->waitedFrom + 0.25);
  EXPECT_NEAR(n->wokeAt, n->waitedFrom + 0.3, 1e-6);
}

}  // namespace

namespace {

// A routine that sleeps with no due time and records each step it wakes on,
// and one that wakes it on a chosen step.
class Sleeper : public eng::Component {
 public:
  std::vector<uint64_t> woke;  // physics step counts
  eng::Routine Sleep() {
    for (;;) {
      co_await eng::WaitPhysicsStep{std::numeric_limits<double>::infinity()};
      woke.push_back(eng::Engine::Current().clock().physicsSteps);
    }
  }
};

class Waker : public eng::Component {
 public:
  Sleeper* target = nullptr;
  eng::RoutineHandle handle;
  uint64_t at = 0;  // the step count it wakes the sleeper on
  eng::Routine Run() {
    for (;;) {
      co_await eng::WaitPhysicsStep{};
      if (eng::Engine::Current().clock().physicsSteps == at) target->WakeRoutine(handle);
    }
  }
};

class WakeTest : public mftest::EngineTest {
 protected:
  WakeTest() { engine->clock().fixedDeltaTime = 0.02; }
  template <class T>
  T* Add(const std::string& name) {
    return engine->CreateObject(name)->AddComponent<T>();
  }
  uint64_t Steps() const { return engine->clock().physicsSteps; }
};

TEST_F(WakeTest, ASleepingStepWaitRunsOnlyWhenWokenThenSleepsAgain) {
  Sleeper* s = Add<Sleeper>("s");
  const eng::RoutineHandle h = s->StartRoutine(s->Sleep());
  Frames(10, 0.1);  // fifty steps
  EXPECT_TRUE(s->woke.empty());
  s->WakeRoutine(h);  // between frames: the next frame's first step
  const uint64_t before = Steps();
  Frames(3, 0.1);
  EXPECT_THAT(s->woke, ElementsAre(before + 1));
  s->WakeRoutine(h);
  s->WakeRoutine(h);  // twice is once
  Frames(1, 0.1);
  EXPECT_THAT(s->woke, ElementsAre(before + 1, before + 16));
}

// The walk of a step reaches slots in start order, so a wake from an
// earlier slot lands within the same step and one from a later slot on the
// next: just as a routine that looked every step would have seen the change.
TEST_F(WakeTest, AWakeDuringAStepLandsThisStepOnlyWhenTheWalkHasNotPassedTheSleeper) {
  struct Case {
    const char* name;
    bool wakerFirst;
    uint64_t after;  // steps from the wake to the resume
  };
  for (const Case& c : {Case{"waker started first", true, 0}, Case{"sleeper started first", false, 1}}) {
    SCOPED_TRACE(c.name);
    Sleeper* s = Add<Sleeper>("s");
    Waker* w = Add<Waker>("w");
    w->target = s;
    w->at = Steps() + 7;
    // The schedule is in start order.
    if (c.wakerFirst) w->StartRoutine(w->Run());
    w->handle = s->StartRoutine(s->Sleep());
    if (!c.wakerFirst) w->StartRoutine(w->Run());
    Frames(5, 0.1);
    EXPECT_THAT(s->woke, ElementsAre(w->at + c.after));
    engine->DestroyImmediate(s->GetObject());
    engine->DestroyImmediate(w->GetObject());
    Frames(1, 0.1);
  }
}

TEST_F(WakeTest, OnlyAStepWaitIsCutShortAndAnEndedHandleIsIgnored) {
  Host* timed = Add<Host>("timed");
  const eng::RoutineHandle seconds = timed->StartRoutine(timed->WaitOnce({1.0}));
  Host* early = Add<Host>("early");
  const eng::RoutineHandle step = early->StartRoutine(early->StepNotBefore(eng::Time::Now() + 1.0));
  Frames(2, 0.1);
  timed->WakeRoutine(seconds);
  early->WakeRoutine(step);
  Frames(1, 0.1);
  EXPECT_TRUE(timed->frames.empty()) << "a wait for seconds keeps its time";
  ASSERT_EQ(early->frames.size(), 1u) << "a step wait with a far time wakes at the next step";
  early->WakeRoutine(step);  // finished: nothing to wake
  Host* stopped = Add<Host>("stopped");
  const eng::RoutineHandle gone = stopped->StartRoutine(stopped->EveryPhysicsStep());
  stopped->StopRoutine(gone);
  stopped->WakeRoutine(gone);
  Frames(10, 0.1);
  EXPECT_EQ(timed->frames.size(), 1u);
  EXPECT_EQ(early->frames.size(), 1u);
  EXPECT_EQ(stopped->steps, 0);
}

}  // namespace
