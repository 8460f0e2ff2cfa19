/*
 * Runs the military action screen from sign-up to reward. The logic class turns the player's
 * record into a state and a number of seconds left; the view switches its panels to match and
 * restarts the countdown. Three event subscriptions, made on opening and dropped on closing, drive
 * the rest: one confirms the sign-up, one sorts, ranks and redraws the group, and one hands out
 * the claimed reward. Standings have to arrive before a claim, because they set MyRank, which
 * selects the reward. The reward table is read into Info on opening, and the view builds its
 * reward panel from that on demand.
 */
#include "ui/social/UI_MilitaryAction.h"

#include <algorithm>
#include <cmath>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/MilitaryRewardConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/RandomHelper.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "net/messages/ProgressMessages.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Chat.h"
#include "ui/map/MapHooks.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_MilitaryAction);
MF_SCREEN(UI_MilitaryAction);

namespace {
// The sign-up's waiting animation shows at least this long (game time).
constexpr double kApplyShowSeconds = 3.0;
constexpr uint8_t kGuidanceBranch = 31;

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
void Tint(Object* obj, eng::Color c) {
  if (auto* w = obj ? obj->GetComponent<UIWidget>() : nullptr) w->color = c;
}
void SetOn(Object* o, bool on) {
  if (o) o->SetActive(on);
}
// Switches the widget's whole object rather than just its drawing. Like the overload above it
// accepts null, so callers need not check for a node that was not found.
void SetOn(UIWidget* w, bool on) {
  if (w) w->GetObject()->SetActive(on);
}
void Reposition(Object* gridObject) {
  if (auto* grid = gridObject ? gridObject->GetComponent<UIGrid>() : nullptr) grid->Reposition();
}
}  // namespace

// ---- View ----

void SPUI_MilitaryAction::InitializeSPUI() {
  // A panel is looked up before its contents, because their paths are relative to it.
  ApplyInfo = Node("Anchor_Center/FR_ApplyInfo");
  BT_Close1 = Node("BT_Close1", ApplyInfo);
  BT_Apply = Node("BT_Apply", ApplyInfo);
  LB_Content = Widget<UILabel>("LB_Content", ApplyInfo);
  LB_Time = Widget<UILabel>("LB_Time", ApplyInfo);
  Waite = Node("Waite", ApplyInfo);
  RankInfo = Node("Anchor_Center/FR_RankInfo");
  BT_Close2 = Node("BT_Close2", RankInfo);
  BT_Reward = Node("BT_GetReward", RankInfo);
  BT_CheckReward = Node("BT_CheckReward", RankInfo);
  BT_Msg = Node("BT_Msg", RankInfo);
  LB_RankDes = Widget<UILabel>("LB_Des", RankInfo);
  LB_RankTime = Widget<UILabel>("LB_Time", RankInfo);
  LB_SContent = Widget<UILabel>("LB_SContent", RankInfo);
  FR_Rank = Node("SV_Rank/GD", RankInfo);
  MGrid = FR_Rank ? FR_Rank->GetComponent<UIGrid>() : nullptr;
  RankItem = Node("RankItem", FR_Rank);
  Arrow = Node("A", RankInfo);
  GetRwdInfo = Node("GetRwdInfo", RankInfo);
  BT_Close = Node("BT_Close", GetRwdInfo);
  RewardInfo = Node("Anchor_Center/FR_Reward");
  BT_RewardClose = Node("BT_RewardClose", RewardInfo);
  FR_RwdRank = Node("SV_RewardRank/GD", RewardInfo);
  RewardItempfb = Node("RewardRankItem", FR_RwdRank);
  FR_RwdItem = Node("SV_RewardDes/GD", RewardInfo);
  RewardItemDescPfb = Node("RewardItem", FR_RwdItem);
  // These three are templates: they stay inactive in their grids, and the visible rows are clones
  // that get switched on after they are filled.
  for (Object* hidden : {RankItem, RewardItempfb, RewardItemDescPfb}) SetOn(hidden, false);
  // The view handles just the clicks that open or close its own panels; those that need the record
  // or the network are bound by the logic class.
  OnClick(BT_CheckReward, &SPUI_MilitaryAction::ClickCheckReward);
  OnClick(BT_RewardClose, &SPUI_MilitaryAction::ClickRewardClose);
  OnClick(BT_Close, &SPUI_MilitaryAction::ClickHideGot);
}

