/*
 * Runs the rankings screen in two halves: the logic picks a board and an arrangement and finds
 * their rows, and the view draws them as clones of a hidden template row. CurIndex and arrType
 * hold the present choice; a change of either goes through GetRankInfo, which shows a kept list or
 * sends a request. The reply event hands over rows without saying which board they belong to, so
 * pending_ matches replies to requests by order. The rows must be built before the scroll bar is
 * placed, because the own row is found by its object name.
 */
#include "ui/social/UI_Rank.h"

#include <algorithm>
#include <charconv>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/RankingConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/SmallWidgets.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_Rank);
MF_SCREEN(UI_Rank);

namespace {
constexpr int32_t kTimeBoard = 1;  // its value is seconds: days, hours, minutes
constexpr double kShowDelay = 0.3;

// Switches the widget component and leaves the object itself active; a null object or one without
// a widget is passed over.
void Enable(Object* o, bool on) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->SetEnabled(on);
}
}  // namespace

// ---- View ----

void SPUI_Rank::InitializeSPUI() {
  BT_Close = Node("Anchor/FR_All/BT_Close");
  BT_ShowArrange = Node("Anchor/FR_Bottom/BT_ShowArrange");
  FR_Rank = Node("Anchor/FR_Center/SV_Rank/GD");
  MGrid = FR_Rank ? FR_Rank->GetComponent<UIGrid>() : nullptr;
  RankItem = Node("RankItem", FR_Rank);
  // The template stays a child of the grid after it is hidden, so child counts and indexes in
  // SortType include it.
  if (RankItem) RankItem->SetActive(false);
  view = FR_Rank && FR_Rank->Parent() ? FR_Rank->Parent()->GetComponent<UIScrollView>() : nullptr;
  if (view) view->momentumAmount = 80;
  if (Object* pop = Node("Anchor/Pop")) mpopupList = pop->GetComponent<SPUI_PopList>();
  if (BT_ShowArrange) SetText(1001814, Node("Label", BT_ShowArrange));
}

void SPUI_Rank::SetRankInfo(const std::vector<RankingItem>& items) {
  if (!RankItem) return;
  Object* grid = RankItem->Parent();
  // Old rows are hidden before they are deleted, so one that still hangs under the grid for a
  // while is not seen. SortType's Alive test allows for such rows too.
  for (Object* c : grid->Children())
    if (c != RankItem) c->SetActive(false);
  DeleteBrothers(RankItem);
  struct Place {
    eng::Color bg;
    const char* sprite;
  };
  static const Place kMedals[] = {{eng::Color::FromBytes(221, 199, 142, 255), "phb-one"},
                                  {eng::Color::FromBytes(187, 189, 181, 255), "phb-two"},
                                  {eng::Color::FromBytes(203, 178, 159, 255), "phb-three"}};
  const uint64_t own = PlayerData::Instance()->BasicData.ID;
  // Rows appear in the order they are handed in; nothing here sorts them by rank.
  for (const RankingItem& row : items) {
    Object* item = eng::Instantiate(RankItem, grid);
    NormalizeTransform(item);
    SetLabelText(Node("LabelName", item), row.name);
    Object* playerName = Node("LabelPlayerName", item);
    SetLabelText(playerName, row.name);
    SetLabelText(Node("LabelPlayId", item), HelpUtil::PlayerCode(row.id));
    SetLabelText(Node("LabelShowNum", item), row.res);
    Object* rankNum = Node("LB_RankNum", item);
    Enable(rankNum, false);
    Enable(playerName, false);
    Object* bg = Node("RankBg", item);
    Object* medal = Node("RankLevelSprite", item);
    // Ranks 1 to 3 index the medal table from 0: rank 2 takes kMedals[1], so "phb-two" with its
    // background, and the number label stays off. Other ranks, 0 included, get the plain
    // background and the number.
    if (row.rank >= 1 && row.rank <= 3) {
      const Place& p = kMedals[row.rank - 1];
      if (auto* w = bg ? bg->GetComponent<UIWidget>() : nullptr) w->color = p.bg;
      Enable(medal, true);
      SetSprite(medal, p.sprite);
    } else {
      if (auto* w = bg ? bg->GetComponent<UIWidget>() : nullptr) w->color = eng::Color::FromBytes(198, 193, 165, 255);
      Enable(medal, false);
      Enable(rankNum, true);
      SetLabelText(rankNum, row.rank);
    }
    // Both name labels already hold the same text, so marking the player's own row only takes
    // switching the second one on.
    if (row.id == own) Enable(playerName, true);
    // SortType finds the player's own row by this name, so it must stay the bare id.
    item->SetName(std::to_string(row.id));
    item->SetActive(true);
  }
  if (MGrid) MGrid->Reposition();
}

