// The refuge's room on the test clock: how many civilians stand inside,
// who arrives through a door, where they walk, what they say and how they
// leave.
#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include <gmock/gmock.h>

#include "app/GameComponents.h"
#include "config/PeopleTalkingConfig.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"
#include "support/HolderFixture.h"
#include "support/ScreenManagerFake.h"
#include "support/UIFixture.h"
#include "world/CivilianAI.h"
#include "world/CivilianManager.h"

namespace {

// The inactive child named "Civilian" is the template: the copies stand beside it, and both Active
// and Copies leave it out of their counts. Only Talk_A is given a length of its own, 2.
constexpr const char* kRoom = R"({"name": "room", "components": [{"type": "CivilianManager"}], "children": [
  {"name": "Civilian", "active": false, "scale": [5350, 5350, 5350],
   "components": [{"type": "Animation", "fields": {"clip": "Idle_001", "playAutomatically": false, "clips": [
       "Idle_001", "Idle_002", "Idle_003", "Idle_004", "Walk_001", "Walk_002", "Walk_003",
       {"name": "Talk_A", "length": 2}]}},
     {"type": "CivilianAI"}],
   "children": [
     {"name": "polySurface5", "components": [{"type": "SkinnedMeshRenderer"}]},
     {"name": "FR_Tip", "active": false, "children": [
       {"name": "SP_BG", "components": [{"type": "UISprite", "fields": {"width": 10, "height": 10}}], "children": [
         {"name": "Label", "components": [{"type": "UILabel", "fields": {"width": 120, "height": 20}}]}]}]}]}]})";

// Builds one room with a talk table filled by hand, so each test knows which lines a mood band can
// say. Tests drive the room through FreshRoom, CreatOne or direct state changes and then read the
// civilians' public fields.
class RoomTest : public mftest::UITest {
 protected:
  RoomTest() {
    // Needed before Build, because the scene text names CivilianManager and CivilianAI by type.
    RegisterGameComponents();
    // Normal lines for bands 1, 3 and 4; band 2 has none. One driven-away line for every band.
    Line(11, 1, "we wait", "Talk_A");
    Line(13, 3, "hungry", "Talk_A");
    Line(14, 4, "starving", "Talk_A");
    Line(50, 5, "leave us", "Talk_A");
    // The driven-away lists are filled here by hand, since Line keeps band 5 rows out of listAll.
    // Every band from 0 to 4 shares row 50.
    for (int band = 0; band <= 4; ++band) talk.driveAll[band] = {50};
    room = Build(kRoom)->GetComponent<CivilianManager>();
    // The room only points at the fixture's table, so a test that builds a new room must set this
    // again.
    room->talk = &talk;
  }
  void Line(int32_t id, int32_t band, const char* text, const char* clip) {
    PeopleTalkingConfig::PeopleTalkingObject& row = talk._dictPeopleTalkingObject[id];
    row.ID = id;
    row.Mentality = band;
    row.content = TableText(text);
    row.movement = TableText(clip);
    // Band 5 marks a driven-away row: it goes into the dictionary but into no list of normal
    // lines, so it can't turn up as ordinary talk.
    if (band != 5) talk.listAll[band].push_back(id);
  }
  // The civilians now in the room, in child order. Pooled copies are inactive and so are skipped;
  // the template is ruled out by name as well.
  std::vector<CivilianAI*> Active() const {
    std::vector<CivilianAI*> out;
    for (eng::Object* c : room->GetObject()->Children())
      if (c->ActiveSelf() && c->Name() != "Civilian") out.push_back(c->GetComponent<CivilianAI>());
    return out;
  }
  // Counts pooled copies too, whether active or not; the one taken off is the template.
  size_t Copies() const { return room->GetObject()->ChildCount() - 1; }
  // Turns seconds into frames at 30 a second. The half added before the cast rounds to the nearest
  // frame, so 1.9 s gives 57 frames even if the product falls just short of 57.
  void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
  // Replaces the random source with fixed draws. Each value is a fraction from 0 to 1 stretched
  // over the 32-bit range: 0.5 becomes 2147483647. A value outside that range would not fit the
  // cast.
  void Script(std::initializer_list<double> values) {
    std::deque<uint32_t> raw;
    for (double v : values) raw.push_back(static_cast<uint32_t>(v * 4294967295.0));
    engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(std::move(raw)));
  }

  mftest::RecordingScreens screens;
  PeopleTalkingConfig talk;
  CivilianManager* room = nullptr;
};