// A state touches only the nodes it names, so the rest keep what the previous state left. restime
// is in seconds and matters only to the four states that start a countdown. The state is stored
// because SetUIRankList reads it later.
void SPUI_MilitaryAction::SetUIState(int32_t state, int32_t restime) {
  UIState = state;
  switch (state) {
    case WaitApplyState:
    case CanApplyButNotApplyState:
      SetOn(ApplyInfo, true);
      SetOn(LB_Content, true);
      SetOn(LB_Time, true);
      SetOn(Waite, false);
      // Both states share the panel and differ in this text and in whether the apply button is
      // shown.
      if (LB_Content) LB_Content->SetText(Word(state == WaitApplyState ? 1002802 : 1002803));
      StartCountDown(restime, LB_Time);
      SetOn(BT_Apply, state == CanApplyButNotApplyState);
      break;
    // The waiting animation takes the place of text, time and button until OnApply moves the
    // screen on.
    case ShowApplyAnimiationState:
      SetOn(ApplyInfo, true);
      SetOn(LB_Content, false);
      SetOn(LB_Time, false);
      SetOn(BT_Apply, false);
      SetOn(Waite, true);
      break;
    case CanApplyAndApplyedState:
    case ActionStartState:
      // Closes the sign-up panel, where the waiting animation was running, before the standings
      // take over.
      if (state == CanApplyAndApplyedState) {
        SetOn(ApplyInfo, false);
        SetOn(Waite, false);
      }
      SetOn(RankInfo, true);
      SetOn(LB_SContent, true);
      SetOn(LB_RankTime, true);
      if (LB_RankDes) LB_RankDes->SetText(Word(state == CanApplyAndApplyedState ? 1002806 : 1002812));
      if (LB_SContent) LB_SContent->SetText(Word(state == CanApplyAndApplyedState ? 1002807 : 1002813));
      SetOn(BT_CheckReward, true);
      SetOn(BT_Reward, false);
      StartCountDown(restime, LB_RankTime);
      break;
    // The heading is not set here: its text depends on the player's rank, so SetUIRankList fills
    // it in when the standings are drawn.
    case RwdCanReceiveState:
      SetOn(RankInfo, true);
      SetOn(LB_SContent, false);
      SetOn(LB_RankTime, false);
      SetOn(BT_CheckReward, false);
      SetOn(BT_Reward, true);
      SetOn(Node("EFT", BT_Reward), true);
      SetOn(Node("EFT1", BT_Reward), true);
      break;
    // The reward button stays visible as a notice: its text is changed, it no longer takes clicks,
    // and its two effects go off.
    case RwdReceivedState:
      SetOn(RankInfo, true);
      SetOn(BT_CheckReward, false);
      SetOn(BT_Reward, true);
      SetText(1002822, Node("Label", BT_Reward));
      ButtonEnable(BT_Reward, false);
      SetOn(Node("EFT", BT_Reward), false);
      SetOn(Node("EFT1", BT_Reward), false);
      break;
    default: break;
  }
}

void SPUI_MilitaryAction::StartCountDown(int32_t restTime, UILabel* label) {
  // Both time labels share this one routine, so the old count must end before a new one starts;
  // otherwise two counts would go on writing.
  StopRoutine(routineCountDown);
  routineCountDown = StartRoutine(CountDown(restTime, eng::Weak<UILabel>(label)));
}