// Aims a few rows above the own row and scales that to the bar's range of 0 to 1. With 26
// children, row 13 gives a = 10 and 10 / 20 = 0.5. Child 0 is the hidden template, so the first
// player is at index 1.
float SPUI_Rank::OwnRowScroll(int32_t i, int32_t n) {
  int32_t a = 0;
  if (i < 2) {
    a = 0;
  } else if (i > n - 3) {
    a = n - 3;
  } else {
    a = i - 3;
  }
  // Six children leave no room to scroll: the top.
  if (n == 6) return 0;
  // The clamp is needed at both ends: with 26 children, row 2 gives a = -1 and becomes 0, while
  // row 25 gives 23 / 20 and becomes 1. The return for six children also keeps the divisor from
  // being zero.
  return std::clamp(static_cast<float>(a) / static_cast<float>(n - 6), 0.0f, 1.0f);
}

// Reorders no rows, whatever the name says: it only moves the scroll bar, to the top or to the own
// row. It must run after SetRankInfo. One child or none means there is no player row, and if the
// own id is not in the list the bar stays where it is.
void SPUI_Rank::SortType(RankArrangeType type) {
  if (!FR_Rank || FR_Rank->ChildCount() <= 1) return;
  UIScrollView* sv = FR_Rank->GetComponentInParent<UIScrollView>();
  UIProgressBar* bar = sv ? sv->verticalScrollBar() : nullptr;
  if (!bar) eng::Log::Info("null == bar");
  if (bar && type == RankArrangeType::OrderArrange) bar->SetValue(0);
  if (bar && type == RankArrangeType::OwnArrange) {
    const std::string own = std::to_string(PlayerData::Instance()->BasicData.ID);
    const auto n = static_cast<int32_t>(FR_Rank->ChildCount());
    for (int32_t i = 0; i < n; ++i) {
      Object* c = FR_Rank->Child(static_cast<size_t>(i));
      if (c->Alive() && c->Name() == own) {
        bar->SetValue(OwnRowScroll(i, n));
        break;
      }
    }
  }
  if (MGrid) MGrid->Reposition();
}

// ---- Logic ----

void UI_Rank::InitializeUI() {
  subRankFresh = EventManager::Subscribe(EventNames::RankEvent::Fresh, this, &UI_Rank::SetRankItemsInfo);
  DataTableManager* tables = Globals::MDataTableManager.Get();
  rankConfig = tables ? tables->GetConfig<RankingConfig>() : nullptr;
  spui = View<SPUI_Rank>();
  StartRoutine(ShowContent());
}

// The list and both buttons are connected only after the delay, so presses before that do nothing.
// No board is requested here; that waits for a choice.
eng::Routine UI_Rank::ShowContent() {
  co_await eng::WaitSeconds{kShowDelay};
  AddPopupListContent();
  if (!spui) co_return;
  OnClick(spui->BT_ShowArrange, &UI_Rank::ShowRankContent);
  OnClick(spui->BT_Close, &UI_Rank::ClickClose);
}

void UI_Rank::AddPopupListContent() {
  if (!spui || !spui->mpopupList) return;
  std::vector<PopListItem> entries;
  if (rankConfig)
    for (const auto& [id, row] : rankConfig->_dictRankingObject) entries.push_back({row.ID, row.Rank, row.Name.str()});
  SPUI_PopList* list = spui->mpopupList;
  // The handler holds the screen weakly: if the list reports a tap after the screen is gone, only
  // the earlier handler runs.
  eng::Weak<UI_Rank> self(this);
  auto previous = std::move(list->onClick);
  // The list's own handler is kept and runs first. Each further call of this method would wrap one
  // more layer around it.
  list->onClick = [self, previous](Object* go) {
    if (previous) previous(go);
    if (UI_Rank* r = self.Get()) r->PopupListSelectItemChange(go);
  };
  list->SetBts(std::move(entries));
}