// The cases fit two different roundings of people / 10: those inside are rounded up, while the
// capacity is the whole part plus one, both capped at ten. So 35 gives 4 inside of 4, but 30 gives
// 3 inside of 4 and leaves one place free for an arrival.
TEST_F(RoomTest, AFirstRefreshFillsTheRoomByTensUpToTen) {
  struct Case {
    int32_t people;
    float rate;
    int32_t capacity;
    size_t inside;
  };
  for (const Case c : {Case{35, 3.5f, 4, 4}, Case{30, 3.0f, 4, 3}, Case{250, 25.0f, 10, 10}, Case{1, 0.1f, 1, 1},
                       Case{9, 0.9f, 1, 1}}) {
    // Each case starts from a fresh room, so the teardown is called by hand here and once more by
    // the test framework at the end. It therefore has to stand being run repeatedly.
    RoomTest::TearDown();
    room = Build(kRoom)->GetComponent<CivilianManager>();
    room->talk = &talk;
    room->FreshRoom(c.people, 3);
    EXPECT_FLOAT_EQ(room->comeInRate, c.rate) << c.people;
    EXPECT_EQ(room->maxRoomPeople, c.capacity) << c.people;
    EXPECT_EQ(room->RoomPeople, static_cast<int32_t>(c.inside)) << c.people;
    ASSERT_EQ(Active().size(), c.inside) << c.people;
    for (CivilianAI* civ : Active()) {
      EXPECT_NE(civ->CurrentState(), civ->stateFadeIn.get()) << c.people << ": placed inside, not at a door";
      EXPECT_GE(civ->X(), -283);
      EXPECT_LT(civ->X(), 276);
      EXPECT_EQ(civ->_case, 3);
    }
    room->GetObject()->SetActive(false);
  }
}

// Thirty people put three inside with a capacity of four, so exactly one place is open. The two
// waits add up to 4.1 s, just past the longest delay.
TEST_F(RoomTest, ARoomBelowItsCapacityGetsOneThroughADoorWithinTwoToFourSeconds) {
  room->FreshRoom(30, 1);
  ASSERT_EQ(Active().size(), 3u);
  Seconds(1.9);
  EXPECT_EQ(room->RoomPeople, 3) << "no arrival before two seconds";
  Seconds(2.2);
  ASSERT_EQ(room->RoomPeople, 4);
  const auto active = Active();
  // The newcomer is told apart from the three placed inside by its fade-in state, which those
  // never start in.
  const auto arrived = std::find_if(active.begin(), active.end(),
                                    [](CivilianAI* c) { return c->CurrentState() == c->stateFadeIn.get(); });
  ASSERT_NE(arrived, active.end());
  const float x = (*arrived)->X();
  // The doors are the two ends of the floor, which runs from -283 up to 276: the left span is 84
  // units wide, the right one 34.
  EXPECT_TRUE((x >= -283 && x < -199) || (x >= 242 && x < 276)) << x << " is in a door span";
  EXPECT_LT((*arrived)->bodySkin->material().color().a, 1.0f) << "still fading in";
  EXPECT_FALSE(screens.tweens.empty()) << "the fade-in is on the screens' tween list";
  // Civilians may leave and others arrive during these seconds, so the count can move; it must
  // stay within the capacity and agree with the active copies at each check.
  for (int second = 0; second < 12; ++second) {
    Seconds(1);
    EXPECT_LE(room->RoomPeople, 4) << "the capacity of 4 is never passed";
    EXPECT_EQ(static_cast<size_t>(room->RoomPeople), Active().size());
  }
}

TEST_F(RoomTest, ARefreshWithNobodyEmptiesTheRoomAndStopsArrivals) {
  room->FreshRoom(35, 3);
  room->FreshRoom(0, 2);
  EXPECT_TRUE(Active().empty());
  EXPECT_EQ(room->RoomPeople, 0);
  EXPECT_EQ(room->maxRoomPeople, 0);
  // Three times the longest wait between arrivals, so a timer still running would have shown
  // itself.
  Seconds(12);
  EXPECT_TRUE(Active().empty()) << "nobody arrives";
  EXPECT_EQ(Copies(), 4u) << "the copies stay pooled";
  // Twenty people need two civilians, and four copies lie in the pool, so the number of copies
  // must not grow.
  room->FreshRoom(20, 1);
  EXPECT_EQ(Active().size(), 2u);
  EXPECT_EQ(Copies(), 4u) << "pooled copies are reused before new ones are made";
}

