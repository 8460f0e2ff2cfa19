#pragma once
// Build switches and settings paths used by resource and table loading.
#include <string>

class GameDefine {
 public:
  // Downloaded bundles are in use (start-up update, bundle loads).
  static bool UseHotUpgrade;
  // Designer mode: no table file is read; the language file is a loose file.
  static bool Setting_IsDesinger;
  // The folder of downloaded bundles: the persistent data folder + "/ABs/".
  static std::string AssetbundlePath();
};
