#pragma once
// The view of the pre-battle screen: the point or endless frame, the hero
// list, the five slots of the shown formation and the formation editor (drag
// a head onto a slot, slot onto slot to swap, slot back onto the list, tap a
// selected head to take it out). The logic reads the result back as five ids.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/routine.h"
#include "platform/ui/event.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UIHeroHead.h"

namespace eng::ui {
class UIGrid;
class UILabel;
}  // namespace eng::ui

class SPUI_Unlimited : public SPUI_Panel {
 public:
  void InitializeSPUI() override;

  // --- Operations the screen logic calls ------------------------------------
  // 1: the endless frame; anything else: the point frame.
  void ShowUI(int32_t flag);
  void SetBattleInfo(bool isMainResPoint, const std::string& name, int32_t amounts, int32_t dif, int32_t totVal);
  void SetRankInfo(int32_t myBestScore, int32_t myBestRank, int32_t BestScore, const std::string& bestName);
  void SetInfo(int32_t current, int32_t recent, int32_t best, int32_t next, int32_t restTime);
  // Builds the hero list; returns mercenary id -> head.
  std::map<int32_t, eng::Object*> SetMercenaryHead(std::vector<UIHeroHead> mercenaries);
  void SetMercenaryState(int32_t search, int32_t train, int32_t revocver, int32_t dead);
  // Fills the five slots from slot -> mercenary id.
  void SetDefaultFormation(const std::map<int32_t, int32_t>& team);
  // Marks formation button `go` and the heads of the shown slots.
  void ClickFormation(eng::Object* go);
  // Slot i: the id shown in slot i, 0 when empty.
  std::array<int32_t, 5> GetFormation() const;
  // Clears `battleTeam` and puts slot -> id for every slot that shows a mercenary.
  void GetFormation(std::map<int32_t, int32_t>& battleTeam) const;
  // Raised after each drop of a head from the list.
  eng::ui::Event<> OnDragOver;

  // --- Widgets the logic wires --------------------------------------------------
  eng::Object* FR_Left_MainResType = nullptr;
  eng::Object* FR_Left_SecondaryResType = nullptr;
  eng::Object* Temp = nullptr;               // the drag ghost
  std::array<eng::Object*, 5> fivePos{};     // the slots, in slot order
  eng::ui::UILabel* LB_Time = nullptr;
  eng::ui::UIGrid* GD_Hero = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::ui::UILabel* LB_Difficulty = nullptr;
  eng::Object* EFT_GBUT = nullptr;
  eng::Object* lastFormation = nullptr;
  std::map<int32_t, eng::Object*> buttons;  // the heads of the list
  bool isDraging = false;
  eng::Color DeadColor = eng::Color::FromBytes(255, 123, 123, 255);
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Fight = nullptr;
  eng::Object* BT_Formation1 = nullptr;
  eng::Object* BT_Formation2 = nullptr;
  eng::Object* BT_Formation3 = nullptr;
  eng::Object* BT_Rank = nullptr;
  eng::Object* BT_Reset = nullptr;
  eng::Object* BT_Guess = nullptr;
  eng::Object* Finger = nullptr;
  // (pre-battle view: further members here)
};
