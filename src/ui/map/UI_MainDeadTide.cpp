// The dead tide on the map: the warning countdown, the walk along the curve,
// the districts it overruns and the wave screen after it.
#include "ui/map/UI_Main.h"

void UI_Main::SubscribeDeadTide() {}
void UI_Main::SetDeadWeaveButton(bool) {}
void UI_Main::ShowWeve() {}
