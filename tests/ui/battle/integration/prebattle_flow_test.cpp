// A fight from the map to the first zombies, against the loopback servers:
// the scripted account logged in as a player does it, a tap on its red
// secondary district opens the pre-battle screen, Fight goes out as request
// 29, the game server answers with the stage, and the fight scene starts a
// real battle headless.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/MonsterManager.h"
#include "battle/units/Helicopter.h"
#include "battle/units/SignalPlane.h"
#include "platform/application.h"
#include "state/PlayerData.h"
#include "config/Language.h"
#include "support/LoopbackClientFixture.h"
#include "support/MessageLayer.h"
#include "support/StagePlans.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;

constexpr int32_t kRedSecondary = 3000003;  // the account's red secondary district

class PreBattleFlow : public mftest::LoopbackClientTest {
 protected:
  PreBattleFlow() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    // The fight display's template ships with the display; a bare one until then.
    const std::string fight = "Resources/UI/UIPerfab/UI_Fight.json";
    if (!fs::exists(assets.Path() / fight)) assets.Write(fight, R"({"name": "UI_Fight"})");
    eng::Application::SetAssetsPath(assets.Str());
    // The server starts every fight it is asked for with the two-runner plan.
    world.game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
      if (f.id != 29) return;
      world.game.Write(c, Frame(16426, Bytes().i32(0)));
      world.game.Write(c, mftest::TwoRunnerWavesPlan());
    });
  }
  ~PreBattleFlow() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->SignalPlaneData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
  }

  // Taps the red district on the map, brought into view; the pre-battle
  // screen it opened, or null (a failure said).
  UI_Unlimited* OpenRedDistrict() {
    UI_Main* map = Ui()->GetUI<UI_Main>();
    eng::Object* district = map ? map->GetResButton(kRedSecondary) : nullptr;
    if (!district) {
      ADD_FAILURE() << "no red district on the map";
      return nullptr;
    }
    const eng::Vec3 at = district->transform().localPosition;
    map->SetCameraPos(at.x, at.y, 0, false);
    EXPECT_TRUE(Tap(district));
    UI_Unlimited* screen = Ui()->GetUI<UI_Unlimited>();
    EXPECT_NE(screen, nullptr) << "the tap opened the pre-battle screen";
    return screen;
  }

  mftest::TempDir assets;
};

TEST_F(PreBattleFlow, ATapOnARedDistrictAndFightStartAHeadlessBattle) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  PlayerData* pd = PlayerData::Instance();
  ASSERT_EQ(pd->ResourcePointDic.at(kRedSecondary).resPoinStatus, static_cast<int32_t>(EResPointStatus::Red));

  UI_Unlimited* screen = OpenRedDistrict();
  ASSERT_NE(screen, nullptr);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(screen->spui, nullptr);
  EXPECT_EQ(screen->ResPointID, kRedSecondary);
  // The account's first formation: 1001, 1002 and 1003 (out gathering).
  EXPECT_EQ(screen->spui->GetFormation(), (std::array<int32_t, 5>{1001, 1002, 1003, 0, 0}));
  ASSERT_TRUE(Tap(screen->spui->BT_Fight));

  // As the game server read it off the wire.
  auto conn = world.game.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  ASSERT_TRUE(conn->WaitFor(
      [](const std::vector<mftest::ClientFrame>& f) {
        return std::any_of(f.begin(), f.end(), [](const auto& x) { return x.id == 29; });
      },
      5s));
  const auto frames = conn->Frames();
  const auto start = std::find_if(frames.begin(), frames.end(), [](const auto& x) { return x.id == 29; });
  EXPECT_TRUE(start->encrypted);
  ASSERT_TRUE(start->decrypted);
  EXPECT_EQ(start->payload, Bytes().u8(2).i32(kRedSecondary).data());
  EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const auto& x) { return x.id == 28 || x.id == 109; }), 0)
      << "nothing changed, nothing saved";

  // The stage closes the screen and loads the fight scene with its logic object.
  BattleManager* bm = BattleManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return bm->MBattle.Get() != nullptr; }, 10s)) << "no battle object";
  EXPECT_EQ(Ui()->GetUI<UI_Unlimited>(), nullptr);
  UI_Main* map = Ui()->GetUI<UI_Main>();
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->GetObject()->ActiveSelf()) << "the map is hidden behind the fight";
  Battle* battle = bm->MBattle.Get();
  eng::Object* logic = battle->GetObject();
  EXPECT_EQ(logic->Name(), "FIGHTLOGIC");
  EXPECT_EQ(bm->MMonsterManager.Get(), logic->GetComponent<MonsterManager>());
  EXPECT_EQ(bm->MHelicopter.Get(), logic->GetComponent<Helicopter>());
  EXPECT_EQ(bm->MSignalPlane.Get(), logic->GetComponent<SignalPlane>());
  EXPECT_EQ(bm->FightMapType, EFightMapType::RedSecondary);
  EXPECT_EQ(bm->ResPointID, kRedSecondary);
  ASSERT_NE(bm->MStageData, nullptr);
  UI_Fight* display = Ui()->GetUI<UI_Fight>();
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->isUnlimited);

  // Once the loading screen is done the battle starts: heroes in their slots, then the zombies.
  ASSERT_TRUE(RunUntil([&] { return battle->zombieIndex() >= 2; }, 20s)) << "no zombies";
  EXPECT_EQ(bm->BattleState, EBattleState::FIGHTING);
  std::vector<int32_t> slots;
  for (const auto& [slot, hero] : battle->mercenarys)
    if (hero.Get()) slots.push_back(slot);
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 1})) << "1003 is out gathering and stays out of the fight";
  EXPECT_EQ(pd->BattleTeam, (std::map<int32_t, int32_t>{{0, 1001}, {1, 1002}, {2, 1003}}));
}

}  // namespace

