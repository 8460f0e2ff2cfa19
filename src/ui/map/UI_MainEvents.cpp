// Random events on the map (markers, taps, automatic events, the dialogue)
// and the diary button.
#include "ui/map/UI_Main.h"

void UI_Main::SubscribeEvents() {}
void UI_Main::ShowRandEvents() {}
bool UI_Main::AutoShowRandomEvent() { return false; }
void UI_Main::ShowDiary() {}
