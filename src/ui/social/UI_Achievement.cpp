/*
 * Draws the achievement store as group cards, level rows and achievement rows, and sends a claim
 * when a finished row is clicked. UI_Achievement copies AchData into plain structs, and
 * SPUI_Achievement turns those into clones of hidden template objects. SetMain, SetGroupDetail and
 * ShowLevelItems build the rows; the Fresh methods update what is already there, finding cards and
 * achievement rows by the ids in their names. A claim changes nothing locally: store events call
 * FreshOneGroup and FreshMainUI, which read the store again. CurrentGoup and currentLv record what
 * the detail panel shows, so a refresh can tell what has changed.
 */
#include "ui/social/UI_Achievement.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "config/AchievementConfigConfig.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/AchivementData.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/map/MapHooks.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_Achievement);
MF_SCREEN(UI_Achievement);

namespace {
constexpr const char* kLockedText = "THE ACHIEVEMET IS LOCKED";
const eng::Color kHalf = eng::Color::FromBytes(255, 255, 255, 128);
const eng::Color kHalfRefreshed = eng::Color::FromBytes(255, 255, 255, 153);
const eng::Color kLevelAhead = eng::Color::FromBytes(0, 0, 0, 72);

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
std::string Fmt(int32_t id, std::initializer_list<std::string_view> args) { return FormatText(Word(id), args); }
std::string Num(int32_t v) { return std::to_string(v); }
// Up to seven significant digits, no trailing zeros.
std::string Short(float v) {
  char buf[32];
  // Seven digits hide the noise of widening to double: 0.1f becomes 0.10000000149 and prints as
  // "0.1".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
// Accepts only text that is a number from its first character to its last: "12" gives 12, while an
// empty string, "12a" or a value too large for int32_t gives false. The click handlers use this to
// ignore objects whose names hold no id.
bool ParseInt(const std::string& s, int32_t& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}
void Tint(Object* obj, eng::Color c) {
  if (auto* w = obj ? obj->GetComponent<UIWidget>() : nullptr) w->color = c;
}
Object* ChildNamed(Object* parent, const std::string& name) {
  if (!parent) return nullptr;
  // A child that is no longer alive can share its name with a replacement, so it is passed over.
  for (Object* c : parent->Children())
    if (c->Name() == name && c->Alive()) return c;
  return nullptr;
}
// Destroys the children of `parent` after position `keep` - 1, from the last down.
void TrimChildren(Object* parent, size_t keep) {
  while (parent && parent->ChildCount() > keep) eng::DestroyImmediate(parent->Child(parent->ChildCount() - 1));
}
// Puts a scroll view's window at `v` (0 top) on its vertical bar, or directly.
void ScrollTo(UIScrollView* sv, float v) {
  if (!sv) return;
  if (UIProgressBar* bar = sv->verticalScrollBar()) {
    bar->SetValue(v);
  } else {
    // The horizontal position is passed back unchanged, so only the vertical one moves.
    sv->SetDragAmount(sv->DragAmount().x, v);
  }
}
}  // namespace

// ---- View ----

void SPUI_Achievement::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  FR_All = Node("Anchor_Center/FR_All");
  FR_Detail = Node("Anchor_Center/FR_Detail");
  PFB_GroupItem = Node("FR/GD/Item", FR_All);
  PB_CG = Widget<UISprite>("Anchor_Center/FR_All/PB/SP_CG");
  PB_Thumb = Node("Anchor_Center/FR_All/PB/Thumb");
  PBItems = Node("Anchor_Center/FR_All/PB/PBItems");
  LB_Completion = Widget<UILabel>("Anchor_Center/FR_All/LB_Cpl");
  LB_Morale = Widget<UILabel>("Anchor_Center/FR_All/LB_Morale");
  LB_Crltucal = Widget<UILabel>("Anchor_Center/FR_All/LB_Critical");
  LB_D_Completion = FR_Detail ? Widget<UILabel>("LB_Cpl", FR_Detail) : nullptr;
  LB_D_Morale = FR_Detail ? Widget<UILabel>("LB_Morale", FR_Detail) : nullptr;
  PFB_LevelItem = Node("FR_Left/GD/Item", FR_Detail);
  PFB_Item = Node("FR/GD/Item", FR_Detail);
  BT_Back = Node("BT_Back", FR_Detail);
  Selected = Node("Anchor_Center/FR_Detail/SP_Select");
  EFT_Level = Node("Anchor_Center/FR_Detail/T_UI_chengjiu_tubiao");
  EFT_Item = Node("Anchor_Center/FR_Detail/T_UI_chengjiu_mianban");
  EFT_Num = Node("Anchor_Center/FR_Detail/UI_chengjiu_shuzi");
  EFT_CanGetNow = Node("Anchor_Center/FR_Detail/EFT_CanGet");
  EftNode = Node("Anchor_Center/FR_Detail/EftNode");
  // Templates and effects stay inactive and are only copied or switched on later; this is why each
  // clone is activated explicitly after it is made.
  for (Object* hidden : {PFB_GroupItem, PFB_LevelItem, PFB_Item, EFT_Level, EFT_Item, EFT_Num, EFT_CanGetNow})
    if (hidden) hidden->SetActive(false);
  OnClick(BT_Back, &SPUI_Achievement::ClickBack);
}

