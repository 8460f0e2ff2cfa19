#pragma once
// The refuge's people screen, opened from the map's people button: its room
// of civilians ("Anchor_Center/room") and the close button back to the map.
#include <cstdint>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class CivilianManager;

class SPUI_People : public SPUI_Panel {
 public:
  void InitializeSPUI() override;

  eng::Object* BT_Close = nullptr;
};

class UI_People : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_People";
  void InitializeUI() override;
  void ClickClose();

  // Refreshes the room with the idle people and the mood band of the
  // refuge's hunger degree against the thresholds vl1 > vl2; a degree of 0
  // or less leaves the room as it is.
  void CivilianShow(int32_t peopleCount, float hungryDegree, float vl1, float vl2);
  // The order to drive people away.
  void BeDrive();
  // The band CivilianShow hands the room: 1 to 4, 0 for none.
  static int32_t MoodBand(float hungryDegree, float vl1, float vl2);

  SPUI_People* spui = nullptr;
  CivilianManager* civManger = nullptr;
};
