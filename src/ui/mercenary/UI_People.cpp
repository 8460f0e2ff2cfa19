/*
 * Shows the refuge's people, mercenaries, daily food cost and hunger mood, and opens the picker
 * that sends people away. RefreshUI is the one path for data: it reads PlayerData and the config
 * tables, passes the figures to the panel, hands the idle people and a mood band to the room,
 * stores the daily cost for DrivePeple and restarts the countdown. InitializeUI has to bind the
 * panel, the population table and the room before the first refresh. After that the event
 * subscription repeats the refresh until CloseClick drops it.
 */
#include "ui/mercenary/UI_People.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/PopulationConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "world/CivilianManager.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_People);
MF_SCREEN(UI_People);

namespace {
// This and the next constant are keys passed to the function parameter lookups, not amounts.
constexpr int32_t kParaFoodEach = 44;   // daily food of one person
constexpr int32_t kParaHungerPow = 46;  // the degree's exponent
constexpr int32_t kTextExpenses = 1000705;
// The rows whose Hunger are the two mood thresholds.
constexpr int32_t kRowThreshold1 = 2;
constexpr int32_t kRowThreshold2 = 3;
constexpr int32_t kDay = 86400;
// The marker rides a 270-wide bar centred on 0.
constexpr float kBarWidth = 270;
constexpr float kMarkerY = -8.4f;
}  // namespace

void SPUI_People::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Drive = Node("Anchor_Center/BT_ShowDrive");
  LB_People = Widget<UILabel>("Anchor_Center/People/Val");
  LB_Mercenary = Widget<UILabel>("Anchor_Center/Hero/Val");
  LB_Expenses = Widget<UILabel>("Anchor_Center/Cost/Val");
  SL_Hungry = Widget<UIProgressBar>("Anchor_Center/SL_Fall");
  Th1 = Node("Anchor_Center/SL_Fall/Th1");
  LB_Time = Widget<UILabel>("Anchor_Center/LB_Time");
}

void SPUI_People::SetBasicInfo(int32_t people, int32_t mercenaries, int32_t expenses, float degree, float vl1,
                               float vl2) {
  if (LB_People) LB_People->SetText(std::to_string(people));
  if (LB_Mercenary) LB_Mercenary->SetText(std::to_string(mercenaries));
  if (LB_Expenses)
    LB_Expenses->SetText(FormatText(Language::Instance.GetWord(kTextExpenses), {std::to_string(expenses)}));
  ButtonEnable(BT_Drive, people > 0);
  if (SL_Hungry) SL_Hungry->SetValue(degree);
  // Maps a degree of 0 to 1 onto the bar's local x: 0 gives -135, 0.5 gives 0 and 1 gives 135.
  if (Th1)
    for (const float v : {vl1, vl2})
      Th1->transform().localPosition = eng::Vec3{v * kBarWidth - kBarWidth / 2, kMarkerY, 0};
}

void UI_People::InitializeUI() {
  spui = View<SPUI_People>();
  // Loaded before RefreshUI, which takes the hunger maximum and both thresholds from it. Without
  // the table the maximum counts as 0, so every degree is 0 and the room is left alone.
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) population = tables->GetConfig<PopulationConfig>();
  if (!population) eng::Log::Error("UI_People: no PopulationConfig table");
  if (spui) {
    civManger = spui->Widget<CivilianManager>("Anchor_Center/room");
    OnClick(spui->BT_Close, &UI_People::CloseClick);
    OnClick(spui->BT_Drive, &UI_People::DrivePeple);
  }
  RefreshUI();
  subFreshHungryVal = EventManager::Subscribe(EventNames::People::FreshUI, this, &UI_People::RefreshUI);
  if (IMapServices* tutorial = IMapServices::Get()) tutorial->BranchGuidance(kTutorialBranch, 0);
}

float UI_People::Degree(float hunger, float max, float p) {
  // Written as a negated comparison so that a NaN hunger also ends at 0. The test on max keeps the
  // division below away from zero. With max 100, hunger 50 and p 2 the result is 0.5 squared,
  // 0.25.
  if (!(hunger < max) || max <= 0) return 0;
  return std::pow((max - hunger) / max, p);
}

// Sums peopleCount over the matching points. RefreshUI and DrivePeple both subtract it from the
// population, so the room and the picker's limit rest on the same idea of who is idle.
int32_t UI_People::GetBusyPeopleNum() {
  int32_t busy = 0;
  for (const auto& [id, point] : PlayerData::Instance()->ResourcePointDic)
    if (point.resPoinStatus == static_cast<int32_t>(EResPointStatus::Colorful)) busy += point.peopleCount;
  return busy;
}

