#pragma once
// The mercenary screen's view: the frame (title, close, page tabs and page
// frames) and the head list on the right, one head per mercenary table row.
#include <cstdint>
#include <map>
#include <string>

#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UILabel;
class UIGrid;
}  // namespace eng::ui

class SPUI_Mercenary : public SPUI_Panel {
 public:
  // The logic's page enumeration, without its None.
  enum class EUIStatus : int32_t {
    Main = 0,
    FightLv = 1,
    Physique = 2,
    Emotion = 3,
    Weapon = 4,
    WeaponTrain = 5,
    HeadShot = 6,
    Exploration = 7,
    Summary = 8,
    Statistics = 9,
    Clue = 10,
    ConvertDrug = 11,
    Rescue = 12,
  };
  enum class SortType : int32_t { FC = 0, HP = 1, WP = 2, Get = 3 };

  struct MercenaryHead {
    int32_t id = 0;
    bool archived = false;
    std::string name;
    std::string icon;
    std::string emoIcon;
    int32_t emoRestTime = 0;
    int32_t level = 0;
    int32_t status = 0;
    float hp = 0;
    int32_t maxHp = 0;
    int32_t clueCount = 0;
    int32_t fc = 0;
    int32_t weaponType = 0;
    eng::Object* obj = nullptr;
  };
  // Keyed by the id in decimal, in mercenary table order.
  using HeadMap = OrderedMap<std::string, MercenaryHead>;

  void InitializeSPUI() override;

  // Shows the page frame of a tab and takes its title.
  void ClickButton(eng::Object* sender);
  // The clue page of an unowned mercenary and the rescue page of a fallen one.
  void CluePanel();
  void RescuePanel();
  // LB_Title = name + "/" + the page's title.
  void SetTitle(const std::string& name);

  // Head list.
  void SetMercenaryHead(HeadMap& mercenaries);
  void ClearMercenaryPanel();
  void SetState(eng::Object* obj, int32_t status);
  void BubbleMercenaryHead();
  void ChangeSort(eng::Object* sender);
  void ShowSortLabel(SortType type);
  void ClickHead(eng::Object* sender);
  // The label of a head's clue count, "[DEA202]n[-]/3" (3 and more read "3/3").
  static std::string ClueCountText(int32_t clueCount);

  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* FR_Left = nullptr;
  eng::Object* BT_Main = nullptr;
  eng::Object* selectSP = nullptr;
  eng::Object* FR_Other = nullptr;
  eng::Object* FR_Main = nullptr;
  eng::Object* FR_Clue = nullptr;
  eng::Object* FR_Rescue = nullptr;
  eng::ui::UILabel* LB_Sort = nullptr;
  eng::Object* BT_Sort_Left = nullptr;
  eng::Object* BT_Sort_Right = nullptr;
  // The head list: the grid and the hidden head template beside it.
  eng::ui::UIGrid* GD_Hero = nullptr;
  eng::Object* HeroItem = nullptr;

  std::string title;
  eng::Object* currentPanel = nullptr;
  eng::Object* lastBt = nullptr;
  SortType sortType = SortType::FC;
  HeadMap* merDic = nullptr;
  eng::Object* headSelect = nullptr;
  // Mercenary id -> the routine hiding that head's mood icon.
  std::map<int32_t, eng::RoutineHandle> RestEMOTimeDic;

 private:
  void ShowPanel(eng::Object* panel, int32_t titleId);
  const MercenaryHead* HeadOf(eng::Object* child) const;
  eng::Routine CountRestEMOTime(eng::Weak<eng::Object> emotion, int32_t seconds);
};