eng::Routine SPUI_MilitaryAction::CountDown(int32_t restTime, eng::Weak<UILabel> label) {
  // Real time: the count goes on while the game's time scale changes.
  const double t0 = eng::Time::RealtimeSinceStartup();
  int32_t shown = restTime;
  // Written at once, so the label does not show an older time until the first change. Negative
  // time is shown as zero.
  if (UILabel* l = label.Get()) l->SetText(HelpUtil::FormatTime(std::max(shown, 0)));
  while (shown > 0) {
    co_await eng::NextFrame{};
    const double left = restTime - (eng::Time::RealtimeSinceStartup() - t0);
    // Rounding up keeps a second on display until it has fully passed: from 10, after 0.3 s there
    // are 9.7 left and 10 stays, and after 1.1 s there are 8.9 left and 9 appears.
    const auto now = static_cast<int32_t>(std::ceil(left));
    // The text is formatted only when the whole second changes. After a long frame the count jumps
    // straight to the right value, and at zero or below it writes zero and the loop ends.
    if (now < shown) {
      shown = now;
      if (UILabel* l = label.Get()) l->SetText(HelpUtil::FormatTime(std::max(shown, 0)));
    }
  }
}

// Rebuilds the rows from scratch. ownIndex is the player's row, or -1 when the player is not in
// the list, which then highlights no row; rank and desc are kept for the heading.
void SPUI_MilitaryAction::SetUIRankList(const std::vector<RankingItem>& list, int32_t ownIndex, int32_t rank,
                                        bool canGetAward, const std::string& desc) {
  myCurRank = rank;
  des = desc;
  if (!RankItem) return;
  Object* grid = RankItem->Parent();
  // Takes the old rows out of sight right away, whenever their deletion takes effect.
  for (Object* c : grid->Children())
    if (c != RankItem) c->SetActive(false);
  DeleteBrothers(RankItem);
  static const eng::Color kRankColours[] = {eng::Color::FromBytes(236, 184, 0, 255),
                                            eng::Color::FromBytes(215, 214, 211, 255),
                                            eng::Color::FromBytes(211, 132, 94, 255)};
  int32_t active = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const RankingItem& row = list[i];
    Object* item = eng::Instantiate(RankItem, grid);
    NormalizeTransform(item);
    Object* name = Node("LabelName", item);
    SetLabelText(name, row.name);
    SetLabelText(Node("LabelShowNum", item), row.killNum);
    Object* rankNum = Node("LB_RankNum", item);
    SetLabelText(rankNum, row.rank);
    SetLabelText(Node("LB_ID", item), HelpUtil::PlayerCode(row.id));
    // The range check keeps the index within the three colours: rank 1 uses index 0, rank 3 index
    // 2. Tied players share a rank and so a colour.
    if (canGetAward && row.rank >= 1 && row.rank <= 3) Tint(rankNum, kRankColours[row.rank - 1]);
    if (auto* l = name ? name->GetComponent<UILabel>() : nullptr) {
      if (static_cast<int32_t>(i) == ownIndex) {
        l->color = eng::Color::FromBytes(94, 178, 237, 255);
        l->effectStyle = LabelEffect::Outline;
      } else {
        l->effectStyle = LabelEffect::None;
      }
    }
    item->SetName(std::to_string(row.id));
    item->SetActive(true);
    ++active;
  }
  // The arrow appears from the fifth row on; with four rows it stays hidden.
  SetOn(Arrow, active > 4);
  if (MGrid) MGrid->Reposition();
  // Relies on the state stored by SetUIState, so only the page with a reward waiting gets this
  // heading. The text for rank 1 is used as it stands; for rank 3, FormatText is given "3" to fill
  // in.
  if (UIState == RwdCanReceiveState && LB_RankDes)
    LB_RankDes->SetText(myCurRank == 1 ? des : FormatText(des, {std::to_string(myCurRank)}));
}

