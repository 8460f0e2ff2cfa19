#include "support/NetClientFixture.h"

#include <thread>

#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/GameComponents.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/UEncrypt.h"
#include "platform/services/call_log.h"
#include "state/PlayerData.h"

namespace mftest {
namespace {

void ResetLoginState() {
  EventManager::UnsubscribeAll();
  PlayerData::RestData();
  Globals::GameState = 0;
  BattleManager::Instance()->isOver = true;
  BattleManager::Instance()->BattleState = EBattleState::NONE;
  UEncrypt::ClearAESKEY();
  eng::services::ResetRecordingServices();
}

}  // namespace

NetClientTest::NetClientTest() {
  RegisterGameComponents();
  BuildClient();
}

void NetClientTest::RebuildClient() {
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  eng::Application::SetPersistentDataPath(data.Str());
  BuildClient();
}

void NetClientTest::BuildClient() {
  ResetLoginState();
  GameDefine::Initialise(EPublisher::TW);
  GameDefine::PlatformType = 4;
  const std::string id = "device-0001";
  GameDefine::PlatformId.assign(id.begin(), id.end());
  holder = engine->CreateObject("GlobalScripts");
  ui = holder->AddComponent<UIManager>();
  holder->AddComponent<TimeManager>();
  ls = holder->AddComponent<LSNetMgr>();
  gs = holder->AddComponent<GSNetMgr>();
  cs = holder->AddComponent<CSNetMgr>();
  holder->AddComponent<Globals>();
  Frames(1);
  last_ = std::chrono::steady_clock::now();
}

NetClientTest::~NetClientTest() {
  engine.reset();
  ResetLoginState();
  Language::Clear();
}

bool NetClientTest::Until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::max(0.001, std::chrono::duration<double>(now - last_).count());
    last_ = now;
    engine->Step(std::min(dt, 0.1));
    if (done()) return true;
    if (now > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

UI_MessageBox* NetClientTest::Box() const { return ui->GetUI<UI_MessageBox>(); }

bool NetClientTest::OverlayShown() const { return ui->IsLoadingShown(); }

}  // namespace mftest
