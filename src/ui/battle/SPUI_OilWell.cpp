/*
 * Draws the column of dug layers and the progress of a running dig. InitializeSPUI builds a stock
 * of blank rows in itemsObj, and FreshItems fills them by position, adding rows when the data is
 * longer. BisicData should come before FreshItems, because it sets the maxAmount that the bar
 * widths are measured against. MineState stores the times in static members and starts DigShow,
 * which reads them at each step.
 */
#include "ui/battle/SPUI_OilWell.h"

#include <algorithm>
#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"

MF_COMPONENT(SPUI_OilWell);

using eng::Object;

namespace {
constexpr int32_t kTextFood = 1001001;
constexpr int32_t kTextOil = 1001002;
constexpr int32_t kTextDepth = 1001003;
// This and the next number are keys for the parameter lookup in DigShow, not the price values
// themselves.
constexpr int32_t kPriceExponent = 109;
constexpr int32_t kPriceFactor = 110;
constexpr double kStepSeconds = 0.5;

void ShowChild(Object* item, const char* name, bool show) {
  if (Object* c = item->Find(name)) c->SetActive(show);
}
}  // namespace

void SPUI_OilWell::InitializeSPUI() {
  SL_Time = Widget<eng::ui::UIProgressBar>("Anchor_Center/Runing/SL");
  LB_Time = Widget<eng::ui::UILabel>("Anchor_Center/Runing/LB_Time");
  LB_Num = Widget<eng::ui::UILabel>("Anchor_Center/Runing/TA_Oil/LB_Num");
  ItemPfb = Node("Anchor_Center/Item");
  ItemLast = Node("Anchor_Center/ItemTail");
  ItemHead = Node("Anchor_Center/SV/Grid/ItemHead");
  Grid = Node("Anchor_Center/SV/Grid");
  SV = Node("Anchor_Center/SV");
  BT_Mine = Node("Anchor_Center/Start/BT_Mine");
  BT_GiveUp = Node("Anchor_Center/Start/BT_GiveUp");
  BT_GiveUp2 = Node("Anchor_Center/Runing/BT_GiveUp");
  BT_Done = Node("Anchor_Center/Runing/BT_OK");
  BT_Close = Node("Anchor_Center/BT_Close");
  Start = Node("Anchor_Center/Start");
  Runing = Node("Anchor_Center/Runing");
  LB_Food = Widget<eng::ui::UILabel>("Anchor_Center/LB_Food");
  LB_Oil = Widget<eng::ui::UILabel>("Anchor_Center/LB_Oil");
  LB_Depth = Widget<eng::ui::UILabel>("Anchor_Center/LB_Depth");
  LB_TimeInfo = Widget<eng::ui::UILabel>("Anchor_Center/LB_Time");

  // The head row is entry 0 of itemsObj, so the first layer of the data lands on it. With
  // BackItemCount at 10, nine copies follow and make ten rows.
  if (ItemHead) itemsObj.push_back(ItemHead);
  if (ItemPfb && Grid)
    for (int i = 0; i < BackItemCount - 1; ++i) CreateItem();
  Reposition();
  // The column stays fixed until RemoveToEnd finds enough rows to scroll.
  if (auto* sv = SV ? SV->GetComponent<eng::ui::UIScrollView>() : nullptr) sv->SetEnabled(false);
  AddTail();
}

void SPUI_OilWell::BisicData(int32_t foodCost, int32_t oilGet, int32_t maxDp, int32_t /*allTime*/, int32_t /*food*/,
                             int32_t /*foodP*/, int32_t /*timeP*/, int32_t maxAm) {
  maxAmount = maxAm;
  const auto fill = [](eng::ui::UILabel* label, int32_t id, int32_t value) {
    if (label) label->SetText(FormatText(Language::Instance.GetWord(id), {std::to_string(value)}));
  };
  fill(LB_Food, kTextFood, foodCost);
  fill(LB_Oil, kTextOil, oilGet);
  fill(LB_Depth, kTextDepth, maxDp);
  if (LB_TimeInfo) LB_TimeInfo->SetText("");
}

void SPUI_OilWell::MineState(float _passTime, int32_t _allTime) {
  // Both times are stored before the routine starts, since DigShow takes its start and end from
  // them.
  startPassTime = _passTime;
  allTime = _allTime;
  const bool running = _passTime != 0 || _allTime != 0;
  // One display routine at a time: a refresh during a dig replaces it.
  StopRoutine(digRoutine_);
  // No routine starts while the screen is inactive; the faces below are still switched.
  if (running && GetObject()->ActiveInHierarchy()) digRoutine_ = StartRoutine(DigShow());
  if (Start) Start->SetActive(!running);
  if (Runing) Runing->SetActive(running);
}

bool SPUI_OilWell::DigRoutineRunning() const { return IsRoutineRunning(digRoutine_); }

