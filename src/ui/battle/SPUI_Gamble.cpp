/*
 * Fills the betting screen from data handed in by its callers and keeps the stake that the player
 * picks. InitializeSPUI has to run first, since the other methods work on the widgets it looks up.
 * SetGambleInfo should come before SetHero, because it stores the mode in ACCOUNT and SetItemVal
 * reads that for the text of each row. The stake picker is separate: the slider and the step
 * buttons both write PourCost within MaxMoney, and ShowSliderNum prints the pair.
 */
#include "ui/battle/SPUI_Gamble.h"

#include <algorithm>
#include <set>

#include "config/Language.h"
#include "core/Registration.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Gamble);

namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void SetLabel(UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void SPUI_Gamble::InitializeSPUI() {
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Content");
  EFT_Win = Node("Anchor_Center/FR_Center/T_jingcai_winx");
  FR_Center = Node("Anchor_Center/FR_Center");
  GD_Left = Node("HeroPourInfo_L/GD", FR_Center);
  GD_Right = Node("HeroPourInfo_R/GD", FR_Center);
  gridLeft_ = Widget<UIGrid>(".", GD_Left);
  gridRight_ = Widget<UIGrid>(".", GD_Right);
  // Taken at set-up, before MakeRow adds copies to the grids. Player_Left is also the pattern for
  // the rows of both sides, so without it no other bettor gets a row.
  Player_Left = FirstRow(GD_Left);
  Player_Right = FirstRow(GD_Right);
  FR_Slider = Node("Anchor_Center/PourMessage");
  SL_Money = Widget<UISlider>("TW/Slider", FR_Slider);
  BT_SliderClose = Node("TW/BT_Close", FR_Slider);
  LB_SliderNum = Widget<UILabel>("TW/LB_Count", FR_Slider);
  LB_TotalMoneyRight = Widget<UILabel>("Anchor_Center/LB_TotalMoneyR");
  LB_TotalMoneyLeft = Widget<UILabel>("Anchor_Center/LB_TotalMoneyL");
  BT_SliderLeft = Node("TW/BT_Left", FR_Slider);
  BT_SliderRight = Node("TW/BT_Right", FR_Slider);
  AR_Left = Node("Anchor_Center/FR_Center/A1");
  AR_Right = Node("Anchor_Center/FR_Center/A2");
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Fight = Node("Anchor_Center/BT_Fight");
  BT_Left = Node("Anchor_Center/BT_YesPour");
  BT_Right = Node("Anchor_Center/BT_NoPour");
  BT_SliderOK = Node("TW/BT_OK", FR_Slider);

  if (SL_Money) SL_Money->onChange.Add(eng::WeakBind(this, &SPUI_Gamble::SliderValueChange));
  OnClick(BT_SliderLeft, &SPUI_Gamble::GameMoveAmount);
  OnClick(BT_SliderRight, &SPUI_Gamble::GameMoveAmount);
  OnClick(BT_SliderClose, &SPUI_Gamble::CloseSlider);
}

Object* SPUI_Gamble::FirstRow(Object* grid) const {
  if (!grid) return nullptr;
  if (grid->Children().empty()) {
    eng::Log::Error(ScreenName() + ": the grid '" + PathOf(grid) + "' has no player row");
    return nullptr;
  }
  return grid->Children().front();
}

void SPUI_Gamble::SetGambleInfo(bool isAccount, const std::string& title, int32_t palyerSide, int32_t winSide) {
  // Stored before anything else because rows filled later by SetItemVal choose their caption and
  // plus sign from it.
  ACCOUNT = isAccount;
  SetActive(BT_Left, !isAccount);
  SetActive(BT_Right, !isAccount);
  SetActive(BT_Fight, !isAccount);
  SetLabel(LB_Title, title);
  if (!isAccount) {
    SetPlayerSide(palyerSide);
    return;
  }
  if (!EFT_Win) return;
  if (winSide < 0) {
    EFT_Win->SetActive(false);
    return;
  }
  // Side 1 puts the marker at x = -130, over the left half; any other side that is not negative
  // puts it at +130.
  EFT_Win->transform().localPosition.x = winSide == 1 ? -kWinMarkerX : kWinMarkerX;
  EFT_Win->SetActive(true);
}

// Adds up the stakes, then fills one row per bettor, reusing the rows of earlier calls through
// itemObj. Stakes of 100 and 50 on side 1 and 30 on side 0 give totals of 150 on the left and 30
// on the right. The player counts in the totals but has fixed rows of its own outside itemObj.
void SPUI_Gamble::SetHero(const std::vector<HeroItem>& allHero) {
  int32_t left = 0, right = 0;
  for (const HeroItem& h : allHero) (h.side == 1 ? left : right) += h.pourMoney;

  const HeroItem* player = nullptr;
  std::set<int32_t> shown;
  for (const HeroItem& h : allHero) {
    if (h.id == kPlayerId) {
      player = &h;
      SetPlayer(&h, false);
      continue;
    }
    // A reference into the map, so a row made here is remembered for the next call. If MakeRow
    // fails, the entry stays null, the hiding loop below passes over it, and the next call tries
    // again.
    Object*& row = itemObj[h.id];
    if (!row) row = MakeRow(h.id, h.side);
    if (!row) continue;
    SetItemVal(row, h);
    shown.insert(h.id);
  }
  // A bettor no longer in the bet keeps no row on screen.
  for (const auto& [id, row] : itemObj)
    if (row && !shown.contains(id)) row->SetActive(false);
  // Before counting the rows, so a withdrawn bet's row is not counted.
  if (!player) SetPlayer(nullptr, false);

  SetLabel(LB_TotalMoneyRight, std::to_string(right));
  SetLabel(LB_TotalMoneyLeft, std::to_string(left));
  // The player's visible row counts too, so an arrow appears from three active rows on. The left
  // grid governs AR_Right and the right grid governs AR_Left.
  SetActive(AR_Right, GetActiveIChildrenCount(GD_Left) > 2);
  SetActive(AR_Left, GetActiveIChildrenCount(GD_Right) > 2);
  // Comes last, when it is settled which rows are visible.
  RestGrid();
}

// Both grids get copies of the player's left row. The copy may start hidden, as SetPlayer can have
// hidden its pattern; SetItemVal switches it on once it is filled.
Object* SPUI_Gamble::MakeRow(int32_t id, int32_t side) {
  Object* grid = side == 1 ? GD_Left : GD_Right;
  if (!Player_Left || !grid) return nullptr;
  Object* row = eng::Instantiate(Player_Left, grid);
  if (!row) return nullptr;
  row->SetName(std::to_string(id));
  NormalizeTransform(row);
  return row;
}

// Looks up the parts by name below the given row, so the same code serves the player's fixed rows
// and the copies.
void SPUI_Gamble::SetItemVal(Object* obj, const HeroItem& data) {
  if (!obj) return;
  SetLabelText(Node("LB_Name", obj), data.name);
  SetLabelText(Node("LB_TotalMoney", obj), data.allMoney);
  SetLabelText(Node("LB_PourMoney", obj), data.pourMoney);
  SetText(ACCOUNT ? kTextEarned : kTextExpectEarn, Node("inf_Gold/ExpectEarnLb", obj));
  const std::string earn = std::to_string(data.willGetMoney);
  // In result mode a gain of 50 reads "+50", while 0 and -20 read "0" and "-20". In bet mode 50
  // stays "50".
  SetLabelText(Node("LB_ExpectEarn", obj), ACCOUNT && data.willGetMoney > 0 ? "+" + earn : earn);
  auto* head = Widget<UISprite>("SP_HeroHead", obj);
  if (head) head->SetSpriteName(data.icon);
  Object* level = Node("LB_Level", obj);
  const bool isPlayer = data.id == kPlayerId;
  SetActive(level, !isPlayer);
  // Both branches set the size because rows are copied from the player's row and may inherit its
  // small head and hidden level.
  if (isPlayer) {
    if (head) head->SetDimensions(58, 58);
  } else {
    SetLabelText(level, data.lv);
    if (head) head->SetDimensions(80, 79);
  }
  obj->SetActive(true);
}

// A side other than 0 or 1 hides both rows and, through SetPlayerSide, puts both buttons back to
// state 1, as null does.
void SPUI_Gamble::SetPlayer(const HeroItem* player, bool resetGrid) {
  if (player) {
    SetActive(Player_Left, player->side == 1);
    SetActive(Player_Right, player->side == 0);
    if (player->side == 1) SetItemVal(Player_Left, *player);
    else if (player->side == 0) SetItemVal(Player_Right, *player);
    SetPlayerSide(player->side);
  } else {
    SetActive(Player_Left, false);
    SetActive(Player_Right, false);
    ChangeBtnInfo(BT_Left, 1);
    ChangeBtnInfo(BT_Right, 1);
  }
  if (resetGrid) RestGrid();
}

void SPUI_Gamble::SetPlayerSide(int32_t palyerSide) {
  switch (palyerSide) {
    case 1:
      ChangeBtnInfo(BT_Left, 2);
      ChangeBtnInfo(BT_Right, 3);
      break;
    case 0:
      ChangeBtnInfo(BT_Left, 3);
      ChangeBtnInfo(BT_Right, 2);
      break;
    default:
      ChangeBtnInfo(BT_Left, 1);
      ChangeBtnInfo(BT_Right, 1);
      break;
  }
}

void SPUI_Gamble::ChangeBtnInfo(Object* bt, int32_t state) {
  if (!bt) return;
  ButtonEnable(bt, state != 3);
  SetText(state == 2 ? kTextWithdraw : kTextBet, Node("Label", bt));
}

void SPUI_Gamble::ShowAmountSlider(bool show, int32_t max) {
  if (show) {
    // A negative limit becomes 0, which keeps the range 0..MaxMoney valid for the clamp in
    // SliderValueChange.
    MaxMoney = std::max(max, 0);
    PourCost = 0;
    if (SL_Money) SL_Money->SetValueSilently(0);
    ShowSliderNum();
  }
  SetActive(FR_Slider, show);
}

void SPUI_Gamble::SliderValueChange() {
  if (changeByHand || !SL_Money) return;
  // In the slider's own float arithmetic; the end of the track gives the bound exactly.
  const float picked = SL_Money->value() * static_cast<float>(MaxMoney);
  // The fraction is dropped: half of a limit of 5 is 2.5 and gives 2. The clamp runs in double
  // because a large limit can round up as a float: 2147483647 becomes 2147483648, which would not
  // fit the integer.
  PourCost = static_cast<int32_t>(std::clamp<double>(picked, 0.0, static_cast<double>(MaxMoney)));
  ShowSliderNum();
}

// Changes the stake itself and then moves the slider to match: from 3 of 10, one step up gives 4
// and a slider value of 0.4. Were SliderValueChange to answer that move, its truncation could turn
// the rounded fraction into a stake one lower.
void SPUI_Gamble::GameMoveAmount(Object* go) {
  if (go == BT_SliderLeft) {
    if (PourCost <= 0) return;
    --PourCost;
  } else if (go == BT_SliderRight) {
    if (PourCost >= MaxMoney) return;
    ++PourCost;
  } else {
    return;
  }
  if (SL_Money) {
    // Cleared right after: a value the slider already has raises no change.
    changeByHand = true;
    SL_Money->SetValue(MaxMoney > 0 ? static_cast<float>(PourCost) / static_cast<float>(MaxMoney) : 0.0f);
    changeByHand = false;
  }
  ShowSliderNum();
}

void SPUI_Gamble::CloseSlider(Object*) { SetActive(FR_Slider, false); }

void SPUI_Gamble::ShowSliderNum() {
  // The closing [-] ends the colour before the slash, so a stake of 3 out of 10 reads "3/10" with
  // only the 3 tinted.
  SetLabel(LB_SliderNum, "[DCA200]" + std::to_string(PourCost) + "[-]/" + std::to_string(MaxMoney));
}

void SPUI_Gamble::RestGrid() {
  if (gridLeft_) gridLeft_->Reposition();
  if (gridRight_) gridRight_->Reposition();
}

// Counts by the state in the whole hierarchy, so the result is 0 while a parent of the grid is
// hidden.
int32_t SPUI_Gamble::GetActiveIChildrenCount(Object* root) {
  if (!root) return 0;
  return static_cast<int32_t>(
      std::count_if(root->Children().begin(), root->Children().end(), [](Object* c) { return c->ActiveInHierarchy(); }));
}
