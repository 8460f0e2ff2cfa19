/*
 * Shows the betting service's state and passes the player's stake back to it. InitializeUI fetches
 * the config tables and binds the buttons; SetUIState then picks the title and has SetHero build
 * the rows. A side button leads either to the stake picker, whose OK places the bet, or to a
 * withdrawal, and both paths end in SetHero, so the rows and PlayerSide are read back from the
 * service instead of being patched here. The pre-battle screen is looked up at each use, and a
 * step that needs it is skipped when it is not found.
 */
#include "ui/battle/UI_Gamble.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/GamblingConfig.h"
#include "config/Language.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "platform/log.h"
#include "state/PlayerData.h"
#include "ui/battle/BettingHooks.h"
#include "ui/battle/SPUI_Gamble.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

MF_SCREEN(UI_Gamble);

namespace {

constexpr int32_t kTextLostWithPlayer = 1002102;
constexpr int32_t kTextLostWithoutPlayer = 1002101;

UI_Unlimited* PreBattle() {
  UIManager* ui = Globals::MUIManager.Get();
  return ui ? ui->GetUI<UI_Unlimited>() : nullptr;
}

// Returns -1 when the player has no entry, the same value PlayerSide uses for "no bet", so the
// result can be stored there directly.
int32_t PlayerSideIn(const std::vector<IBetting::GambleHero>& bettors) {
  for (const IBetting::GambleHero& h : bettors)
    if (h.ID == IBetting::kPlayerId) return h.PourSide;
  return -1;
}

}  // namespace

void UI_Gamble::InitializeUI() {
  spui = View<SPUI_Gamble>();
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    mercenaryEftCfg = tables->GetConfig<MercenaryEffectConfig>();
    mercenaryCfg = tables->GetConfig<MercenaryConfig>();
    GamblingCfg = tables->GetConfig<GamblingConfig>();
  }
  if (spui) {
    OnClick(spui->BT_Close, &UI_Gamble::ClickClose);
    OnClick(spui->BT_Fight, &UI_Gamble::ClickFight);
    OnClick(spui->BT_Left, &UI_Gamble::ClickBet);
    OnClick(spui->BT_Right, &UI_Gamble::ClickBet);
    OnClick(spui->BT_SliderOK, &UI_Gamble::ClickBetOK);
  }
  if (UI_Unlimited* pre = PreBattle()) pre->EnableGuessEFT(false);
}

IBetting* UI_Gamble::Betting() {
  IBetting* betting = IBetting::Get();
  if (!betting && !missingLogged_) {
    missingLogged_ = true;
    eng::Log::Error(std::string(ClassName) + ": no betting service is installed; no bet is shown or taken");
  }
  return betting;
}

void UI_Gamble::SetUIState(bool isAccount) {
  IBetting* betting = Betting();
  std::string title;
  // Stays -1 in bet mode and for both lost results; only a win names a side.
  int32_t winSide = -1;
  if (betting && !isAccount) {
    const int32_t id = betting->TitleID();
    const GamblingConfig::GamblingObject* row = GamblingCfg ? GamblingCfg->GetElemetByID(id) : nullptr;
    if (row) title = row->Content;
    else eng::Log::Error(std::string(ClassName) + ": no betting question " + std::to_string(id));
  } else if (betting) {
    switch (betting->GambleReslt()) {
      case IBetting::EGambleReslt::BatttleWin:
        title = betting->ResultContent();
        winSide = betting->WinSide();
        break;
      case IBetting::EGambleReslt::BatttleLoseWithPlayer: title = Language::Instance.GetWord(kTextLostWithPlayer); break;
      case IBetting::EGambleReslt::BatttleLoseWithOutPlayer:
        title = Language::Instance.GetWord(kTextLostWithoutPlayer);
        break;
      default: break;
    }
  }
  if (spui) spui->SetGambleInfo(isAccount, title, PlayerSide, winSide);
  SetHero();
}