// Unlike zero, which empties the room, a negative count leaves the three civilians and their
// places alone. Only the capacity drops below one, which is what holds back arrivals.
TEST_F(RoomTest, ANegativeCountLeavesTheCiviliansAndStopsArrivals) {
  room->FreshRoom(30, 1);
  room->FreshRoom(-5, 1);
  EXPECT_LT(room->maxRoomPeople, 1);
  EXPECT_EQ(room->RoomPeople, 3);
  EXPECT_EQ(Active().size(), 3u);
  Seconds(3);
  EXPECT_EQ(room->RoomPeople, 3) << "no arrival";
}

// From -250 the nearest target allowed is -150, and from 260 the farthest right is 160, always
// within the floor's -283 to 276. The sign of the x scale gives the facing: negative to the right,
// positive to the left.
TEST_F(RoomTest, AWalkAlwaysLeavesAtLeastAHundredUnitsAndFacesItsTarget) {
  room->FreshRoom(10, 1);
  CivilianAI* civ = Active().at(0);
  struct Case {
    float x;
    float from, to;   // target span, upper bound exclusive
    float scaleX;     // mirrored when walking right
  };
  for (const Case c : {Case{-250, -150, 276, -5350}, Case{260, -283, 160, 5350}}) {
    // Targets are drawn at random, hence the many rounds. The position is put back each time
    // because finishing the walk moves the civilian to its target.
    for (int i = 0; i < 60; ++i) {
      civ->GetObject()->transform().localPosition = {c.x, 0, 0};
      civ->ChangeState(civ->stateGotoNextPoint.get());
      EXPECT_EQ(civ->GetObject()->transform().localScale.x, c.scaleX) << c.x;
      // Finishing the tween at once also runs its arrival step, which is what changes the state to
      // speaking.
      civ->stateGotoNextPoint->twnr->Complete();
      EXPECT_GE(civ->X(), c.from) << "from " << c.x;
      EXPECT_LT(civ->X(), c.to) << "from " << c.x;
      EXPECT_EQ(civ->CurrentState(), civ->stateSpeak.get()) << "arrival turns to speaking";
    }
  }
}

// A quiet civilian gets three to six idle clips; a talker gets the same plus its talk clip, so
// four to seven. Whether it talks is drawn at each entry, so both kinds are counted over 200
// entries and checked against loose lower limits.
TEST_F(RoomTest, ATalkersListHoldsOneClipMoreAndNeverEndsOnTheLine) {
  room->FreshRoom(10, 1);
  CivilianAI* civ = Active().at(0);
  int talkers = 0, quiet = 0;
  for (int i = 0; i < 200; ++i) {
    // Cleared before every entry so that a normal line is chosen, not the driven-away one.
    civ->stateSpeak->beDrave = false;
    civ->ChangeState(civ->stateSpeak.get());
    const std::vector<std::string>& list = civ->stateSpeak->ani;
    const auto line = std::find(list.begin(), list.end(), "Talk_A");
    if (line != list.end()) {
      ++talkers;
      EXPECT_GE(list.size(), 4u);
      EXPECT_LE(list.size(), 7u);
      EXPECT_NE(line, list.end() - 1) << "the talk clip is never last";
      EXPECT_TRUE(civ->Tip->ActiveSelf());
      EXPECT_EQ(civ->LB_Tip->text(), "we wait");
      // The background follows the label's width with 28 units to spare.
      EXPECT_EQ(civ->SP_Tip->Width(), civ->LB_Tip->Width() + 28);
      EXPECT_EQ(civ->LB_Tip->depth, civ->uiDepth + 2);
    } else {
      ++quiet;
      EXPECT_GE(list.size(), 3u);
      EXPECT_LE(list.size(), 6u);
      EXPECT_FALSE(civ->Tip->ActiveSelf());
      for (const std::string& clip : list) EXPECT_THAT(clip, ::testing::AnyOf("Idle_001", "Idle_003")) << "band 1";
    }
  }
  EXPECT_GT(talkers, 80);
  EXPECT_GT(quiet, 40);
}

