#pragma once
// The rankings screen: one board per RankingConfig row, picked in a
// drop-down list, from the top or around the player's own row. Each board
// and arrangement is asked of the server once per opening and kept.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "state/PlayerData.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class RankingConfig;
class SPUI_PopList;
namespace eng::ui {
class UIGrid;
class UIScrollView;
}  // namespace eng::ui

enum class RankArrangeType : uint8_t { OwnArrange = 0, OrderArrange = 1 };

class SPUI_Rank : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  void SetRankInfo(const std::vector<RankingItem>& items);
  void SortType(RankArrangeType type);
  // The scroll bar's place that shows the own row at `index` of `count`
  // children (the hidden template counted); the top for six children.
  static float OwnRowScroll(int32_t index, int32_t count);

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_ShowArrange = nullptr;
  eng::Object* FR_Rank = nullptr;
  eng::ui::UIGrid* MGrid = nullptr;
  eng::Object* RankItem = nullptr;
  eng::ui::UIScrollView* view = nullptr;
  SPUI_PopList* mpopupList = nullptr;
};

class UI_Rank : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Rank";
  void InitializeUI() override;

  Subscription subRankFresh;
  SPUI_Rank* spui = nullptr;
  bool isClick = false;
  RankArrangeType arrType = RankArrangeType::OrderArrange;
  int32_t CurIndex = 0;
  RankingConfig* rankConfig = nullptr;
  std::map<int32_t, std::map<RankArrangeType, OrderedMap<uint64_t, RankingItem>>> AllRankingData;
  std::vector<RankingItem> rankItems;

 private:
  eng::Routine ShowContent();
  void AddPopupListContent();
  void PopupListSelectItemChange(eng::Object* go);
  void ShowRankContent();
  void GetRankInfo();
  void SetRankItemsInfo(const OrderedMap<uint64_t, RankingItem>& items);
  void ShowRankingList(int32_t board, const OrderedMap<uint64_t, RankingItem>& items);
  void ClickClose();
  // Requests sent and not answered yet, oldest first: a reply answers the
  // oldest, whatever is selected when it arrives.
  std::deque<std::pair<int32_t, RankArrangeType>> pending_;
  bool started_ = false;
};
