// The fog over the map's areas: which area is being drawn with map pieces,
// which are open or wait for their battle scenes.
#include "ui/map/UI_Main.h"

void UI_Main::FreshMapOpen() {}
