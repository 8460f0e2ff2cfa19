#pragma once
// The view of the battle settlement: the victory or defeat banner, the heroes
// that fought with their experience bars, the items gained or lost, the
// score of a red secondary point with its new-record panel, and the paging
// arrows of both lists. It decides nothing about the battle.
//
// Lists: each entry is a copy of the inactive "Item" template under its grid;
// a grid's child count (the template included) drives the arrows and the
// scroll view. The hero list pages by whole panel widths through the scroll
// panel's spring.
//
// Experience bars: a bar shows the progress within a level (0..1). A hero
// going from 0.4 to 1.3 fills up from 0.4 at one level per second of game
// time, starts again at 0 and stops at 0.3; the level-up sign shows above 1.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/FightHooks.h"
#include "platform/color.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class TweenPosition;
class UIGrid;
class UILabel;
class UIProgressBar;
class UIScrollView;
class UITweener;
}  // namespace eng::ui

class SPUI_Account : public SPUI_Panel {
 public:
  // The rows the battle core builds (battle/FightHooks.h).
  using HeroDeiails = AccountHeroRow;
  using ItemDeiails = AccountItemRow;

  // One experience bar in motion.
  struct progressAnimation {
    eng::Weak<eng::ui::UIProgressBar> bar;  // gone when the list is rebuilt
    float before = 0;
    float now = 0;
    float si = 0;  // the value shown so far, in levels
  };

  // A lost item's amount and the sprite beside it.
  static eng::Color LossColor() { return eng::Color::FromBytes(251, 92, 54, 255); }
  static constexpr const char* kLossSprite = "hong_jiantou";

  void InitializeSPUI() override;

  // The banner of the outcome.
  void ShowResult(bool win);
  // The score of a red secondary point: a new record (win and lastRec <
  // nowRec) opens the record panel and puts the score in place at once;
  // otherwise the screen's and the score's tweens play.
  void UIAnimation(int32_t lastRec, int32_t nowRec, bool win);
  // The rank the server sent for the record panel.
  void SetRecordRank(int32_t rank);
  // The bet button's highlight shows until the result has been opened.
  void SetReultEffectAttr(bool resultOpened);

  // Rebuilds the hero list in the given order and queues the bars.
  void SetHeros(const std::vector<HeroDeiails>& heads);
  // Rebuilds the item list in ascending rank and starts the experience
  // animation; returns the entries, each named with its item id.
  std::vector<eng::Object*> SetItems(std::vector<ItemDeiails> goods);
  // Plays the queued bars; a new start replaces a running one.
  void StartExpAnimation();

  // Paging arrows.
  void HeroLeftMove();
  void HeroRightMove();
  void ItemLeftMove();
  void ItemRightMove();
  // Slides `panel` (a scroll panel with a spring) by one width of itself.
  void move(eng::ui::UIGrid* grid, eng::Object* panel, bool right);
  // The record panel's button.
  void CloseRecord();

  // Widgets, in the order of the screen.
  eng::Object* BT_Hero_Left = nullptr;
  eng::Object* BT_Hero_Right = nullptr;
  eng::Object* BT_Item_Left = nullptr;
  eng::Object* BT_Item_Right = nullptr;
  eng::ui::UIGrid* heroGrid = nullptr;
  eng::Object* heroObj = nullptr;  // the hero scroll panel
  eng::ui::UIGrid* itemGrid = nullptr;
  eng::Object* itemObj = nullptr;  // the item scroll panel
  eng::Object* EFT_RBUT = nullptr;  // highlight of the bet button
  eng::Color mRed = eng::Color::FromBytes(255, 142, 142, 255);  // a fallen hero's portrait
  uint8_t headNum = 5;  // hero entries that fit without paging
  uint8_t itemNum = 6;  // item entries that fit without paging
  std::vector<progressAnimation> progressAnimationList;
  eng::Object* BT_Close = nullptr;  // OK
  eng::Object* BT_GuessResult = nullptr;

  eng::Object* FR_Win = nullptr;
  eng::Object* FR_Lose = nullptr;
  eng::Object* Score = nullptr;
  eng::ui::UILabel* LB_Score = nullptr;
  eng::ui::TweenPosition* scoreTween = nullptr;
  eng::ui::UITweener* centerTween = nullptr;
  eng::Object* Record = nullptr;
  eng::Object* BT_RecordOK = nullptr;
  eng::ui::UILabel* LB_RecordBefore = nullptr;
  eng::ui::UILabel* LB_RecordNow = nullptr;
  eng::ui::UILabel* LB_RecordRank = nullptr;
  eng::Object* heroItem = nullptr;  // entry templates
  eng::Object* itemItem = nullptr;

 private:
  eng::Routine ExpAnimation();
  // Shows or hides both arrows of a list.
  static void ShowArrows(eng::Object* left, eng::Object* right, bool show);
  // The grid's children, its entry template included.
  static int32_t ChildCount(const eng::ui::UIGrid* grid);

  eng::ui::UIScrollView* heroScroll_ = nullptr;
  eng::ui::UIScrollView* itemScroll_ = nullptr;
  eng::RoutineHandle expRoutine_;
};
