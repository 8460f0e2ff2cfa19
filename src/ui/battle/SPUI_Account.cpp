/*
 * Fills the battle settlement screen: win or lose banner, score and record panel, the heroes'
 * experience bars and the list of goods. InitializeSPUI must run first, as it finds the nodes that
 * the other methods write to. SetHeros then builds the hero entries and queues their bars in
 * progressAnimationList, and SetItems builds the goods and starts the coroutine that plays that
 * queue, so heroes have to be set before items. The arrow buttons scroll either list by a panel
 * width through the shared move.
 */
#include "ui/battle/SPUI_Account.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Account);

namespace {

// Tolerates a null node, so a part absent from the template is passed over instead of crashing the
// screen.
void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void SetNumber(UILabel* label, int32_t value) {
  if (label) label->SetText(std::to_string(value));
}

}  // namespace

// Looks up parents before the widgets inside them: Score, Record and the two grids must be set
// before their labels and "Item" templates are searched. BT_Close and BT_GuessResult are found
// here but get no click handler in this method.
void SPUI_Account::InitializeSPUI() {
  // The left arrows' names end with a blank in the template.
  BT_Hero_Left = Node("Anchor_Center/FR_Account/FR_Hero/BT_Left ");
  BT_Hero_Right = Node("Anchor_Center/FR_Account/FR_Hero/BT_Right");
  BT_Item_Left = Node("Anchor_Center/FR_Account/FR_Item/BT_Left ");
  BT_Item_Right = Node("Anchor_Center/FR_Account/FR_Item/BT_Right");
  heroGrid = Widget<UIGrid>("Anchor_Center/FR_Account/FR_Hero/SV_Hero/TB_Hero");
  heroObj = Node("Anchor_Center/FR_Account/FR_Hero/SV_Hero");
  itemGrid = Widget<UIGrid>("Anchor_Center/FR_Account/FR_Item/SV_Item/GD_Item");
  itemObj = Node("Anchor_Center/FR_Account/FR_Item/SV_Item");
  EFT_RBUT = Node("Anchor_Center/FR_Account/BT_GuessResult/T_UI_anniu_jiesuan_dubo");
  BT_Close = Node("Anchor_Center/FR_Account/BT_OK");
  BT_GuessResult = Node("Anchor_Center/FR_Account/BT_GuessResult");

  FR_Win = Node("Anchor_Center/FR_Account/BG/FR_Win");
  FR_Lose = Node("Anchor_Center/FR_Account/BG/FR_Lose");
  Score = Node("Anchor_Center/Score");
  LB_Score = Widget<UILabel>("Label", Score);
  scoreTween = Widget<TweenPosition>(".", Score);
  centerTween = Widget<UITweener>("Anchor_Center");
  Record = Node("Anchor_Center/Record");
  BT_RecordOK = Node("BT_OK", Record);
  LB_RecordBefore = Widget<UILabel>("Target/H/Label", Record);
  LB_RecordNow = Widget<UILabel>("Target/Rec/Label", Record);
  LB_RecordRank = Widget<UILabel>("Target/Rank/Label", Record);
  // The "Item" child of each grid is the template that SetHeros and SetItems clone.
  heroItem = heroGrid ? Node("Item", heroGrid->GetObject()) : nullptr;
  itemItem = itemGrid ? Node("Item", itemGrid->GetObject()) : nullptr;
  heroScroll_ = Widget<UIScrollView>(".", heroObj);
  itemScroll_ = Widget<UIScrollView>(".", itemObj);

  OnClick(BT_Hero_Left, &SPUI_Account::HeroLeftMove);
  OnClick(BT_Hero_Right, &SPUI_Account::HeroRightMove);
  OnClick(BT_Item_Left, &SPUI_Account::ItemLeftMove);
  OnClick(BT_Item_Right, &SPUI_Account::ItemRightMove);
  OnClick(BT_RecordOK, &SPUI_Account::CloseRecord);
}

void SPUI_Account::ShowResult(bool win) {
  SetActive(FR_Win, win);
  SetActive(FR_Lose, !win);
}

