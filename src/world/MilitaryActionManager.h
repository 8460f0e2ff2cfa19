#pragma once
// The military-action cycle (a manager of the holder).
#include "platform/object.h"

class MilitaryActionManager : public eng::Component {};
