#pragma once
// One entry of a hero list in the battle screens.
#include <cstdint>
#include <string>

struct UIHeroHead {
  int32_t id = 0;
  std::string name;
  std::string icon;
  int32_t level = 0;
  float hp = 0;
  int32_t pos = 0;
  int32_t fc = 0;  // fighting strength
  int32_t state = 0;
  std::string emoIcon;
  int32_t emoRestTime = 0;
  bool inFormation = false;
  bool isDeading = false;
  bool inThisPos = false;
};
