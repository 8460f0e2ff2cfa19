#pragma once
// The achievements: an overview of one card per group with the morale bar
// (morale placed on the scale of thresholds that grant critical bonuses),
// and a detail panel of one group, its levels on the left and the
// achievements of the selected level on the right. A click on a finished
// achievement claims it; the screen changes only when the store tells it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class AchivementData;
namespace eng::ui {
class UILabel;
class UISprite;
class UIScrollView;
class UIGrid;
class UICenterOnChild;
}  // namespace eng::ui

class SPUI_Achievement : public SPUI_Panel {
 public:
  struct PBItem {
    int32_t morale = 0;
    float critucal = 0;
  };
  struct GroupItem {
    std::string name;
    int32_t id = 0;
    int32_t morale = 0;
    int32_t level = 0;
    std::string icon;
    bool hasNew = false;
    bool isLimit = false;
  };
  struct Item {
    std::string Desc, Name;
    int32_t morale = 0;
    int32_t id = 0;
    bool hasGet = false;
    bool isOpen = false;
    int32_t compeleteNum = 0;
    int32_t allNum = 0;
  };
  struct LevelItem {
    bool hasNew = false;
    int32_t level = 0;
    std::string icon;
    int32_t morale = 0;
    int32_t extraMorale = 0;
    std::vector<Item> items;
  };
  struct GroupDetail {
    int32_t level = 0, morale = 0, allNum = 0, cmpNum = 0;
    std::map<int32_t, LevelItem> levels;
  };
  // The fill's width and the thumb's x for a morale on the thresholds
  // (ascending): one equal segment between each two neighbours, linear in
  // morale within it; below the lowest the bar is empty, at or above the
  // highest it is full.
  struct BarPlace {
    float fraction = 0;
    int32_t width = 2;
    int32_t thumbX = -257;
  };
  static BarPlace PlaceOnBar(const std::vector<PBItem>& thresholds, int32_t morale);
  // Finished first, then open, then unclaimed; equals keep their order.
  static void SortItems(std::vector<Item>& headss);

  void InitializeSPUI() override;
  void InitProgreesBar(std::vector<PBItem> items);
  void SetVal(int32_t morale, float critucal, int32_t n, int32_t d);
  // One card per group in the given order; centres on `newIndex` a frame later when above 1.
  std::vector<eng::Object*> SetMain(const std::vector<GroupItem>& groups, int32_t newIndex);
  void FreshMain(const std::vector<GroupItem>& groups, int32_t newIndex);
  void ShowDetail(bool show);
  void SetGroupDetail(const GroupDetail& group);
  void FreshGroupDetail(const GroupDetail& group);
  void SetLevelItemPos(int32_t level);
  void ShowLevelItems(int32_t level);
  void FreshLevelItems(int32_t level);
  void ClickLevelItem(eng::Object* go);
  void ClickItem(eng::Object* go);
  void ClickBack(eng::Object* go);

  eng::Object* FR_All = nullptr;
  eng::ui::UISprite* PB_CG = nullptr;
  eng::Object* PB_Thumb = nullptr;
  eng::ui::UILabel* LB_Crltucal = nullptr;
  eng::ui::UILabel* LB_Morale = nullptr;
  eng::ui::UILabel* LB_Completion = nullptr;
  eng::ui::UILabel* LB_D_Morale = nullptr;
  eng::ui::UILabel* LB_D_Completion = nullptr;
  eng::Object* PFB_GroupItem = nullptr;
  eng::Object* PFB_LevelItem = nullptr;
  eng::Object* PFB_Item = nullptr;
  eng::Object* EftNode = nullptr;
  eng::Object* Selected = nullptr;
  eng::Object* EFT_Level = nullptr;
  eng::Object* EFT_Item = nullptr;
  eng::Object* EFT_Num = nullptr;
  eng::Object* EFT_CanGetNow = nullptr;
  eng::Object* PBItems = nullptr;
  std::function<void(eng::Object*)> OnClickItem;
  std::vector<PBItem> pbItems;
  GroupDetail CurrentGoup;
  std::string EFT_SAOGUANG = "SAOGUANG";
  int32_t currentLv = 0;
  eng::Object* BT_Close = nullptr;
  eng::Object* FR_Detail = nullptr;
  eng::Object* BT_Back = nullptr;

 private:
  void FillRow(eng::Object* row, const Item& item, bool refresh);
  void ClearEffects();
  eng::Routine CenterLater(eng::Weak<eng::Object> list, int32_t index);
  eng::Routine LevelEffectDone();
  eng::ui::UIScrollView* LevelScroll() const;
  eng::ui::UIScrollView* ItemScroll() const;
  eng::RoutineHandle levelEffect_;
};

class UI_Achievement : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Achievement";
  // The tutorial branch asked for on every opening.
  static constexpr uint8_t kGuidanceBranch = 30;

  void InitializeUI() override;
  void ClickClose();
  void OnClickBack();
  void ClickGroup(eng::Object* go);
  // Claims the achievement named by the row, once finished and unclaimed.
  void OnClickItem(eng::Object* go);
  void FreshOneGroup(int32_t id);
  void FreshMainUI();

  std::vector<SPUI_Achievement::GroupItem> SetGroupListData();
  SPUI_Achievement::GroupDetail SetGroupData(uint8_t groupID) const;

  SPUI_Achievement* spui = nullptr;
  AchivementData* AchData = nullptr;
  Subscription sbFresh, sbFreshMainUI;
  uint8_t currentGroup = 0;
  int32_t newGroupIndex = 1;

 private:
  void SetUI();
  eng::Routine OpenClose();
};
