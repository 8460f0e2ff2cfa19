// The hero's mood check: each queued shot and each zombie hit may switch the
// hero into its positive or its negative candidate mood.
#include <algorithm>

#include "battle/HeroFightData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/HPBar.h"
#include "battle/units/Hero.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/RandomHelper.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "state/MercenaryData.h"

void Hero::CheckMood(bool beAttack) {
  if (!mercenaryData_ || !heroFightData_) return;
  MercenaryData& m = *mercenaryData_;
  if (eng::Random::Value() < positiveMoodRate && GainMood(positiveMood, "SoundPostiveEmotion")) {
    m.GetEmotion(positiveMood, negaitiveMood, positiveMoodRate, negaitiveMoodRate);
    CreatEmotion(m.CurrentEmotion);
  }
  // The chance is the one just drawn when the positive mood came.
  float chance = negaitiveMoodRate;
  if (beAttack) chance *= negaitiveMoodRateMutp;
  if (eng::Random::Value() < chance && GainMood(negaitiveMood, "SoundNegativeEmotion")) {
    CreatEmotion(m.CurrentEmotion);
    m.GetEmotion(positiveMood, negaitiveMood, positiveMoodRate, negaitiveMoodRate);
  }
}

bool Hero::GainMood(int32_t mood, const char* sound) {
  const EmotionConfig::EmotionObject* row = EmotionBuff::MoodRow(mood);
  if (!row) return false;
  // MoodRow has checked the amount text, so this does not throw.
  const int32_t seconds =
      numtext::SaturateToInt32(static_cast<double>(RandomHelper::FormatDropAmount(row->Last->view())) * 60.0);
  if (SoundManager* sounds = Globals::MSoundManager.Get()) sounds->PlaySound(sound);

  MercenaryData& m = *mercenaryData_;
  // Only a mood still on the battle's list is undone: one the battle has
  // expired was divided out then.
  if (m.CurrentEmotion > 0) EmotionBuff::RomveBuff(heroFightData_, m.CurrentEmotion);
  m.CurrentEmotion = mood;
  const TimeManager* time = Globals::MTimeManager.Get();
  m.CurrentEmotionStartTime = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  m.CurrentEmotionContinueTime = seconds;
  heroFightData_->EmotionID = m.CurrentEmotion;
  heroFightData_->EmotionStartTime = m.CurrentEmotionStartTime;
  heroFightData_->EmotionKeepTime = m.CurrentEmotionContinueTime;
  EmotionBuff::SetBuff(heroFightData_, mood, true);
  return true;
}

void Hero::CreatEmotion(int32_t id) {
  if (!mercenaryData_) return;
  const EmotionConfig::EmotionObject* row = EmotionBuff::MoodRow(id);
  if (!row) return;
  MercenaryData& m = *mercenaryData_;
  ++m.StatisitcsData->emotionInBattle;
  const std::string icon = row->Icon->str();
  HPBar* bar = hpBar_.Get();
  auto& actived = m.ActivedEmontion;
  if (std::find(actived.begin(), actived.end(), m.CurrentEmotion) != actived.end()) {
    if (bar) bar->CreatEmotion(icon);
  } else {
    if (bar) bar->CreatEmotionAc(icon);
    actived.push_back(m.CurrentEmotion);
  }
}
