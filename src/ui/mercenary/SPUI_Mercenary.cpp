/*
 * Runs the frame of the mercenary screen: the column of tabs, the page beside it and the sortable
 * list of heads. InitializeSPUI looks up the nodes, hides the page frames and opens the main tab;
 * from then on ClickButton and ShowPanel keep one current page and its title. SetMercenaryHead
 * draws a map of heads owned by the caller and keeps a pointer to it, so that map must stay alive
 * while the list is in use. Grid children are matched to their records by object name, and the
 * sorted order exists only as the order of those children, not in the map.
 */
#include "ui/mercenary/SPUI_Mercenary.h"

#include "config/Language.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Mercenary);

namespace {
// Page titles: the ten tabs' pages run from kTitleMain up, in tab order.
constexpr int32_t kTitleMain = 1000100;
// Follows the tabs' range directly: the tenth tab has title 1000109.
constexpr int32_t kTitleClue = 1000110;
constexpr int32_t kTitleRescue = 1000111;
constexpr float kSpringStrength = 8;

void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
void Tint(Object* o, eng::Color c) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->color = c;
}
void HideTips() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->HideTips();
}
}  // namespace

// Has to run before InitializeSPUI, which reads the path to find the tip. Without the field the
// path stays empty and the plain name "FR_Tip" is looked up.
void SPUI_Mercenary::Configure(const nlohmann::json& fields) {
  if (fields.contains("FR_Tip")) tipPath_ = fields.at("FR_Tip").get<std::string>();
}