// With thresholds 0, 100 and 300 and a morale of 200, i stops at 2, within is (200 - 100) / 200 =
// 0.5 and fraction is 1/2 * (1 + 0.5) = 0.75. That gives a width of 384 and a thumb x of 385 - 257
// = 128.
SPUI_Achievement::BarPlace SPUI_Achievement::PlaceOnBar(const std::vector<PBItem>& t, int32_t morale) {
  BarPlace place;
  const size_t n = t.size();
  size_t i = 0;
  while (i < n && !(morale < t[i].morale)) ++i;
  if (n == 0) {
    place.fraction = 0;
  } else if (i == n) {
    place.fraction = 1;
  } else if (i == 0) {
    // Below the lowest threshold: the bar's start, not a segment before it.
    place.fraction = 0;
  } else {
    // The divisor cannot be zero, even with duplicate thresholds: the loop stopped where t[i -
    // 1].morale <= morale < t[i].morale. At least two thresholds exist here, so n - 1 below is at
    // least 1.
    const float within = static_cast<float>(morale - t[i - 1].morale) / static_cast<float>(t[i].morale - t[i - 1].morale);
    place.fraction = (1.0f / static_cast<float>(n - 1)) * (static_cast<float>(i - 1) + within);
  }
  // Fraction 0 gives width 2 and thumb -257, fraction 1 gives 512 and 257; the casts drop the
  // decimals.
  place.width = static_cast<int32_t>(place.fraction * 510.0f + 2.0f);
  place.thumbX = static_cast<int32_t>(place.fraction * 514.0f) - 257;
  return place;
}

// Sorts by three keys, least important first. Each pass is stable, so the last one decides and the
// earlier ones only break its ties: unclaimed rows come before claimed ones, open before locked
// within those, and finished before unfinished within those. Reordering the passes changes the
// result.
void SPUI_Achievement::SortItems(std::vector<Item>& headss) {
  auto pass = [&headss](auto rank) {
    std::stable_sort(headss.begin(), headss.end(), [&](const Item& a, const Item& b) { return rank(a) < rank(b); });
  };
  pass([](const Item& x) { return x.compeleteNum == x.allNum ? 0 : 1; });
  pass([](const Item& x) { return x.isOpen ? 0 : 1; });
  pass([](const Item& x) { return x.hasGet ? 1 : 0; });
}

// Keeps the thresholds for SetVal, which places the bar on them, so this has to run before SetVal.
// The ticks are fixed objects of the layout; none are created, and thresholds beyond the last tick
// get no label.
void SPUI_Achievement::InitProgreesBar(std::vector<PBItem> items) {
  pbItems = std::move(items);
  if (!PBItems) return;
  for (size_t k = 0; k < PBItems->ChildCount(); ++k) {
    Object* tick = PBItems->Child(k);
    // Ticks beyond the thresholds the table has stay empty.
    const bool has = k < pbItems.size();
    tick->SetActive(has);
    if (!has) continue;
    SetLabelText(Node("U", tick), Num(pbItems[k].morale));
    SetLabelText(Node("D", tick), Short(pbItems[k].critucal));
  }
}