void SPUI_MilitaryAction::ShowDropItems(const std::vector<DropItem>& items) {
  if (!GetRwdInfo) return;
  GetRwdInfo->SetActive(true);
  UIManager* ui = Globals::MUIManager.Get();
  // The panel has three slots: with two items, slots 0 and 1 are filled and slot 2 is hidden.
  // Items past the third are not drawn.
  for (size_t i = 0; i < 3; ++i) {
    Object* slot = Node("IconBg/Icon_" + std::to_string(i), GetRwdInfo);
    if (!slot) continue;
    if (i >= items.size()) {
      slot->SetActive(false);
      continue;
    }
    slot->SetActive(true);
    SetSprite(slot, items[i].icon);
    SetLabelText(Node("LB_Num", slot), items[i].Num);
    slot->SetName(std::to_string(items[i].ID));
    if (ui) UIEventListener::Get(slot)->onPress.Add(eng::WeakBind(ui, &UIManager::PressGameObj));
  }
  // Laid out last, once it is settled which slots are active.
  Reposition(Node("IconBg", GetRwdInfo));
}

void SPUI_MilitaryAction::ClickHideGot() { SetOn(GetRwdInfo, false); }

void SPUI_MilitaryAction::ClickCheckReward() {
  // Must run before ShowRwdDes, which lists the items that this call collects in dropItemsDic.
  SetRewardList();
  ShowRwdDes();
  SetOn(RewardInfo, true);
}

void SPUI_MilitaryAction::SetRewardList() {
  if (!RewardItempfb) return;
  Object* parent = RewardItempfb->Parent();
  for (size_t i = 0; i < Info.size(); ++i) {
    Object* row = eng::Instantiate(RewardItempfb, parent);
    row->transform().localScale = {1, 1, 1};
    // The number comes from the position in Info, not from the table's id: index 0 is "NO.1". The
    // order in which InitializeUI filled Info is therefore the order of ranks shown.
    SetLabelText(Node("LB_Rank", row), "NO." + std::to_string(i + 1));
    SetOn(Node("RankBg", row), true);
    for (size_t k = 0; k < Info[i].size(); ++k) {
      const DropItem& item = Info[i][k];
      const std::string path = "Item/Icon_" + std::to_string(k);
      Object* icon = Node(path, row);
      SetOn(icon, true);
      SetSprite(icon, item.icon);
      SetLabelText(Node(path + "/LB_Num", row), item.Num);
      // Keyed by icon, and the first entry wins, so an item that several ranks receive is
      // described once. Different items with the same icon would also share one entry.
      if (!dropItemsDic.Contains(item.icon)) dropItemsDic.Set(item.icon, item);
    }
    row->SetName(std::to_string(i));
    row->SetActive(true);
  }
  Reposition(parent);
}

void SPUI_MilitaryAction::ShowRwdDes() {
  if (!RewardItemDescPfb) return;
  Object* parent = RewardItemDescPfb->Parent();
  static const eng::Color kSp[] = {eng::Color::FromBytes(156, 20, 21, 255), eng::Color::FromBytes(37, 48, 135, 255),
                                   eng::Color::FromBytes(150, 80, 35, 255)};
  static const eng::Color kName[] = {eng::Color::FromBytes(189, 180, 65, 255),
                                     eng::Color::FromBytes(150, 180, 187, 255),
                                     eng::Color::FromBytes(192, 173, 135, 255)};
  size_t k = 0;
  for (const auto& [icon, item] : dropItemsDic) {
    Object* row = eng::Instantiate(RewardItemDescPfb, parent);
    row->transform().localScale = {1, 1, 1};
    SetSprite(Node("Icon", row), item.icon);
    SetLabelText(Node("LB_Name", row), item.Name);
    std::string text;
    // Only these three ids have an explanation, made of two texts with a blank line between; other
    // items show an empty one.
    if (item.ID == 1305) text = Word(1002815) + "\n\n" + Word(1002816);
    if (item.ID == 1306) text = Word(1002817) + "\n\n" + Word(1002818);
    if (item.ID == 1307) text = Word(1002819) + "\n\n" + Word(1002820);
    SetLabelText(Node("LB_Text", row), text);
    row->SetName(icon);
    // The first three rows get a colour pair each, and rows after that reuse the third: k = 5
    // gives index 2.
    const size_t c = std::min<size_t>(k, 2);
    Tint(Node("Spname", row), kSp[c]);
    Tint(Node("LB_Name", row), kName[c]);
    row->SetActive(true);
    ++k;
  }
  Reposition(parent);
}

