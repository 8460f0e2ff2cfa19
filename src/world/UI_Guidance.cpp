#include "world/UI_Guidance.h"

#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_Guidance);

void UI_Guidance::InitializeUI() {}
void UI_Guidance::ShowUITipWithHighLight(const std::string&, const std::string&, const std::string&) {}
void UI_Guidance::ShowUITipWithHighLight2(const std::string&, const std::string&, const std::string&,
                                          eng::Object*) {}
eng::Object* UI_Guidance::HighLightArea(const std::string&) { return nullptr; }
void UI_Guidance::ShowBlackFG() {}
void UI_Guidance::CloseHighLightArea() {}
void UI_Guidance::CloseOther() {}
void UI_Guidance::ShowUITip(const std::string&) {}
void UI_Guidance::CameraCan(bool) {}
eng::Vec3 UI_Guidance::POS(eng::Object*) { return {}; }
void UI_Guidance::NextStep() {}
