#include "ui/battle/SPUI_Unlimited.h"

#include "core/Registration.h"

MF_COMPONENT(SPUI_Unlimited);

// (pre-battle view: scaffolding until the view is written)
void SPUI_Unlimited::InitializeSPUI() {}
void SPUI_Unlimited::ShowUI(int32_t) {}
void SPUI_Unlimited::SetBattleInfo(bool, const std::string&, int32_t, int32_t, int32_t) {}
void SPUI_Unlimited::SetRankInfo(int32_t, int32_t, int32_t, const std::string&) {}
void SPUI_Unlimited::SetInfo(int32_t, int32_t, int32_t, int32_t, int32_t) {}
std::map<int32_t, eng::Object*> SPUI_Unlimited::SetMercenaryHead(std::vector<UIHeroHead>) { return {}; }
void SPUI_Unlimited::SetMercenaryState(int32_t, int32_t, int32_t, int32_t) {}
void SPUI_Unlimited::SetDefaultFormation(const std::map<int32_t, int32_t>&) {}
void SPUI_Unlimited::ClickFormation(eng::Object*) {}
std::array<int32_t, 5> SPUI_Unlimited::GetFormation() const { return {}; }
void SPUI_Unlimited::GetFormation(std::map<int32_t, int32_t>& battleTeam) const { battleTeam.clear(); }
