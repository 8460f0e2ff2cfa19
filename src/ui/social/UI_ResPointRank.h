#pragma once
// The top players of one resource point's battle ranking, opened over the
// pre-battle screen: the point's name in the title, one row per player with
// place, player code and points; the player's own row shows the name in a
// label of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "ui/battle/PreBattleHooks.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class CMsgBattleRankTopRes;
namespace eng::ui {
class UILabel;
class UIGrid;
}  // namespace eng::ui

class SPUI_ResPointRank : public SPUI_Panel {
 public:
  struct ResPointRankItem {
    int32_t rank = 0;
    std::string name;
    uint64_t id = 0;
    int32_t count = 0;
  };
  void InitializeSPUI() override;
  void SetRankInfo(const std::vector<ResPointRankItem>& items);

  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_ResPointName = nullptr;
  eng::Object* FR_Rank = nullptr;
  eng::ui::UIGrid* MGrid = nullptr;
  eng::Object* RankItem = nullptr;
  std::string ResPointName;
};

class UI_ResPointRank : public UI_Logic, public IResPointRankView {
 public:
  static constexpr const char* ClassName = "UI_ResPointRank";
  void InitializeUI() override;
  void SetResPointName(const std::string& name, int32_t id) override;

  Subscription subResPointRankFresh;
  SPUI_ResPointRank* spui = nullptr;
  std::vector<SPUI_ResPointRank::ResPointRankItem> rankItemsList;

 private:
  void FreshResPointRank(const std::shared_ptr<const CMsgBattleRankTopRes>& msg);
  void ClickClose();
};
