// The whole login of a fresh client against the loopback servers serving the
// scripted account: update check, terms, the tap on Start, server list, key
// exchange, login, the account's pushes and the hand-over to the map, on the
// real frame loop with real sockets and real encryption; then every way the
// server ends the session and the client starts again.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "battle/BattleManager.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/TimeManager.h"
#include "core/VersionManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/UEncrypt.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "support/LoopbackClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Start.h"
#include "world/RadioManager.h"

namespace {

using namespace std::chrono_literals;

class LoginFlow : public mftest::LoopbackClientTest {
 protected:
  std::string BoxText() const {
    UI_MessageBox* box = Ui() ? Ui()->GetUI<UI_MessageBox>() : nullptr;
    if (!box || !box->GetObject()->ActiveSelf()) return {};
    eng::Object* label = box->GetObject()->Find("Anchor_Center/FR_MessageBox/Label");
    auto* l = label ? label->GetComponent<eng::ui::UILabel>() : nullptr;
    return l ? l->text() : std::string();
  }
  bool PressBox() {
    eng::Object* row = Main::UIROOT->Find("UI_MessageBox/Anchor_Center/FR_MessageBox/Buttons");
    if (!row) return false;
    for (eng::Object* b : row->Children())
      if (b->ActiveSelf()) return driver.Tap(b);
    return false;
  }

