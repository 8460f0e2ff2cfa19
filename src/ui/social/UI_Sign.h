#pragma once
// The daily sign-in, drawn as a book: the calendar side of seven days and a
// bonus, built from the player's sign-in record, today's cell selected.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

namespace eng::ui {
class TweenScale;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace eng::ui

class SPUI_Sign : public SPUI_Panel {
 public:
  struct SignItem {
    int32_t itemId = 0;
    std::string itemIcon;
    int32_t itemCount = 0;
    bool signed_ = false;
  };

  void InitializeSPUI() override;
  void ShowSignData(std::vector<SignItem> list, int64_t restTime, int32_t currentDay);
  void SetOilSignPrice(int32_t price);
  // The calendar side open, at rest.
  void ShowSign();
  void OnClickItemCanGet(eng::Object* icon);
  void SelectDay(eng::Object* cell, int32_t id);
  int32_t GetSelectedDay() const { return selectedDay; }

  eng::Object* FR_Book = nullptr;
  eng::Object* FR_Sign = nullptr;
  eng::Object* TA_Oil = nullptr;
  eng::Object* TIME = nullptr;
  eng::Object* BT_USE = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* Grid = nullptr;

  std::vector<SignItem> AllSingItem;
  int32_t Today = 0;
  int32_t selectedDay = 0;
  eng::ui::UIWidget* lastHighLight = nullptr;
  eng::ui::TweenScale* tws = nullptr;
  eng::RoutineHandle CountTime;

 private:
  eng::Routine SetTimeLB(int64_t restTime);
};

class UI_Sign : public UI_Logic, public ISignView {
 public:
  static constexpr const char* ClassName = "UI_Sign";
  // Day of the seven-day cycle (1..7) and seconds left in it, `passed`
  // seconds after the role was created.
  static int32_t DayOf(int64_t passed) { return static_cast<int32_t>((passed / 86400) % 7 + 1); }
  static int64_t RestOf(int64_t passed) { return 86400 - passed % 86400; }
  // The make-up price after `done` make-ups from a comma-separated price list.
  static int32_t MissPrice(const std::string& prices, int32_t done);

  void InitializeUI() override;
  void ShowSign() override;
  // The calendar of the daily sign-in is the diary page.
  void ShowDiary() override { ShowSign(); }
  // Rebuilds the calendar from the sign-in record.
  void FreshSignData();
  void OnClickClose();

  SPUI_Sign* spui = nullptr;
  int32_t currentMissPirce = 0;
};
