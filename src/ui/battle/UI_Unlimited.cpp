#include "ui/battle/UI_Unlimited.h"

#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_Unlimited);

// (pre-battle logic: scaffolding until the screen is written)
void UI_Unlimited::InitializeUI() {}
void UI_Unlimited::OnResume() {}
void UI_Unlimited::SetBaseInfo(int32_t) {}
void UI_Unlimited::SetFightTypeInfo(int32_t, int32_t) {}
void UI_Unlimited::SetUnlimitedInfo(int32_t) {}
void UI_Unlimited::CantTween() {}
void UI_Unlimited::SetGuessState() {}
void UI_Unlimited::EnableGuessEFT(bool) {}
void UI_Unlimited::Click_StartBattle(eng::Object*) {}
void UI_Unlimited::ClickClose(eng::Object*) {}
void UI_Unlimited::ShowGuidance(bool) {}
