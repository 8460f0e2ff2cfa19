#pragma once
// Sound effects, music and the looping channel (a manager of the holder).
#include "platform/object.h"

class SoundManager : public eng::Component {};
