#include "world/GuidanceManager.h"

#include <string>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(GuidanceManager);

namespace {

// Entering this trunk step also reports main step 1300 first, so that a
// login in the middle of the gathering lesson resumes after it.
constexpr int32_t kGatherLessonPicked = 101212;
constexpr uint16_t kAfterGatherMainStep = 1300;
constexpr int32_t kDefaultOpensAfter = 104100;

}  // namespace

GuidanceConfig* GuidanceManager::Table() {
  if (!guidanceCfg) {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    guidanceCfg = tables ? tables->GetConfig<GuidanceConfig>() : nullptr;
  }
  return guidanceCfg;
}

void GuidanceManager::Initi(UI_Main* ui_main) {
  _currentStep = 0;
  _tempBunrch = 0;
  _trunkStepBack = 0;
  MianGuidanceWaite = false;
  gatherNum = 0;
  guidanceCfg = nullptr;
  GuidanceConfig* table = Table();
  const int32_t recorded = PlayerData::Instance()->Guidance.CurrentTrunkStep;
  if (table) {
    _currentStep = recorded > 0 ? recorded : table->MinID;
    if (!table->GetConfigElementByID(_currentStep)) _currentStep = table->MaxID;
  } else {
    eng::Log::Error("GuidanceManager: no tutorial table");
    _currentStep = recorded;
  }
  uiMian = ui_main;
}

void GuidanceManager::ShowCurrentGuidance() { ShowGuidance(); }

void GuidanceManager::ShowGuidance() {
  if (_currentStep <= kLastTrunkStep) MianGuidanceWaite = false;
  GuidanceConfig* table = Table();
  currentGuidanceData = table ? table->GetConfigElementByID(_currentStep) : nullptr;
  if (!currentGuidanceData) {
    eng::Log::Error("GuidanceManager: no tutorial step " + std::to_string(_currentStep));
    return;
  }
  switch (static_cast<EGdcUIType>(currentGuidanceData->TeachType)) {
    case EGdcUIType::BrunchOver: EndBranch(); break;
    case EGdcUIType::Narrator:
    case EGdcUIType::NameInput:
    case EGdcUIType::HeroAdd: SetCurrentPanel("UI_Drama"); break;
    case EGdcUIType::Option:
      // Consecutive option rows build one list of choices.
      SetCurrentPanel("UI_Drama");
      NextGuidance();
      break;
    case EGdcUIType::HighLight:
    case EGdcUIType::Tip:
    case EGdcUIType::TipWithHighLight:
    case EGdcUIType::MoveCamera:
    case EGdcUIType::TipWithHighLight2: SetCurrentPanel("UI_Guidance"); break;
    case EGdcUIType::WaiteFor:
      SetCurrentPanel("UI_Logic");
      MianGuidanceWaite = true;
      break;
    case EGdcUIType::WaiteForClickOption: MianGuidanceWaite = true; break;
    case EGdcUIType::Path:
    case EGdcUIType::OpenUI: SetCurrentPanel("UI_Logic"); break;
    case EGdcUIType::Caricature:
    case EGdcUIType::DropItem:
    default: break;  // 16 and above show nothing and wait for good
  }
}

void GuidanceManager::NextGuidance() {
  GuidanceConfig* table = Table();
  const GuidanceConfig::GuidanceObject* row = table ? table->GetConfigElementByID(_currentStep) : nullptr;
  if (!row) {
    eng::Log::Error("GuidanceManager: no tutorial step " + std::to_string(_currentStep));
    return;
  }
  if (_currentStep > 0 && row->NextStep == kGatherLessonPicked) NetSender::Instance()->OnGuideMainUpdate(kAfterGatherMainStep);
  if (row->NextStep <= 0) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(std::string("UI_Guidance"));
    return;
  }
  _currentStep = row->NextStep;
  const GuidanceConfig::GuidanceObject* next = table->GetConfigElementByID(_currentStep);
  if (next && next->Record != 0 && _currentStep <= kLastTrunkStep) {
    PlayerData::Instance()->Guidance.CurrentTrunkStep = _currentStep;
    NetSender::Instance()->OnGuideMainUpdate(static_cast<uint16_t>(_currentStep % 100000));
  }
  ContiuneGuidance();
}

bool GuidanceManager::checkBunchGuidance(uint8_t id) const {
  if (!GameDefine::Setting_UseGuidance) return false;
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  auto it = record.find(id);
  return it == record.end() || !it->second;
}

void GuidanceManager::BranchGuidance(uint8_t startIndex, uint8_t childBranch) {
  if (!GameDefine::Setting_UseGuidance) return;
  if (!checkBunchGuidance(startIndex)) {
    if (childBranch != 0) BranchGuidance(childBranch, 0);
    return;
  }
  if (startIndex == _tempBunrch) return;
  // A branch replacing another keeps the trunk step the first one saved.
  if (_tempBunrch == 0) _trunkStepBack = _currentStep;
  _tempBunrch = startIndex;
  _currentStep = kBranchBase + startIndex * 100;
  ShowGuidance();
  ChildBranch = childBranch;
}

void GuidanceManager::EndBranch() {
  _tempBunrch = 0;
  const int32_t key = (_currentStep - kBranchBase) / 100;
  PlayerData::Instance()->Guidance.BranchRecord[static_cast<uint8_t>(key)] = true;
  NetSender::Instance()->OnGuideSubUpdate(static_cast<uint16_t>(key));
  // The trunk carries on from what its step had set up; it is not shown again.
  _currentStep = _trunkStepBack;
  SetCurrentPanel("UI_Logic");
  if (ChildBranch != 0) {
    const uint8_t child = ChildBranch;
    BranchGuidance(child, 0);
    ChildBranch = 0;
  }
}

bool GuidanceManager::IsFunctionOpen(EModelOpen mode) const {
  if (!GameDefine::Setting_UseGuidance) return true;
  switch (mode) {
    case EModelOpen::Default: return PlayerData::Instance()->Guidance.CurrentTrunkStep > kDefaultOpensAfter;
    case EModelOpen::Unlimted: return true;
  }
  return false;
}

void GuidanceManager::WaitBackMain() {
  if (UIManager* ui = Globals::MUIManager.Get(); ui && ui->OnlyUIMain()) {
    NextGuidance();
    return;
  }
  if (sb_WaitBackMain) return;
  sb_WaitBackMain = EventManager::Subscribe(EventNames::Guidance::EnterMainUI, this, &GuidanceManager::BackOnMain);
}

void GuidanceManager::BackOnMain() {
  sb_WaitBackMain.Reset();
  NextGuidance();
}

void GuidanceManager::SetCurrentPanel(const char* name) {
  if (!lastPanelName.empty() && lastPanelName != name) {
    if (lastPanelName == "UI_Drama" || lastPanelName == "UI_Guidance") {
      if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(lastPanelName);
    }
  }
  lastPanelName = name;
}
