// Compiled as a file of src/platform: a game header must not be found.
#include "core/Globals.h"
