#pragma once
// The game-services sign-in (a manager of the holder).
#include "platform/object.h"

class ThirdPlatformLogin : public eng::Component {};
