#include "battle/units/EmotionBuff.h"

#include <algorithm>

#include "battle/HeroFightData.h"
#include "core/Registration.h"

MF_COMPONENT(EmotionBuff);

namespace {

void ClearStatics() {
  EmotionBuff::allBuffRecored.clear();
  EmotionBuff::emoCount = 0;
}

}  // namespace

void EmotionBuff::RomveBuff(const std::shared_ptr<HeroFightData>& data, int32_t /*buff*/) {
  auto it = std::find(allBuffRecored.begin(), allBuffRecored.end(), data);
  if (it != allBuffRecored.end()) allBuffRecored.erase(it);
}

void EmotionBuff::Awake() {
  ClearStatics();
  hero1016BuffEnded_ = false;
}

void EmotionBuff::OnDestroy() {
  ClearStatics();
  hero1016BuffEnded_ = false;
}