// Called again after each claim event, so it only writes values and creates nothing.
void SPUI_Achievement::SetVal(int32_t morale, float critucal, int32_t n, int32_t d) {
  const BarPlace place = PlaceOnBar(pbItems, morale);
  if (PB_CG) PB_CG->SetWidth(place.width);
  if (PB_Thumb) PB_Thumb->transform().localPosition = {static_cast<float>(place.thumbX), -207, 0};
  if (LB_Completion) LB_Completion->SetText(Fmt(1001708, {Num(n), Num(d)}));
  if (LB_Crltucal) LB_Crltucal->SetText(Fmt(1001707, {Short(critucal)}));
  if (LB_Morale) LB_Morale->SetText(Fmt(1001706, {Num(morale)}));
}

// Appends clones without removing earlier cards, so a second call would double them; later changes
// go through FreshMain. The returned cards let the logic class bind their clicks.
std::vector<Object*> SPUI_Achievement::SetMain(const std::vector<GroupItem>& groups, int32_t newIndex) {
  std::vector<Object*> cards;
  if (!PFB_GroupItem) return cards;
  Object* parent = PFB_GroupItem->Parent();
  for (const GroupItem& g : groups) {
    Object* card = eng::Instantiate(PFB_GroupItem, parent);
    card->transform().localScale = PFB_GroupItem->transform().localScale;
    if (Object* mark = Node("New", card)) mark->SetActive(g.hasNew);
    Object* icon = Node("SP_Icon", card);
    if (g.level > 0) {
      SetSprite(icon, g.icon + Num(g.level));
    } else {
      // There is no icon for level 0, so a group with no completed level borrows the level 1 icon,
      // half transparent.
      SetSprite(icon, g.icon + "1");
      Tint(icon, kHalf);
    }
    SetLabelText(Node("LB_Name", card), g.name);
    if (Object* morale = Node("LB_Morale", card)) {
      morale->SetActive(!g.isLimit);
      if (!g.isLimit) SetLabelText(morale, Fmt(1001706, {Num(g.morale)}));
    }
    // The name is the card's only link to its group: ClickGroup parses it and FreshMain searches
    // by it.
    card->SetName(Num(g.id));
    card->SetActive(true);
    cards.push_back(card);
  }
  if (auto* grid = parent->GetComponent<UIGrid>()) grid->Reposition();
  if (newIndex > 1) StartRoutine(CenterLater(parent, newIndex));
  return cards;
}

// Waits a frame before centring on the item. The list is held weakly because it may be destroyed
// during that frame, in which case nothing happens.
eng::Routine SPUI_Achievement::CenterLater(eng::Weak<Object> list, int32_t index) {
  co_await eng::NextFrame{};
  Object* o = list.Get();
  if (auto* pager = o ? o->GetComponent<UICenterOnChild>() : nullptr) pager->CenterOn(index);
}

// Updates the cards SetMain made and creates none; a group without a card is skipped.
void SPUI_Achievement::FreshMain(const std::vector<GroupItem>& groups, int32_t) {
  Object* parent = PFB_GroupItem ? PFB_GroupItem->Parent() : nullptr;
  for (const GroupItem& g : groups) {
    Object* card = ChildNamed(parent, Num(g.id));
    if (!card) continue;
    if (Object* mark = Node("New", card)) mark->SetActive(g.hasNew);
    // A card hidden for its limit keeps its label hidden.
    SetLabelText(Node("LB_Morale", card), Fmt(1001706, {Num(g.morale)}));
    Object* icon = Node("SP_Icon", card);
    if (g.level > 0) {
      SetSprite(icon, g.icon + Num(g.level));
      // Needed because the card may have been dimmed while its group was still at level 0.
      Tint(icon, eng::Color::White());
    } else {
      SetSprite(icon, g.icon + "1");
      Tint(icon, kHalfRefreshed);
    }
  }
}

void SPUI_Achievement::ShowDetail(bool show) {
  if (FR_All) FR_All->SetActive(!show);
  if (FR_Detail) FR_Detail->SetActive(show);
}

