#pragma once
// The view of a secondary district's gathering screen: the idle heads and the
// chosen row, the people picker, the estimate, the gathering page with its
// countdowns and the items found.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UILabel;
class UIProgressBar;
class UIScrollView;
}  // namespace eng::ui

class SPUI_SecondaryRes : public SPUI_Panel {
 public:
  struct MerUIData {
    int32_t id = 0;
    std::string name;
    int32_t exp = 0;
    int32_t thisLvExp = 0;
    int32_t nextLvExp = 0;
    int32_t lv = 0;
    std::string icon;
    int32_t hp = 0;
    int32_t maxHp = 0;
  };
  struct UIItem {
    std::string icon;
    int32_t count = 0;
    int32_t rank = 0;
    int32_t id = 0;
  };
  // (people chosen, ids of the chosen mercenaries in choosing order).
  using Refresh = std::function<void(int32_t people, const std::vector<int32_t>& mers)>;

  static constexpr int32_t kMaxChosen = 5;
  static constexpr float kRowScale = 0.4873398f;
  // Shorter presses of a people arrow are taps.
  static constexpr double kTapSeconds = 0.2;

  void InitializeSPUI() override;
  // Held people arrows move the count once per physics step.
  void FixedUpdate() override;

  void RefreshStart(const std::vector<MerUIData>& merList, int32_t gatehrPeple, int32_t passTime, int32_t allTime,
                    int32_t gatherPassTime, int32_t GatherAllTime, bool gatherStop, int32_t dropType,
                    int32_t allResLv);
  void SetTitle(const std::string& name);
  void SetPeopleLabel();
  void SetPeopleRefresh(int32_t needTime);
  void RefreshCD(int32_t restFallTime, int32_t restSearchTime, int32_t needOil);
  // The result page; gives the item objects shown (named by item id).
  std::vector<eng::Object*> UISearcheOver(std::vector<UIItem> items, int32_t gatherTime);

  void ClickHead(eng::Object* sender);
  // The tutorial's tap on the idle head at `index` of the latest refresh.
  void GuidanceClick(int32_t index);
  void PressTrainTime(eng::Object* sender, bool press);
  void RemoveListLeft();
  void RemoveListRight();

  // Four lines, one amount word per digit of the code.
  static std::string NumStr(int32_t ds);
  static std::string GetRange(int32_t n);

  // The ids of the chosen mercenaries, in choosing order.
  std::vector<int32_t> ChosenIds() const;

  // Widgets.
  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* Start = nullptr;
  eng::Object* Runing = nullptr;
  eng::Object* RuningGathering = nullptr;
  eng::Object* RuningGatherOk = nullptr;
  eng::Object* NormalGarther = nullptr;
  eng::Object* OutGarther = nullptr;
  eng::ui::UILabel* LB_GatherTime = nullptr;
  eng::ui::UILabel* LB_Info = nullptr;
  eng::ui::UILabel* LB_Info_T = nullptr;
  eng::ui::UILabel* LB_InfoText = nullptr;
  eng::Object* BT_Gather = nullptr;
  eng::Object* PFB_Bechoosed = nullptr;
  eng::Object* BT_Hero_Left = nullptr;
  eng::Object* BT_Hero_Right = nullptr;
  eng::ui::UIScrollView* SV_Hero = nullptr;
  eng::Object* PFB_Start_Gathering = nullptr;
  eng::ui::UILabel* LB_PeopleCount = nullptr;
  eng::ui::UILabel* LB_RestPeopleCount = nullptr;
  eng::Object* BT_Train_Left = nullptr;
  eng::Object* BT_Train_Right = nullptr;
  eng::ui::UILabel* RestFallTime1 = nullptr;
  eng::ui::UILabel* RestFallTime2 = nullptr;
  eng::ui::UILabel* RestFallTime3 = nullptr;
  eng::ui::UILabel* LB_RuningPeople = nullptr;
  eng::Object* PFB_GatheringMer = nullptr;
  eng::Object* BT_Gather_Comlpete = nullptr;
  eng::ui::UILabel* LB_Gather_Comlpete = nullptr;
  eng::Object* BT_Gather_Cancle = nullptr;
  eng::ui::UILabel* NormalGatherRestTime = nullptr;
  eng::ui::UILabel* LB_NeedOil = nullptr;
  eng::ui::UIProgressBar* SL_Gather = nullptr;
  eng::ui::UILabel* LB_OKCostTime = nullptr;
  eng::Object* PFB_FoundItem = nullptr;
  eng::Object* BT_Items_Left = nullptr;
  eng::Object* BT_Items_Right = nullptr;

  // State.
  std::map<int32_t, MerUIData> merDic;
  // Chosen id -> its clone in the chosen row, in choosing order.
  std::vector<std::pair<int32_t, eng::Object*>> choosedMer;
  std::vector<eng::Object*> merHeadList;
  int32_t peopleCount = 0;
  int32_t minPeople = 0;
  int32_t maxPeople = 0;
  bool leftBtPress = false;
  bool rightBtPress = false;
  float clickTime = 0;
  int32_t allSearchTime = 0;
  Refresh RefreshPeople;

 private:
  void RaiseRefresh();
  bool IsChosen(int32_t id) const;
  void Choose(eng::Object* head, int32_t id);
  void Unchoose(eng::Object* head, int32_t id);
  void RelayChosen();
  eng::Object* CloneRow(eng::Object* tpl, const MerUIData& mer, float scale);
  void ShowOut(bool out);
  // A part of a cloned row; a template without it logs the path.
  void SetChildLabel(eng::Object* parent, std::string_view path, std::string text);
  void SetChildSprite(eng::Object* parent, std::string_view path, const std::string& name);
  std::string text_;
};
