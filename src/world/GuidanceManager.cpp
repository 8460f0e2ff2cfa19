/*
 * Walks the tutorial table one step at a time: ShowGuidance looks up the row of _currentStep and
 * picks a display or a wait by its type, and NextGuidance follows NextStep and comes back through
 * ContiuneGuidance. Trunk and branches share _currentStep; a branch parks the trunk's step in
 * _trunkStepBack and EndBranch puts it back. Some steps advance as soon as they are shown, so
 * these calls can nest. Initi has to run first, since it sets the starting step and the map
 * screen. Progress is written to PlayerData and reported through NetSender.
 */
#include "world/GuidanceManager.h"

#include <charconv>
#include <string>

#include "battle/units/CameraMove.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/NumberText.h"
#include "core/TextFormat.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

MF_COMPONENT(GuidanceManager);

namespace {

// Entering this trunk step also reports main step 1300 first, so that a
// login in the middle of the gathering lesson resumes after it.
constexpr int32_t kGatherLessonPicked = 101212;
constexpr uint16_t kAfterGatherMainStep = 1300;
constexpr int32_t kDefaultOpensAfter = 104100;

// The support-plane lessons start in battle and hold it still.
bool PausesTheBattle(uint8_t key) { return key == 11 || key == 12 || key == 13; }

}  // namespace

// Looks the table up on first use and keeps the pointer. A failed lookup leaves it null, so the
// next call tries again.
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
  // Dropping the kept pointer makes the Table() call below ask the table manager afresh.
  guidanceCfg = nullptr;
  GuidanceConfig* table = Table();
  const int32_t recorded = PlayerData::Instance()->Guidance.CurrentTrunkStep;
  if (table) {
    _currentStep = recorded > 0 ? recorded : table->MinID;
    if (!table->GetConfigElementByID(_currentStep)) _currentStep = table->MaxID;
  } else {
    eng::Log::Error("GuidanceManager: no tutorial table");
    // Without the table the recorded id cannot be checked, so it is kept as it stands.
    _currentStep = recorded;
  }
  uiMian = ui_main;
}

void GuidanceManager::ShowCurrentGuidance() { ShowGuidance(); }

std::string GuidanceManager::currentGuidanceText() const {
  if (!currentGuidanceData || currentGuidanceData->Text <= 0) return {};
  return Language::Instance.GetWord(currentGuidanceData->Text);
}

void GuidanceManager::ShowGuidance() {
  // Clears the flag on trunk steps; types 10 and 13 below set it again. A branch step leaves the
  // flag as the trunk had it.
  if (_currentStep <= kLastTrunkStep) MianGuidanceWaite = false;
  GuidanceConfig* table = Table();
  // Replaced on each show, because views that become ready later read their text and positions
  // from this row.
  currentGuidanceData = table ? table->GetConfigElementByID(_currentStep) : nullptr;
  if (!currentGuidanceData) {
    eng::Log::Error("GuidanceManager: no tutorial step " + std::to_string(_currentStep));
    return;
  }
  const GuidanceConfig::GuidanceObject& row = *currentGuidanceData;
  switch (static_cast<EGdcUIType>(row.TeachType)) {
    case EGdcUIType::BrunchOver: EndBranch(); break;
    case EGdcUIType::Caricature: PlayAniamtion(); break;
    case EGdcUIType::Narrator:
      SetCurrentPanel("UI_Drama");
      DramaText();
      break;
    case EGdcUIType::NameInput:
      SetCurrentPanel("UI_Drama");
      DramaInputName();
      break;
    case EGdcUIType::Option:
      // Adds its button, then advances, so consecutive rows build one list.
      SetCurrentPanel("UI_Drama");
      DramaOption();
      break;
    case EGdcUIType::HeroAdd:
      SetCurrentPanel("UI_Drama");
      DramaHero();
      break;
    case EGdcUIType::HighLight: ShowHighLight(); break;
    case EGdcUIType::Tip:
      SetCurrentPanel("UI_Guidance");
      GuidanceTip();
      break;
    case EGdcUIType::TipWithHighLight:
      SetCurrentPanel("UI_Guidance");
      GuidanceTipWithHighLight();
      break;
    case EGdcUIType::MoveCamera: {
      SetCurrentPanel("UI_Guidance");
      GuidanceMaskOnly();
      float x = 0;
      const std::string back = row.Back ? std::string(*row.Back) : std::string();
      // A Back that does not parse is logged, yet the move still starts: the end of that move is
      // what advances the step.
      if (!numtext::TryParseFloat(back, x))
        eng::Log::Error("GuidanceManager: step " + std::to_string(_currentStep) + " has no camera x: \"" + back + "\"");
      MoveCam(x);
      break;
    }
    case EGdcUIType::WaiteFor:
      SetCurrentPanel("UI_Logic");
      MianGuidanceWaite = true;
      WaiteGuidance();
      break;
    case EGdcUIType::Path:
      SetCurrentPanel("UI_Logic");
      ShowPath(row.Back ? std::string(*row.Back) : std::string());
      // The empty callback means the camera glide does not advance the walk; PathDone does, when
      // the drawn path ends.
      SetMapCamPos(row.CamPos ? std::string(*row.CamPos) : std::string(), nullptr);
      break;
    case EGdcUIType::OpenUI:
      SetCurrentPanel("UI_Logic");
      OpenUI();
      break;
    case EGdcUIType::WaiteForClickOption:
      // The options stay on screen until one is tapped.
      MianGuidanceWaite = true;
      WaiteGuidance();
      break;
    // The panel stays as it is until the items arrive; OnDrop switches it.
    case EGdcUIType::DropItem: WaitDrop(); break;
    case EGdcUIType::TipWithHighLight2:
      SetCurrentPanel("UI_Guidance");
      GuidanceTipWithHighLight2();
      break;
    default: break;  // 16 and above show nothing and wait for good
  }
}