  // The client was built again: a new holder, the game state and the model
  // back at their start, the start screen open.
  void ExpectRestarted(const eng::Weak<eng::Object>& oldHolder) {
    ASSERT_TRUE(RunUntil([&] { return !oldHolder.Get() && Main::GO.Get() && Ui() && Ui()->GetUI<UI_Start>(); }))
        << "no restart";
    EXPECT_EQ(Globals::GameState, 0);
    EXPECT_EQ(PlayerData::Instance()->BasicData.ServerID, 0u);
    EXPECT_EQ(PlayerData::Instance()->BasicData.Name, "");
    EXPECT_EQ(Ui()->GetUI<UI_Main>(), nullptr);
  }

};

TEST_F(LoginFlow, AStartTapLogsInTheScriptedAccountAndHandsOverToTheMap) {
  int mapData = 0;
  auto sub = EventManager::Subscribe(EventNames::LoginGame::HasMapData);
  sub->Handler([&](const EventArgs&) { ++mapData; });
  ReachMap();
  ASSERT_FALSE(HasFailure());

  EXPECT_EQ(Globals::GameState, 1);
  EXPECT_EQ(mapData, 1);
  EXPECT_EQ(Ui()->GetUI<UI_Start>(), nullptr);

  // The servers the list named.
  EXPECT_EQ(world.login.listRequests, 1);
  EXPECT_EQ(GameDefine::m_strGameServerAddr, "127.0.0.1");
  EXPECT_EQ(GameDefine::m_nGameServerPort, world.game.server.Port());
  EXPECT_EQ(GameDefine::m_nChatServerPort, world.chat.server.Port());
  EXPECT_TRUE(RunUntil([&] { return world.chat.logins.load() == 1; }, 5s)) << "the account info opens the chat";

  // The model holds the account as served.
  PlayerData* p = PlayerData::Instance();
  EXPECT_EQ(p->BasicData.ServerID, 77u);
  EXPECT_EQ(p->BasicData.ID, 123u);
  EXPECT_EQ(p->BasicData.Code(), "0000000123");
  EXPECT_EQ(p->BasicData.Name, "Warden");
  EXPECT_EQ(p->BasicData.Money(), 15000);
  EXPECT_EQ(p->BasicData.Oil(), 320);
  EXPECT_EQ(p->BasicData.Food(), 1200);
  EXPECT_EQ(p->SelectedTeam(), 0);
  EXPECT_EQ(p->SignUp.Signed, (std::array<uint8_t, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p->DeadTideData.refugetRespoint, 3000001);
  EXPECT_EQ(p->DeadTideData.path.size(), 3u);
  ASSERT_NE(Globals::MTimeManager.Get(), nullptr);
  EXPECT_GE(Globals::MTimeManager->ServerLongTimeNow(), 1700000000);
  EXPECT_FALSE(Globals::MRadioManager->RadioMsgTypeState.empty());

  // The map drew the served districts; the tutorial's gathering point still
  // White makes the endless district a main one for now.
  EXPECT_EQ(p->ResourcePointDic.at(3000016).resPoinType, static_cast<int32_t>(EResPointType::Main));
  UI_Main* map = Ui()->GetUI<UI_Main>();
  ASSERT_NE(map->spui, nullptr);
  EXPECT_EQ(map->spui->LB_Money->text(), "15000");
  auto colour = [&](int32_t id) { return map->GetResButton(id)->GetComponent<eng::ui::UISprite>()->color; };
  EXPECT_EQ(colour(3000003), SPUI_Main::RedMark);
  EXPECT_EQ(colour(3000001), SPUI_Main::MapDeep);
  EXPECT_EQ(colour(3000017), eng::Color::Black());
  EXPECT_TRUE(map->GetResButton(3000003)->Find("Warn")->ActiveSelf());
  EXPECT_FALSE(map->GetResButton(3000005)->Find("Warn")->ActiveSelf());
  // The account's events as markers: the story above the fight at 3000003.
  ASSERT_EQ(map->EventList.size(), 2u);
  EXPECT_EQ(map->EventList[0]->Name(), "1");
  EXPECT_EQ(map->EventList[1]->Name(), "4");
  EXPECT_FLOAT_EQ(map->EventList[1]->transform().localPosition.x, 210.0f);
  EXPECT_FLOAT_EQ(map->EventList[1]->transform().localPosition.y, -35.25f);
  EXPECT_FALSE(map->EventList[0]->Find("Down")->ActiveSelf());
  EXPECT_TRUE(map->EventList[1]->Find("Down")->ActiveSelf());

  // As the game server saw it: connect and key in the clear, then the
  // login encrypted with the key the client sent.
  auto conn = world.game.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  const auto frames = conn->Frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0].id, 133);
  EXPECT_FALSE(frames[0].encrypted);
  EXPECT_EQ(frames[1].id, 134);
  EXPECT_FALSE(frames[1].encrypted);
  EXPECT_EQ(frames[2].id, 2);
  EXPECT_TRUE(frames[2].encrypted);
  ASSERT_TRUE(frames[2].decrypted);
  ASSERT_EQ(frames[2].payload.size(), 2u + 2u + 64u);
  EXPECT_EQ(mftest::ReadU16(frames[2].payload, 0), static_cast<uint16_t>(GameDefine::GetDefultPlatform()));
  EXPECT_EQ(mftest::ReadU16(frames[2].payload, 2), static_cast<uint16_t>(GameDefine::Publisher));
  const auto device = GameDefine::GetDeviceID();
  EXPECT_TRUE(std::equal(device.begin(), device.end(), frames[2].payload.begin() + 4));
  EXPECT_EQ(world.game.accepted.Count(), 1u) << "one game connection";
}

