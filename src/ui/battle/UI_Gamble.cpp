#include "ui/battle/UI_Gamble.h"

#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_Gamble);

// (betting screen: scaffolding until the screen is written)
void UI_Gamble::InitializeUI() {}
void UI_Gamble::SetUIState(bool) {}
