/*
 * Builds a small client for connection tests: one holder object with the interface, clock and
 * connection components, stepped against real time. Construction and RebuildClient both go through
 * BuildClient, which resets the process-wide state before it adds components and runs one frame.
 * Until then drives frames while a condition is polled, and the box readers look at the message
 * box those frames have left open. The reset runs again at destruction, because that state
 * outlives a single engine.
 */
#include "support/NetClientFixture.h"

#include "app/GameComponents.h"
#include "app/ManagersRoot.h"
#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/UEncrypt.h"
#include "platform/services/call_log.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/LoopbackServer.h"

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
  // The old engine goes before the new one is made. BuildClient then reassigns holder, ui, ls, gs
  // and cs; a copy of one of these taken earlier still refers to the old engine's objects.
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
  holder->AddComponent<ManagersRoot>();
  Frames(1);
  last_ = std::chrono::steady_clock::now();
}

NetClientTest::~NetClientTest() {
  // The engine goes first, so whatever its teardown leaves in the shared login state is cleared
  // afterwards.
  engine.reset();
  ResetLoginState();
  Language::Clear();
}

bool NetClientTest::Until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // Each frame advances by the real time since the last one, so loopback
  // transfers and client timers agree.
  return PollUntil(
      done,
      [this] {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::max(0.001, std::chrono::duration<double>(now - last_).count());
        last_ = now;
        // The cap bounds a single frame after a stall: 250 ms since the last frame steps 0.1 s,
        // and the other 150 ms are dropped because last_ has already moved on.
        engine->Step(std::min(dt, 0.1));
      },
      timeout);
}

// The box when it is up; the screen itself may stay alive hidden once closed.
UI_MessageBox* NetClientTest::Box() const {
  UI_MessageBox* box = ui->GetUI<UI_MessageBox>();
  if (!box || !box->GetObject()->ActiveInHierarchy()) return nullptr;
  if (box->spui && box->spui->FR_MessageBox && !box->spui->FR_MessageBox->ActiveInHierarchy()) return nullptr;
  return box;
}

bool NetClientTest::OverlayShown() const { return ui->showingLoading; }

std::string NetClientTest::BoxMessage() const {
  UI_MessageBox* box = Box();
  return box && box->spui && box->spui->Label ? box->spui->Label->text() : std::string();
}

eng::Object* NetClientTest::BoxButton() const {
  UI_MessageBox* box = Box();
  if (!box || !box->spui) return nullptr;
  for (const auto& b : box->spui->buttonlist)
    if (eng::Object* o = b.Get(); o && o->ActiveSelf()) return o;
  return nullptr;
}

std::string NetClientTest::BoxButtonLabel() const {
  eng::Object* b = BoxButton();
  auto* label = b ? b->GetComponentInChildren<eng::ui::UILabel>(true) : nullptr;
  return label ? label->text() : std::string();
}

void NetClientTest::PressBoxButton() {
  eng::Object* b = BoxButton();
  // ASSERT_NE returns from this method alone, so the calling test carries on after the failure
  // unless it checks for it.
  ASSERT_NE(b, nullptr) << "no message-box button";
  eng::ui::UIEventListener::Get(b)->onClick(b);
}

}  // namespace mftest