// The layout is scroll view, grid, template, so the view is two parents above the template; null
// if any link is missing.
UIScrollView* SPUI_Achievement::LevelScroll() const {
  Object* grid = PFB_LevelItem ? PFB_LevelItem->Parent() : nullptr;
  Object* view = grid ? grid->Parent() : nullptr;
  return view ? view->GetComponent<UIScrollView>() : nullptr;
}

UIScrollView* SPUI_Achievement::ItemScroll() const {
  Object* grid = PFB_Item ? PFB_Item->Parent() : nullptr;
  Object* view = grid ? grid->Parent() : nullptr;
  return view ? view->GetComponent<UIScrollView>() : nullptr;
}

// Fills the detail panel for one group, reusing level rows left by the previous group. Child 0 of
// the grid is the hidden template, so level k sits at child k. CurrentGoup is stored first because
// ShowLevelItems, called at the end, reads its levels from there.
void SPUI_Achievement::SetGroupDetail(const GroupDetail& group) {
  ShowDetail(true);
  CurrentGoup = group;
  if (LB_D_Completion) LB_D_Completion->SetText(Fmt(1001708, {Num(group.cmpNum), Num(group.allNum)}));
  // Out of the rows, which may go below.
  if (Selected) Selected->SetParent(GetObject(), true);
  if (!PFB_LevelItem) return;
  Object* parent = PFB_LevelItem->Parent();
  const int32_t levels = static_cast<int32_t>(group.levels.size());
  int32_t newLevel = 0;
  for (int32_t k = 1; k <= levels; ++k) {
    // Reused rows already have their click handler; only a newly cloned row is bound, so a click
    // runs the handler once.
    Object* row = static_cast<size_t>(k) < parent->ChildCount() ? parent->Child(static_cast<size_t>(k)) : nullptr;
    if (!row) {
      row = eng::Instantiate(PFB_LevelItem, parent);
      row->transform().localScale = PFB_LevelItem->transform().localScale;
      row->SetActive(true);
      OnClick(row, &SPUI_Achievement::ClickLevelItem);
    }
    const auto found = group.levels.find(k);
    const LevelItem empty;
    // A level number absent from the map still gets a row, with an empty icon and no mark.
    const LevelItem& level = found == group.levels.end() ? empty : found->second;
    Object* sprite = Node("Sprite", row);
    SetSprite(sprite, level.icon);
    row->SetName(Num(k));
    Tint(sprite, k <= group.level ? eng::Color::White() : kHalf);
    if (Object* mark = Node("New", row)) mark->SetActive(level.hasNew);
    // Remembers the lowest level with news; later ones do not replace it.
    if (level.hasNew && newLevel == 0) newLevel = k;
  }
  const bool anyNew = newLevel != 0;
  if (!anyNew) newLevel = 1;
  if (newLevel > 1) StartRoutine(CenterLater(parent, newLevel));
  // The extra one is the template at child 0. A group of 3 levels shown after one of 5 keeps 4
  // children and loses the last two.
  TrimChildren(parent, static_cast<size_t>(levels) + 1);
  if (auto* grid = parent->GetComponent<UIGrid>()) grid->Reposition();
  ScrollTo(ItemScroll(), 0);
  SetLevelItemPos(group.level);
  // Without news the level after the last completed one is opened. When all are completed that
  // number has no row, and ShowLevelItems falls back to level 1.
  ShowLevelItems(anyNew ? newLevel : group.level + 1);
}

// Knows two resting places only: near the top while the completed level is 3 or less, and the very
// end from 4 on.
void SPUI_Achievement::SetLevelItemPos(int32_t level) {
  UIScrollView* sv = LevelScroll();
  if (!sv) return;
  sv->ResetPosition();
  ScrollTo(sv, level <= 3 ? 0.02904506f : 1.0f);
}

// Removes the rising morale numbers at once, before their own timers end, so they do not hang over
// another level or the overview.
void SPUI_Achievement::ClearEffects() {
  if (!EftNode) return;
  TrimChildren(EftNode, 0);
}

