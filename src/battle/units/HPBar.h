#pragma once
// The hit-point bar over a unit: it eases toward the current value.
#include <cstdint>
#include <string>

#include "platform/object.h"

class HPBar : public eng::Component {
 public:
  static constexpr const char* ClassName = "HPBar";
  int32_t HpCeiling() const { return ceiling_; }
  void HpCeiling(int32_t v);
  int32_t Hp() const { return hp_; }
  void Hp(int32_t v);
  // The fill shown now, 0..1; it eases toward Hp / HpCeiling on scaled time.
  float Shown() const { return shown_; }

  // Mood bubbles over a hero: the ordinary one, and the one for a mood the
  // mercenary gains for the first time; `icon` is the mood's sprite name.
  void CreatEmotion(const std::string& icon);
  void CreatEmotionAc(const std::string& icon);
  // (unit bar: further members here)

  void Update() override;

 private:
  int32_t ceiling_ = 0;
  int32_t hp_ = 0;
  float shown_ = 1;
};