void SPUI_Mercenary::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");
  FR_Left = Node("Anchor_Center/FR_Left/GD");
  BT_LeftBTS_Down = Node("Anchor_Center/BT_Down");
  BT_LeftBTS_Up = Node("Anchor_Center/BT_Up");
  FR_Other = Node("Anchor_Center/FR_Other");
  LB_Sort = Widget<UILabel>("Anchor_Center/FR_Right/LB_Sort");
  BT_Sort_Left = Node("Anchor_Center/FR_Right/BT_Left");
  BT_Sort_Right = Node("Anchor_Center/FR_Right/BT_Right");
  BG1 = Node("Anchor_Center/BG/BG1");
  GD_Hero = Widget<UIGrid>("Anchor_Center/FR_Right/SV_Hero/GD");
  HeroItem = Node("Anchor_Center/FR_Right/SV_Hero/HeroItem");
  // The scroll view sits on the parent of the button grid, hence the step up.
  SV_Left = Widget<UIScrollView>("..", FR_Left);

  // The tabs are searched for below FR_Left, so that node must have been found first; the pages
  // depend on FR_Other in the same way, and the main page's labels on FR_Main.
  BT_Main = Node("BT_Main", FR_Left);
  BT_FightLv = Node("BT_FightLv", FR_Left);
  BT_Physique = Node("BT_Physique", FR_Left);
  BT_Emotion = Node("BT_Emotion", FR_Left);
  BT_Weapon = Node("BT_Weapon", FR_Left);
  BT_WeaponTrain = Node("BT_WeaponTrain", FR_Left);
  BT_HeadShot = Node("BT_HeadShot", FR_Left);
  BT_Exploration = Node("BT_Exploration", FR_Left);
  BT_Summary = Node("BT_Summary", FR_Left);
  BT_Statistics = Node("BT_Statistics", FR_Left);
  // The marker starts out under the main tab; ClickButton later moves it from tab to tab.
  selectSP = Node("Select", BT_Main);

  FR_Rescue = Node("FR_Rescue", FR_Other);
  FR_Clue = Node("FR_Clue", FR_Other);
  FR_FightLv = Node("FR_FightLv", FR_Other);
  FR_Physique = Node("FR_Physique", FR_Other);
  FR_Emotion = Node("FR_Emotion", FR_Other);
  FR_HeadShot = Node("FR_HeadShot", FR_Other);
  FR_Weapon = Node("FR_Weapon", FR_Other);
  FR_WeaponTrain = Node("FR_WeaponTrain", FR_Other);
  FR_Exploration = Node("FR_Exploration", FR_Other);
  FR_Summary = Node("FR_Summary", FR_Other);
  FR_Statistics = Node("FR_Statistics", FR_Other);
  FR_Main = Node("FR_Main", FR_Other);

  CollectionsRoot = Node("Colletcion", FR_Main);
  LB_Money = Widget<UILabel>("LB_PrivateMoney", FR_Main);
  LB_Lv = Widget<UILabel>("LB_Lv", FR_Main);
  LB_EXP = Widget<UILabel>("PB_Exp/Label", FR_Main);
  LB_FC = Widget<UILabel>("LB_FC", FR_Main);
  LB_HP = Widget<UILabel>("PB_Hp/Label", FR_Main);
  LB_DMG = Widget<UILabel>("GD/DMG/LB_Val", FR_Main);
  LB_SP = Widget<UILabel>("GD/SP/LB_Val", FR_Main);
  LB_Hit = Widget<UILabel>("GD/Hit/LB_Val", FR_Main);
  LB_Dodge = Widget<UILabel>("GD/Dodge/LB_Val", FR_Main);
  LB_Cirit = Widget<UILabel>("GD/Cirit/LB_Val", FR_Main);
  LB_HeadShot = Widget<UILabel>("GD/HeadShot/LB_Val", FR_Main);
  LB_DMG_N = Widget<UILabel>("GD/DMG/LB_Name", FR_Main);
  LB_SP_N = Widget<UILabel>("GD/SP/LB_Name", FR_Main);
  LB_Hit_N = Widget<UILabel>("GD/Hit/LB_Name", FR_Main);
  LB_Dodge_N = Widget<UILabel>("GD/Dodge/LB_Name", FR_Main);
  LB_Cirit_N = Widget<UILabel>("GD/Cirit/LB_Name", FR_Main);
  LB_HeadShot_N = Widget<UILabel>("GD/HeadShot/LB_Name", FR_Main);
  SP_Emo = Node("EMO", FR_Main);
  LB_SkillInf = Widget<UILabel>("LB_SkillInf", FR_Main);
  LB_Skill = Widget<UILabel>("LB_Skill", FR_Main);
  SP_SKillIcon = Node("SP_Icon", FR_Main);
  PB_MainExp = Widget<UIProgressBar>("PB_Exp", FR_Main);
  PB_MainHp = Widget<UIProgressBar>("PB_Hp", FR_Main);
  Message = Node("Message", FR_Main);
  ModelRoot = Node("Model", FR_Main);

  LB_FL_Lv = Widget<UILabel>("LB_Lv", FR_FightLv);
  LB_FL_Hit = Widget<UILabel>("LB_Hit", FR_FightLv);
  FL_NextData = Node("NextData", FR_FightLv);
  FL_Max = Node("Max", FR_FightLv);
  LB_FL_Exp = Widget<UILabel>("LB_Exp", FR_FightLv);
  SL_FL_Exp = Widget<UIProgressBar>("EXP_bar", FR_FightLv);
  LB_FL_NextHit = Widget<UILabel>("NextHit", FL_NextData);

  // The template links the tip; an unlinked one is said by the lookup.
  FR_Tip = Node(tipPath_.empty() ? std::string_view("FR_Tip") : std::string_view(tipPath_));
  LB_EmotionTipName = Widget<UILabel>("LB_Name", FR_Tip);
  LB_EmotionTipInfo = Widget<UILabel>("LB_Info", FR_Tip);
  LB_EMO_Name = Widget<UILabel>("LB_Name", FR_Emotion);
  LB_EMO_Time = Widget<UILabel>("LB_Time", FR_Emotion);
  LB_EMO_Function = Widget<UILabel>("LB_Info", FR_Emotion);
  SP_EMO_Icon = Node("SP_Icon", FR_Emotion);
  EMO_Line = Node("Line", FR_Emotion);
  EMO_Des = Node("LB_Des", FR_Emotion);
  EmotionPfb = Node("Anchor_Center/FR_Other/FR_Emotion/Emotions/Pfb");

  LB_Sumarry_Name = Widget<UILabel>("LB_Name", FR_Summary);
  LB_Sumarry_Info = Widget<UILabel>("LB_Info", FR_Summary);
  Poly_Summarry = Widget<SPUI_Poly>("Poly", FR_Summary);
  GD_Statistics = Node("GD", FR_Statistics);
  LB_EX_Lv = Widget<UILabel>("LB_Lv", FR_Exploration);
  LB_EX_Val1 = Widget<UILabel>("Data/Val1", FR_Exploration);
  LB_EX_Val2 = Widget<UILabel>("Data/NotMax/Val2", FR_Exploration);
  EX_Max = Node("Data/Max", FR_Exploration);
  EX_NotMax = Node("Data/NotMax", FR_Exploration);
  InitUpgradePages();

  InitializeCluePages();

  // Every page frame starts hidden; the one chosen below is shown.
  for (Object* frame : {FR_Rescue, FR_Clue, FR_FightLv, FR_Physique, FR_Emotion, FR_HeadShot, FR_Weapon,
                        FR_WeaponTrain, FR_Exploration, FR_Summary, FR_Statistics, FR_Main})
    Show(frame, false);
  // Both arrows share one handler, which tells them apart by the sender.
  OnClick(BT_Sort_Left, &SPUI_Mercenary::ChangeSort);
  OnClick(BT_Sort_Right, &SPUI_Mercenary::ChangeSort);
  OnClick(BT_LeftBTS_Up, &SPUI_Mercenary::MoveLeftBts);
  OnClick(BT_LeftBTS_Down, &SPUI_Mercenary::MoveLeftBts);
  if (SV_Left) SV_Left->onDragFinished.Add(eng::WeakBind(this, &SPUI_Mercenary::DragLeftButtonFinshed));
  OnClick(Message, &SPUI_Mercenary::ClickModel);
  // Opens the first page as a tap would, which also sets the title and the marker. It must follow
  // the hiding loop, or the page would be hidden again.
  ClickButton(BT_Main);
  ShowSortLabel(sortType);
}

