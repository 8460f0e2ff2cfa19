// Routine waits, ownership and stopping.
#include <gmock/gmock.h>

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

}  // namespace
