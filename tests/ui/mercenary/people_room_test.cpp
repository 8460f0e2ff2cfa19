// The people screen drives its room: the mood band from the hunger degree,
// the idle people, and the order to drive them away.
#include <deque>

#include <gmock/gmock.h>

#include "support/HolderFixture.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_People.h"
#include "world/CivilianAI.h"
#include "world/CivilianManager.h"

namespace mftest {
namespace {

class PeopleRoomTest : public ScreenTest {
 protected:
  UI_People* Open() {
    ui->AddUI<UI_People>();
    Frames(1);
    return ui->GetUI<UI_People>();
  }
};

TEST_F(PeopleRoomTest, TheHungerDegreeGivesTheRoomItsMoodBand) {
  UI_People* people = Open();
  ASSERT_NE(people, nullptr);
  ASSERT_NE(people->civManger, nullptr);
  struct Case {
    float degree;
    int32_t band;  // 0: the room is not refreshed
  };
  // Thresholds 0.6 (upper) and 0.3 (lower), tested in order.
  for (const Case c : {Case{1, 1}, Case{0.8f, 2}, Case{0.6f, 3}, Case{0.4f, 3}, Case{0.3f, 4}, Case{0.01f, 4},
                       Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(UI_People::MoodBand(c.degree, 0.6f, 0.3f), c.band) << c.degree;
    people->civManger->_case = 99;
    people->CivilianShow(25, c.degree, 0.6f, 0.3f);
    EXPECT_EQ(people->civManger->_case, c.band == 0 ? 99 : c.band) << c.degree;
  }
  EXPECT_EQ(people->civManger->allPeople, 25);
  EXPECT_EQ(people->civManger->RoomPeople, 3) << "25 idle people: three civilians in the shipped room";
}

TEST_F(PeopleRoomTest, TheDriveOrderReachesTheRoomsCivilians) {
  UI_People* people = Open();
  people->CivilianShow(10, 1, 0.6f, 0.3f);
  CivilianAI* civ = nullptr;
  for (eng::Object* c : people->civManger->GetObject()->Children())
    if (c->ActiveSelf()) civ = c->GetComponent<CivilianAI>();
  ASSERT_NE(civ, nullptr);
  civ->ChangeState(civ->stateGotoNextPoint.get());
  engine->SetRandomSource(std::make_unique<ScriptedRandom>(std::deque<uint32_t>{}));  // every draw 0: the order is taken
  people->BeDrive();
  EXPECT_EQ(civ->CurrentState(), civ->stateSpeak.get());
  EXPECT_TRUE(civ->stateSpeak->beDrave);
}

}  // namespace
}  // namespace mftest
