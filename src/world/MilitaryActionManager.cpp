/*
 * Drives the military-action phases from the record in PlayerData, which holds the phase, its
 * length and the reward flag. Init starts the Count routine; when a phase runs out, Count calls
 * WriteState, and its next pass reads the length written there. A pass reads phase and length once
 * at its start, so a record changed from elsewhere takes effect on the clock through a new Init.
 */
#include "world/MilitaryActionManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TimeManager.h"
#include "net/messages/ProgressMessages.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "world/ChatManager.h"

MF_COMPONENT(MilitaryActionManager);

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The product is formed in 64 bits and then clamped: 3 days give 259200 seconds, while 24856 days
// would exceed the 32-bit range and yield its maximum. Without tables the result is 0.
int32_t PhaseSeconds(int32_t para) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const int64_t days = tables ? tables->GetFuncParaInt(para) : 0;
  return static_cast<int32_t>(std::clamp<int64_t>(days * kSecondsPerDay, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool Counts(int32_t status) {
  return status == MILITARY_ACTION_STATUS_WAITING || status == MILITARY_ACTION_STATUS_SIGNING ||
         status == MILITARY_ACTION_STATUS_STARTED;
}

}  // namespace

void MilitaryActionManager::Init() {
  // Stopping comes before the status check, so a phase that does not count also ends the old
  // routine and leaves an empty handle.
  StopRoutine(count_);
  count_ = {};
  const int32_t status = PlayerData::Instance()->MilActitonData.militaryActstatus;
  if (!Counts(status)) return;
  if (status == MILITARY_ACTION_STATUS_WAITING) DeleteMAChatRecord();
  count_ = StartRoutine(Count());
}

// Does not restart a running Count, which finishes its pass with the values it already read.
void MilitaryActionManager::WriteState(int32_t state) {
  MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  if (state == MILITARY_ACTION_STATUS_STARTED) {
    data.remainSecond = PhaseSeconds(kStartedDaysPara);
  } else if (state == MILITARY_ACTION_STATUS_SIGNING) {
    data.remainSecond = PhaseSeconds(kSigningDaysPara);
  }
  const TimeManager* time = Globals::MTimeManager.Get();
  data.stateChangeTime = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  data.militaryActstatus = state;
  UIManager* ui = Globals::MUIManager.Get();
  // Notified last, so the screen redraws from a complete record.
  if (IMilitaryActionView* view = ui ? ui->GetUI<IMilitaryActionView>() : nullptr) view->SetUIState();
}

eng::Routine MilitaryActionManager::Count() {
  for (;;) {
    MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
    const int32_t phase = data.militaryActstatus;
    const double start = data.remainSecond;
    const double t0 = eng::Time::RealtimeSinceStartup();
    double rest = start;
    while (rest > 0) {
      // Computed from the start point rather than summed per frame, so long frames lose nothing: a
      // start of 10 reads 5.5 after 4.5 seconds. The record's remainSecond stays unchanged
      // meanwhile.
      rest = start - (eng::Time::RealtimeSinceStartup() - t0);
      co_await eng::NextFrame{};
    }
    // The record may have been rebuilt since the count began.
    MilitaryActionData& now = PlayerData::Instance()->MilActitonData;
    switch (phase) {
      case MILITARY_ACTION_STATUS_WAITING: WriteState(MILITARY_ACTION_STATUS_SIGNING); break;
      case MILITARY_ACTION_STATUS_SIGNING: WriteState(MILITARY_ACTION_STATUS_STARTED); break;
      case MILITARY_ACTION_STATUS_STARTED:
        // Set before WriteState, because that call redraws the open screen.
        now.canGetAward = true;
        WriteState(MILITARY_ACTION_STATUS_SIGNING);
        break;
      default: co_return;
    }
    // A phase length of 0 (a missing tuning parameter) must not spin the
    // cycle inside one frame.
    if (now.remainSecond <= 0) co_await eng::NextFrame{};
  }
}

void MilitaryActionManager::DeleteMAChatRecord() {
  ChatManager* chat = Globals::MChatManager;
  if (chat && !chat->MAChatPath.empty()) {
    chat->DeleteMAChatRecord();
    return;
  }
  // With no path bound, the memory copy is reset here and the file is handled separately below.
  if (chat) {
    chat->CurrentMAChatData.HasNew = false;
    chat->CurrentMAChatData.Loaded = false;
    chat->CurrentMAChatData.Messages.clear();
  }
  // The chat store has not been bound to the account yet: its group-chat
  // file sits at the account's usual place, when the account is known.
  const uint64_t account = PlayerData::Instance()->BasicData.ID;
  if (account == 0) return;
  const std::string path = eng::Application::PersistentDataPath() + "/" + std::to_string(account) + "/Chat/ma";
  try {
    std::error_code ec;
    // A missing file is no error and a directory is left alone; a failed removal throws and is
    // logged.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("DeleteMAChatRecord: ") + e.what());
  }
}
