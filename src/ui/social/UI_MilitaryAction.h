#pragma once
// The military-action screen: one of seven pages chosen from the player's
// military-action record (signing open or not, signed up, the action
// running, a reward waiting or claimed), the group's standings, the claim
// and an overview of every rank's reward. The countdown on the page runs on
// real time; the phase clock moves the page on.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "state/PlayerData.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "world/MilitaryActionManager.h"

class MilitaryRewardConfig;
namespace eng::ui {
class UILabel;
class UIGrid;
}  // namespace eng::ui

class SPUI_MilitaryAction : public SPUI_Panel {
 public:
  enum State : int32_t {
    WaitApplyState = 1,
    CanApplyButNotApplyState = 2,
    ShowApplyAnimiationState = 3,
    CanApplyAndApplyedState = 4,
    ActionStartState = 5,
    RwdCanReceiveState = 6,
    RwdReceivedState = 7,
  };
  struct RankingItem {
    uint64_t id = 0;
    std::string name;
    int32_t killNum = 0;
    int64_t tmSignTime = 0;
    int32_t rank = 0;
  };
  struct DropItem {
    std::string icon;
    int32_t Num = 0;
    int32_t ID = 0;
    std::string Des;
    std::string Name;
  };

  void InitializeSPUI() override;
  void SetUIState(int32_t state, int32_t restime);
  void SetUIRankList(const std::vector<RankingItem>& list, int32_t ownIndex, int32_t rank, bool canGetAward,
                     const std::string& desc);
  void ShowDropItems(const std::vector<DropItem>& items);
  void ClickCheckReward();
  void ClickRewardClose();
  void ClickHideGot();

  eng::Object* ApplyInfo = nullptr;
  eng::Object* BT_Close1 = nullptr;
  eng::Object* BT_Apply = nullptr;
  eng::ui::UILabel* LB_Content = nullptr;
  eng::ui::UILabel* LB_Time = nullptr;
  eng::Object* Waite = nullptr;
  eng::Object* RankInfo = nullptr;
  eng::Object* BT_Close2 = nullptr;
  eng::Object* BT_Reward = nullptr;
  eng::Object* BT_CheckReward = nullptr;
  eng::Object* BT_Msg = nullptr;
  eng::ui::UILabel* LB_RankDes = nullptr;
  eng::ui::UILabel* LB_RankTime = nullptr;
  eng::ui::UILabel* LB_SContent = nullptr;
  eng::Object* FR_Rank = nullptr;
  eng::ui::UIGrid* MGrid = nullptr;
  eng::Object* RankItem = nullptr;
  eng::Object* Arrow = nullptr;
  eng::Object* GetRwdInfo = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* RewardInfo = nullptr;
  eng::Object* BT_RewardClose = nullptr;
  eng::Object* FR_RwdRank = nullptr;
  eng::Object* RewardItempfb = nullptr;
  eng::Object* FR_RwdItem = nullptr;
  eng::Object* RewardItemDescPfb = nullptr;

  int32_t myCurRank = 1;
  std::string des;
  int32_t UIState = 0;
  OrderedMap<std::string, DropItem> dropItemsDic;
  std::vector<std::vector<DropItem>> Info;

 private:
  void StartCountDown(int32_t restTime, eng::ui::UILabel* label);
  eng::Routine CountDown(int32_t restTime, eng::Weak<eng::ui::UILabel> label);
  void SetRewardList();
  void ShowRwdDes();
  eng::RoutineHandle routineCountDown;
};

class UI_MilitaryAction : public UI_Logic, public IMilitaryActionView {
 public:
  static constexpr const char* ClassName = "UI_MilitaryAction";
  void InitializeUI() override;
  // Works out the page from the player's record; the phase clock calls it
  // on every phase change.
  void SetUIState() override;
  void SetUIState(int32_t state);

  // Earliest sign-up first; in accounting mode then most kills first
  // (equal kills keep the sign-up order).
  static void SortRank(std::vector<MilitaryActionData::MilitaryGroupItem>& items, bool accounting);
  // The rows in order with their ranks: positions, or in accounting mode
  // dense ranks by kills (10, 10, 8 -> 1, 1, 2).
  static std::vector<SPUI_MilitaryAction::RankingItem> Rank(
      const std::vector<MilitaryActionData::MilitaryGroupItem>& sorted, bool accounting);

  Subscription subMilitaryRwdFresh, subMilitaryApply, subMilitaryRankFresh;
  SPUI_MilitaryAction* spui = nullptr;
  MilitaryRewardConfig* MilitaryRewardCfg = nullptr;
  int32_t MyRank = 1;
  // A claim waits for a final standing to have set MyRank.
  bool rankKnown = false;
  double applyTIme = 0;

 private:
  void ClickClose();
  void ClickApply();
  void ClickReward();
  void ClickMsg();
  void OnApply();
  void FreshRank();
  void GetRwdSucceed();
  eng::Routine ShowUIState4(double wait);
  std::vector<SPUI_MilitaryAction::DropItem> DropItems(const OrderedMap<int32_t, int32_t>& items) const;
  std::string RewardDesc(int32_t rank) const;
  eng::RoutineHandle waitApply_;
};