// Drops the leading digit of a six-digit id: 101200 is sent as 1200, 201104 as 1104. The remainder
// has to stay within 65535 to fit the uint16_t.
void GuidanceManager::SendMain(int32_t step) {
  NetSender::Instance()->OnGuideMainUpdate(static_cast<uint16_t>(step % 100000));
}

void GuidanceManager::NextGuidance() {
  GuidanceConfig* table = Table();
  const GuidanceConfig::GuidanceObject* row = table ? table->GetConfigElementByID(_currentStep) : nullptr;
  if (!row) {
    eng::Log::Error("GuidanceManager: no tutorial step " + std::to_string(_currentStep));
    return;
  }
  // 1300 is the number SendMain would derive from step 101300. It goes out before the report of
  // the new step itself.
  if (_currentStep > 0 && row->NextStep == kGatherLessonPicked) NetSender::Instance()->OnGuideMainUpdate(kAfterGatherMainStep);
  // _currentStep is left alone here, so a further call ends in the same place.
  if (row->NextStep <= 0) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(std::string("UI_Guidance"));
    return;
  }
  _currentStep = row->NextStep;
  const GuidanceConfig::GuidanceObject* next = table->GetConfigElementByID(_currentStep);
  // Branch ids start at 200000 and are passed over here; a branch is recorded by its key in
  // EndBranch. The record is written before ContiuneGuidance, which may already run on to later
  // steps.
  if (next && next->Record != 0 && _currentStep <= kLastTrunkStep) {
    PlayerData::Instance()->Guidance.CurrentTrunkStep = _currentStep;
    SendMain(_currentStep);
  }
  ContiuneGuidance();
}

void GuidanceManager::GotoGuidance(int32_t id) {
  // Set before the row is looked up, so an unknown id becomes the current step and ShowGuidance
  // logs it.
  _currentStep = id;
  GuidanceConfig* table = Table();
  const GuidanceConfig::GuidanceObject* row = table ? table->GetConfigElementByID(id) : nullptr;
  if (row && row->Record != 0) SendMain(id);
  ContiuneGuidance();
}

void GuidanceManager::ClickOption(eng::Object* go) {
  if (!go) return;
  const std::string& name = go->Name();
  int32_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name has to be a number that fits: "101203" is accepted, while "101203b" or an
  // overflowing value is logged and the step stays.
  if (ec != std::errc{} || end != name.data() + name.size()) {
    eng::Log::Error("GuidanceManager: option \"" + name + "\" names no step");
    return;
  }
  GotoGuidance(id);
}

void GuidanceManager::ContiuneGuidance() {
  ShowGuidance();
  // Runs after the step is shown, so the map checks itself against the new step; skipped once the
  // map screen is gone.
  if (UI_Main* map = Map()) map->CheckFuntionState();
}

bool GuidanceManager::checkBunchGuidance(uint8_t id) const {
  if (!GameDefine::Setting_UseGuidance) return false;
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  auto it = record.find(id);
  // A key that is missing and a key stored as false both mean not done.
  return it == record.end() || !it->second;
}

