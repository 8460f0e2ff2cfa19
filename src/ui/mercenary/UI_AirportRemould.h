#pragma once
// The armed helicopter's upgrade screen (plane 1 of the airport), opened from
// the map's airport button or, with ComePage(1), from the backpack. It shows
// the level's attack, tank and readiness with the next level's beside them,
// how the plane oil splits between tank and depot, and the remould parts
// held; the upgrade spends one part (request 113) and is applied here when
// the server confirms it ("PlanRemould.Fresh"). Levels are the rows of
// ArmedHelicopterConfig, whose ids run 0, 1, 2, ... in table order.
#include <cstdint>
#include <vector>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng {
class Animation;
}
namespace eng::ui {
class UILabel;
}  // namespace eng::ui

class ArmedHelicopterConfig;

// The figures of one level.
struct PlanRemouldInfo {
  int32_t Level = 0;
  int32_t Atk = 0;
  int32_t MaxOil = 0;
  float ReadyTime = 0;
};

class SPUI_AirportRemould : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // One entry per table row, in table order: the index is the level.
  void SetPlanRemouldList(const ArmedHelicopterConfig* table);
  // The panel of `level` (an index of planRemouldList), the next level's
  // figures below the top, "Max" and a disabled button at it.
  void SetPlanRemouldInfo(int32_t level, int32_t planOil, int32_t airportOil, int32_t ammoConsume, int32_t reformItem,
                          int32_t planRemouldTotal);
  // Restarts the upgrade effect and plays the upgrade clip, then the idle one.
  void PlaneLevelUp();

  eng::Object* BT_Remould = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::Object* BT_Add = nullptr;
  eng::ui::UILabel* LB_FuelTank = nullptr;
  eng::ui::UILabel* LB_ReserveDepot = nullptr;
  eng::ui::UILabel* LB_RemainNum = nullptr;
  eng::ui::UILabel* LB_Level = nullptr;
  eng::ui::UILabel* LB_Attack = nullptr;
  eng::ui::UILabel* LB_Oil = nullptr;
  eng::ui::UILabel* LB_PlanTime = nullptr;
  eng::ui::UILabel* LB_AmmoExpend = nullptr;
  eng::Object* UpObj = nullptr;
  eng::ui::UILabel* LB_AttackAdd = nullptr;
  eng::ui::UILabel* LB_OilAdd = nullptr;
  eng::ui::UILabel* LB_PlanTimeAdd = nullptr;
  eng::Object* LevelUpEft = nullptr;
  eng::Animation* PlaneAnimation = nullptr;

  std::vector<PlanRemouldInfo> planRemouldList;
  int32_t lastLevel = 0;
  float animationIdleTime = 0;

 private:
  eng::Routine NextAnimation();
  eng::RoutineHandle nextAnition;
  bool animated_ = false;
};

class UI_AirportRemould : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_AirportRemould";
  static constexpr uint8_t kTutorialBranch = 26;

  void InitializeUI() override;
  // 1: opened from the backpack, which closing shows again.
  void ComePage(int32_t flag) { _flag = flag; }
  // Re-reads the helicopter and the plane oil and redraws the panel.
  void SetPlanInfo();
  // The server confirmed an upgrade.
  void Upgrade();
  void ClickRemould();
  void BTAdd();
  void BTClose();

  SPUI_AirportRemould* spui = nullptr;
  Subscription subPlanRemouldFresh;
  const ArmedHelicopterConfig* ArmedHelicopterCfg = nullptr;
  int32_t curPlayIndex = 1;
  int32_t curlevel = 0;
  int32_t curOil = 0;
  int32_t airPortOil = 0;
  int32_t ammoConsume = 0;
  int32_t planRemouldNum = 0;
  int32_t planRemouldCount = 0;
  int32_t _flag = 0;

 private:
  // The number of levels (table rows); 0 without a table.
  int32_t LevelCount() const;
  // Plane 1 and a level the table has; said once per screen when not.
  bool HelicopterReady();
  bool reported_ = false;
};