TEST_F(RoomTest, ABandWithoutLinesIdlesWithoutABubble) {
  // Band 2 has no rows in the table, and trying to pick a line there logs this text. It is
  // announced before the refresh, which already puts a civilian of that band inside.
  ExpectError("2======");
  room->FreshRoom(10, 2);
  CivilianAI* civ = Active().at(0);
  for (int i = 0; i < 40; ++i) {
    civ->stateSpeak->beDrave = false;
    civ->ChangeState(civ->stateSpeak.get());
    EXPECT_FALSE(civ->Tip->ActiveSelf());
    EXPECT_LE(civ->stateSpeak->ani.size(), 6u);
    for (const std::string& clip : civ->stateSpeak->ani) EXPECT_THAT(clip, ::testing::StartsWith("Idle_"));
  }
}

// Three civilians are brought into known states first: one walking, one fading in. Only then are
// the random draws fixed, so the script affects the order alone.
TEST_F(RoomTest, TheDriveOrderMakesWalkersAndSpeakersSayTheirDrivenAwayLine) {
  room->FreshRoom(30, 4);
  std::vector<CivilianAI*> civs = Active();
  civs[0]->ChangeState(civs[0]->stateGotoNextPoint.get());
  civs[1]->ChangeState(civs[1]->stateFadeIn.get());
  // Every draw 0: each takes the order and talks; the fading one ignores it.
  Script({});
  room->DrivePeople();
  EXPECT_EQ(civs[0]->CurrentState(), civs[0]->stateSpeak.get());
  EXPECT_TRUE(civs[0]->stateSpeak->beDrave);
  EXPECT_EQ(civs[0]->LB_Tip->text(), "leave us");
  EXPECT_EQ(civs[1]->CurrentState(), civs[1]->stateFadeIn.get());
  EXPECT_EQ(room->RoomPeople, 3) << "the order makes nobody leave by itself";
}

// A civilian crosses the room and leaves by the door opposite the one it came through. Its place
// stays taken until the fade-out ends and the copy is switched off; the copy then waits in the
// pool.
TEST_F(RoomTest, ACivilianFromTheLeftDoorLeavesByTheRightAndFreesItsPlace) {
  room->FreshRoom(10, 1);
  CivilianAI* civ = Active().at(0);
  civ->comeFormLeft = true;
  civ->ChangeState(civ->stateGotoDoor.get());
  EXPECT_GE(civ->stateGotoDoor->targetPos.x, 242);
  EXPECT_LT(civ->stateGotoDoor->targetPos.x, 276);
  // Taken before the walk ends, so an unchanged size shows that the fade-out was not added to the
  // list.
  const size_t registered = screens.tweens.size();
  civ->stateGotoDoor->twnr->Complete();
  EXPECT_EQ(screens.tweens.size(), registered) << "the fade-out is not on the screens' tween list";
  EXPECT_EQ(room->RoomPeople, 1) << "still fading out at the door";
  Seconds(1.6);
  EXPECT_FALSE(civ->GetObject()->ActiveSelf());
  EXPECT_EQ(room->RoomPeople, 0);
  EXPECT_EQ(civ->bodySkin->material().color(), eng::Color::White()) << "opaque again for its next walk-in";

  civ->comeFormLeft = false;
  room->CreatOne(false);
  // The room was empty with a single pooled copy, so the new civilian has to be that one.
  CivilianAI* again = Active().at(0);
  EXPECT_EQ(again, civ) << "the pooled copy comes back";
  again->comeFormLeft = false;
  again->ChangeState(again->stateGotoDoor.get());
  EXPECT_LT(again->stateGotoDoor->targetPos.x, -199) << "any other civilian leaves by the left door";
}

TEST_F(RoomTest, ACivilianThroughADoorFadesInThenMostlyWalksOn) {
  room->FreshRoom(10, 1);
  int walks = 0, leaves = 0;
  for (int i = 0; i < 40; ++i) {
    const size_t registered = screens.tweens.size();
    CivilianAI* civ = room->CreatOne(true);
    ASSERT_NE(civ, nullptr);
    ASSERT_EQ(civ->CurrentState(), civ->stateFadeIn.get());
    EXPECT_EQ(civ->bodySkin->material().color().a, 0.0f) << "starts invisible";
    const float x = civ->X();
    if (civ->comeFormLeft) {
      EXPECT_TRUE(x >= -283 && x < -199) << x;
    } else {
      EXPECT_TRUE(x >= 242 && x < 276) << x;
    }
    EXPECT_EQ(screens.tweens.size(), registered + 1) << "the fade-in is on the screens' tween list";
    // The two waits, 42 and 6 frames, fall on either side of the 1.5 s fade, which ends at frame
    // 45.
    Seconds(1.4);
    EXPECT_EQ(civ->CurrentState(), civ->stateFadeIn.get()) << "the fade takes 1.5 s";
    Seconds(0.2);
    EXPECT_FLOAT_EQ(civ->bodySkin->material().color().a, 1.0f);
    // After the fade there are two ways on, walking or leaving. The sum of 40 below proves that no
    // arrival ended in some other state.
    if (civ->CurrentState() == civ->stateGotoNextPoint.get()) ++walks;
    if (civ->CurrentState() == civ->stateGotoDoor.get()) ++leaves;
    // Switching the copy off is enough to free its place, so the next round finds the room as this
    // one did.
    civ->GetObject()->SetActive(false);
  }
  EXPECT_EQ(walks + leaves, 40);
  EXPECT_GT(walks, 24);
  EXPECT_GT(leaves, 1);
  EXPECT_EQ(room->RoomPeople, 1) << "each deactivated arrival gave its place back";
}

