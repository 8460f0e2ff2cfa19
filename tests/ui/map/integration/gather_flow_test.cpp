// One request end to end against the loopback servers: the scripted account
// logged in as a player does it, a tap on its Colorful secondary district,
// mercenaries and people chosen on the gathering screen, the start; the game
// server reads request 21 from the wire, answers 16412, and the screen turns
// to its gathering page from the model the reply filled.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/TextFormat.h"
#include "core/VersionManager.h"
#include "net/UEncrypt.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/LoopbackClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_SecondaryRes.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_SecondaryRes.h"
#include "ui/map/UI_Start.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

constexpr int32_t kPoint = 3000004;  // the account's Colorful secondary district

using GatherFlow = mftest::LoopbackClientTest;

TEST_F(GatherFlow, ATapChoosesAndStartsAndTheReplyRedrawsTheScreen) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  PlayerData* pd = PlayerData::Instance();
  ASSERT_EQ(pd->ResourcePointDic.at(kPoint).resPoinStatus, static_cast<int32_t>(EResPointStatus::Colorful));

  // The district in the middle of the screen, then the tap.
  UI_Main* map = Ui()->GetUI<UI_Main>();
  eng::Object* district = map->GetResButton(kPoint);
  ASSERT_NE(district, nullptr);
  const eng::Vec3 at = district->transform().localPosition;
  map->SetCameraPos(at.x, at.y, 0, false);
  ASSERT_TRUE(Tap(district));
  UI_SecondaryRes* screen = Ui()->GetUI<UI_SecondaryRes>();
  ASSERT_NE(screen, nullptr) << "the tap opened the gathering screen";
  SPUI_SecondaryRes* view = screen->spui;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Start->ActiveInHierarchy());

  // The account's idle mercenaries; 1003 is out at the mill already.
  std::vector<std::string> heads;
  for (eng::Object* h : view->merHeadList) heads.push_back(h->Name());
  EXPECT_THAT(heads, ElementsAre("1001", "1002", "1020"));
  ASSERT_TRUE(Tap(view->merHeadList[2]));
  ASSERT_TRUE(Tap(view->merHeadList[0]));
  // People free: 18 of the account, 4 of them out at the mill.
  EXPECT_EQ(view->maxPeople, 14);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(view->BT_Train_Right));
  ASSERT_TRUE(Tap(view->BT_Gather));

  // As the game server read it off the wire.
  auto conn = world.game.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  ASSERT_TRUE(conn->WaitFor(
      [](const std::vector<mftest::ClientFrame>& f) {
        return std::any_of(f.begin(), f.end(), [](const auto& x) { return x.id == 21; });
      },
      5s));
  const auto frames = conn->Frames();
  const auto req = std::find_if(frames.begin(), frames.end(), [](const auto& x) { return x.id == 21; });
  EXPECT_TRUE(req->encrypted);
  ASSERT_TRUE(req->decrypted);
  EXPECT_EQ(req->payload, mftest::Bytes().i32(kPoint).i32(1020).i32(1001).i32(0).i32(0).i32(0).i32(3).data());

  // Reply 16412 fills the model; the screen shows the gathering.
  ASSERT_TRUE(RunUntil([&] { return view->RuningGathering && view->RuningGathering->ActiveInHierarchy(); }, 10s))
      << "the reply did not redraw the screen";
  const ResourcePoint& point = pd->ResourcePointDic.at(kPoint);
  EXPECT_THAT(point.gatheringMercenary, ElementsAre(1020, 1001));
  EXPECT_EQ(point.peopleCount, 3);
  EXPECT_EQ(point.allGatherTime, 1800);
  EXPECT_EQ(pd->MercenaryDic.at(1020).MercenaryStates, EMercenaryStates::GATHER);
  EXPECT_FALSE(view->Start->ActiveInHierarchy());
  EXPECT_TRUE(view->NormalGarther->ActiveInHierarchy());
  std::vector<std::string> gatherers;
  for (eng::Object* c : view->PFB_GatheringMer->Parent()->Children())
    if (c != view->PFB_GatheringMer && c->ActiveSelf()) gatherers.push_back(c->Name());
  EXPECT_THAT(gatherers, ElementsAre("1020", "1001"));
  EXPECT_EQ(view->LB_RuningPeople->text(), FormatText(Language::Instance.GetWord(1000460), {"3"}));

  // Back to the map, which draws the district gathering.
  ASSERT_TRUE(Tap(view->BT_Close));
  EXPECT_EQ(Ui()->GetUI<UI_SecondaryRes>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
}

}  // namespace