// Rebuilds the right-hand list for one level of CurrentGoup and moves the selection frame onto its
// row. Rows are reused by position, with the template again at child 0, and surplus rows are
// destroyed at the end.
void SPUI_Achievement::ShowLevelItems(int32_t level) {
  ClearEffects();
  if (!PFB_LevelItem || !PFB_Item) return;
  Object* levelRows = PFB_LevelItem->Parent();
  // With 5 levels the grid has 6 children, so 6 is out of range and becomes 1.
  if (level < 1 || static_cast<size_t>(level) >= levelRows->ChildCount()) level = 1;
  // Only the template is there: the group has no levels to show.
  if (levelRows->ChildCount() < 2) return;
  currentLv = level;
  Object* levelRow = levelRows->Child(static_cast<size_t>(level));
  if (Selected) {
    Selected->SetParent(levelRow, false);
    Selected->transform().localPosition = {0, 0, 0};
    // Position and scale are reset because the frame takes over a new parent's space.
    Selected->transform().localScale = {1, 1, 1};
  }
  const auto found = CurrentGoup.levels.find(level);
  if (found == CurrentGoup.levels.end()) return;
  const LevelItem& lv = found->second;
  if (LB_D_Morale) {
    LB_D_Morale->GetObject()->SetActive(lv.extraMorale >= 1);
    if (lv.extraMorale >= 1) {
      // The bonus is faint while its level is still ahead of the group's completed level, black
      // once reached.
      LB_D_Morale->color = CurrentGoup.level < level ? kLevelAhead : eng::Color::Black();
      LB_D_Morale->SetText(Fmt(1001704, {Num(lv.extraMorale)}));
    }
  }
  // A copy is sorted, so CurrentGoup keeps the store's order.
  std::vector<Item> items = lv.items;
  SortItems(items);
  Object* rows = PFB_Item->Parent();
  for (size_t i = 0; i < items.size(); ++i) {
    Object* row = i + 1 < rows->ChildCount() ? rows->Child(i + 1) : nullptr;
    if (row) {
      if (Object* sweep = OptionalNode(EFT_SAOGUANG, row)) sweep->SetActive(false);  // only after a claim
    } else {
      row = eng::Instantiate(PFB_Item, rows);
      row->transform().localScale = PFB_Item->transform().localScale;
      row->SetActive(true);
      OnClick(row, &SPUI_Achievement::ClickItem);
    }
    FillRow(row, items[i], false);
    // ClickItem passes the row on, and UI_Achievement reads the achievement's id from this name.
    row->SetName(Num(items[i].id));
  }
  TrimChildren(rows, items.size() + 1);
  if (UIScrollView* sv = ItemScroll()) {
    // A spring still moving the panel would pull it away from the top position set below.
    if (auto* spring = sv->GetObject()->GetComponent<SpringPanel>()) spring->SetEnabled(false);
  }
  if (auto* grid = rows->GetComponent<UIGrid>()) grid->Reposition();
  ScrollTo(ItemScroll(), 0);
}

// Writes one achievement into a row. With refresh false the row may have belonged to another
// achievement, so its old marker is dropped first; with refresh true the same achievement is
// updated and an existing marker is kept, so it is not doubled.
void SPUI_Achievement::FillRow(Object* row, const Item& item, bool refresh) {
  // A row reused for another achievement starts without the marker.
  Object* canGet = OptionalNode("EFT_CanGet", row);
  if (!refresh && canGet) {
    eng::DestroyImmediate(canGet);
    canGet = nullptr;
  }
  const bool finished = item.compeleteNum == item.allNum;
  // The marker stands only on a row that can be claimed now: open, finished and not yet claimed.
  const bool claimable = item.isOpen && finished && !item.hasGet;
  if (Object* check = Node("Check", row)) check->SetActive(item.hasGet);
  auto* sprite = row->GetComponent<UISprite>();
  if (claimable) {
    if (!refresh && sprite) sprite->SetSpriteName("cj-chengjiu2");
    if (!canGet && EFT_CanGetNow) {
      Object* mark = eng::Instantiate(EFT_CanGetNow, row);
      mark->SetName("EFT_CanGet");
      NormalizeTransform(mark);
      mark->SetActive(true);
    }
  } else {
    if (canGet) eng::DestroyImmediate(canGet);
    // The "cj-chengjiu1" background is for claimed rows; unfinished and locked ones share
    // "cj-chengjiu2" with claimable ones.
    if (sprite) sprite->SetSpriteName(item.isOpen && finished && item.hasGet ? "cj-chengjiu1" : "cj-chengjiu2");
  }
  auto* name = Widget<UILabel>("LB_Name", row);
  if (name) {
    name->alignment = item.isOpen ? TextAlignment::Left : TextAlignment::Center;
    name->SetText(item.isOpen ? item.Desc : refresh ? std::string(kLockedText) : Word(1001709));
  }
  const std::string moraleNum = item.isOpen ? Num(item.morale) : std::string("?");
  // An achievement worth no morale shows its name in this label instead. A locked one shows "?"
  // for its morale and for both progress numbers.
  SetLabelText(Node("LB_Morale", row), item.morale < 1 ? item.Name : Fmt(1001706, {moraleNum}));
  SetLabelText(Node("LB_Cpl", row), item.isOpen ? Fmt(1001708, {Num(item.compeleteNum), Num(item.allNum)})
                                                : Fmt(1001708, {"?", "?"}));
}

