#pragma once
// The refuge's people screen, opened from the map's people button: the
// people, mercenaries and daily food they eat, how well fed the refuge is
// (the hunger degree, 1 fed to 0 starving, with its two mood thresholds), the
// time left of the day, the room of civilians ("Anchor_Center/room") and the
// drive-away button that opens the amount picker. Hunger is the server's:
// the screen redraws on "People.FreshUI".
#include <cstdint>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UIProgressBar;
}  // namespace eng::ui

class CivilianManager;
class PopulationConfig;

class SPUI_People : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // The figures, the bar at `degree` and its marker at the thresholds
  // (first vl1, then vl2, on the one marker); drive only with people.
  void SetBasicInfo(int32_t people, int32_t mercenaries, int32_t expenses, float degree, float vl1, float vl2);

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Drive = nullptr;
  eng::ui::UILabel* LB_People = nullptr;
  eng::ui::UILabel* LB_Mercenary = nullptr;
  eng::ui::UILabel* LB_Expenses = nullptr;
  eng::ui::UIProgressBar* SL_Hungry = nullptr;
  eng::Object* Th1 = nullptr;
  eng::ui::UILabel* LB_Time = nullptr;
};

class UI_People : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_People";
  static constexpr uint8_t kTutorialBranch = 10;

  void InitializeUI() override;
  // Re-reads people, hunger and cost and redraws everything.
  void RefreshUI();
  void CloseClick();
  void DrivePeple();

  // Refreshes the room with the idle people and the mood band of the
  // refuge's hunger degree against the thresholds vl1 > vl2; a degree of 0
  // or less leaves the room as it is.
  void CivilianShow(int32_t peopleCount, float hungryDegree, float vl1, float vl2);
  // The order to drive people away.
  void BeDrive();
  // The band CivilianShow hands the room: 1 to 4, 0 for none.
  static int32_t MoodBand(float hungryDegree, float vl1, float vl2);
  // ((max - hunger) / max) ^ p below max, else 0.
  static float Degree(float hunger, float max, float p);
  // People at work: those sent out from the points of status Colorful.
  static int32_t GetBusyPeopleNum();
  // Restarts the countdown to the next whole day since the start date.
  void ShowTime();

  SPUI_People* spui = nullptr;
  const PopulationConfig* population = nullptr;
  CivilianManager* civManger = nullptr;
  Subscription subFreshHungryVal;
  int32_t expensesEachDay = 0;

 private:
  eng::Routine SetTimeLB(int32_t restTime);
  eng::RoutineHandle CountTime;
  bool rowReported_ = false;  // a missing threshold row is said once
};
