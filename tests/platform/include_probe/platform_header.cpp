// Compiled as a file of src/platform: its own headers are found, so the
// failure of game_header.cpp is the include root's doing.
#include "platform/engine.h"
#include "platform/ui/core.h"
