/*
 * Gives client tests a common starting point by resetting the process-wide state both before and
 * after each test, and by putting a fake clock in place before the game is initialised.
 */
#include "support/ClientFixture.h"

#include <chrono>

#include "core/EventManager.h"
#include "app/GameComponents.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "platform/services/call_log.h"
#include "platform/template.h"
#include "state/PlayerData.h"

namespace mftest {

void FakeWallClock::SetLocal(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  const int64_t local = d.time_since_epoch().count() * 86400LL + hour * 3600 + minute * 60 + second;
  // With an offset of 3600, local 2023-11-14 22:13:20 counts as 1700000000 and is stored as
  // 1699996400. Set `offset` first, since a later change shifts the local time.
  utc = local - offset;
}

namespace {
void ResetGameState() {
  EventManager::UnsubscribeAll();
  PlayerData::RestData();
  Main::switchAccount = false;
  Globals::GameState = 0;
  eng::Resources::ClearTemplateCache();
  eng::services::ResetRecordingServices();
}
}  // namespace

ClientTest::ClientTest() {
  RegisterGameComponents();
  ResetGameState();
  auto fake = std::make_unique<FakeWallClock>();
  // Ownership moves to eng::WallClock below; this plain pointer lets tests keep moving the time.
  clock = fake.get();
  eng::WallClock::SetSource(std::move(fake));
  GameDefine::Initialise(EPublisher::TW);
  engine->SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
}

ClientTest::~ClientTest() {
  // The engine goes first, so whatever its shutdown does to the shared state is wiped by the reset
  // after it.
  engine.reset();
  ResetGameState();
  eng::WallClock::SetSource(nullptr);
}

eng::Object* ClientTest::StartClient() {
  if (!engine->LoadScene(0)) return nullptr;
  return engine->FindObject("Main");
}

}  // namespace mftest
