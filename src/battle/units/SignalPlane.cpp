#include "battle/units/SignalPlane.h"

#include <algorithm>

#include "battle/AirplaneData.h"
#include "battle/BattleManager.h"
#include "core/HelpUtil.h"
#include "core/Registration.h"
#include "state/NetSender.h"

MF_COMPONENT(SignalPlane);

void SignalPlane::AccountDrops(OrderedMap<int32_t, int32_t>& drops) const {
  OrderedMap<int32_t, int32_t> caught;
  for (const Plane& plane : planes) {
    if (plane.planeType != static_cast<int32_t>(EPlaneType::Transporter)) continue;
    for (const Parachute& p : plane.parachutes)
      if (p.clicked)
        for (int32_t id : p.items) ++caught[id];
  }
  HelpUtil::ConvertItem(drops, caught);
}

void SignalPlane::AccountPlane() {
  StopAllRoutines();
  accounted_ = true;
  AirplaneData* data = BattleManager::Instance()->SignalPlaneData.get();
  if (!data) return;
  // The server learns which crates were caught from the data's own flags.
  for (size_t i = 0; i < planes.size() && i < data->PlaneList.size(); ++i) {
    auto& target = data->PlaneList[i].parachuteList;
    const auto& shown = planes[i].parachutes;
    for (size_t j = 0; j < shown.size() && j < target.size(); ++j) target[j].clicked = shown[j].clicked;
  }
  NetSender::Instance()->OnPlaneInfo(*data);
}

void SignalPlane::CheckShow(int32_t index) {
  const AirplaneData* data = BattleManager::Instance()->SignalPlaneData.get();
  if (!data) return;
  if (std::find(data->zombieMarks.begin(), data->zombieMarks.end(), index) != data->zombieMarks.end()) ShowPlane();
}

void SignalPlane::ShowPlane() {
  const AirplaneData* data = BattleManager::Instance()->SignalPlaneData.get();
  if (data && static_cast<size_t>(shownPlanes_) < data->PlaneList.size()) {
    const AirplaneData::Airplane& next = data->PlaneList[static_cast<size_t>(shownPlanes_)];
    Plane plane;
    plane.planeType = static_cast<int32_t>(next.planeType);
    for (const auto& p : next.parachuteList) plane.parachutes.push_back({p.dropID, false});
    planes.push_back(std::move(plane));
  }
  ++shownPlanes_;
}
