/*
 * Points the client's process-wide settings at loopback servers, starts it, and then plays the
 * opening screens by stepping real-time frames and tapping through the UI driver. The waits go
 * through RunUntil, which steps the engine between checks. The update check's callback raises
 * `checks`, and TapStart needs that before it looks for the terms; ReachMap builds on TapStart.
 */
#include "support/LoopbackClientFixture.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "battle/BattleManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/VersionManager.h"
#include "net/UEncrypt.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Start.h"

namespace mftest {

using namespace std::chrono_literals;

LoopbackClientTest::LoopbackClientTest()
    : world(std::make_shared<const ScriptedAccount>(ScriptedAccount::Default()), "0.3.0",
            &ServerRsaKey::Shared2048()),
      driver(*engine) {
  eng::Screen::SetResolution(1280, 720);
  engine->app().reachability = eng::NetworkReachability::ViaLocalAreaNetwork;
  // Key and battle state are shared by the whole process, so values left by an earlier test would
  // otherwise carry over.
  UEncrypt::ClearAESKEY();
  BattleManager::Instance()->isOver = true;
  BattleManager::Instance()->BattleState = EBattleState::NONE;
  // A fresh install of this build: the update check runs against the
  // loopback update server, whose list names the login server.
  GameDefine::UseHotUpgrade = true;
  GameDefine::UseProvision = true;
  GameDefine::DefineVersion = "0.3.0";
  GameDefine::ResourceWebPath = world.UpdateUrl();
  GameDefine::Setting_LoginServerIp.clear();
  GameDefine::Setting_LoginServerPort = world.login.server.Port();
  StartClient();
  // Added after StartClient, when the manager is looked up; without a manager `checks` stays 0 and
  // TapStart fails at its first wait.
  if (VersionManager* vm = Globals::MVersionManager.Get()) vm->AfterVersionCheck.push_back([this] { ++checks; });
}

void LoopbackClientTest::TearDown() {
  world.login.accepted.Stop();
  world.game.accepted.Stop();
  world.chat.accepted.Stop();
  ClientTest::TearDown();
}

UIManager* LoopbackClientTest::Ui() const { return Globals::MUIManager.Get(); }

bool LoopbackClientTest::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto last = std::chrono::steady_clock::now();
  const auto end = last + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
    const auto now = std::chrono::steady_clock::now();
    // `now` is taken before the step, so a slow frame counts towards the next one: a 30 ms step
    // plus the 2 ms sleep gives about 0.032 s.
    engine->Step(std::max(0.001, std::chrono::duration<double>(now - last).count()));
    last = now;
  }
  // Asked once more because the last step may have met the condition just as time ran out.
  return done();
}

// A missing manager, screen or button gives false, so this can be polled while the screens are
// still being built.
bool LoopbackClientTest::StartReady() const {
  UIManager* ui = Ui();
  UI_Start* start = ui ? ui->GetUI<UI_Start>() : nullptr;
  return start && start->BT_EnterGame && start->BT_EnterGame->ActiveInHierarchy() && !ui->showingLoading;
}

void LoopbackClientTest::TapStart() {
  ASSERT_TRUE(RunUntil([&] { return checks > 0; })) << "the update check did not end";
  UI_Provision* terms = Ui()->GetUI<UI_Provision>();
  ASSERT_NE(terms, nullptr) << "a fresh install asks for the terms";
  ASSERT_TRUE(driver.Tap(terms->GetObject()->Find("Anchor_Center/BT_OK")));
  ASSERT_TRUE(RunUntil([&] { return StartReady(); }));
  ASSERT_TRUE(driver.Tap(Ui()->GetUI<UI_Start>()->BT_EnterGame));
}

void LoopbackClientTest::ReachMap() {
  TapStart();
  ASSERT_TRUE(RunUntil([&] { return Ui()->GetUI<UI_Main>() != nullptr && Globals::GameState == 1; }))
      << "the map screen did not open";
}

// Returns false without tapping if the loading display is still up after 5 seconds.
bool LoopbackClientTest::Tap(eng::Object* o) {
  if (!RunUntil([&] { return !Ui()->showingLoading; }, 5s)) return false;
  return driver.Tap(o);
}

}  // namespace mftest
