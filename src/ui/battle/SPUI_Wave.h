#pragma once
// The view of the dead-tide wave screen. Two faces: the warning ("Start"),
// where the player's main points are refuge buttons under a countdown to the
// tide, and the result ("Over"), where the same buttons show which points
// fell beside a result text and the items the tide gave or took.
//
// Buttons: three per face, for the points 3000001, 3000006 and 3000011; each
// has the children "Hand", "Lock" and "Icon". A point without a button is
// skipped, and so is its name label: the i-th shown entry takes the i-th
// label under the face's "NAMES". On the warning face only the player's own
// points that are not the refuge take a tap. The selection marker ("Choose")
// sits on the chosen refuge.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UIGrid;
class UILabel;
class UIScrollView;
class UITweener;
}  // namespace eng::ui

class SPUI_Wave : public SPUI_Panel {
 public:
  struct BTState {
    int32_t id = 0;
    uint8_t state = 0;  // EResPointStatus
    bool selected = false;  // the refuge
    std::string name;
  };
  struct Item {
    int32_t num = 0;  // never negative
    bool isUp = false;
    std::string icon;
    int32_t id = 0;
    int32_t rank = 0;
  };

  static eng::Color DimIcon() { return eng::Color::FromBytes(255, 255, 255, 128); }
  static eng::Color RedTint() { return eng::Color::FromBytes(255, 178, 178, 255); }
  static eng::Color GreenTint() { return eng::Color::FromBytes(159, 255, 223, 255); }
  static eng::Color LossColor() { return eng::Color::FromBytes(251, 92, 54, 255); }
  static constexpr float kIdleScale = 0.8f;
  static constexpr float kChosenScale = 0.9f;

  void InitializeSPUI() override;

  // The warning face: the buttons by state, taps on the candidates.
  void SetState(const std::vector<BTState>& states);
  // The result face: the same looks, no taps.
  void SetAfterState(const std::vector<BTState>& states);
  // Puts the selection marker on `parent`.
  void SetStartChoose(eng::Object* parent);
  // The look of the refuge button just tapped; the one chosen before takes taps again.
  void ClickBT(eng::Object* sender);
  // The result's items in ascending rank; the entries, each named with its item id.
  std::vector<eng::Object*> SetItems(std::vector<Item> goods);
  // Counts `time` seconds down in LB_Time, once a second of game time; a new
  // start replaces a running count.
  void SetCountDown(int32_t time);

  eng::Object* SP_Secleted = nullptr;
  eng::Object* BT_Item_Left = nullptr;
  eng::Object* BT_Item_Right = nullptr;
  eng::ui::UILabel* LB_Time = nullptr;
  eng::Object* secletedBt = nullptr;
  std::map<int32_t, eng::Object*> DicID;
  std::map<int32_t, eng::Object*> DicIDAfter;
  uint8_t itemNum = 6;
  eng::ui::UILabel* LB_Result = nullptr;
  eng::Object* BT_Close = nullptr;

 private:
  // Applies one entry's state look to its button; `warning` adds the scale
  // and tap changes of the warning face.
  void Look(eng::Object* button, const BTState& s, bool warning);
  static void Tap(eng::Object* button, bool on);
  void SetNames(eng::Object* names, const std::map<int32_t, eng::Object*>& buttons,
                const std::vector<BTState>& states, bool warning);
  eng::Routine CountDown(int32_t time);

  eng::Object* start_ = nullptr;
  eng::Object* over_ = nullptr;
  eng::Object* startNames_ = nullptr;
  eng::Object* overNames_ = nullptr;
  eng::Object* itemTemplate_ = nullptr;
  eng::ui::UIGrid* itemGrid_ = nullptr;
  eng::ui::UIScrollView* itemScroll_ = nullptr;
  std::vector<eng::ui::UITweener*> markerTweens_;
  eng::RoutineHandle countDown_;
};
