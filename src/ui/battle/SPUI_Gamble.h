#pragma once
// The view of the betting screen: the question or the outcome, the bettors of
// both sides in two grids (side 1 on the left, side 0 on the right; the
// player's own row is the first of each grid), the two side buttons, the
// winner marker and the stake picker (a slider with -1/+1 buttons).
//
// Side buttons have three states:
//   1  no bet: touchable, white, "bet" text
//   2  the player's side: touchable, white, "withdraw" text
//   3  the other side while a bet stands: untouchable, black, "bet" text
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UIGrid;
class UILabel;
class UISlider;
}  // namespace eng::ui

class SPUI_Gamble : public SPUI_Panel {
 public:
  // One bettor as shown; the player has id -1 and the icon "player".
  struct HeroItem {
    std::string name;
    std::string icon;
    int32_t id = 0;
    int32_t lv = 0;
    int32_t side = 0;
    int32_t allMoney = 0;
    int32_t pourMoney = 0;
    int32_t willGetMoney = 0;
  };

  static constexpr int32_t kPlayerId = -1;
  static constexpr const char* kPlayerIcon = "player";
  // Texts of the side buttons and the rows.
  static constexpr int32_t kTextBet = 1001202;
  static constexpr int32_t kTextWithdraw = 1001203;
  static constexpr int32_t kTextExpectEarn = 1001206;
  static constexpr int32_t kTextEarned = 1001215;
  // Where the winner marker stands over the winning side.
  static constexpr float kWinMarkerX = 130;

  void InitializeSPUI() override;

  // Result mode (isAccount) hides the side buttons and Fight; bet mode shows
  // them with the states of `palyerSide`. A winning side of 0 or more puts
  // the winner marker over it (result mode).
  void SetGambleInfo(bool isAccount, const std::string& title, int32_t palyerSide, int32_t winSide);
  // Fills both grids, the totals of each side and the arrows.
  void SetHero(const std::vector<HeroItem>& allHero);
  void SetItemVal(eng::Object* obj, const HeroItem& data);
  // The player's row on the side of the bet; null hides both rows.
  void SetPlayer(const HeroItem* player, bool resetGrid);
  void SetPlayerSide(int32_t palyerSide);
  void ChangeBtnInfo(eng::Object* bt, int32_t state);

  // The stake picker: opening starts at 0 of `max`.
  void ShowAmountSlider(bool show, int32_t max);
  void SliderValueChange();
  // BT_SliderLeft -1, BT_SliderRight +1, within 0..MaxMoney.
  void GameMoveAmount(eng::Object* go);
  // Hides the picker; the stake stays.
  void CloseSlider(eng::Object* go);
  void RestGrid();
  // Children of `root` active in the scene.
  static int32_t GetActiveIChildrenCount(eng::Object* root);

  // Widgets, in the order of the screen.
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* EFT_Win = nullptr;
  eng::Object* FR_Center = nullptr;
  eng::Object* GD_Left = nullptr;   // bettors of side 1
  eng::Object* GD_Right = nullptr;  // bettors of side 0
  eng::Object* Player_Left = nullptr;
  eng::Object* Player_Right = nullptr;
  eng::Object* FR_Slider = nullptr;
  eng::ui::UISlider* SL_Money = nullptr;
  eng::Object* BT_SliderClose = nullptr;
  eng::ui::UILabel* LB_SliderNum = nullptr;
  eng::ui::UILabel* LB_TotalMoneyRight = nullptr;
  eng::ui::UILabel* LB_TotalMoneyLeft = nullptr;
  eng::Object* BT_SliderLeft = nullptr;
  eng::Object* BT_SliderRight = nullptr;
  eng::Object* AR_Left = nullptr;
  eng::Object* AR_Right = nullptr;
  // Rows made so far, by mercenary id.
  std::map<int32_t, eng::Object*> itemObj;
  bool ACCOUNT = false;  // result mode
  int32_t PourCost = 0;
  int32_t MaxMoney = 0;
  // Set while the +1/-1 buttons move the slider, so its change keeps the stake.
  bool changeByHand = false;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Fight = nullptr;
  eng::Object* BT_Left = nullptr;   // bet on side 1
  eng::Object* BT_Right = nullptr;  // bet on side 0
  eng::Object* BT_SliderOK = nullptr;

 private:
  void ShowSliderNum();
  // The player's row: the grid's first child; logged when the grid is empty.
  eng::Object* FirstRow(eng::Object* grid) const;
  // A new row for mercenary `id`, copied from the player's left row.
  eng::Object* MakeRow(int32_t id, int32_t side);
  eng::ui::UIGrid* gridLeft_ = nullptr;
  eng::ui::UIGrid* gridRight_ = nullptr;
};