namespace {

// A plan of 10,000 empty waves would make a result of 40,112 bytes that the
// 8,192-byte send buffer refuses, and the fight would never settle: the
// client starts no battle, and the player stays on the pre-battle screen
// with Fight working again.
TEST_F(PreBattleFlow, APlanWhoseResultCannotBeSentStartsNoBattle) {
  ExpectError("CMsgBattleMonsterInfo: a plan of 10000 waves takes 40000 bytes of the battle result", 2);
  world.game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
    if (f.id != 29) return;
    world.game.Write(c, Frame(16426, Bytes().i32(0)));
    world.game.Write(c, mftest::EmptyWavesPlan(10000));
  });
  ReachMap();
  ASSERT_FALSE(HasFailure());
  UI_Unlimited* screen = OpenRedDistrict();
  ASSERT_NE(screen, nullptr);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Tap(screen->spui->BT_Fight));
  ASSERT_TRUE(RunUntil([&] { return log->Contains("no battle starts"); }, 10s)) << "the plan did not arrive";
  ASSERT_TRUE(RunUntil([&] { return !screen->send; }, 5s)) << "the screen did not hear of the refusal";
  Frames(30);
  BattleManager* bm = BattleManager::Instance();
  EXPECT_EQ(bm->MBattle.Get(), nullptr) << "no battle";
  EXPECT_EQ(bm->MStageData, nullptr);
  EXPECT_EQ(Ui()->GetUI<UI_Unlimited>(), screen) << "the pre-battle screen stays";
  EXPECT_FALSE(Ui()->showingLoading) << "nothing waits";
  EXPECT_THAT(mftest::ToastTexts(), ::testing::Contains(Language::Instance.GetWord(1001199)));
  // Fight asks again.
  auto conn = world.game.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  auto starts = [&] {
    const auto frames = conn->Frames();
    return std::count_if(frames.begin(), frames.end(), [](const auto& x) { return x.id == 29; });
  };
  EXPECT_EQ(starts(), 1);
  ASSERT_TRUE(Tap(screen->spui->BT_Fight));
  EXPECT_TRUE(RunUntil([&] { return starts() == 2; }, 5s)) << "Fight did not work again";
  EXPECT_TRUE(RunUntil([&] { return log->Count("no battle starts") == 2 && !screen->send; }, 10s));
}

}  // namespace