// Deletes the clones because the next opening builds both lists again; without this the rows would
// pile up. dropItemsDic is kept, as its entries are added only once.
void SPUI_MilitaryAction::ClickRewardClose() {
  if (RewardItempfb) DeleteBrothers(RewardItempfb);
  if (RewardItemDescPfb) DeleteBrothers(RewardItemDescPfb);
  SetOn(RewardInfo, false);
  SetOn(RankInfo, true);
}

// ---- Logic ----

void UI_MilitaryAction::InitializeUI() {
  // Subscribed before SetUIState below sends its requests, so that no answer can come before there
  // is a handler.
  subMilitaryRwdFresh = EventManager::Subscribe(EventNames::MilitaryRwdInfo::GetReward, this,
                                                &UI_MilitaryAction::GetRwdSucceed);
  subMilitaryApply = EventManager::Subscribe(EventNames::MilitaryRwdInfo::Apply, this, &UI_MilitaryAction::OnApply);
  subMilitaryRankFresh =
      EventManager::Subscribe(EventNames::MilitaryRwdInfo::FreshRank, this, &UI_MilitaryAction::FreshRank);
  spui = View<SPUI_MilitaryAction>();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  MilitaryRewardCfg = tables ? tables->GetConfig<MilitaryRewardConfig>() : nullptr;
  if (!spui) return;
  OnClick(spui->BT_Close1, &UI_MilitaryAction::ClickClose);
  OnClick(spui->BT_Close2, &UI_MilitaryAction::ClickClose);
  OnClick(spui->BT_Apply, &UI_MilitaryAction::ClickApply);
  OnClick(spui->BT_Reward, &UI_MilitaryAction::ClickReward);
  OnClick(spui->BT_Msg, &UI_MilitaryAction::ClickMsg);
  spui->Info.clear();
  if (MilitaryRewardCfg) {
    // Keeps one list per table row, even for a row without a reward, so that later ranks do not
    // move up in the reward panel.
    for (const auto& [id, row] : MilitaryRewardCfg->_dictMilitaryObject) {
      std::vector<SPUI_MilitaryAction::DropItem> list =
          DropItems(RandomHelper::GetDropList(row.Reward ? row.Reward->view() : std::string_view()));
      spui->Info.push_back(std::move(list));
    }
  }
  SetUIState();
}

