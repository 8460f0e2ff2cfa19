#pragma once
// The betting rules (a manager of the holder).
#include "platform/object.h"

class GambleManager : public eng::Component {};
