#pragma once
// The tutorial engine (a manager of the holder).
#include "platform/object.h"

class GuidanceManager : public eng::Component {};