// The button's object name carries the board id. The whole name must be a number that fits: "12"
// is taken, while "12a" or an empty name is logged and ignored.
void UI_Rank::PopupListSelectItemChange(Object* go) {
  if (!go) return;
  const std::string& name = go->Name();
  int32_t board = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), board);
  if (ec != std::errc() || end != name.data() + name.size()) {
    eng::Log::Error("UI_Rank: board button \"" + name + "\" is no board id");
    return;
  }
  // Choosing the board already shown neither redraws it nor asks again.
  if (board == CurIndex) return;
  CurIndex = board;
  GetRankInfo();
}

// Flips between the two arrangements, keeping isClick, the caption and arrType in step: isClick is
// true exactly while OwnArrange is chosen. The board stays the same.
void UI_Rank::ShowRankContent() {
  if (isClick) {
    isClick = false;
    if (spui) spui->SetText(1001814, spui->Node("Label", spui->BT_ShowArrange));
    arrType = RankArrangeType::OrderArrange;
  } else {
    isClick = true;
    if (spui) spui->SetText(1001815, spui->Node("Label", spui->BT_ShowArrange));
    arrType = RankArrangeType::OwnArrange;
  }
  GetRankInfo();
}

void UI_Rank::GetRankInfo() {
  // Looked up with find, because operator[] would create an empty list on a miss, and that would
  // later pass for a kept answer.
  const auto board = AllRankingData.find(CurIndex);
  if (board != AllRankingData.end()) {
    const auto kept = board->second.find(arrType);
    if (kept != board->second.end()) {
      ShowRankingList(CurIndex, kept->second);
      return;
    }
  }
  const std::pair<int32_t, RankArrangeType> wanted{CurIndex, arrType};
  // Asked already: its reply is on the way.
  if (std::find(pending_.begin(), pending_.end(), wanted) != pending_.end()) return;
  // Queued before sending, so the pair is already there when the reply comes.
  pending_.push_back(wanted);
  if (NetSender* net = NetSender::Instance())
    net->OnRankInfos(static_cast<uint8_t>(CurIndex), static_cast<uint8_t>(arrType));
}

// Files a reply under the oldest open request and draws it only if that is still the present
// choice. If board 2 and then board 3 are asked for, the first reply is kept under 2 unseen and
// the second is kept under 3 and shown. This relies on replies arriving in the order of the
// requests. With no request open, the rows count as the present choice's.
void UI_Rank::SetRankItemsInfo(const OrderedMap<uint64_t, RankingItem>& items) {
  std::pair<int32_t, RankArrangeType> answered{CurIndex, arrType};
  if (!pending_.empty()) {
    answered = pending_.front();
    pending_.pop_front();
  }
  AllRankingData[answered.first][answered.second] = items;
  if (answered.first == CurIndex && answered.second == arrType) ShowRankingList(CurIndex, items);
}

// Turns raw counts into display text in fresh copies, so the kept lists stay unformatted and can
// be shown again.
void UI_Rank::ShowRankingList(int32_t board, const OrderedMap<uint64_t, RankingItem>& items) {
  rankItems.clear();
  const auto* row = rankConfig ? rankConfig->GetConfigElementByID(board) : nullptr;
  if (!row) eng::Log::Error("UI_Rank: board " + std::to_string(board) + " has no RankingConfig row");
  // Without a config row the bare count is shown instead of nothing.
  const std::string unit = row ? row->Unit.str() : std::string("{0}");
  for (const auto& [id, item] : items) {
    RankingItem copy;
    copy.rank = item.rank;
    copy.id = item.id;
    copy.name = item.name;
    copy.count = item.count;
    if (board == kTimeBoard) {
      // Whole days, then the hours left over, then the minutes left over: 93784 seconds gives 1, 2
      // and 3, and the last 4 seconds are dropped.
      copy.res = FormatText(unit, {std::to_string(item.count / 86400), std::to_string((item.count % 86400) / 3600),
                                   std::to_string((item.count % 3600) / 60)});
    } else {
      copy.res = FormatText(unit, {std::to_string(item.count)});
    }
    rankItems.push_back(std::move(copy));
  }
  if (!spui) return;
  spui->SetRankInfo(rankItems);
  spui->SortType(arrType);
}

// The subscription ends first, so a late reply no longer reaches a screen that is closing.
void UI_Rank::ClickClose() {
  subRankFresh.Reset();
  RetrunMain();
}
