// What the login handlers leave behind: the tutorial step of a new role, and
// the held requests every dead-tide push releases, the first and the later.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/SessionMessages.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/NetClientFixture.h"

namespace {

class LoginFollowups : public mftest::NetClientTest {
 protected:
  // The stored settings as they are on disk.
  static nlohmann::json StoredPrefs() {
    eng::files::FlushPendingWrites();  // the store is written off the frame
    std::ifstream in(eng::Application::PersistentDataPath() + "/prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
  }
  NetReceiver& r = *NetReceiver::Instance();
};

struct RoleCase {
  uint64_t roleId;
  int stepAfter;
};
void PrintTo(const RoleCase& c, std::ostream* os) { *os << "role " << c.roleId; }

class NewRoleTutorial : public LoginFollowups, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(NewRoleTutorial, ALoginWithoutARoleResetsTheStoredTutorialStep) {
  PlayerData::Instance()->BasicData.ID = 42;
  GameDefine::GuidanceStep(12);
  ASSERT_TRUE(eng::PlayerPrefs::Save());
  CLoginRes res;
  res.m_ddRoleId = GetParam().roleId;
  r.OnLoginRes(res);
  EXPECT_EQ(GameDefine::GuidanceStep(), GetParam().stepAfter);
  // Written at once, not at the next save.
  EXPECT_EQ(StoredPrefs().value("42GUIDANCE", -1), GetParam().stepAfter);
}

INSTANTIATE_TEST_SUITE_P(Roles, NewRoleTutorial,
                         ::testing::Values(RoleCase{0, 0},      // a role is about to be created
                                           RoleCase{77, 12}));  // an existing role keeps its step

TEST_F(LoginFollowups, ALaterDeadTidePushReleasesWhatWasHeldSinceTheFirst) {
  CMsgFreshDeadTide tide;
  tide.m_byStatus = 4;
  r.OnFreshDeadTide(tide);
  ASSERT_EQ(Globals::GameState, 1);
  // Held while the connection is down.
  auto poll = std::make_shared<CMsgDeadTideGetState>();
  gs->Send(poll);
  ASSERT_EQ(gs->sendListTemp.size(), 1u);
  const size_t queued = gs->sendList.size();
  r.OnFreshDeadTide(tide);
  EXPECT_TRUE(gs->sendListTemp.empty());
  ASSERT_EQ(gs->sendList.size(), queued + 1);
  EXPECT_EQ(gs->sendList.front(), poll);
}

}  // namespace