// ---- Frame ----

void SPUI_Mercenary::ShowPanel(Object* panel, int32_t titleId) {
  // Hidden before the new one is shown, so that choosing the current page again leaves it visible.
  Show(currentPanel, false);
  // Only stored here; the label changes when SetTitle is called, so that call belongs after the
  // page switch.
  title = Language::Instance.GetWord(titleId);
  currentPanel = panel;
  Show(currentPanel, true);
}

// A page without a tab gives null, which ClickButton ignores.
Object* SPUI_Mercenary::TabOf(EUIStatus page) const {
  switch (page) {
    case EUIStatus::Main: return BT_Main;
    case EUIStatus::FightLv: return BT_FightLv;
    case EUIStatus::Physique: return BT_Physique;
    case EUIStatus::Emotion: return BT_Emotion;
    case EUIStatus::Weapon: return BT_Weapon;
    case EUIStatus::WeaponTrain: return BT_WeaponTrain;
    case EUIStatus::HeadShot: return BT_HeadShot;
    case EUIStatus::Exploration: return BT_Exploration;
    case EUIStatus::Summary: return BT_Summary;
    case EUIStatus::Statistics: return BT_Statistics;
    default: return nullptr;
  }
}

void SPUI_Mercenary::ClickButton(Object* sender) {
  if (!sender) return;
  HideTips();
  // Switches the effect off at each tab change, so that it is not still showing when the weapon
  // page opens again.
  if (Object* effect = FR_Weapon ? FR_Weapon->Find("T_UI_wuqishengji") : nullptr) effect->SetActive(false);
  Show(lastBt, false);
  // Remembers the icon inside the tab, not the tab itself; that icon is what marks the tab as
  // chosen.
  lastBt = sender->Find("SP_Icon");
  Show(lastBt, true);
  const std::pair<Object*, Object*> pages[] = {
      {BT_Main, FR_Main},         {BT_FightLv, FR_FightLv},   {BT_Physique, FR_Physique},
      {BT_Emotion, FR_Emotion},   {BT_Weapon, FR_Weapon},     {BT_WeaponTrain, FR_WeaponTrain},
      {BT_HeadShot, FR_HeadShot}, {BT_Exploration, FR_Exploration}, {BT_Summary, FR_Summary},
      {BT_Statistics, FR_Statistics},
  };
  // The row number is added to the first title, so the table must keep the order of the title
  // texts: BT_Weapon is row 4 and gets 1000104. A sender that is not in the table keeps the
  // current page, though the marker still moves to it.
  for (int32_t i = 0; i < 10; ++i)
    if (pages[i].first == sender) ShowPanel(pages[i].second, kTitleMain + i);
  if (selectSP) {
    selectSP->SetParent(sender, false);
    // Scale and position are set again so that the marker sits exactly on its new parent.
    selectSP->transform().localScale = {1, 1, 1};
    selectSP->transform().localPosition = {0, 0, 0};
    if (auto* tween = selectSP->GetComponent<UITweener>()) {
      // Rewound first, because a tween that has already finished would not play again.
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  }
}

void SPUI_Mercenary::CluePanel() { ShowPanel(FR_Clue, kTitleClue); }

void SPUI_Mercenary::RescuePanel() { ShowPanel(FR_Rescue, kTitleRescue); }

// Joins the name and the title stored by the last ShowPanel, as in "name/title".
void SPUI_Mercenary::SetTitle(const std::string& name) {
  if (LB_Title) LB_Title->SetText(name + "/" + title);
}

// ---- Tab column ----

float SPUI_Mercenary::LeftColumnSnap(float y) {
  // The fraction is cut off before rounding, and a remainder of 45 or more goes up to the next
  // step. With a step above 45, y = 44.9 becomes 44 and snaps to 0, while y = 45 snaps to one full
  // step. The step must be at least 1, as it is used as a divisor.
  const int32_t y0 = static_cast<int32_t>(y);
  const int32_t step = static_cast<int32_t>(kLeftColumnStep);
  // Truncating division: the rounding holds for positions of 0 and above.
  const int32_t k = y0 / step + (y0 % step > 44 ? 1 : 0);
  return kLeftColumnStep * static_cast<float>(k);
}

void SPUI_Mercenary::SpringLeftColumn(float y) {
  if (SV_Left) SpringPanel::Begin(SV_Left->GetObject(), {kLeftColumnX, y, 0}, kSpringStrength);
}

void SPUI_Mercenary::MoveLeftBts(Object* go) {
  // Any sender other than the down button springs the column to the top.
  SpringLeftColumn(go == BT_LeftBTS_Down ? kLeftColumnBottom : 0.0f);
}

void SPUI_Mercenary::DragLeftButtonFinshed() {
  if (SV_Left) SpringLeftColumn(LeftColumnSnap(SV_Left->GetObject()->transform().localPosition.y));
}

// ---- Head list ----

std::string SPUI_Mercenary::ClueCountText(int32_t clueCount) {
  // Counts above 3 are shown as 3/3 with the whole text coloured; below that just the count is, so
  // 2 gives "[DEA202]2[-]/3".
  if (clueCount >= 3) return "[DEA202]3/3[-]";
  return "[DEA202]" + std::to_string(clueCount) + "[-]/3";
}

// Hides the heads instead of destroying them, so SetMercenaryHead can find them by name and use
// them again.
void SPUI_Mercenary::ClearMercenaryPanel() {
  if (!GD_Hero) return;
  for (Object* child : GD_Hero->GetObject()->Children())
    if (child->Name() != "HeroItem") child->SetActive(false);
}

void SPUI_Mercenary::SetMercenaryHead(HeadMap& mercenaries) {
  // Keeps the address, not a copy: sorting and HeadOf read the caller's map later on.
  merDic = &mercenaries;
  if (!GD_Hero || !HeroItem) return;
  ClearMercenaryPanel();
  Object* grid = GD_Hero->GetObject();
  for (auto& [key, head] : mercenaries) {
    Object* item = grid->Find(key);
    if (!item) {
      item = eng::Instantiate(HeroItem, grid);
      NormalizeTransform(item);
      // Heads are made once and reused by name, so the handler is added once.
      OnClick(item, &SPUI_Mercenary::ClickHead);
    }
    head.obj = item;
    SetLabelText(Node("LB_Level", item), head.level);
    Object* hero = Node("SP_Hero", item);
    Object* level = Node("SP_Level", item);
    Object* emotion = Node("SP_Emotion", item);
    SetSprite(hero, head.icon);
    if (head.archived) {
      Tint(level, eng::Color::White());
      // Reddish when no health is left, untinted otherwise.
      Tint(hero, head.hp <= 0 ? eng::Color::FromBytes(255, 123, 123, 255) : eng::Color::White());
      if (!head.emoIcon.empty()) {
        Show(emotion, true);
        SetSprite(emotion, head.emoIcon);
        // The earlier countdown for this mercenary is stopped first. Otherwise one started with 60
        // seconds would hide the icon after that time even if this redraw brought 300.
        if (auto running = RestEMOTimeDic.find(head.id); running != RestEMOTimeDic.end())
          StopRoutine(running->second);
        RestEMOTimeDic[head.id] = StartRoutine(CountRestEMOTime(emotion, head.emoRestTime));
      } else {
        Show(emotion, false);
      }
    } else {
      // A silhouette.
      Tint(level, eng::Color::Black());
      Tint(hero, eng::Color::Black());
      Show(emotion, false);
    }
    Object* bar = Node("PG_HP", item);
    Show(bar, head.archived);
    // `hp` goes to the bar as it is, without being divided by `maxHp`, so it has to be the filled
    // share already.
    if (auto* pb = bar ? bar->GetComponent<UIProgressBar>() : nullptr; pb && head.archived) pb->SetValue(head.hp);
    SetState(item, head.status);
    SetLabelText(Node("LB_Count", item), head.archived ? std::string() : ClueCountText(head.clueCount));
    // The name is the link between object and record: the next redraw finds the item by it, and so
    // does HeadOf during the sort below. It must therefore be set before BubbleMercenaryHead runs.
    item->SetName(key);
    item->SetActive(true);
  }
  GD_Hero->Reposition();
  BubbleMercenaryHead();
  // The list keeps its scroll place across redraws.
  if (Object* view = grid->Parent())
    if (auto* spring = view->GetComponent<SpringPanel>()) spring->SetEnabled(false);
}

// Takes the icon weakly, since the head may be destroyed during the wait. With 0 or fewer seconds
// the icon is hidden without waiting.
eng::Routine SPUI_Mercenary::CountRestEMOTime(eng::Weak<Object> emotion, int32_t seconds) {
  if (seconds > 0) co_await eng::WaitSeconds{static_cast<double>(seconds)};
  if (Object* o = emotion.Get()) o->SetActive(false);
}

void SPUI_Mercenary::SetState(Object* obj, int32_t status) {
  Object* stu = obj ? Node("SP_Stu", obj) : nullptr;
  if (!stu) return;
  // Indexed directly by status; the empty first entry just fills place 0. The range check keeps
  // other values, such as 0 or 4, away from the array and hides the mark.
  static const char* const kSprites[] = {"", "xunlian", "jiahao", "tansuo"};
  const bool shown = status >= 1 && status <= 3;
  stu->SetActive(shown);
  if (shown) SetSprite(stu, kSprites[status]);
}

// Gives null before a map is set, and for a child whose name is not a key of it, such as a hidden
// head left from an earlier list.
const SPUI_Mercenary::MercenaryHead* SPUI_Mercenary::HeadOf(Object* child) const {
  return merDic && child ? merDic->Find(child->Name()) : nullptr;
}

// Sorts the grid's children in place in two stages: first owned heads are parted from the others,
// then each part that has a key is sorted by it. The ranges of the second stage rest on the first,
// so the order of the calls matters.
void SPUI_Mercenary::BubbleMercenaryHead() {
  if (!GD_Hero || !merDic) return;
  Object* grid = GD_Hero->GetObject();
  const size_t count = grid->ChildCount();
  size_t owned = 0;
  for (Object* child : grid->Children())
    if (const MercenaryHead* h = HeadOf(child); h && h->archived) ++owned;
  auto head = [&](size_t i) -> const MercenaryHead* { return HeadOf(grid->Child(i)); };
  // One bubble sort over [from, to): neighbours swap only when the later one must come first.
  auto bubble = [&](size_t from, size_t to, auto laterFirst) {
    // Each pass settles the last place of the range. For `fc` values 10, 30, 20 the first pass
    // already gives 30, 20, 10. The bound is written as `from + 1` because subtracting from an
    // unsigned 0 would wrap on an empty range.
    for (size_t end = to; end > from + 1; --end)
      for (size_t i = from; i + 1 < end; ++i) {
        const MercenaryHead* a = head(i);
        const MercenaryHead* b = head(i + 1);
        // Pairs with a missing record are left alone, and the comparisons are strict, so equal
        // heads keep their order.
        if (a && b && laterFirst(*a, *b)) grid->Child(i + 1)->SetSiblingIndex(i);
      }
  };
  auto byClues = [](const MercenaryHead& a, const MercenaryHead& b) { return b.clueCount > a.clueCount; };
  if (sortType == SortType::Get) {
    bubble(0, count, [](const MercenaryHead& a, const MercenaryHead& b) { return a.archived && !b.archived; });
    // Heads not yet owned come first here: with 10 children and 4 owned, places 0 to 5 are sorted
    // by clues, most first. The owned ones behind them keep their order.
    bubble(0, count - owned, byClues);
  } else {
    // The other way round: owned heads lead. With 4 of 10 owned, places 0 to 3 are sorted by the
    // chosen key and places 4 to 9 by clues.
    bubble(0, count, [](const MercenaryHead& a, const MercenaryHead& b) { return !a.archived && b.archived; });
    switch (sortType) {
      case SortType::FC:
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.fc > a.fc; });
        break;
      case SortType::HP:
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.maxHp > a.maxHp; });
        break;
      default:
        // Ascending, unlike the other keys: the lower weapon type comes first.
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.weaponType < a.weaponType; });
        break;
    }
    bubble(owned, count, byClues);
  }
  GD_Hero->Reposition();
}

void SPUI_Mercenary::ChangeSort(Object* sender) {
  const int32_t now = static_cast<int32_t>(sortType);
  // Adding 3 is one step back without going negative: from 0 the left arrow leads to 3, and from 3
  // the right arrow leads to 0.
  sortType = static_cast<SortType>(sender == BT_Sort_Left ? (now + 3) % 4 : (now + 1) % 4);
  ShowSortLabel(sortType);
  BubbleMercenaryHead();
}

void SPUI_Mercenary::ShowSortLabel(SortType type) {
  // Indexed by the value of SortType, so a change in that enum must be made here too. The ids are
  // not in rising order and cannot be computed from the first one.
  static const int32_t kTexts[] = {1000317, 1000319, 1000318, 1000320};
  if (LB_Sort) LB_Sort->SetText(Language::Instance.GetWord(kTexts[static_cast<int32_t>(type)]));
}

// Moves the selection mark: the previous head's mark is hidden before the new one is shown, so
// tapping the same head twice leaves it marked. A null sender just clears the selection.
void SPUI_Mercenary::ClickHead(Object* sender) {
  Show(headSelect, false);
  headSelect = sender ? Node("SP_Choose", sender) : nullptr;
  Show(headSelect, true);
}
