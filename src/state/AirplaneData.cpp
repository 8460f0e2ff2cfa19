/*
 * Turns the server's plane message into planes with crates, and picks the zombie spawn counts at
 * which planes appear. The constructor fills PlaneList and the bomb count; SetPlaneRank then reads
 * the size of that list, so it has to run after the planes are in place.
 */
#include "state/AirplaneData.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "config/DataTableManager.h"
#include "config/PlaneConfig.h"
#include "core/Globals.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/PlayerData.h"

namespace {

// Setting 8 as an unsigned byte; 0 (and a log line) when it is missing or
// not a number from 0 to 255.
uint8_t SignalBombs() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const PlaneConfig* planes = tables ? tables->GetConfig<PlaneConfig>() : nullptr;
  std::string text;
  try {
    if (planes) text = planes->GetConfigElementByID(AirplaneData::kSignalBombSetting).value_or("");
  } catch (const std::out_of_range&) {
  }
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The range is checked before the cast, so 300 is refused rather than wrapped to 44.
  if (text.empty() || ec != std::errc{} || ptr != end || value > 255) {
    eng::Log::Warning("AirplaneData: plane setting 8 \"" + text + "\" is not a signal bomb count");
    return 0;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

AirplaneData::AirplaneData(const CMsgServerPlaneInfo& msg) : SingleBombCount(SignalBombs()) {
  for (const ServerPlaneInfo& info : msg.m_listPlaneInfo) {
    Airplane plane;
    plane.planeType = static_cast<EPlaneType>(info.m_byType);
    for (const ServerPlaneRewardInfo& reward : info.m_listRewardInfo) {
      Parachute crate;
      // Spreads each stack into single entries: item type 7 with count 3 adds 7, 7, 7, and a count
      // of 0 adds nothing.
      for (const ServerPlaneRewardItem& item : reward.m_listItem)
        crate.dropID.insert(crate.dropID.end(), item.byItemCount, static_cast<int32_t>(item.wItemType));
      plane.parachuteList.push_back(std::move(crate));
    }
    PlaneList.push_back(std::move(plane));
  }
}

void AirplaneData::SetPlaneRank(int32_t zombieCount) {
  // Cleared before the tutorial check, so marks from an earlier call do not survive when the
  // branch is not done.
  zombieMarks.clear();
  const auto& branches = PlayerData::Instance()->Guidance.BranchRecord;
  const auto done = branches.find(kPlaneBranch);
  if (done == branches.end() || !done->second) return;
  const auto planes = static_cast<int32_t>(PlaneList.size());
  // Needed for more than speed: with more planes than counts, the loop below could never find
  // enough distinct marks and would not end.
  if (planes >= zombieCount) {
    for (int32_t i = 1; i <= zombieCount; ++i) zombieMarks.push_back(i);
    return;
  }
  while (static_cast<int32_t>(zombieMarks.size()) < planes) {
    const int32_t mark = eng::Random::Range(1, zombieCount + 1);
    // A repeated draw is dropped and drawn again. The marks stay in the order drawn, not sorted.
    if (std::find(zombieMarks.begin(), zombieMarks.end(), mark) == zombieMarks.end()) zombieMarks.push_back(mark);
  }
}
