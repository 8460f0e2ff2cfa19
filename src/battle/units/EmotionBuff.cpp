#include "battle/units/EmotionBuff.h"

#include <algorithm>

#include "battle/HeroFightData.h"
#include "core/Registration.h"

MF_COMPONENT(EmotionBuff);

namespace {

void ClearStatics() {
  EmotionBuff::allBuffRecored.clear();
  EmotionBuff::emoCount = 0;
  for (double* t : {&EmotionBuff::startTimeHero1002Skill, &EmotionBuff::startTimeHero1024Skill,
                    &EmotionBuff::startTimeHero1016Skill, &EmotionBuff::startTimeHero1004Skill,
                    &EmotionBuff::startTimeHero1018Skill, &EmotionBuff::startTimeHero1015Skill,
                    &EmotionBuff::startTimeHero1009Skill})
    *t = 0;
}

}  // namespace

void EmotionBuff::RomveBuff(const std::shared_ptr<HeroFightData>& data, int32_t /*buff*/) {
  auto it = std::find(allBuffRecored.begin(), allBuffRecored.end(), data);
  if (it != allBuffRecored.end()) allBuffRecored.erase(it);
}

void EmotionBuff::Awake() {
  ClearStatics();
  instance_ = this;
  hero1016BuffEnded_ = false;
}

void EmotionBuff::OnDestroy() {
  ClearStatics();
  if (instance_ == this) instance_ = nullptr;
  hero1016BuffEnded_ = false;
}

// (moods: scaffolding until the effect text is applied)
void EmotionBuff::SetBuff(const std::shared_ptr<HeroFightData>& data, int32_t, bool countNum) {
  if (countNum) ++emoCount;
  allBuffRecored.push_back(data);
}