// What the login's pushes and the map's first frame read is loaded while
// the update check ends, before Start takes a tap: from the tap until the
// map is open no table is read, and the map, the mercenary screen it warms
// and its district drawer come from the template cache.
TEST_F(LoginFlow, NoTableOrMapTemplateIsReadBetweenTheStartTapAndTheMap) {
  ASSERT_TRUE(RunUntil([&] { return checks > 0; }));
  DataTableManager* tables = Globals::MDataTableManager.Get();
  ASSERT_NE(tables, nullptr);
  auto loaded = [&] {
    std::set<std::string> names;
    for (const auto& entry : tables->_mSystemConfig._configs) names.insert(entry.first);
    return names;
  };
  const std::set<std::string> beforeTap = loaded();
  for (const char* path : {"UI/UIPerfab/UI_Main", "UI/UIPerfab/UI_Mercenary", "UI/UIPerfab/MapPG"})
    EXPECT_TRUE(eng::Resources::TemplateCached(path)) << path << " is read after the tap";
  EXPECT_EQ(eng::FindObject("UI_Main"), nullptr) << "the warming copy is gone";
  EXPECT_EQ(eng::FindObject("UI_Mercenary"), nullptr) << "the warming copy is gone";
  TapStart();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RunUntil([&] { return Ui()->GetUI<UI_Main>() != nullptr; })) << "the map screen did not open";
  std::set<std::string> readAfterTap;
  for (const std::string& name : loaded())
    if (!beforeTap.contains(name)) readAfterTap.insert(name);
  EXPECT_THAT(readAfterTap, ::testing::IsEmpty());
  // The model is whole: the pushes found their rows.
  EXPECT_TRUE(RunUntil([&] { return Globals::GameState == 1; }));
  EXPECT_FALSE(PlayerData::Instance()->MercenaryDic.empty());
  EXPECT_FALSE(PlayerData::Instance()->ItemDic.empty());
}

TEST_F(LoginFlow, AFailedLoginReplyRestartsBeforeAnyChangeToTheModel) {
  ExpectError("0102");
  world.game.loginResult = 0x0102;
  const eng::Weak<eng::Object> holder(Main::GO.Get());
  TapStart();
  ASSERT_FALSE(HasFailure());
  ExpectRestarted(holder);
  EXPECT_TRUE(log->Contains("0102"));
  EXPECT_EQ(world.game.logins, 1);
}

TEST_F(LoginFlow, AServerListWithOneEntryShowsTheNoServerBoxWhoseButtonRestarts) {
  ExpectError("server list holds 1 servers");
  world.login.servers.resize(1);
  TapStart();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RunUntil([&] { return !BoxText().empty(); }));
  EXPECT_EQ(BoxText(), Language::Instance.GetWord(1004001));
  EXPECT_EQ(world.game.accepted.Count(), 0u);
  const eng::Weak<eng::Object> holder(Main::GO.Get());
  ASSERT_TRUE(PressBox());
  ExpectRestarted(holder);
}

TEST_F(LoginFlow, AServerLogoutClosesBothConnectionsAndItsBoxRestarts) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(RunUntil([&] { return world.chat.accepted.Count() == 1; }));
  world.game.accepted.At(0)->Write(mftest::Frame(16537));
  ASSERT_TRUE(RunUntil([&] { return !BoxText().empty(); }));
  EXPECT_EQ(BoxText(), Language::Instance.GetWord(1004204));
  EXPECT_TRUE(world.game.accepted.At(0)->WaitPeerClosed(5s));
  EXPECT_TRUE(world.chat.accepted.At(0)->WaitPeerClosed(5s));
  const eng::Weak<eng::Object> holder(Main::GO.Get());
  ASSERT_TRUE(PressBox());
  ExpectRestarted(holder);
}

TEST_F(LoginFlow, AnAnnouncedShutdownCountsDownAndRestarts) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  const eng::Weak<eng::Object> holder(Main::GO.Get());
  world.game.accepted.At(0)->Write(mftest::Frame(16547, mftest::Bytes().i32(2)));
  ASSERT_TRUE(RunUntil([&] { return Ui()->GetUI<UI_Main>() == nullptr || !holder.Get(); }, 10s));
  ExpectRestarted(holder);
}

TEST_F(LoginFlow, TheRoleDeletionReplyRestarts) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  const eng::Weak<eng::Object> holder(Main::GO.Get());
  // As the refuge's game-over screen asks for it.
  NetSender::Instance()->OnDeleteRole();
  ExpectRestarted(holder);
  EXPECT_TRUE(world.game.accepted.At(0)->WaitFor(
      [](const std::vector<mftest::ClientFrame>& f) {
        return std::any_of(f.begin(), f.end(), [](const auto& x) { return x.id == 8191 && x.encrypted; });
      },
      1s));
}

}  // namespace