// Clip and speed are checked as pairs, because each walk has its own pace: Walk_001 goes with 45,
// Walk_002 with 40 and Walk_003 with 20.
TEST_F(RoomTest, TheMoodBandSetsTheWalk) {
  ExpectError("======");  // bands 2 and 9 have no normal lines here
  room->FreshRoom(0, 9);
  CivilianAI* fresh = room->CreatOne(false);
  EXPECT_EQ(fresh->walk_ani, "") << "a band outside 1 to 4 keeps a new civilian's walk";
  EXPECT_FLOAT_EQ(fresh->speed, 40);
  struct Case {
    int band;
    std::set<std::pair<std::string, float>> walks;
  };
  const Case cases[] = {
      {1, {{"Walk_001", 45}}},
      {2, {{"Walk_001", 45}, {"Walk_002", 40}}},
      {3, {{"Walk_001", 45}, {"Walk_002", 40}}},
      {4, {{"Walk_003", 20}, {"Walk_002", 40}}},
  };
  for (const Case& c : cases) {
    std::set<std::pair<std::string, float>> seen;
    for (int i = 0; i < 80; ++i) {
      // The same civilian is sent in again and again to redraw its walk. Comparing the whole set
      // catches a missing pair as well as one that doesn't belong to the band.
      fresh->ComeOn(c.band, 4, false);
      seen.insert({fresh->walk_ani, fresh->speed});
    }
    EXPECT_EQ(seen, c.walks) << "band " << c.band;
  }
}

TEST_F(RoomTest, ASpeakerPlaysItsClipsThenWaitsFiveSecondsBeforeMovingOn) {
  room->FreshRoom(10, 1);
  CivilianAI* civ = Active().at(0);
  civ->stateSpeak->beDrave = false;
  civ->stateSpeak->_time = 0;  // the state keeps both timers across its entries
  civ->stateSpeak->aniTime = 0;
  civ->ChangeState(civ->stateSpeak.get());
  // A copy, because the state removes each clip from its own list as it starts playing.
  const std::vector<std::string> list = civ->stateSpeak->ani;
  ASSERT_FALSE(list.empty());
  Frames(1);
  EXPECT_EQ(civ->ani->CurrentClip(), list[0]) << "the first clip plays at once";
  EXPECT_EQ(civ->stateSpeak->ani.size(), list.size() - 1);
  // The five seconds count from the start of the last clip.
  double clips = 0;
  // The last clip is left out, since the wait starts together with it. If the earlier clips take 6
  // s, the civilian moves on at about 11 s; the checks fall at 10.5 s and 12 s.
  for (size_t i = 0; i + 1 < list.size(); ++i) clips += civ->ani->ClipLength(list[i]);
  Seconds(clips + 4.5);
  EXPECT_EQ(civ->CurrentState(), civ->stateSpeak.get()) << "still within five seconds of the last clip";
  EXPECT_TRUE(civ->stateSpeak->ani.empty());
  Seconds(1.5);
  EXPECT_NE(civ->CurrentState(), civ->stateSpeak.get());
  EXPECT_FALSE(civ->Tip->ActiveSelf()) << "the bubble goes with the speech";
}

TEST_F(RoomTest, AMissingStateKeepsTheCurrentOne) {
  room->FreshRoom(10, 1);
  CivilianAI* civ = Active().at(0);
  CivState* before = civ->CurrentState();
  ExpectError("该状态不存在", 1);
  // A null state is refused with a logged error before the current state is left, so the civilian
  // carries on as it was.
  civ->ChangeState(nullptr);
  EXPECT_EQ(civ->CurrentState(), before);
}

}  // namespace