void UI_Gamble::SetHero() {
  // Reset before the early return, so a missing service or a list without the player's entry
  // counts as no bet.
  PlayerSide = -1;
  IBetting* betting = Betting();
  if (!betting || !spui) return;
  PlayerData* pd = PlayerData::Instance();
  std::vector<SPUI_Gamble::HeroItem> all;
  for (const IBetting::GambleHero& h : betting->GambleDateDic()) {
    SPUI_Gamble::HeroItem item;
    item.id = h.ID;
    if (h.ID == IBetting::kPlayerId) {
      item.name = pd->BasicData.Name;
      item.icon = SPUI_Gamble::kPlayerIcon;
      PlayerSide = h.PourSide;
    } else {
      const MercenaryConfig::MercenaryObject* row = mercenaryCfg ? mercenaryCfg->GetConfigElementByID(h.ID) : nullptr;
      const MercenaryEffectConfig::MercenaryEffectObject* eft =
          mercenaryEftCfg ? mercenaryEftCfg->GetConfigElementByID(h.ID) : nullptr;
      if (row) item.name = row->Name;
      if (eft && eft->ResName) item.icon = *eft->ResName;
      // SetHero runs again after each bet or withdrawal; insert().second is true only the first
      // time an id is added, which keeps the log to one line per mercenary. With both rows
      // missing, the message names MercenaryConfig.
      if ((!row || !eft) && unnamed_.insert(h.ID).second)
        eng::Log::Error(std::string(ClassName) + ": mercenary " + std::to_string(h.ID) + " has no " +
                        (row ? "MercenaryEffectConfig" : "MercenaryConfig") + " row");
      auto mer = pd->MercenaryDic.find(h.ID);
      // Only mercenaries the player owns have a level here; for others item.lv keeps its default.
      if (mer != pd->MercenaryDic.end()) item.lv = mer->second.Lv;
    }
    item.side = h.PourSide;
    item.allMoney = h.AllMoney;
    item.pourMoney = h.PourMoney;
    item.willGetMoney = h.WillGetMoney;
    all.push_back(std::move(item));
  }
  spui->SetHero(all);
}

void UI_Gamble::ClickBet(eng::Object* go) {
  if (!spui) return;
  const int32_t side = go == spui->BT_Left ? 1 : 0;
  if (PlayerSide == -1) {
    // A wallet beyond the stake's range still bets up to the largest stake.
    const int64_t money = PlayerData::Instance()->BasicData.Money();
    // The minimum is taken in 64 bits before the cast: 3,000,000,000 becomes 2,147,483,647, where
    // a bare cast would give -1,294,967,296.
    spui->ShowAmountSlider(true, static_cast<int32_t>(std::min<int64_t>(money, std::numeric_limits<int32_t>::max())));
  } else if (PlayerSide == side) {
    // A stake of 0 with side -1 is how a withdrawal is passed on. Pressing the opposite side while
    // a bet stands reaches neither branch, so the old bet has to be withdrawn first.
    if (IBetting* betting = Betting()) betting->SaveGambleInfo(0, -1);
    SetHero();
  }
  // Kept for ClickBetOK, which runs later and has no button to tell the side from.
  tempSide = static_cast<uint8_t>(side);
}

void UI_Gamble::ClickBetOK() {
  if (!spui) return;
  if (spui->PourCost > 0) {
    if (IBetting* betting = Betting()) {
      betting->SaveGambleInfo(spui->PourCost, tempSide);
      PlayerSide = PlayerSideIn(betting->GambleDateDic());
    }
    SetHero();
  }
  spui->ShowAmountSlider(false, 0);
}

void UI_Gamble::ClickClose() {
  // Recomputes the bet label and turns the effect that InitializeUI switched off back on if a bet
  // is still possible.
  if (UI_Unlimited* pre = PreBattle()) pre->SetGuessState();
  Close();
}

void UI_Gamble::ClickFight() {
  // The screen goes at the end of the frame; the button is still there to hand on.
  eng::Object* fight = spui ? spui->BT_Fight : nullptr;
  Close();
  if (UI_Unlimited* pre = PreBattle()) pre->Click_StartBattle(fight);
}
