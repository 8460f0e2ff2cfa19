/*
 * Saves and reads the map camera's x and y as two separate floats, under the keys held in the
 * component's own string fields.
 */
#include "core/PlayerPrefsManager.h"

#include "core/Registration.h"
#include "platform/prefs.h"

MF_COMPONENT(PlayerPrefsManager);

void PlayerPrefsManager::SetMapCameraPos(eng::Vec3 position) {
  eng::PlayerPrefs::SetFloat(MapCameraX, position.x);
  eng::PlayerPrefs::SetFloat(MapCameraY, position.y);
}

eng::Vec2 PlayerPrefsManager::GetMapCameraPos() const {
  return {eng::PlayerPrefs::GetFloat(MapCameraX, 0.0f), eng::PlayerPrefs::GetFloat(MapCameraY, 0.0f)};
}
