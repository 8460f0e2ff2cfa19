/*
 * Runs a panel that moves between choosing mercenaries and a number of people, watching a
 * gathering, and showing what it brought. InitializeSPUI has to come first, since the other
 * methods work on the nodes it looks up. RefreshStart picks the view from gatherStop and rebuilds
 * its rows, RefreshCD updates the times and the bar from the total RefreshStart stored, and
 * UISearcheOver swaps in the results. Clicks on heads and presses on the arrows change choosedMer
 * and peopleCount, and the RefreshPeople callback reports both.
 */
#include "ui/map/SPUI_SecondaryRes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/Language.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_SecondaryRes);

namespace {

// Reads back the id that RefreshStart wrote into a head's name. A null object or a name that does
// not start with a number gives 0, which ClickHead takes as no mercenary.
int32_t IdOf(const Object* o) {
  int32_t id = 0;
  if (!o) return 0;
  const std::string& name = o->Name();
  if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc{}) return 0;
  return id;
}

// A null label is skipped, so lookups can be passed in unchecked.
void SetLabel(UILabel* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

// Re-lays a row and brings its items to depth 0, so none draws above another.
void Relay(Object* tpl) {
  Object* grid = tpl ? tpl->Parent() : nullptr;
  if (!grid) return;
  if (auto* g = grid->GetComponent<UIGrid>()) g->Reposition();
  for (Object* c : grid->Children()) c->transform().localPosition.z = 0;
}

double Now() { return eng::Time::RealtimeSinceStartup(); }

}  // namespace

void SPUI_SecondaryRes::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");
  // Start and Runing, then the nodes below them, are looked up before the calls that use them as
  // parents, so this order matters.
  Start = Node("Anchor_Center/Start");
  Runing = Node("Anchor_Center/Runing");
  RuningGathering = Node("Gathering", Runing);
  RuningGatherOk = Node("GatherOK", Runing);
  NormalGarther = Node("NormalGarther", RuningGathering);
  OutGarther = Node("OutGarther", RuningGathering);
  LB_GatherTime = Widget<UILabel>("Anchor_Center/Start/LB_GatherTime");
  LB_Info = Widget<UILabel>("Anchor_Center/Start/LB_Amount");
  LB_Info_T = Widget<UILabel>("Anchor_Center/Start/LB_Amount_T");
  LB_InfoText = Widget<UILabel>("Anchor_Center/Start/BG/LB_Info");
  BT_Gather = Node("BT_Gather", Start);
  PFB_Bechoosed = Node("Anchor_Center/Start/SV_Hero/GD/HeroItem");
  BT_Hero_Left = Node("BT_Left", Start);
  BT_Hero_Right = Node("BT_Right", Start);
  SV_Hero = Widget<UIScrollView>("SV_Hero", Start);
  PFB_Start_Gathering = Node("Anchor_Center/Start/GatherHero/Item");
  LB_PeopleCount = Widget<UILabel>("People/LB_People", Start);
  LB_RestPeopleCount = Widget<UILabel>("People/LB_Rest", Start);
  BT_Train_Left = Node("People/BT_Left", Start);
  BT_Train_Right = Node("People/BT_Right", Start);
  RestFallTime1 = Widget<UILabel>("LB_FallTime", Start);
  RestFallTime2 = Widget<UILabel>("LB_FallTime", RuningGathering);
  RestFallTime3 = Widget<UILabel>("LB_FallTime", RuningGatherOk);
  LB_RuningPeople = Widget<UILabel>("LB_People", Runing);
  PFB_GatheringMer = Node("Anchor_Center/Runing/GatherHero/Item");
  BT_Gather_Comlpete = Node("BT_OK", RuningGathering);
  LB_Gather_Comlpete = Widget<UILabel>("Label", BT_Gather_Comlpete);
  BT_Gather_Cancle = Node("BT_Cancle", NormalGarther);
  NormalGatherRestTime = Widget<UILabel>("LB_RestTime", NormalGarther);
  LB_NeedOil = Widget<UILabel>("TA_Oil/LB_Num", NormalGarther);
  SL_Gather = Widget<UIProgressBar>("SL_Gather", NormalGarther);
  LB_OKCostTime = Widget<UILabel>("LB_CostTIme", RuningGatherOk);
  PFB_FoundItem = Node("Anchor_Center/Runing/GatherOK/SV_Items/GD/Item");
  BT_Items_Left = Node("BT_Left", RuningGatherOk);
  BT_Items_Right = Node("BT_Right", RuningGatherOk);

  // Both arrows share one handler, which tells them apart by the sender. It needs press and
  // release rather than a click, because holding an arrow keeps changing the number.
  for (Object* arrow : {BT_Train_Left, BT_Train_Right})
    if (arrow) UIEventListener::Get(arrow)->onPress.Add(eng::WeakBind(this, &SPUI_SecondaryRes::PressTrainTime));
  OnClick(BT_Hero_Left, &SPUI_SecondaryRes::RemoveListLeft);
  OnClick(BT_Hero_Right, &SPUI_SecondaryRes::RemoveListRight);
  peopleCount = 0;
  SetPeopleRefresh(0);
}