// A record needs a win and a strictly higher score: 12 before and 15 now counts, 15 and 15 does
// not. A new record opens the record panel in place of the entry tweens.
void SPUI_Account::UIAnimation(int32_t lastRec, int32_t nowRec, bool win) {
  const bool newRecord = win && lastRec < nowRec;
  // The score panel waits hidden in the template for the battles that have a score.
  SetActive(Score, true);
  SetNumber(LB_Score, nowRec);
  if (centerTween) centerTween->SetEnabled(!newRecord);
  if (scoreTween) {
    scoreTween->SetEnabled(!newRecord);
    // With its tween switched off the score panel would stay where it is, so it is put at the
    // tween's end position by hand.
    if (newRecord) scoreTween->GetObject()->transform().localPosition = scoreTween->to;
  }
  SetActive(Record, newRecord);
  if (newRecord) {
    SetNumber(LB_RecordBefore, lastRec);
    SetNumber(LB_RecordNow, nowRec);
  }
}

void SPUI_Account::SetRecordRank(int32_t rank) { SetNumber(LB_RecordRank, rank); }

// The highlight on the bet-result button shows until the result has been opened.
void SPUI_Account::SetReultEffectAttr(bool resultOpened) { SetActive(EFT_RBUT, !resultOpened); }

void SPUI_Account::ShowArrows(Object* left, Object* right, bool show) {
  SetActive(left, show);
  SetActive(right, show);
}

// Counts every child of the grid's object, the "Item" template included, so callers subtract one
// to get the number of entries.
int32_t SPUI_Account::ChildCount(const UIGrid* grid) {
  return grid ? static_cast<int32_t>(grid->GetObject()->Children().size()) : 0;
}

void SPUI_Account::SetHeros(const std::vector<HeroDeiails>& heads) {
  // Cleared ahead of the template check, so bars of an earlier call are not replayed when this one
  // returns early.
  progressAnimationList.clear();
  if (!heroItem || !heroGrid) {
    ShowArrows(BT_Hero_Left, BT_Hero_Right, false);
    return;
  }
  // Removes the entries of an earlier call but keeps the template, which the loop below still
  // clones.
  DeleteBrothers(heroItem);
  for (const HeroDeiails& h : heads) {
    Object* entry = eng::Instantiate(heroItem, heroItem->Parent());
    if (!entry) continue;
    SetNumber(Widget<UILabel>("LB_Exp", entry), h.exp);
    SetNumber(Widget<UILabel>("LB_Level", entry), h.level);
    if (auto* icon = Widget<UISprite>("SP_Icon", entry)) {
      icon->SetSpriteName(h.icon);
      // A hero with no health left gets a red icon; the others are set to white explicitly,
      // whatever colour the template has.
      icon->color = h.hp <= 0 ? mRed : eng::Color::White();
    }
    // Experience is counted in whole bars, so a value above 1 means the hero passed at least one
    // level.
    SetActive(Node("SP_LevelUp", entry), h.expNow > 1);
    entry->SetActive(true);
    NormalizeTransform(entry);
    // A bar is queued unless its experience would run backwards; such a bar keeps the template's
    // value.
    auto* bar = Widget<UIProgressBar>("ProgressBar", entry);
    if (bar && h.expBefore <= h.expNow)
      progressAnimationList.push_back({.bar = bar, .before = h.expBefore, .now = h.expNow, .si = h.expBefore});
  }
  heroGrid->SetEnabled(true);
  heroGrid->Reposition();
  const int32_t n = ChildCount(heroGrid);
  // n - 1 leaves out the template: the arrows appear once there are more than headNum heroes.
  ShowArrows(BT_Hero_Left, BT_Hero_Right, headNum < n - 1);
  if (heroScroll_) heroScroll_->SetEnabled(headNum < n);
}

