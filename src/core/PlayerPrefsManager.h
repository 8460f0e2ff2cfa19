#pragma once
// Keeps the world-map camera position in the key-value store (a manager of the holder).
#include <string>

#include "platform/math.h"
#include "platform/object.h"

class PlayerPrefsManager : public eng::Component {
 public:
  // Stores x and y; z is dropped.
  void SetMapCameraPos(eng::Vec3 position);
  // The stored x and y; 0 for a missing key.
  eng::Vec2 GetMapCameraPos() const;

  std::string MapCameraX = "MapCameraX";
  std::string MapCameraY = "MapCameraY";
};
