// Per-engine services: made on first use, polled before the frame's
// callbacks, destroyed with the engine after every object.
#include <gmock/gmock.h>

#include "support/EngineFixture.h"
#include "support/Recorder.h"

namespace {

// Services are made by type with no arguments here, so Counter reaches the journal through this
// pointer. Null means there is nowhere to write.
mftest::Journal* g_journal = nullptr;

struct Counter final : eng::EngineService {
  int polls = 0;
  bool throwNext = false;
  ~Counter() override {
    if (g_journal) g_journal->push_back("Counter.destroyed");
  }
  void OnFrameBegin() override {
    ++polls;
    if (g_journal) g_journal->push_back("Counter.poll");
    if (throwNext) {
      // Cleared before the throw, so just one poll fails: over two frames the first throws and the
      // second runs normally. The count is raised ahead of the throw and so reaches 2.
      throwNext = false;
      throw std::runtime_error("poll failed");
    }
  }
};

struct Other final : eng::EngineService {};

class EngineServiceTest : public mftest::EngineTest {
 protected:
  EngineServiceTest() { g_journal = &journal; }
  // The journal member would be destroyed before the base class's engine, so the engine has to go
  // here first. The pointer is cleared only after Counter's destructor has written.
  ~EngineServiceTest() override {
    engine.reset();  // its objects write to the journal while they go
    g_journal = nullptr;
  }
  mftest::Journal journal;
};

TEST_F(EngineServiceTest, MadeOnceAndFoundByType) {
  EXPECT_EQ(engine->FindService<Counter>(), nullptr);
  Counter& a = engine->Service<Counter>();
  engine->Service<Other>();
  EXPECT_EQ(&engine->Service<Counter>(), &a);
  EXPECT_EQ(engine->FindService<Counter>(), &a);
}

TEST_F(EngineServiceTest, PolledAtFrameStartBeforeComponents) {
  auto* rec = engine->CreateObject("r")->AddComponent<mftest::Recorder>(&journal, "r");
  rec->recordFrames = true;
  engine->Service<Counter>();
  journal.clear();
  Frames(1);
  // Fatal, because the lines below index the journal.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[0], "Counter.poll");
  EXPECT_EQ(journal[1], "r.Start");
}

TEST_F(EngineServiceTest, AThrowingPollIsLoggedAndTheFrameGoesOn) {
  ExpectError("poll failed");
  auto& c = engine->Service<Counter>();
  c.throwNext = true;
  Frames(2);
  EXPECT_EQ(c.polls, 2);
  EXPECT_TRUE(log->Contains("poll failed"));
}

TEST_F(EngineServiceTest, DestroyedAfterTheObjects) {
  engine->CreateObject("r")->AddComponent<mftest::Recorder>(&journal, "r");
  engine->Service<Counter>();
  journal.clear();
  engine.reset();
  EXPECT_THAT(journal, ::testing::ElementsAre("r.OnDisable", "r.OnDestroy", "Counter.destroyed"));
  // Gives the fixture an engine again for its teardown; this one holds no Counter, so no second
  // destruction is journaled.
  engine = std::make_unique<eng::Engine>();
}

}  // namespace
