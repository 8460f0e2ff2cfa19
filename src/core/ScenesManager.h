#pragma once
// Scene loading (a manager of the holder).
#include "platform/object.h"

class ScenesManager : public eng::Component {};