// Derives the progress from the real-time clock instead of counting steps, so uneven waits do not
// add up. With 10 seconds already passed out of 60, five seconds after the start p is 15, the rest
// is 45 and the bar stands at 0.25.
eng::Routine SPUI_OilWell::DigShow() {
  // Counts through its constructor and destructor, so the number drops both when the loop ends and
  // when the coroutine is destroyed while waiting.
  struct Alive {
    int& n;
    explicit Alive(int& count) : n(++count) {}
    ~Alive() { --n; }
  } alive(liveDigRoutines_);
  const double t0 = eng::Time::RealtimeSinceStartup();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const float c1 = tables ? tables->GetFuncPara(kPriceExponent) : 0;
  const int32_t c2 = tables ? tables->GetFuncParaInt(kPriceFactor) : 0;
  double p = 0;
  // Tests the p of the step before, so one more step runs after the end is near: 59.8 of 60 is
  // followed by a step at about 60.3, which completes the display.
  while (p <= allTime) {
    p = startPassTime + (eng::Time::RealtimeSinceStartup() - t0);
    const auto rest = static_cast<int32_t>(allTime - p);
    // The last step passes the end: it shows no time left, not a negative one.
    if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(std::max(rest, 0), kTimeFormat));
    if (LB_Num) LB_Num->SetText(std::to_string(HelpUtil::CD2Oil(rest, c1, c2)));
    if (SL_Time && allTime != 0) SL_Time->SetValue(static_cast<float>(p / allTime));
    co_await eng::WaitSeconds{kStepSeconds};
  }
}

// The tail leaves the grid while rows are added and returns afterwards, so it follows the new rows
// and is not counted when CreateItem picks a sprite.
void SPUI_OilWell::FreshItems(const OrderedMap<int32_t, OilItem>& dic) {
  DeleteTail();
  size_t i = 0;
  for (const auto& [depth, item] : dic) {
    // CreateItem appends to itemsObj, so the index keeps matching the layer when rows are added.
    Object* obj = i < itemsObj.size() ? itemsObj[i] : CreateItem();
    if (obj) SetItemInfo(obj, item);
    ++i;
  }
  AddTail();
  RemoveToEnd();
}

Object* SPUI_OilWell::CreateItem() {
  if (!ItemPfb || !Grid) return nullptr;
  Object* item = eng::Instantiate(ItemPfb, Grid);
  NormalizeLocalScale(item);
  // The count already includes the new row: as second child it gets "yj-turangA", as third
  // "yj-turangB".
  if (auto* sprite = item->GetComponent<eng::ui::UISprite>())
    sprite->SetSpriteName(Grid->ChildCount() % 2 == 1 ? "yj-turangB" : "yj-turangA");
  // A blank row shows only its ground; SetItemInfo turns the details on.
  for (const char* name : {"Oil", "Line", "L", "L2", "Amounts"}) ShowChild(item, name, false);
  item->SetActive(true);
  itemsObj.push_back(item);
  return item;
}

void SPUI_OilWell::SetItemInfo(Object* tran, const OilItem& data) {
  for (const char* name : {"Oil", "Line", "L", "L2"}) ShowChild(tran, name, true);
  ShowChild(tran, "Amounts", data.amounts > 0);
  if (Object* l2 = tran->Find("L2")) SetLabelText(l2, data.amounts > 0 ? std::to_string(data.amounts) : std::string());
  if (Object* l = tran->Find("L")) SetLabelText(l, std::to_string(data.depth) + "M");
  if (Object* bar = tran->Find("Amounts"))
    if (auto* w = bar->GetComponent<eng::ui::UIWidget>()) {
      // With a maximum of 5000, an amount of 1250 gives 0.25 * 128 = 32, and 8000 is capped at the
      // full 128. The 1 stands in for a maximum of 0 to avoid a division by zero.
      const float full = maxAmount > 0 ? static_cast<float>(maxAmount) : 1.0f;
      const float part = static_cast<float>(std::min(maxAmount, data.amounts));
      w->SetWidth(static_cast<int>(part / full * kBarWidth));
    }
}

void SPUI_OilWell::AddTail() {
  if (!ItemLast || !Grid) return;
  ItemLast->SetParent(Grid, false);
  NormalizeLocalScale(ItemLast);
  ItemLast->SetActive(true);
}

void SPUI_OilWell::DeleteTail() {
  if (!ItemLast) return;
  ItemLast->SetActive(false);
  // Parked outside the grid, so neither the layout nor the child count sees it.
  ItemLast->SetParent(GetObject()->Find("Anchor_Center"), false);
}

void SPUI_OilWell::Reposition() {
  if (auto* grid = Grid ? Grid->GetComponent<eng::ui::UIGrid>() : nullptr) grid->Reposition();
}

void SPUI_OilWell::RemoveToEnd() {
  Reposition();
  if (!Grid || !SV) return;
  // The count includes the tail. With BackItemCount at 10 the limit is 12, so ten rows and the
  // tail stay fixed, while twelve rows and the tail make 13 and scroll.
  if (Grid->ChildCount() > static_cast<size_t>(BackItemCount + 2))
    if (auto* sv = SV->GetComponent<eng::ui::UIScrollView>()) {
      sv->SetEnabled(true);
      sv->ResetPosition();
    }
}
