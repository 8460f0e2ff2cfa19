#include "battle/units/Helicopter.h"

#include <algorithm>

#include "core/Registration.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"

MF_COMPONENT(Helicopter);

void Helicopter::AccountGame() {
  if (accounted_) return;
  accounted_ = true;
  StopAllRoutines();
  // The helicopter burns no fuel yet, so every battle reports none used.
  const int32_t used = 0;
  NetSender::Instance()->OnUpdateFightOilPlane(1, used);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.PlaneOil(std::max(0, basic.PlaneOil() - used));
}
