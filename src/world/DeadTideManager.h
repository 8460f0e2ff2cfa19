#pragma once
// The dead-tide poll (a manager of the holder).
#include "platform/object.h"

class DeadTideManager : public eng::Component {};