void GuidanceManager::BranchGuidance(uint8_t startIndex, uint8_t childBranch) {
  if (!GameDefine::Setting_UseGuidance) return;
  if (!checkBunchGuidance(startIndex)) {
    // Passing 0 as the child keeps this fallback to one level.
    if (childBranch != 0) BranchGuidance(childBranch, 0);
    return;
  }
  if (startIndex == _tempBunrch) return;
  // A branch replacing another keeps the trunk step the first one saved.
  if (_tempBunrch == 0) _trunkStepBack = _currentStep;
  _tempBunrch = startIndex;
  // Each branch owns a block of a hundred ids: key 11 starts at 200000 + 1100 = 201100.
  _currentStep = kBranchBase + startIndex * 100;
  ShowGuidance();
  if (PausesTheBattle(startIndex)) PauseBattle(true);
  ChildBranch = childBranch;
}

void GuidanceManager::BranchGuidance(uint8_t startIndex, eng::Vec2 camPos, float y) {
  // The row is shown here and not through ShowGuidance, because the tip and highlight positions
  // come from the arguments instead of the row.
  if (!checkBunchGuidance(startIndex) || startIndex == _tempBunrch) return;
  if (_tempBunrch == 0) _trunkStepBack = _currentStep;
  _tempBunrch = startIndex;
  _currentStep = kBranchBase + startIndex * 100;
  GuidanceConfig* table = Table();
  currentGuidanceData = table ? table->GetConfigElementByID(_currentStep) : nullptr;
  if (!currentGuidanceData) {
    eng::Log::Error("GuidanceManager: no tutorial step " + std::to_string(_currentStep));
    return;
  }
  if (UI_Main* map = Map()) map->SetCameraPos(camPos.x, camPos.y, 0, true);
  // The side follows the target: camPos.x of -1500 puts the highlight at x -420 and the tip at
  // -310, while -1000 or more uses 420 and 310.
  const bool left = camPos.x < -1000;
  const float highlightX = left ? -420.0f : 420.0f;
  const float tipX = left ? -310.0f : 310.0f;
  deadTeadHight = FloatToText(highlightX) + "," + FloatToText(y) + ",100,100";
  const std::string tipPos = FloatToText(tipX) + "," + FloatToText(y);
  SetCurrentPanel("UI_Guidance");
  GuidanceTipAt(deadTeadHight, tipPos);
}

void GuidanceManager::EndBranch() {
  _tempBunrch = 0;
  // Integer division takes the key back out of the step: (201104 - 200000) / 100 = 11.
  const int32_t key = (_currentStep - kBranchBase) / 100;
  PlayerData::Instance()->Guidance.BranchRecord[static_cast<uint8_t>(key)] = true;
  NetSender::Instance()->OnGuideSubUpdate(static_cast<uint16_t>(key));
  // The trunk carries on from what its step had set up; it is not shown again.
  _currentStep = _trunkStepBack;
  // Whatever branch held the battle still lets it go.
  if (CameraMove* cam = CameraMove::_instance.Get(); cam && !cam->canMove()) PauseBattle(false);
  SetCurrentPanel("UI_Logic");
  if (ChildBranch != 0) {
    const uint8_t child = ChildBranch;
    BranchGuidance(child, 0);
    // Needed when the child is already done: BranchGuidance then returns without touching
    // ChildBranch, and the old key would follow the next branch to end.
    ChildBranch = 0;
  }
}

bool GuidanceManager::IsFunctionOpen(EModelOpen mode) const {
  if (!GameDefine::Setting_UseGuidance) return true;
  switch (mode) {
    // Reads the saved trunk record and not _currentStep, so a running branch, with its ids above
    // 200000, opens nothing by itself.
    case EModelOpen::Default: return PlayerData::Instance()->Guidance.CurrentTrunkStep > kDefaultOpensAfter;
    case EModelOpen::Unlimted: return true;
  }
  return false;
}

// Repeating the same name keeps the view open, which lets consecutive rows fill one scene.
// "UI_Logic" is just remembered, so that switching to it closes whichever of the two views was up.
void GuidanceManager::SetCurrentPanel(const char* name) {
  if (!lastPanelName.empty() && lastPanelName != name) {
    if (lastPanelName == "UI_Drama" || lastPanelName == "UI_Guidance") {
      if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(lastPanelName);
    }
  }
  lastPanelName = name;
}
