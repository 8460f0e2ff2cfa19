#include "ui/battle/SPUI_Fight.h"

#include "core/Registration.h"

MF_COMPONENT(SPUI_Fight);

// (fight view: scaffolding until the view is written)
void SPUI_Fight::InitializeSPUI() {}
void SPUI_Fight::SetBattleProgress(float) {}
void SPUI_Fight::SetResInfo(int32_t, int64_t, int32_t, int32_t) {}
void SPUI_Fight::SetBullets(int32_t) {}
void SPUI_Fight::SetKillNum(int32_t) {}
void SPUI_Fight::ShowRecord(int32_t, bool) {}
void SPUI_Fight::SetRageProgress(const std::string&, float) {}
void SPUI_Fight::PreRage(bool) {}
void SPUI_Fight::SetRedScreen(bool) {}
void SPUI_Fight::ShowMessageBox(ClickHandler, ClickHandler, const std::string&) {}
void SPUI_Fight::HideMessageBox() {}
void SPUI_Fight::HIghtLightSelected(int32_t) {}
void SPUI_Fight::SetBombCount(int32_t) {}
void SPUI_Fight::ShowSingleBomb(bool, int32_t) {}
void SPUI_Fight::ShowBackPack() {}
std::map<int32_t, eng::Object*> SPUI_Fight::SetHeroList(std::vector<UIHeroHead>) { return {}; }
void SPUI_Fight::ShowSecectMercenary(bool) {}
void SPUI_Fight::SetHeliTag(float) {}
void SPUI_Fight::UpdateOilVal(float) {}
void SPUI_Fight::SetButtonState(int32_t, float) {}
void SPUI_Fight::ShowAuto(bool, bool, int32_t) {}
void SPUI_Fight::OnTweenOver(std::function<void()>) {}
