#include "ui/map/UI_Main.h"

#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_Main);
