#pragma once
// The radio inbox (a manager of the holder).
#include "platform/object.h"

class RadioManager : public eng::Component {};