void SPUI_SecondaryRes::RefreshStart(const std::vector<MerUIData>& merList, int32_t gatehrPeple, int32_t, int32_t,
                                     int32_t gatherPassTime, int32_t GatherAllTime, bool gatherStop, int32_t dropType,
                                     int32_t allResLv) {
  // The limits may have shrunk since the last choice.
  peopleCount = std::clamp(peopleCount, minPeople, std::max(minPeople, maxPeople));
  // This already raises RefreshPeople, still with the previous choice. When gathering is stopped,
  // a second call at the end of the branch reports the rebuilt one.
  SetPeopleLabel();
  SetLabel(LB_OKCostTime, HelpUtil::FormatTime(GatherAllTime, 1000466));
  // Kept for RefreshCD, which needs the total to work out how full the bar is.
  allSearchTime = GatherAllTime;
  merDic.clear();
  if (gatherStop) {
    SetActive(Start, true);
    SetActive(Runing, false);
    // Mercenaries still idle stay chosen; the others drop out.
    std::vector<int32_t> kept = ChosenIds();
    // The ids are copied before this point because choosedMer is about to be emptied. Both lists
    // hold plain pointers to row objects, so they are cleared together with the rows.
    DeleteBrothers(PFB_Bechoosed);
    DeleteBrothers(PFB_Start_Gathering);
    choosedMer.clear();
    merHeadList.clear();
    for (const MerUIData& mer : merList) {
      merDic[mer.id] = mer;
      if (!PFB_Bechoosed) continue;
      Object* head = eng::Instantiate(PFB_Bechoosed, PFB_Bechoosed->Parent());
      head->transform().localScale = {1, 1, 1};
      // The name carries the id: ClickHead and the loop that restores the choice read it back
      // through IdOf.
      head->SetName(std::to_string(mer.id));
      SetChildSprite(head, "SP_Hero", mer.icon);
      SetChildLabel(head, "LB_Level", std::to_string(mer.lv));
      if (auto* pg = Widget<UIProgressBar>("PG_HP", head))
        pg->SetValue(mer.maxHp > 0 ? static_cast<float>(mer.hp) / static_cast<float>(mer.maxHp) : 0.0f);
      SetActive(Node("SP_Stu", head), false);
      head->SetActive(true);
      merHeadList.push_back(head);
      OnClick(head, &SPUI_SecondaryRes::ClickHead);
    }
    Relay(PFB_Bechoosed);
    // Arrows and scrolling appear only when there are more heads than kMaxChosen; exactly that
    // many still counts as fitting.
    const bool scroll = merList.size() > static_cast<size_t>(kMaxChosen);
    SetActive(BT_Hero_Left, scroll);
    SetActive(BT_Hero_Right, scroll);
    if (SV_Hero) SV_Hero->SetEnabled(scroll);
    std::string info = Language::Instance.GetWord(1000470);
    // The text holds a backslash followed by an n as two characters; each such pair becomes one
    // real line break.
    for (size_t at = info.find("\\n"); at != std::string::npos; at = info.find("\\n", at + 1)) info.replace(at, 2, "\n");
    SetLabel(LB_InfoText, std::move(info));
    SetLabel(LB_Info, NumStr(dropType));
    SetLabel(LB_Info_T, GetRange(allResLv));
    // Goes through the old ids in their order, so the order of choice survives. An id without a
    // new head matches nothing and is dropped.
    for (int32_t id : kept)
      for (Object* head : merHeadList)
        if (IdOf(head) == id) Choose(head, id);
    RelayChosen();
    RaiseRefresh();
    return;
  }
  // Undoes the switch made by UISearcheOver, so a new gathering does not open on the old results.
  SetActive(RuningGathering, true);
  SetActive(RuningGatherOk, false);
  SetActive(Start, false);
  SetActive(Runing, true);
  // Reaching the total exactly already counts as out: 600 of 600 shows OutGarther, 599 shows
  // NormalGarther.
  ShowOut(gatherPassTime >= GatherAllTime);
  DeleteBrothers(PFB_GatheringMer);
  for (const MerUIData& mer : merList) {
    merDic[mer.id] = mer;
    if (PFB_GatheringMer) CloneRow(PFB_GatheringMer, mer, kRowScale);
  }
  if (PFB_GatheringMer)
    if (auto* g = PFB_GatheringMer->Parent()->GetComponent<UIGrid>()) g->Reposition();
  SetLabel(LB_RuningPeople, FormatText(Language::Instance.GetWord(1000460), {std::to_string(gatehrPeple)}));
}

