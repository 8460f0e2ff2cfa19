#pragma once
// The user's settings record, stored as "/Setting.txt".
#include <array>
#include <cstdint>

struct LocalData {
  std::array<int32_t, 4> Version{};  // installed package and resource versions
  bool IsDesinger = false;           // stored only; the game acts on GameDefine's switch
  bool UseGuidance = true;           // stored only
  float MusicVol = 1.0f;
  float SoundVol = 0.5f;
  float SpeedUp = 1.0f;   // stored only
  int32_t LastLogin = 0;  // GameDefine::ELoginMethod
  bool KeepBright = true;
  bool MusicMute = false;
  bool SoundMute = false;
  bool TrainedPush = true;
  bool ExploredPush = true;
  bool HealedPush = true;
  bool ZombiesPush = true;
  bool OilExploitedPush = true;
  bool RefugeUpdatedPush = true;
  bool Agreement = false;              // the user accepted the terms
  std::array<int32_t, 4> NoticeIDs{};  // system notices already read

  friend bool operator==(const LocalData&, const LocalData&) = default;
};
