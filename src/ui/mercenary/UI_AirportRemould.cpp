#include "ui/mercenary/UI_AirportRemould.h"

#include <algorithm>
#include <string>

#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/mercenary/UI_Backpack.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_AirportRemould);
MF_SCREEN(UI_AirportRemould);

namespace {
constexpr int32_t kParaAmmo = 1812;
constexpr int32_t kTextLevel = 1000039;
constexpr int32_t kTextNoMaterial = 1002713;
constexpr int32_t kTradePlaneOil = 5;
constexpr uint8_t kTradeFlagHelicopter = 2;
constexpr const char* kClipUpgrade = "UI_APQ_GZ_GZ";
constexpr const char* kClipIdle = "UI_APQ_GZ_FJ";

void Put(UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}
}  // namespace

void SPUI_AirportRemould::InitializeSPUI() {
  BT_Remould = Node("Anchor_Center/FR_Right/BT_Remould");
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Left = Node("Anchor_Center/FR_Left/BT_Left");
  BT_Right = Node("Anchor_Center/FR_Left/BT_Right");
  BT_Add = Node("Anchor_Center/FR_Left/BT_Add");
  LB_FuelTank = Widget<UILabel>("Anchor_Center/FR_Left/LB_FuelTank");
  LB_ReserveDepot = Widget<UILabel>("Anchor_Center/FR_Left/LB_ReserveDepot");
  LB_RemainNum = Widget<UILabel>("Anchor_Center/FR_Right/LB_Num");
  LB_Level = Widget<UILabel>("Anchor_Center/FR_Right/LB_Level");
  LB_Attack = Widget<UILabel>("Anchor_Center/FR_Right/LB_Attack");
  LB_Oil = Widget<UILabel>("Anchor_Center/FR_Right/LB_Oil");
  LB_PlanTime = Widget<UILabel>("Anchor_Center/FR_Right/LB_PlanTime");
  LB_AmmoExpend = Widget<UILabel>("Anchor_Center/FR_Right/LB_AmmoExpend");
  UpObj = Node("Anchor_Center/FR_Right/UpObj");
  LB_AttackAdd = Widget<UILabel>("LB_AttackAdd", UpObj);
  LB_OilAdd = Widget<UILabel>("LB_OilAdd", UpObj);
  LB_PlanTimeAdd = Widget<UILabel>("LB_PlanTimeAdd", UpObj);
  LevelUpEft = Node("Anchor_Center/FR_Left/Plane/T_UI_APQ_GZ");
  PlaneAnimation = Widget<eng::Animation>("Anchor_Center/FR_Left/Plane/SP_Plan");
}

void SPUI_AirportRemould::SetPlanRemouldList(const ArmedHelicopterConfig* table) {
  planRemouldList.clear();
  if (!table) return;
  for (const auto& [id, row] : table->_dictArmedHelicopterObject)
    planRemouldList.push_back({row.ID, row.Atk, row.MaxOil, static_cast<float>(row.ReadyTime)});
}

void SPUI_AirportRemould::SetPlanRemouldInfo(int32_t level, int32_t planOil, int32_t airportOil, int32_t ammoConsume,
                                             int32_t reformItem, int32_t planRemouldTotal) {
  if (level < 0 || level >= static_cast<int32_t>(planRemouldList.size())) return;  // the caller has said so
  const PlanRemouldInfo& cur = planRemouldList[level];
  if (level < lastLevel && level + 1 < static_cast<int32_t>(planRemouldList.size())) {
    const PlanRemouldInfo& next = planRemouldList[level + 1];
    Put(LB_Level, FormatText(Language::Instance.GetWord(kTextLevel), {std::to_string(level)}));
    if (UpObj) UpObj->SetActive(true);
    Put(LB_AttackAdd, std::to_string(next.Atk));
    Put(LB_OilAdd, std::to_string(next.MaxOil));
    Put(LB_PlanTimeAdd, FloatToText(next.ReadyTime));
  } else {
    Put(LB_Level, "Max");
    ButtonEnable(BT_Remould, false);
    if (UpObj) UpObj->SetActive(false);
  }
  Put(LB_Attack, std::to_string(cur.Atk));
  Put(LB_Oil, std::to_string(cur.MaxOil));
  Put(LB_PlanTime, FloatToText(cur.ReadyTime));
  Put(LB_AmmoExpend, std::to_string(ammoConsume));
  Put(LB_RemainNum, "[DCA200]" + std::to_string(reformItem) + "[-]/" + std::to_string(planRemouldTotal));
  Put(LB_FuelTank, std::to_string(planOil));
  Put(LB_ReserveDepot, std::to_string(airportOil));
}

void SPUI_AirportRemould::PlaneLevelUp() {
  if (LevelUpEft) {
    if (LevelUpEft->ActiveSelf()) LevelUpEft->SetActive(false);
    LevelUpEft->SetActive(true);
  }
  if (animated_) {
    StopRoutine(nextAnition);
  } else if (PlaneAnimation && PlaneAnimation->CurrentClip() == kClipIdle) {
    animationIdleTime = static_cast<float>(PlaneAnimation->Time());
  }
  animated_ = true;
  nextAnition = StartRoutine(NextAnimation());
}

