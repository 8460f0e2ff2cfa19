#pragma once
// The daily sign-in, drawn as a book: the calendar side of seven days and a
// bonus, built from the player's sign-in record, today's cell selected; the
// other side holds a random tip and the refuge's diary, read page by page.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/math.h"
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
  struct DiaryItem {
    std::string date;
    std::string content;
    std::string textureName;
    std::string sign;
  };

  void InitializeSPUI() override;
  void ShowSignData(std::vector<SignItem> list, int64_t restTime, int32_t currentDay);
  void SetOilSignPrice(int32_t price);
  void SetTips(const std::string& tips);
  void SetDiaryList(std::vector<DiaryItem> list);
  // The calendar side open, at rest.
  void ShowSign();
  // The diary side open at its next page.
  void ShowDiary();
  // The next page; after the last one the book turns back to the calendar.
  void NextDiary(eng::Object* go = nullptr);
  void ShowDiary(const std::string& date, const std::string& content, const std::string& textureName,
                 const std::string& sign);
  void Diary2Sign();
  void Sign2Diary(eng::Object* go = nullptr);
  void ShowTip();
  void TweenABack();
  void TweenBack();
  void OnClickItemCanGet(eng::Object* icon);
  void SelectDay(eng::Object* cell, int32_t id);
  int32_t GetSelectedDay() const { return selectedDay; }

  static constexpr float bookTime = 0.8f;
  static constexpr float singTime = 0.3f;
  static constexpr float Asmall = 0.7f;
  static constexpr float Abig = 1;
  static constexpr eng::Vec3 Ssmall{0.5f, 0.5f, 0.5f};
  static constexpr eng::Vec3 Sbig{1, 1, 1};
  static constexpr eng::Vec3 Pleft{-142, 0, 0};
  static constexpr eng::Vec3 Pright{20, 0, 0};

  eng::Object* FR_Book = nullptr;
  eng::Object* FR_Sign = nullptr;
  eng::Object* TA_Oil = nullptr;
  eng::Object* TIME = nullptr;
  eng::Object* BT_USE = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* Grid = nullptr;
  eng::Object* FR_Tips = nullptr;
  eng::ui::UILabel* LB_Tips = nullptr;
  eng::Object* BT_Back = nullptr;
  eng::Object* FR_Diary = nullptr;
  eng::ui::UILabel* LB_Date = nullptr;
  eng::ui::UILabel* LB_Name = nullptr;
  eng::ui::UILabel* LB_DiaryContent = nullptr;
  eng::ui::UISprite* SP_DiraryImage = nullptr;
  eng::Object* DiaryArrow = nullptr;

  std::vector<DiaryItem> Diary;
  int32_t diaryPage = 0;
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
  void ShowDiary() override;
  // Rebuilds the calendar from the sign-in record.
  void FreshSignData();
  // A sign-in or make-up the server granted: the prize shown, the make-up paid.
  void FreshSignData(const EventNames::ItemCounts& items, bool madeUp);
  void OnClickSign(eng::Object* obj = nullptr);
  void OnClickClose(eng::Object* obj = nullptr);
  void GetOneTips();
  void SetDiary();

  Subscription sb_FreshSign;
  SPUI_Sign* spui = nullptr;
  int32_t currentMissPirce = 0;
};