// Turns id and count pairs into display items in ascending id order. An id without an item row is
// logged and left out, so the result can be shorter than the input.
std::vector<SPUI_MilitaryAction::DropItem> UI_MilitaryAction::DropItems(const OrderedMap<int32_t, int32_t>& items) const {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* itemTable = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  std::vector<SPUI_MilitaryAction::DropItem> out;
  for (const auto& [id, count] : items) {
    const auto* row = itemTable ? itemTable->GetConfigElementByID(id) : nullptr;
    if (!row) {
      eng::Log::Error("UI_MilitaryAction: item " + std::to_string(id) + " has no ItemConfig row");
      continue;
    }
    // Filled by position, so this must follow DropItem's declaration: count before id, Desc before
    // Name. Swapping either pair would still compile.
    out.push_back({row->Icon ? row->Icon->str() : std::string(), count, id, row->Desc.str(), row->Name.str()});
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
  return out;
}

void UI_MilitaryAction::SetUIState() {
  const MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  NetSender* net = NetSender::Instance();
  // Checked before the phase, so a reward still to be claimed is shown whatever the action is
  // doing now. The standings are requested too, since the claim needs the rank they give.
  if (data.canGetAward) {
    if (net) net->OnMilitaryGetGroupInfo();
    SetUIState(SPUI_MilitaryAction::RwdCanReceiveState);
    return;
  }
  switch (data.militaryActstatus) {
    case MILITARY_ACTION_STATUS_STARTED:
      // Only a player who signed up has standings to see; the others get the waiting page while
      // the action runs.
      if (data.isApply) {
        if (net) net->OnMilitaryGetGroupInfo();
        SetUIState(SPUI_MilitaryAction::ActionStartState);
      } else {
        SetUIState(SPUI_MilitaryAction::WaitApplyState);
      }
      break;
    case MILITARY_ACTION_STATUS_SIGNING:
      if (data.isApply) {
        SetUIState(SPUI_MilitaryAction::CanApplyAndApplyedState);
        if (net) net->OnMilitaryGetGroupInfo();
      } else {
        SetUIState(SPUI_MilitaryAction::CanApplyButNotApplyState);
      }
      break;
    case MILITARY_ACTION_STATUS_WAITING: SetUIState(SPUI_MilitaryAction::WaitApplyState); break;
    default: break;
  }
}

void UI_MilitaryAction::SetUIState(int32_t state) {
  // Three of the states also report to the tutorial; the others leave it alone.
  if (IMapServices* tutorial = IMapServices::Get()) {
    if (state == SPUI_MilitaryAction::CanApplyAndApplyedState) tutorial->BranchGuidance(kGuidanceBranch, 34);
    if (state == SPUI_MilitaryAction::CanApplyButNotApplyState) tutorial->BranchGuidance(kGuidanceBranch, 32);
    if (state == SPUI_MilitaryAction::WaitApplyState) tutorial->BranchGuidance(kGuidanceBranch, 33);
  }
  const MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  const TimeManager* time = Globals::MTimeManager.Get();
  // remainSecond counts from stateChangeTime, so the time since then is taken off: 600 seconds
  // with 45 passed leaves 555. The result can drop below zero, which the countdown shows as zero.
  // Without a time manager nothing is taken off.
  const int32_t passed = time ? time->PassTime(static_cast<uint64_t>(data.stateChangeTime)) : 0;
  if (spui) spui->SetUIState(state, data.remainSecond - passed);
}

void UI_MilitaryAction::ClickClose() {
  // The subscriptions go first, so no late event reaches a screen that is closing.
  subMilitaryRwdFresh.Reset();
  subMilitaryApply.Reset();
  subMilitaryRankFresh.Reset();
  RetrunMain();
}

void UI_MilitaryAction::ClickApply() {
  if (MilitaryActionManager* clock = Globals::MMilitaryActionManager.Get()) clock->DeleteMAChatRecord();
  if (NetSender* net = NetSender::Instance()) net->OnMilitaryActApllay();
  SetUIState(SPUI_MilitaryAction::ShowApplyAnimiationState);
  // Start of the minimum showing time that OnApply measures against.
  applyTIme = eng::Time::Now();
}

void UI_MilitaryAction::OnApply() {
  // Recorded at once, even if the page waits for the animation, so that a phase change in the
  // meantime already finds the player signed up.
  PlayerData::Instance()->MilActitonData.isApply = true;
  const double since = eng::Time::Now() - applyTIme;
  // Ends a wait from an earlier confirmation, so the page is not switched a second time by it.
  StopRoutine(waitApply_);
  // A confirmation after 1.2 s waits the remaining 1.8 s; one after 5 s changes the page
  // immediately.
  if (since < kApplyShowSeconds) {
    waitApply_ = StartRoutine(ShowUIState4(kApplyShowSeconds - since));
  } else {
    SetUIState(SPUI_MilitaryAction::CanApplyAndApplyedState);
  }
}

eng::Routine UI_MilitaryAction::ShowUIState4(double wait) {
  co_await eng::WaitSeconds{wait};
  // Goes through the logic's SetUIState, so the seconds left are worked out after the wait and not
  // before it.
  SetUIState(SPUI_MilitaryAction::CanApplyAndApplyedState);
  applyTIme = 0;
}

void UI_MilitaryAction::SortRank(std::vector<MilitaryActionData::MilitaryGroupItem>& items, bool accounting) {
  using Item = MilitaryActionData::MilitaryGroupItem;
  // The first sort settles ties for the second, which works only because both are stable. With A
  // (time 100, 5 kills), B (200, 8) and C (150, 8), this gives A, C, B, and the sort by kills then
  // gives C, B, A.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.tmSignTime < b.tmSignTime; });
  if (accounting)
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.killNum > b.killNum; });
}