// Updates the open detail panel in place, without moving the selection or rebuilding rows; does
// nothing while the panel is hidden. The order matters: the new level is compared with CurrentGoup
// before CurrentGoup is replaced, and FreshLevelItems then reads the replaced copy.
void SPUI_Achievement::FreshGroupDetail(const GroupDetail& group) {
  if (!FR_Detail || !FR_Detail->ActiveSelf()) return;
  if (LB_D_Completion) LB_D_Completion->SetText(Fmt(1001708, {Num(group.cmpNum), Num(group.allNum)}));
  Object* parent = PFB_LevelItem ? PFB_LevelItem->Parent() : nullptr;
  for (int32_t k = 1; parent && static_cast<size_t>(k) < parent->ChildCount(); ++k) {
    Object* row = parent->Child(static_cast<size_t>(k));
    const auto found = group.levels.find(k);
    const bool hasNew = found != group.levels.end() && found->second.hasNew;
    Tint(Node("Sprite", row), k <= group.level ? eng::Color::White() : kHalf);
    if (Object* mark = Node("New", row)) mark->SetActive(hasNew);
  }
  if (group.level != CurrentGoup.level) {
    // A level was completed: show it with its effect.
    SetLevelItemPos(group.level);
    // The effect is placed at the row's position once, so the list is locked to keep the row from
    // scrolling away beneath it. LevelEffectDone unlocks it.
    if (UIScrollView* sv = LevelScroll()) sv->SetEnabled(false);
    if (Object* done = ChildNamed(parent, Num(group.level)); done && EFT_Level) {
      EFT_Level->transform().SetPosition(done->transform().Position());
      EFT_Level->SetActive(true);
    }
    // A second completed level within 2.2 seconds restarts the wait; otherwise the first routine
    // would hide the second effect early.
    StopRoutine(levelEffect_);
    levelEffect_ = StartRoutine(LevelEffectDone());
  }
  CurrentGoup = group;
  FreshLevelItems(currentLv);
}

eng::Routine SPUI_Achievement::LevelEffectDone() {
  co_await eng::WaitSeconds{2.2};
  if (UIScrollView* sv = LevelScroll()) sv->SetEnabled(true);
  if (EFT_Level) EFT_Level->SetActive(false);
}

// Finds rows by id and not by position, because ShowLevelItems sorted them while the items here
// are in store order. Rows are not sorted again, so a claimed row stays in place until the level
// is next shown.
void SPUI_Achievement::FreshLevelItems(int32_t level) {
  const auto found = CurrentGoup.levels.find(level);
  if (found == CurrentGoup.levels.end() || !PFB_Item) return;
  if (LB_D_Morale) LB_D_Morale->color = CurrentGoup.level < level ? kLevelAhead : eng::Color::Black();
  Object* rows = PFB_Item->Parent();
  for (const Item& item : found->second.items) {
    Object* row = ChildNamed(rows, Num(item.id));
    if (!row) continue;
    Object* check = Node("Check", row);
    // The check mark still shows the state before this refresh, so a hidden one on a claimed item
    // means the claim is new. FillRow turns the mark on, so it has to run after this test.
    if (check && !check->ActiveSelf() && item.hasGet) {
      // A fresh claim: the sweep over the row and the morale rising from it.
      if (EFT_Item) {
        Object* sweep = eng::Instantiate(EFT_Item, row);
        // ShowLevelItems looks the sweep up by this name to hide it if the row is reused within
        // its 3 seconds.
        sweep->SetName(EFT_SAOGUANG);
        NormalizeTransform(sweep);
        sweep->SetActive(true);
        eng::Destroy(sweep, 3.0);
      }
      if (EFT_Num && EftNode) {
        // Parented to EftNode and not to the row, so ClearEffects can remove it; the world
        // position is copied to make it start at the row.
        Object* number = eng::Instantiate(EFT_Num, EftNode);
        number->transform().SetPosition(row->transform().Position());
        number->transform().localScale = {1, 1, 1};
        number->SetActive(true);
        SetLabelText(Node("r/LB_Name (2)", number), Num(item.morale));
        eng::Destroy(number, 4.0);
      }
    }
    FillRow(row, item, true);
  }
}

