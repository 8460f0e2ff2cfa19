#include "core/GameDefine.h"

#include "platform/application.h"

bool GameDefine::UseHotUpgrade = true;
bool GameDefine::Setting_IsDesinger = false;

std::string GameDefine::AssetbundlePath() { return eng::Application::PersistentDataPath() + "/ABs/"; }