// Expects rows already sorted by SortRank in the same mode, because kills are compared only with
// the row just before.
std::vector<SPUI_MilitaryAction::RankingItem> UI_MilitaryAction::Rank(
    const std::vector<MilitaryActionData::MilitaryGroupItem>& sorted, bool accounting) {
  std::vector<SPUI_MilitaryAction::RankingItem> out;
  int32_t rank = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const auto& m = sorted[i];
    if (!accounting) {
      rank = static_cast<int32_t>(i) + 1;
    } else if (i == 0) {
      rank = 1;
    } else if (m.killNum < sorted[i - 1].killNum) {
      ++rank;
    }
    // The sign-up time is left at 0 in the result; it has already done its work in the sorting.
    out.push_back({m.id, m.name, m.killNum, 0, rank});
  }
  return out;
}

// The rank is used directly as the table's key. A rank without a row is logged and gives an empty
// text.
std::string UI_MilitaryAction::RewardDesc(int32_t rank) const {
  const auto* row = MilitaryRewardCfg ? MilitaryRewardCfg->GetElementByID(rank) : nullptr;
  if (!row) {
    eng::Log::Error("UI_MilitaryAction: rank " + std::to_string(rank) + " has no MilitaryRewardConfig row");
    return {};
  }
  return row->Desc.str();
}

void UI_MilitaryAction::FreshRank() {
  MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  // Kills count once the action has started or a reward is waiting; before that the ranks are just
  // places in sign-up order.
  const bool accounting = data.canGetAward || data.militaryActstatus == MILITARY_ACTION_STATUS_STARTED;
  // Sorts the group in the player's record itself, so the new order remains there after this call.
  SortRank(data.GroupItems, accounting);
  const std::vector<SPUI_MilitaryAction::RankingItem> list = Rank(data.GroupItems, accounting);
  const uint64_t own = PlayerData::Instance()->BasicData.ID;
  int32_t ownIndex = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id != own) continue;
    ownIndex = static_cast<int32_t>(i);
    // A place in the sign-up order must not pass for a result, so MyRank and rankKnown change only
    // when kills count. If the player is not in the list, MyRank keeps its earlier value.
    if (accounting) {
      MyRank = list[i].rank;
      rankKnown = true;
    }
  }
  const std::string desc = accounting && ownIndex >= 0 ? RewardDesc(MyRank) : std::string();
  if (spui) spui->SetUIRankList(list, ownIndex, MyRank, data.canGetAward, desc);
}

void UI_MilitaryAction::ClickReward() {
  // The claim credits the reward of MyRank: not before a final standing set it.
  if (!PlayerData::Instance()->MilActitonData.canGetAward || !rankKnown) return;
  if (NetSender* net = NetSender::Instance()) net->OnMilitaryGetRwdInfo();
}

void UI_MilitaryAction::GetRwdSucceed() {
  SetUIState(SPUI_MilitaryAction::RwdReceivedState);
  // Cleared before the table lookup, which may return early. From here ClickReward refuses another
  // claim, and the next SetUIState goes by the phase again.
  PlayerData::Instance()->MilActitonData.canGetAward = false;
  const auto* row = MilitaryRewardCfg ? MilitaryRewardCfg->GetElementByID(MyRank) : nullptr;
  if (!row) {
    eng::Log::Error("UI_MilitaryAction: rank " + std::to_string(MyRank) + " has no MilitaryRewardConfig row");
    return;
  }
  const OrderedMap<int32_t, int32_t> items =
      RandomHelper::GetDropList(row->Reward ? row->Reward->view() : std::string_view());
  // The full list is credited, while the panel shows only the items DropItems finds in the item
  // table.
  HelpUtil::AddItem(items);
  if (spui) spui->ShowDropItems(DropItems(items));
}

void UI_MilitaryAction::ClickMsg() {
  // The group chat, in its own skin.
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_Chat>([](UI_Chat* chat) { chat->Show(2, 0); });
}