void SPUI_Achievement::ClickLevelItem(Object* go) {
  int32_t level = 0;
  if (!go || !ParseInt(go->Name(), level)) return;
  // A click on the level already shown is ignored, which keeps the list's scroll position.
  if (level != currentLv) ShowLevelItems(level);
}

void SPUI_Achievement::ClickItem(Object* go) {
  if (OnClickItem) OnClickItem(go);
}

// Only swaps the panels; the cards are refreshed by UI_Achievement::OnClickBack, which is bound to
// the same button.
void SPUI_Achievement::ClickBack(Object*) {
  ClearEffects();
  ShowDetail(false);
}

// ---- Logic ----

void UI_Achievement::InitializeUI() {
  spui = View<SPUI_Achievement>();
  // The event handlers use spui without a check, so nothing may be subscribed when there is no
  // view.
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Achievement::ClickClose);
  OnClick(spui->BT_Back, &UI_Achievement::OnClickBack);
  // Set before SetUI and the subscriptions, which all read the store through it.
  AchData = &PlayerData::Instance()->Achievement;
  sbFresh = EventManager::Subscribe(EventNames::AchievenMent::Fresh, this, &UI_Achievement::FreshOneGroup);
  sbFreshMainUI = EventManager::Subscribe(EventNames::AchievenMent::NewMsg, this, &UI_Achievement::FreshMainUI);
  SetUI();
  spui->OnClickItem = eng::WeakBind(this, &UI_Achievement::OnClickItem);
  StartRoutine(OpenClose());
  // Not closable until the tutorial has had its look.
  if (auto* collider = spui->BT_Close ? spui->BT_Close->GetComponent<BoxCollider>() : nullptr)
    collider->SetEnabled(false);
}

// Waits 0.3 seconds, requests the guidance branch, then makes the close button clickable again.
// The button is enabled even when there is no map service, so the screen can still be closed.
eng::Routine UI_Achievement::OpenClose() {
  co_await eng::WaitSeconds{0.3};
  if (IMapServices* tutorial = IMapServices::Get()) tutorial->BranchGuidance(kGuidanceBranch, 0);
  if (auto* collider = spui && spui->BT_Close ? spui->BT_Close->GetComponent<BoxCollider>() : nullptr)
    collider->SetEnabled(true);
}