void SPUI_SecondaryRes::ShowOut(bool out) {
  SetActive(NormalGarther, !out);
  SetActive(OutGarther, out);
  SetLabel(LB_Gather_Comlpete, Language::Instance.GetWord(out ? 1005602 : 1000012));
}

// Copies the template next to itself and fills the copy before activating it. The template must
// not be null; the callers check that.
Object* SPUI_SecondaryRes::CloneRow(Object* tpl, const MerUIData& mer, float scale) {
  Object* row = eng::Instantiate(tpl, tpl->Parent());
  row->transform().localScale = {scale, scale, scale};
  row->SetName(std::to_string(mer.id));
  SetChildSprite(row, "SP_Hero", mer.icon);
  SetChildLabel(row, "LB_Level", std::to_string(mer.lv));
  SetChildLabel(row, "LB_Name", mer.name);
  row->SetActive(true);
  return row;
}

void SPUI_SecondaryRes::SetChildLabel(Object* parent, std::string_view path, std::string text) {
  if (auto* l = Widget<UILabel>(path, parent)) l->SetText(std::move(text));
}

void SPUI_SecondaryRes::SetChildSprite(Object* parent, std::string_view path, const std::string& name) {
  if (auto* s = Widget<UISprite>(path, parent)) s->SetSpriteName(name);
}

void SPUI_SecondaryRes::SetTitle(const std::string& name) { SetLabel(LB_Title, name); }

// Shows the number chosen and what is left of the maximum, so 30 of 100 leaves 70, then reports
// the change. Code that alters peopleCount calls this to keep labels and listener in step.
void SPUI_SecondaryRes::SetPeopleLabel() {
  SetLabel(LB_PeopleCount, std::to_string(peopleCount));
  SetLabel(LB_RestPeopleCount,
           FormatText(Language::Instance.GetWord(1000459), {std::to_string(maxPeople - peopleCount)}));
  RaiseRefresh();
}

void SPUI_SecondaryRes::SetPeopleRefresh(int32_t needTime) {
  SetLabel(LB_GatherTime, HelpUtil::FormatTime(needTime, 1000452));
}