// Takes the goods by value, so sorting leaves the caller's list alone. The returned entries follow
// rank order and skip any that could not be created; match them by object name, which is the item
// id, and not by position in the input.
std::vector<Object*> SPUI_Account::SetItems(std::vector<ItemDeiails> goods) {
  std::vector<Object*> entries;
  if (!itemItem || !itemGrid) {
    ShowArrows(BT_Item_Left, BT_Item_Right, false);
    // The hero bars are started from here, so they must play even when the goods cannot be shown.
    StartExpAnimation();
    return entries;
  }
  // Stable, so goods of equal rank keep the order they came in.
  std::stable_sort(goods.begin(), goods.end(),
                   [](const ItemDeiails& a, const ItemDeiails& b) { return a.rank < b.rank; });
  DeleteBrothers(itemItem);
  for (const ItemDeiails& item : goods) {
    Object* entry = eng::Instantiate(itemItem, itemItem->Parent());
    if (!entry) continue;
    auto* amount = Widget<UILabel>("LB_Amount", entry);
    SetNumber(amount, item.num);
    if (auto* icon = Widget<UISprite>("SP_Icon", entry)) icon->SetSpriteName(item.icon);
    // Goods that were lost get the loss colour on the amount and the loss sprite.
    if (!item.isUp) {
      if (amount) amount->color = LossColor();
      if (auto* des = Widget<UISprite>("SP_Des", entry)) des->SetSpriteName(kLossSprite);
    }
    entry->SetName(std::to_string(item.id));
    entry->SetActive(true);
    NormalizeTransform(entry);
    entries.push_back(entry);
  }
  itemGrid->Reposition();
  const int32_t n = ChildCount(itemGrid);
  ShowArrows(BT_Item_Left, BT_Item_Right, itemNum < n - 1);
  StartExpAnimation();
  if (itemScroll_) itemScroll_->SetEnabled(itemNum < n);
  return entries;
}

// Stops a run still in progress first, so two coroutines never advance the same bars.
void SPUI_Account::StartExpAnimation() {
  StopRoutine(expRoutine_);
  expRoutine_ = StartRoutine(ExpAnimation());
}

// Advances all bars together at one full bar per second. From 0.5 to 2.25 takes 1.75 seconds: the
// bar fills, restarts twice and stops at 0.25. The loop ends in the first frame in which no bar
// moves, so the longest one decides the duration.
eng::Routine SPUI_Account::ExpAnimation() {
  for (progressAnimation& p : progressAnimationList) {
    p.si = p.before;
    if (UIProgressBar* bar = p.bar.Get()) bar->SetValue(p.before);
  }
  for (;;) {
    co_await eng::NextFrame{};
    const float dt = static_cast<float>(eng::Time::DeltaTime());
    bool advanced = false;
    // There is no wait inside this loop, so the list cannot be refilled halfway through; that can
    // happen between frames alone.
    for (progressAnimation& p : progressAnimationList) {
      if (!(p.now > p.si)) continue;
      advanced = true;
      // Held at the goal, so the bar ends on the hero's real progress.
      p.si = std::min(p.si + dt, p.now);
      // The whole part counts finished levels and is cut off for display. The bar is fetched anew
      // each frame and skipped if it is gone.
      if (UIProgressBar* bar = p.bar.Get()) bar->SetValue(p.si - std::floor(p.si));
    }
    if (!advanced) break;
  }
  progressAnimationList.clear();
}

void SPUI_Account::HeroLeftMove() { move(heroGrid, heroObj, false); }
void SPUI_Account::HeroRightMove() { move(heroGrid, heroObj, true); }
void SPUI_Account::ItemLeftMove() { move(itemGrid, itemObj, false); }
void SPUI_Account::ItemRightMove() { move(itemGrid, itemObj, true); }

// Moves the spring's target by one panel width and stops at the ends; 0 is the left end and
// scrolling right makes x negative. It starts from the target, not the current position, so quick
// clicks add up.
void SPUI_Account::move(UIGrid* grid, Object* panel, bool right) {
  auto* spring = panel ? panel->GetComponent<SpringPanel>() : nullptr;
  auto* clip = panel ? panel->GetComponent<UIPanel>() : nullptr;
  if (!spring || !clip || !grid) return;
  const float w = clip->Width();
  const float c = grid->cellWidth;
  const float n = static_cast<float>(ChildCount(grid));
  // Farthest target to the right, without the template. Nine children of width 100 in a panel of
  // 300 give -(800 - 300) = -500: from 0, clicks to the right lead to -300 and then -500, and
  // clicks back to -200 and then 0.
  const float last = -((n - 1) * c - w);
  eng::Vec3 t = spring->target;
  if (right)
    t = t.x - w < last ? eng::Vec3{last, 0, 0} : t - eng::Vec3{w, 0, 0};
  else
    t = t.x > -w ? eng::Vec3{0, 0, 0} : t + eng::Vec3{w, 0, 0};
  spring->target = t;
  // Enabled again on each click, so that the panel moves towards the new target.
  spring->SetEnabled(true);
}

void SPUI_Account::CloseRecord() { SetActive(Record, false); }
