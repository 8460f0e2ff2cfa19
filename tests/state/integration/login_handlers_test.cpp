// The login handlers over a real socket: the scripted account's pushes during
// the login, and the server's answers to requests sent after it.
#include <gmock/gmock.h>

#include <memory>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "support/NetClientFixture.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"
#include "world/RadioManager.h"

namespace {

class LoginHandlers : public mftest::NetClientTest {
 protected:
  // Each manager is created only when its global is still null, so one that already exists is
  // kept. The data tables are loaded and the account handed to the scripted server before
  // gs->Init, because the login that Init starts draws on both.
  LoginHandlers() {
    if (!Globals::MResourceManager) Globals::MResourceManager = holder->AddComponent<ResourceManager>();
    if (!Globals::MDataTableManager) Globals::MDataTableManager = holder->AddComponent<DataTableManager>();
    Globals::MDataTableManager->InitDataTable();
    if (!Globals::MRadioManager) Globals::MRadioManager = holder->AddComponent<RadioManager>();
    game.UseAccount(account);
    gs->Init(game.server.Host(), game.server.Port());
  }

  std::shared_ptr<const mftest::ScriptedAccount> account =
      std::make_shared<const mftest::ScriptedAccount>(mftest::ScriptedAccount::Default());
  // Members are built in declaration order and before the constructor body, so the key must stay
  // above the game server that takes it, and both are ready when the body reads the server's host
  // and port.
  const mftest::ServerRsaKey& key = mftest::ServerRsaKey::Shared2048();
  mftest::ScriptedGameServer game{key};
};

TEST_F(LoginHandlers, TheAccountsBasicStateArrivesWithTheLogin) {
  // The pushed values are compared only once the login has ended. The ASSERT stops the test there,
  // so a failed login is not reported as a row of wrong fields.
  ASSERT_TRUE(Until([] { return Globals::GameState == 1; })) << "no end of login";
  const PlayerData* p = PlayerData::Instance();
  EXPECT_EQ(p->BasicData.ServerID, 77u);
  EXPECT_EQ(p->BasicData.ID, 123u);
  EXPECT_EQ(p->BasicData.Name, "Warden");
  EXPECT_EQ(p->BasicData.Money(), 15000);
  EXPECT_EQ(p->BasicData.Bullets(), 900);
  EXPECT_EQ(p->BasicData.People(), 18);
  EXPECT_FLOAT_EQ(p->BasicData.HungryVal(), 12.5f);
  EXPECT_EQ(p->BasicData.PlaneOil(), 200);
  EXPECT_EQ(p->TodayChatLimit, 10);
  EXPECT_EQ(p->Chat_TimePre, 1699990000);
  EXPECT_EQ(p->BasicData.StartGameDate, 1699000000);
}

TEST_F(LoginHandlers, TheServersAnswerToASetNameReachesItsHandler) {
  ASSERT_TRUE(Until([] { return Globals::GameState == 1; })) << "no end of login";
  int named = 0;
  auto sub = EventManager::Subscribe(EventNames::LoginGame::CompelteSetName);
  sub->Handler([&](const EventArgs& args) {
    EXPECT_TRUE(args.empty());
    ++named;
  });
  NetSender::Instance()->OnSetName("Ada");
  ASSERT_TRUE(Until([&] { return named == 1; })) << "no set-name answer";
  auto conn = game.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  // The first frame with id 25 that arrived encrypted and was decrypted decides the result. Its
  // payload leaves out the id, so it is compared with the length-prefixed name alone.
  ASSERT_TRUE(conn->WaitFor([](const std::vector<mftest::ClientFrame>& frames) {
    for (const auto& f : frames)
      if (f.id == 25 && f.encrypted && f.decrypted) return f.payload == mftest::ByteVec(mftest::Bytes().str16("Ada"));
    return false;
  }));
}

}  // namespace