eng::Routine SPUI_AirportRemould::NextAnimation() {
  if (!PlaneAnimation || !PlaneAnimation->Play(kClipUpgrade)) co_return;
  PlaneAnimation->SetTime(0);
  while (PlaneAnimation && PlaneAnimation->IsPlaying(kClipUpgrade)) co_await eng::NextFrame{};
  if (PlaneAnimation && PlaneAnimation->Play(kClipIdle)) PlaneAnimation->SetTime(animationIdleTime);
}

void UI_AirportRemould::InitializeUI() {
  subPlanRemouldFresh = EventManager::Subscribe(EventNames::PlanRemould::Fresh, this, &UI_AirportRemould::Upgrade);
  PlayerData* pd = PlayerData::Instance();
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    ArmedHelicopterCfg = tables->GetConfig<ArmedHelicopterConfig>();
    ammoConsume = tables->GetFuncParaInt(kParaAmmo);
  }
  if (!ArmedHelicopterCfg) eng::Log::Error("UI_AirportRemould: no ArmedHelicopterConfig table");
  planRemouldNum = pd->GetItemNum(pd->DataReadOnly.PlanRemouldMaterial);
  planRemouldCount = pd->DataReadOnly.PlanRemouldCount;
  spui = View<SPUI_AirportRemould>();
  if (spui) {
    OnClick(spui->BT_Remould, &UI_AirportRemould::ClickRemould);
    OnClick(spui->BT_Close, &UI_AirportRemould::BTClose);
    OnClick(spui->BT_Add, &UI_AirportRemould::BTAdd);
    spui->lastLevel = LevelCount() - 1;
    if (ArmedHelicopterCfg)
      if (const auto* top = ArmedHelicopterCfg->GetConfigElementByID(LevelCount() - 1)) spui->lastLevel = top->ID;
    if (spui->BT_Left) spui->BT_Left->SetActive(false);
    if (spui->BT_Right) spui->BT_Right->SetActive(false);
    spui->SetPlanRemouldList(ArmedHelicopterCfg);
  }
  SetPlanInfo();
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlayBGM2("ThePlaneInterface");
  if (IMapServices* tutorial = IMapServices::Get()) tutorial->BranchGuidance(kTutorialBranch, 0);
}

int32_t UI_AirportRemould::LevelCount() const {
  return ArmedHelicopterCfg ? static_cast<int32_t>(ArmedHelicopterCfg->_dictArmedHelicopterObject.size()) : 0;
}

bool UI_AirportRemould::HelicopterReady() {
  auto& planes = PlayerData::Instance()->AirportData.Planes;
  const auto plane = planes.find(curPlayIndex);
  if (plane == planes.end()) {
    // The server has not sent the helicopter (yet): nothing to show.
    if (!reported_) eng::Log::Info("UI_AirportRemould: the airport has no plane " + std::to_string(curPlayIndex));
    reported_ = true;
    return false;
  }
  const int32_t level = plane->second.Level;
  // A level is a row id and an index of the level list at once.
  if (ArmedHelicopterCfg && ArmedHelicopterCfg->GetConfigElementByID(level) && level >= 0 && level < LevelCount())
    return true;
  if (!reported_)
    eng::Log::Error("UI_AirportRemould: no ArmedHelicopterConfig level " + std::to_string(level) +
                    ": no panel, no upgrade");
  reported_ = true;
  return false;
}

void UI_AirportRemould::SetPlanInfo() {
  if (!HelicopterReady()) return;
  PlayerData* pd = PlayerData::Instance();
  Airport::FightPlane& plane = pd->AirportData.Planes.at(curPlayIndex);
  curlevel = plane.Level;
  plane.MaxOIl = ArmedHelicopterCfg->GetConfigElementByID(curlevel)->MaxOil;
  const int32_t planeOil = pd->BasicData.PlaneOil();
  curOil = std::min(planeOil, plane.MaxOIl);
  airPortOil = planeOil - curOil;
  if (spui) spui->SetPlanRemouldInfo(curlevel, curOil, airPortOil, ammoConsume, planRemouldNum, planRemouldCount);
}

void UI_AirportRemould::Upgrade() {
  if (!HelicopterReady() || curlevel >= LevelCount() - 1) return;
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("ToUpgradeThePlane");
  if (spui) spui->PlaneLevelUp();
  PlayerData* pd = PlayerData::Instance();
  ++curlevel;
  ++pd->AirportData.Planes.at(curPlayIndex).Level;
  pd->UseItem(pd->DataReadOnly.PlanRemouldMaterial, 1);
  planRemouldNum = pd->GetItemNum(pd->DataReadOnly.PlanRemouldMaterial);
  SetPlanInfo();
}

void UI_AirportRemould::ClickRemould() {
  if (planRemouldNum <= 0) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(kTextNoMaterial);
    return;
  }
  // Without the helicopter or its level row there is nothing to upgrade.
  if (!HelicopterReady()) return;
  NetSender::Instance()->OnUpgradeFightPlane(curPlayIndex);
}

void UI_AirportRemould::BTAdd() {
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<ITradeView>([](ITradeView* trade) {
      trade->flag = kTradeFlagHelicopter;
      trade->FreshUI(kTradePlaneOil);
    });
}

void UI_AirportRemould::BTClose() {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopBGM2();
  subPlanRemouldFresh.Reset();
  if (_flag != 1) {
    RetrunMain(nullptr);
    return;
  }
  Close();
  UIManager* ui = Globals::MUIManager.Get();
  if (UI_Backpack* pack = ui ? ui->GetUI<UI_Backpack>() : nullptr) pack->Hide(false);
}