// Copies the groups into card data sorted by id. As a side effect it sets newGroupIndex to the
// 1-based position of the first group with news, or 1 when there is none.
std::vector<SPUI_Achievement::GroupItem> UI_Achievement::SetGroupListData() {
  newGroupIndex = 1;
  std::vector<SPUI_Achievement::GroupItem> list;
  int32_t position = 0;
  bool found = false;
  for (const auto& [type, g] : AchData->AchivementGroups) {
    ++position;
    list.push_back({g.Name, g.Type, g.GroupMorale, g.Level, g.Icon, g.hasNew, g.isLimit});
    if (g.hasNew && !found) {
      newGroupIndex = position;
      found = true;
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return list;
}

// Copies one group and all its levels into view structs, so the view holds no pointers into the
// store. An unknown id gives an empty detail with level 0 and no levels.
SPUI_Achievement::GroupDetail UI_Achievement::SetGroupData(uint8_t groupID) const {
  SPUI_Achievement::GroupDetail detail;
  auto it = AchData->AchivementGroups.find(groupID);
  if (it == AchData->AchivementGroups.end()) return detail;
  const AchivementGroup& g = it->second;
  detail.level = g.Level;
  detail.morale = g.GroupMorale;
  detail.allNum = g.AllCount;
  detail.cmpNum = g.CompeleteCount;
  for (const auto& [lv, levelGroup] : g.AchivementLevelGroups) {
    SPUI_Achievement::LevelItem item;
    item.hasNew = levelGroup.hasNew;
    item.level = levelGroup.Level;
    // Level icons are the group's icon name plus the level number, as on the cards.
    item.icon = g.Icon + std::to_string(levelGroup.Level);
    item.extraMorale = levelGroup.ExtraMorale;
    for (const auto& a : levelGroup.Achivements) {
      if (!a) continue;
      item.items.push_back({a->Desc, a->Name, a->Morale, a->ID, a->HasGet, a->isOpen, a->Numerator, a->Denominator});
    }
    detail.levels[lv] = std::move(item);
  }
  return detail;
}

void UI_Achievement::SetUI() {
  for (Object* card : spui->SetMain(SetGroupListData(), newGroupIndex)) OnClick(card, &UI_Achievement::ClickGroup);
  std::vector<SPUI_Achievement::PBItem> thresholds;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (const auto* cfg = tables ? tables->GetConfig<AchievementConfigConfig>() : nullptr) {
    for (const auto& [id, row] : cfg->_dictAchievementConfigObject) thresholds.push_back({row.Morale, row.Critical});
  }
  // PlaceOnBar and the ticks need ascending thresholds, whatever order the table yields.
  std::stable_sort(thresholds.begin(), thresholds.end(), [](const auto& a, const auto& b) { return a.morale < b.morale; });
  spui->InitProgreesBar(std::move(thresholds));
  spui->SetVal(AchData->Morale, AchData->AchivementCritical, AchData->CompelteNum,
               static_cast<int32_t>(AchData->AchivementInID.size()));
}

void UI_Achievement::ClickGroup(Object* go) {
  int32_t id = 0;
  // Group keys are uint8_t, so larger numbers are refused before the cast; 256 would otherwise
  // turn into group 0.
  if (!go || !ParseInt(go->Name(), id) || id < 0 || id > 255) return;
  currentGroup = static_cast<uint8_t>(id);
  spui->SetGroupDetail(SetGroupData(currentGroup));
}

// Decides from the store's record and not from what the row shows, so a row not yet refreshed
// cannot claim twice once the store has the claim. The view is left alone until the Fresh event
// arrives.
void UI_Achievement::OnClickItem(Object* go) {
  int32_t id = 0;
  if (!go || !ParseInt(go->Name(), id)) return;
  auto it = AchData->AchivementInID.find(id);
  if (it == AchData->AchivementInID.end() || !it->second) return;
  const Achivement& a = *it->second;
  if (a.HasGet || a.Numerator != a.Denominator) return;
  if (NetSender* net = NetSender::Instance()) net->OnAchievementGet(id);
}

// Refreshes the group being viewed and not the one the event names, then the totals and the bar,
// which any claim can change. If the detail panel is closed, FreshGroupDetail returns at once.
void UI_Achievement::FreshOneGroup(int32_t) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("GetTheAchievement");
  spui->FreshGroupDetail(SetGroupData(currentGroup));
  spui->SetVal(AchData->Morale, AchData->AchivementCritical, AchData->CompelteNum,
               static_cast<int32_t>(AchData->AchivementInID.size()));
}

void UI_Achievement::FreshMainUI() {
  spui->FreshMain(SetGroupListData(), newGroupIndex);
  // The detail panel hides the cards, but both are updated so that going back shows current data.
  if (spui->FR_Detail && spui->FR_Detail->ActiveSelf()) spui->FreshGroupDetail(SetGroupData(currentGroup));
}

void UI_Achievement::OnClickBack() { FreshMainUI(); }

void UI_Achievement::ClickClose() {
  // Unsubscribed first, so no store event reaches this screen while it is being closed.
  sbFresh.Reset();
  sbFreshMainUI.Reset();
  if (ResourceManager* resources = Globals::MResourceManager.Get()) resources->ClearPool();
  RetrunMain();
}