void UI_People::RefreshUI() {
  PlayerData* pd = PlayerData::Instance();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const int32_t people = pd->BasicData.People();
  const int32_t mercenaries = static_cast<int32_t>(pd->MercenaryDic.size());
  const int32_t cost = tables ? tables->GetFuncParaInt(kParaFoodEach) : 0;
  const float p = tables ? tables->GetFuncPara(kParaHungerPow) : 1;
  const float max = population ? population->MaxHunger : 0;
  const float degree = Degree(pd->BasicData.HungryVal(), max, p);
  // A threshold row the table lacks is said once and leaves its mark at 0.
  auto threshold = [&](int32_t row) {
    const auto* r = population ? population->GetConfigElementByID(row) : nullptr;
    if (population && !r && !rowReported_)
      eng::Log::Error("UI_People: PopulationConfig has no row " + std::to_string(row));
    rowReported_ = rowReported_ || (population && !r);
    // Thresholds go through the same curve as the current hunger, with the same max and p, so that
    // MoodBand can compare them directly with the degree.
    return r ? Degree(r->Hunger, max, p) : 0.0f;
  };
  const float vl1 = threshold(kRowThreshold1);
  const float vl2 = threshold(kRowThreshold2);
  // Computed in 64 bits, then clamped, so a large cost or headcount stops at the int32 limits
  // instead of overflowing. A cost of 2 with 10 people and 3 mercenaries gives 26.
  const int64_t wide = int64_t{cost} * (int64_t{people} + mercenaries);
  const int32_t expenses = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
  if (spui) spui->SetBasicInfo(people, mercenaries, expenses, degree, vl1, vl2);
  CivilianShow(people - GetBusyPeopleNum(), degree, vl1, vl2);
  expensesEachDay = expenses;
  ShowTime();
}

// The first match wins, so the tests must run from high to low. With thresholds 0.6 and 0.3, a
// degree of 0.5 gives band 3. Hunger 0 reaches exactly 1, because 1 to any power is 1.
int32_t UI_People::MoodBand(float hungryDegree, float vl1, float vl2) {
  if (hungryDegree == 1) return 1;
  if (hungryDegree > vl1) return 2;
  if (hungryDegree > vl2) return 3;
  if (hungryDegree > 0) return 4;
  return 0;
}

void UI_People::CivilianShow(int32_t peopleCount, float hungryDegree, float vl1, float vl2) {
  const int32_t band = MoodBand(hungryDegree, vl1, vl2);
  if (band == 0 || !civManger) return;  // a missing room has said so at lookup
  civManger->FreshRoom(peopleCount, band);
}

// Only passes the order to the room. The figures on the panel stay as they are until the next
// RefreshUI.
void UI_People::BeDrive() {
  if (civManger) civManger->DrivePeople();
}

void UI_People::ShowTime() {
  TimeManager* clock = Globals::MTimeManager.Get();
  const int32_t passed =
      clock ? clock->PassTime(static_cast<uint64_t>(PlayerData::Instance()->BasicData.StartGameDate)) : 0;
  // The double modulo keeps the result in 0 to 86399 even for negative input, so rest runs from 1
  // to 86400. 90000 seconds passed leave 82800, and -10 leaves 10.
  const int32_t rest = kDay - ((passed % kDay) + kDay) % kDay;
  // Each refresh comes through here, so the old countdown has to stop first, or two routines would
  // write to the same label.
  StopRoutine(CountTime);
  CountTime = StartRoutine(SetTimeLB(rest));
}

// Writes once a second down to and including 0, then ends; the next ShowTime starts a new run. The
// modulo shows a full day of 86400 as 0.
eng::Routine UI_People::SetTimeLB(int32_t restTime) {
  UILabel* label = spui ? spui->LB_Time : nullptr;
  while (restTime >= 0) {
    if (label) label->SetText(HelpUtil::FormatTime(restTime % kDay));
    co_await eng::WaitSeconds{1};
    --restTime;
  }
}

void UI_People::DrivePeple() {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundWhistle");
  DataTableManager* tables = Globals::MDataTableManager.Get();
  // The drive button is enabled by the total population, so everyone may be at work when it is
  // pressed. The limit then is 0, and it never goes negative.
  const int32_t max = std::max(PlayerData::Instance()->BasicData.People() - GetBusyPeopleNum(), 0);
  const int32_t each = tables ? tables->GetFuncParaInt(kParaFoodEach) : 0;
  // Taken from the last RefreshUI, not recomputed, so the picker starts from the cost the panel
  // shows.
  const int32_t before = expensesEachDay;
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<UI_AmountSet>(
        [max, each, before](UI_AmountSet* picker) { picker->ShowDriveInfo(0, max, 1, each, before); });
}

void UI_People::CloseClick() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->ClearAllTweener();
  // Ends the redraws on the event before the screen is left.
  subFreshHungryVal.Reset();
  RetrunMain(nullptr);
}
