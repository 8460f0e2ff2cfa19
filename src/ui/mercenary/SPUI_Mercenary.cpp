#include "ui/mercenary/SPUI_Mercenary.h"

#include "config/Language.h"
#include "core/Registration.h"
#include "platform/color.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Mercenary);

namespace {
// Page titles.
constexpr int32_t kTitleMain = 1000100;
constexpr int32_t kTitleClue = 1000110;
constexpr int32_t kTitleRescue = 1000111;

void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
void Tint(Object* o, eng::Color c) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->color = c;
}
}  // namespace

void SPUI_Mercenary::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");
  FR_Left = Node("Anchor_Center/FR_Left/GD");
  BT_Main = Node("BT_Main", FR_Left);
  selectSP = Node("Select", BT_Main);
  FR_Other = Node("Anchor_Center/FR_Other");
  FR_Rescue = Node("FR_Rescue", FR_Other);
  FR_Clue = Node("FR_Clue", FR_Other);
  FR_Main = Node("FR_Main", FR_Other);
  LB_Sort = Widget<UILabel>("Anchor_Center/FR_Right/LB_Sort");
  BT_Sort_Left = Node("Anchor_Center/FR_Right/BT_Left");
  BT_Sort_Right = Node("Anchor_Center/FR_Right/BT_Right");
  GD_Hero = Widget<UIGrid>("Anchor_Center/FR_Right/SV_Hero/GD");
  HeroItem = Node("Anchor_Center/FR_Right/SV_Hero/HeroItem");
  // Every page frame starts hidden; the one chosen below is shown.
  for (Object* frame : {FR_Rescue, FR_Clue, FR_Main}) Show(frame, false);
  OnClick(BT_Sort_Left, &SPUI_Mercenary::ChangeSort);
  OnClick(BT_Sort_Right, &SPUI_Mercenary::ChangeSort);
  ClickButton(BT_Main);
  ShowSortLabel(sortType);
}

void SPUI_Mercenary::ShowPanel(Object* panel, int32_t titleId) {
  Show(currentPanel, false);
  title = Language::Instance.GetWord(titleId);
  currentPanel = panel;
  Show(currentPanel, true);
}

void SPUI_Mercenary::ClickButton(Object* sender) {
  if (!sender) return;
  Show(lastBt, false);
  lastBt = sender->Find("SP_Icon");
  Show(lastBt, true);
  if (sender == BT_Main) ShowPanel(FR_Main, kTitleMain);
  if (selectSP) {
    selectSP->SetParent(sender, false);
    selectSP->transform().localScale = {1, 1, 1};
    selectSP->transform().localPosition = {0, 0, 0};
    if (auto* tween = selectSP->GetComponent<UITweener>()) {
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  }
}

void SPUI_Mercenary::CluePanel() { ShowPanel(FR_Clue, kTitleClue); }

void SPUI_Mercenary::RescuePanel() { ShowPanel(FR_Rescue, kTitleRescue); }

void SPUI_Mercenary::SetTitle(const std::string& name) {
  if (LB_Title) LB_Title->SetText(name + "/" + title);
}

std::string SPUI_Mercenary::ClueCountText(int32_t clueCount) {
  if (clueCount >= 3) return "[DEA202]3/3[-]";
  return "[DEA202]" + std::to_string(clueCount) + "[-]/3";
}

void SPUI_Mercenary::ClearMercenaryPanel() {
  if (!GD_Hero) return;
  for (Object* child : GD_Hero->GetObject()->Children())
    if (child->Name() != "HeroItem") child->SetActive(false);
}

void SPUI_Mercenary::SetMercenaryHead(HeadMap& mercenaries) {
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
      Tint(hero, head.hp <= 0 ? eng::Color::FromBytes(255, 123, 123, 255) : eng::Color::White());
      if (!head.emoIcon.empty()) {
        Show(emotion, true);
        SetSprite(emotion, head.emoIcon);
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
    if (auto* pb = bar ? bar->GetComponent<UIProgressBar>() : nullptr; pb && head.archived) pb->SetValue(head.hp);
    SetState(item, head.status);
    SetLabelText(Node("LB_Count", item), head.archived ? std::string() : ClueCountText(head.clueCount));
    item->SetName(key);
    item->SetActive(true);
  }
  GD_Hero->Reposition();
  BubbleMercenaryHead();
}

eng::Routine SPUI_Mercenary::CountRestEMOTime(eng::Weak<Object> emotion, int32_t seconds) {
  if (seconds > 0) co_await eng::WaitSeconds{static_cast<double>(seconds)};
  if (Object* o = emotion.Get()) o->SetActive(false);
}

void SPUI_Mercenary::SetState(Object* obj, int32_t status) {
  Object* stu = obj ? Node("SP_Stu", obj) : nullptr;
  if (!stu) return;
  static const char* const kSprites[] = {"", "xunlian", "jiahao", "tansuo"};
  const bool shown = status >= 1 && status <= 3;
  stu->SetActive(shown);
  if (shown) SetSprite(stu, kSprites[status]);
}

const SPUI_Mercenary::MercenaryHead* SPUI_Mercenary::HeadOf(Object* child) const {
  return merDic && child ? merDic->Find(child->Name()) : nullptr;
}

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
    for (size_t end = to; end > from + 1; --end)
      for (size_t i = from; i + 1 < end; ++i) {
        const MercenaryHead* a = head(i);
        const MercenaryHead* b = head(i + 1);
        if (a && b && laterFirst(*a, *b)) grid->Child(i + 1)->SetSiblingIndex(i);
      }
  };
  auto byClues = [](const MercenaryHead& a, const MercenaryHead& b) { return b.clueCount > a.clueCount; };
  if (sortType == SortType::Get) {
    bubble(0, count, [](const MercenaryHead& a, const MercenaryHead& b) { return a.archived && !b.archived; });
    bubble(0, count - owned, byClues);
  } else {
    bubble(0, count, [](const MercenaryHead& a, const MercenaryHead& b) { return !a.archived && b.archived; });
    switch (sortType) {
      case SortType::FC:
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.fc > a.fc; });
        break;
      case SortType::HP:
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.maxHp > a.maxHp; });
        break;
      default:
        bubble(0, owned, [](const MercenaryHead& a, const MercenaryHead& b) { return b.weaponType < a.weaponType; });
        break;
    }
    bubble(owned, count, byClues);
  }
  GD_Hero->Reposition();
}

void SPUI_Mercenary::ChangeSort(Object* sender) {
  const int32_t now = static_cast<int32_t>(sortType);
  sortType = static_cast<SortType>(sender == BT_Sort_Left ? (now + 3) % 4 : (now + 1) % 4);
  ShowSortLabel(sortType);
  BubbleMercenaryHead();
}

void SPUI_Mercenary::ShowSortLabel(SortType type) {
  static const int32_t kTexts[] = {1000317, 1000319, 1000318, 1000320};
  if (LB_Sort) LB_Sort->SetText(Language::Instance.GetWord(kTexts[static_cast<int32_t>(type)]));
}

void SPUI_Mercenary::ClickHead(Object* sender) {
  Show(headSelect, false);
  headSelect = sender ? Node("SP_Choose", sender) : nullptr;
  Show(headSelect, true);
}