void SPUI_SecondaryRes::RefreshCD(int32_t restFallTime, int32_t restSearchTime, int32_t needOil) {
  const int32_t safe = std::max(restFallTime, 0);
  SetLabel(RestFallTime1, HelpUtil::FormatTime(safe, 1000151));
  const std::string safeText = HelpUtil::FormatTime(safe, 1000464);
  SetLabel(RestFallTime2, safeText);
  SetLabel(RestFallTime3, safeText);
  SetLabel(NormalGatherRestTime, HelpUtil::FormatTime(restSearchTime, 1000410));
  // No gathering (a total of 0) shows an empty bar rather than dividing by 0.
  if (SL_Gather)
    SL_Gather->SetValue(allSearchTime > 0 ? std::clamp(static_cast<float>(allSearchTime - restSearchTime) /
                                                           static_cast<float>(allSearchTime),
                                                       0.0f, 1.0f)
                                          : 0.0f);
  // Shown as a cost, so 30 reads -30. Widening first keeps the negation from overflowing at the
  // lowest 32-bit value.
  SetLabel(LB_NeedOil, std::to_string(-static_cast<int64_t>(needOil)));
  // This only ever switches to the out view; going back to the normal one takes a RefreshStart. A
  // rest of exactly 0 changes nothing here.
  if (restSearchTime < 0) ShowOut(true);
}

// Shows the found items by ascending rank and returns their objects in that order, or an empty
// list without a template. The result panel lies under Runing, which is not activated here, so
// RefreshStart must have opened it.
std::vector<Object*> SPUI_SecondaryRes::UISearcheOver(std::vector<UIItem> items, int32_t gatherTime) {
  SetLabel(LB_OKCostTime, HelpUtil::FormatTime(gatherTime, 1000466));
  SetActive(RuningGathering, false);
  SetActive(RuningGatherOk, true);
  // Stable, so items of equal rank keep the order they came in; the list is taken by value and the
  // caller's own stays unsorted.
  std::stable_sort(items.begin(), items.end(), [](const UIItem& a, const UIItem& b) { return a.rank < b.rank; });
  std::vector<Object*> shown;
  if (PFB_FoundItem) {
    DeleteBrothers(PFB_FoundItem);
    for (const UIItem& item : items) {
      Object* o = eng::Instantiate(PFB_FoundItem, PFB_FoundItem->Parent());
      o->transform().localScale = {1, 1, 1};
      o->SetName(std::to_string(item.id));
      SetChildLabel(o, "LB_Count", std::to_string(item.count));
      SetChildSprite(o, "SP_Icon", item.icon);
      o->SetActive(true);
      shown.push_back(o);
    }
    if (auto* g = PFB_FoundItem->Parent()->GetComponent<UIGrid>()) g->Reposition();
  }
  const bool arrows = items.size() > static_cast<size_t>(kMaxChosen);
  SetActive(BT_Items_Left, arrows);
  SetActive(BT_Items_Right, arrows);
  return shown;
}

bool SPUI_SecondaryRes::IsChosen(int32_t id) const {
  return std::any_of(choosedMer.begin(), choosedMer.end(), [id](const auto& c) { return c.first == id; });
}

std::vector<int32_t> SPUI_SecondaryRes::ChosenIds() const {
  std::vector<int32_t> ids;
  ids.reserve(choosedMer.size());
  for (const auto& [id, clone] : choosedMer) ids.push_back(id);
  return ids;
}

// Does nothing when kMaxChosen are already chosen, the id is chosen or unknown, or the row
// template is absent. These tests come before the mark is shown, so a refused head is not left
// marked without a row.
void SPUI_SecondaryRes::Choose(Object* head, int32_t id) {
  if (choosedMer.size() >= static_cast<size_t>(kMaxChosen) || IsChosen(id)) return;
  auto it = merDic.find(id);
  if (it == merDic.end() || !PFB_Start_Gathering) return;
  SetActive(Node("SP_Stu", head), true);
  choosedMer.emplace_back(id, CloneRow(PFB_Start_Gathering, it->second, kRowScale));
}

void SPUI_SecondaryRes::Unchoose(Object* head, int32_t id) {
  SetActive(Node("SP_Stu", head), false);
  auto it = std::find_if(choosedMer.begin(), choosedMer.end(), [id](const auto& c) { return c.first == id; });
  if (it == choosedMer.end()) return;
  // Destroyed at once rather than at the end of the frame, because RelayChosen lays out the
  // remaining children right afterwards.
  if (it->second) eng::DestroyImmediate(it->second);
  choosedMer.erase(it);
}

