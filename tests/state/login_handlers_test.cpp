// The login handlers of the client state, fed parsed messages directly.
#include <gmock/gmock.h>

#include <any>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/SessionMessages.h"
#include "platform/services/analytics.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/NetClientFixture.h"

namespace {

// The handlers are called with message structs filled in by hand, so no bytes are decoded. The
// game-server connection is not up, so a request a handler sends waits in sendListTemp, where a
// test can inspect it. The first dead-tide push moves held requests to sendList.
class LoginHandlers : public mftest::NetClientTest {
 protected:
  NetReceiver& r = *NetReceiver::Instance();
};

TEST_F(LoginHandlers, ResultCodesAreLoggedAsFourHexDigits) {
  ExpectError("0205");
  ExpectError("FFFFFFFF");
  EXPECT_TRUE(NetReceiver::CheckErroInfo(0));
  EXPECT_FALSE(log->Contains("0000"));
  // 517 is 0x205 and is padded to 0205.
  EXPECT_FALSE(NetReceiver::CheckErroInfo(517));
  EXPECT_TRUE(log->Contains("0205"));
  // As an unsigned 32-bit value, -1 is FFFFFFFF. Four digits are a minimum width, so longer codes
  // are not cut.
  EXPECT_FALSE(NetReceiver::CheckErroInfo(-1));
  EXPECT_TRUE(log->Contains("FFFFFFFF"));
}

TEST_F(LoginHandlers, RoleIdZeroQueuesExactlyOneCreateRoleRequest) {
  CLoginRes res;
  res.m_ddRoleId = 0;
  r.OnLoginRes(res);
  ASSERT_EQ(gs->sendListTemp.size(), 1u);  // not connected: held
  // The queue holds base-class pointers. The cast gives null for another message type, and the
  // ASSERT then stops the test before the fields are read.
  const auto* create = dynamic_cast<const CCreateRoleReq*>(gs->sendListTemp.front().get());
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->m_wPlatform, 4);
  EXPECT_EQ(create->wRegion, static_cast<uint16_t>(GameDefine::Publisher));
  EXPECT_EQ(create->m_szPlatformUId[0], 'd');
  auto& analytics = static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"CeateRole"}));
  // The role does not exist yet at this point, so the server id stays 0 while the create request
  // waits.
  EXPECT_EQ(PlayerData::Instance()->BasicData.ServerID, 0u);
}

TEST_F(LoginHandlers, ARoleIdBecomesThePlayersAndTheAnalyticsAccount) {
  CLoginRes res;
  res.m_ddRoleId = 123456789012ULL;
  r.OnLoginRes(res);
  EXPECT_EQ(PlayerData::Instance()->BasicData.ServerID, 123456789012ULL);
  EXPECT_EQ(static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics()).user, "123456789012");
  CCreateRoleRes created;
  // A create reply with role id 0 must not overwrite the id already stored by the login reply.
  created.m_ddRoleId = 0;
  r.OnCreateRoleRes(created);
  EXPECT_EQ(PlayerData::Instance()->BasicData.ServerID, 123456789012ULL);
}

TEST_F(LoginHandlers, AShortServerListStoresNothingAndStillNotifiesItsCount) {
  GameDefine::m_strGameServerAddr = "before";
  std::vector<std::any> seen;
  auto sub = EventManager::Subscribe(EventNames::Net::ServerList);
  sub->Handler([&](const EventArgs& a) { seen = a; });
  CServerListRes list;
  list.m_wNum = 1;
  // One entry is too few for the handler to take an address from, so the earlier address stays.
  // The event goes out regardless and carries m_wNum as a uint16_t, the exact type the any_cast
  // below asks for.
  list.m_listServerInfo = {{"10.0.0.1", 9000}};
  r.OnServerList(list);
  EXPECT_EQ(GameDefine::m_strGameServerAddr, "before");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(std::any_cast<uint16_t>(seen[0]), 1);
}

TEST_F(LoginHandlers, OnlyTheFirstDeadTidePushEndsTheLogin) {
  int maps = 0;
  auto sub = EventManager::Subscribe(EventNames::LoginGame::HasMapData);
  sub->Handler([&](const EventArgs&) { ++maps; });
  CMsgFreshDeadTide tide;
  tide.m_byStatus = 4;
  tide.m_lBase = 1700000123;
  // Put straight into the held queue, so the test shows what the push does with a request that was
  // waiting.
  gs->sendListTemp.push_back(std::make_shared<CMsgServerTime>());
  r.OnFreshDeadTide(tide);
  // The second push must not announce the map data again, so maps stays at 1. The held message is
  // in sendList once, which shows that it was moved and not copied on each push.
  r.OnFreshDeadTide(tide);
  EXPECT_EQ(maps, 1);
  EXPECT_EQ(Globals::GameState, 1);
  EXPECT_EQ(PlayerData::Instance()->DeadTideData.startTime, 1700000123);
  EXPECT_TRUE(gs->sendListTemp.empty());
  EXPECT_EQ(gs->sendList.size(), 1u);
}

TEST_F(LoginHandlers, ALogoutClosesBothConnectionsAndAsksForARestart) {
  // The logout resets both connections to ConnectInit and puts up the message box. The test looks
  // for the box first, since BoxMessage needs one to read from.
  r.OnLogOut();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1004204));
  EXPECT_EQ(gs->State(), CommonPlugins::ConnectInit);
  EXPECT_EQ(cs->State(), CommonPlugins::ConnectInit);
}

}  // namespace
