#pragma once
// Connection manager of the game server (a manager of the holder).
#include "platform/object.h"

class GSNetMgr : public eng::Component {};