void SPUI_SecondaryRes::RelayChosen() { Relay(PFB_Start_Gathering); }

// Toggles a head. The row is laid out again and the listener told even if Choose refused because
// the limit was reached.
void SPUI_SecondaryRes::ClickHead(Object* sender) {
  const int32_t id = IdOf(sender);
  if (!sender || id == 0) return;
  if (IsChosen(id))
    Unchoose(sender, id);
  else
    Choose(sender, id);
  RelayChosen();
  RaiseRefresh();
}

// Clicks a head by its position in the list last given to RefreshStart with gathering stopped,
// with the same effect as a real click, so a second call on the same index takes the choice back.
void SPUI_SecondaryRes::GuidanceClick(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= merHeadList.size()) {
    eng::Log::Error(ScreenName() + ": no idle head at index " + std::to_string(index));
    return;
  }
  ClickHead(merHeadList[static_cast<size_t>(index)]);
}

// A press only notes the time and direction. The release moves the number by one if it came before
// kTapSeconds; after a longer hold FixedUpdate has already moved it, so nothing is added.
void SPUI_SecondaryRes::PressTrainTime(Object* sender, bool press) {
  const bool right = sender == BT_Train_Right;
  if (press) {
    clickTime = static_cast<float>(Now());
    rightBtPress = right;
    leftBtPress = !right;
    return;
  }
  const bool held = leftBtPress || rightBtPress;
  leftBtPress = rightBtPress = false;
  if (!held || Now() - clickTime >= kTapSeconds) return;
  if (right && peopleCount < maxPeople) {
    ++peopleCount;
    SetPeopleLabel();
  } else if (!right && peopleCount > minPeople) {
    --peopleCount;
    SetPeopleLabel();
  }
}

void SPUI_SecondaryRes::FixedUpdate() {
  if (!leftBtPress && !rightBtPress) return;
  const double held = Now() - clickTime;
  if (held < kTapSeconds) return;
  // The step grows with the time held: at 1.4 seconds each tick moves by 2, at 3.2 seconds by 4.
  // The clamp below stops a large step at the limit.
  const int32_t step = static_cast<int32_t>(std::ceil(held));
  const int32_t moved = rightBtPress ? peopleCount + step : peopleCount - step;
  peopleCount = std::clamp(moved, minPeople, std::max(minPeople, maxPeople));
  SetPeopleLabel();
}

void SPUI_SecondaryRes::RemoveListLeft() {
  if (SV_Hero) SpringPanel::Begin(SV_Hero->GetObject(), {-47, -110.9f, 0}, 8);
}

void SPUI_SecondaryRes::RemoveListRight() {
  if (!SV_Hero) return;
  Object* grid = Node("GD", SV_Hero->GetObject());
  const float n = grid ? static_cast<float>(grid->Children().size()) : 0.0f;
  // The count includes the template, which sits in the same grid. With 6 children x is 523 - 570 =
  // -47, the same as the left end; with 10 it is -427, further left by 95 for each extra child.
  SpringPanel::Begin(SV_Hero->GetObject(), {523 - 95 * n, -110.9f, 0}, 8);
}

void SPUI_SecondaryRes::RaiseRefresh() {
  // The callback may be unset. It gets the ids in the order they were chosen.
  if (RefreshPeople) RefreshPeople(peopleCount, ChosenIds());
}

// Splits the value into four decimal digits and puts the text for each on its own line: 1203 gives
// the texts for 1, 2, 0 and 3. Above 9999 the first part is no longer a single digit.
std::string SPUI_SecondaryRes::NumStr(int32_t ds) {
  const int32_t digits[] = {ds / 1000, (ds % 1000) / 100, (ds % 100) / 10, ds % 10};
  std::string out;
  for (int32_t d : digits) {
    if (!out.empty()) out += '\n';
    out += HelpUtil::GetAmounts(d);
  }
  return out;
}

std::string SPUI_SecondaryRes::GetRange(int32_t n) {
  // Levels outside 1 to 4 use the nearest end, so 0 gives word 1003515 and 7 gives 1003518.
  return Language::Instance.GetWord(1003514 + std::clamp(n, 1, 4));
}
