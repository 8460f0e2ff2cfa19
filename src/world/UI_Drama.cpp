#include "world/UI_Drama.h"

#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_Drama);
MF_SCREEN(UI_Moive);

void UI_Drama::InitializeUI() {}
void UI_Drama::ShowText(const std::string& str, const std::string&) { tempStr = str; }
void UI_Drama::ShowInputName() {}
eng::Object* UI_Drama::AddOption(const std::string&, const std::string&, const std::string&) { return nullptr; }
void UI_Drama::ShowHero(int32_t) {}
void UI_Drama::ShowDrop(const EventNames::ItemCounts&) {}
void UI_Drama::ShowAll() {}
void UI_Drama::CheckName() {}
void UI_Drama::CheckName2() { CheckName(); }
int32_t UI_Drama::RegexName(const std::string&) { return 0; }
void UI_Drama::SetNameOK() {}
void UI_Drama::NextStep(eng::Object*) { NextStep(); }
void UI_Drama::NextStep() {}

void UI_Moive::Play(const std::string&, bool) {}
