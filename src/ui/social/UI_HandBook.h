#pragma once
// The zombie handbook: one kind of the zombie visuals table per page, in
// rank order, wrapping at both ends. An unlocked kind shows its idling model,
// six ratings as rows of points and its description; a locked one a black,
// still model and nothing else. What is unlocked is read when a page is drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class MonsterEffectConfig;
namespace eng::ui {
class UILabel;
}

class SPUI_HandBook : public SPUI_Panel {
 public:
  struct ZombiedInfo {
    int32_t Id = 0;
    std::string ResName;
    int32_t HP = 0, Attack = 0, Speed = 0, Armor = 0, Dodge = 0, Recover = 0;
    std::string Desc;
    std::string Sound;  // "zombies/" + ResName + "-2"
    int32_t Rank = 0;
  };

  void InitializeSPUI() override;
  // `page` from 1; needs at least one entry.
  void SetZombiedsPageInfo(int32_t page);
  void CreateMode(eng::Object* root, const std::string& name, bool actived);
  // Lights the first `level` points of the row.
  static void SetLevel(eng::Object* root, int32_t level);
  static void SetCompentColor(eng::Object* obj, eng::Color currentColor, bool isactiveInHierarchy);

  eng::Object *HPObj = nullptr, *ATKObj = nullptr, *HJObj = nullptr, *DodgeObj = nullptr, *RecoveryObj = nullptr,
              *MoveSpeedObj = nullptr;
  eng::Object* AttributeBg = nullptr;
  eng::Object* AttributeInfo = nullptr;
  eng::ui::UILabel* LB_Page = nullptr;
  eng::ui::UILabel* LB_Des = nullptr;
  eng::Object* ModelRoot = nullptr;
  eng::Object* SP_Line = nullptr;
  std::vector<ZombiedInfo> zombiedInfoList;
  eng::Weak<eng::Object> model;
  ZombiedInfo currentZombie;
  eng::RoutineHandle routine;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;

 private:
  eng::Routine PlayAnimtion(eng::Weak<eng::Object> shown);
};

class UI_HandBook : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_HandBook";
  void InitializeUI() override;
  void ClickClose() { Close(); }
  void ClickLeft();
  void ClickRight();

  SPUI_HandBook* spui = nullptr;
  int32_t currentPage = 1;
  const MonsterEffectConfig* MonsterEftCfg = nullptr;
};
