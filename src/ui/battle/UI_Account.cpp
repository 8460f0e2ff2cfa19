/*
 * Runs the settlement screen after a battle and the way out of it. InitializeUI binds the buttons
 * with OK shut, SetInformation fills the view and opens OK, and Back tears the fight down and
 * hands the callback from ReturnFromBattle to the scene load. fightType carries the destination
 * from SetInformation to Back, and its 0 doubles as the mark that no settlement has arrived. The
 * betting service may be absent, so its users go through Betting and check for null.
 */
#include "ui/battle/UI_Account.h"

#include <functional>
#include <string>

#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "net/messages/FightType.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/battle/BettingHooks.h"
#include "ui/battle/SPUI_Account.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Gamble.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

MF_SCREEN(UI_Account);

namespace {

constexpr int32_t kUnlimited = static_cast<int32_t>(EFightType::UNLIMITED_MODE);
constexpr int32_t kResourcePoint = static_cast<int32_t>(EFightType::RESOURCE_POINT);
constexpr int32_t kRandomEvent = static_cast<int32_t>(EFightType::RANDOM_EVENT);

bool KnownFightType(int32_t type) { return type == kUnlimited || type == kResourcePoint || type == kRandomEvent; }

// A missing manager and a missing map screen end in the same log line, so the return callback
// carries on either way.
void ShowMap(UIManager* ui) {
  if (UI_Main* map = ui ? ui->GetUI<UI_Main>() : nullptr)
    map->EnableMain(true);
  else
    eng::Log::Error(std::string(UI_Account::ClassName) + ": no map screen to return to");
}

// What runs once the empty scene has loaded. The settlement is gone by then:
// it takes nothing of the screen.
std::function<void()> ReturnFromBattle(int32_t type) {
  // Only the type is captured, by value. The UI manager is looked up when the callback runs, so
  // one that went away during the load shows up as null here.
  return [type] {
    UIManager* ui = Globals::MUIManager.Get();
    switch (type) {
      case kUnlimited:
        if (ui)
          ui->AddUI<UI_Unlimited>([](UI_Unlimited* pre) {
            pre->SetUnlimitedInfo(UI_Account::kUnlimitedPoint);
            pre->CantTween();
          });
        ShowMap(ui);
        break;
      case kRandomEvent:
        ShowMap(ui);
        // Reopens the event the battle came from.
        NetSender::Instance()->OnHandleRandomEvent(PlayerData::Instance()->RandomEventData.currentEventID, 0);
        break;
      case kResourcePoint:
        ShowMap(ui);
        EventManager::Notify(EventNames::ResPoint::MapState);
        break;
      default:
        // An unknown type was reported when it arrived; the map is the safe way home.
        ShowMap(ui);
        break;
    }
  };
}

}  // namespace

// Looks the service up on each call, so one installed later is still found. Only the log is held
// back after the first miss; the result may be null and callers must check it.
IBetting* UI_Account::Betting() {
  IBetting* betting = IBetting::Get();
  if (!betting && !missingBettingLogged_) {
    missingBettingLogged_ = true;
    eng::Log::Error(std::string(ClassName) + ": no betting service is installed; no bet result and no new bet");
  }
  return betting;
}

void UI_Account::InitializeUI() {
  spui = View<SPUI_Account>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_Account::Back);
    OnClick(spui->BT_GuessResult, &UI_Account::GambleResult);
    // Until SetInformation says where the player returns to, OK takes no tap.
    if (auto* c = spui->BT_Close ? spui->BT_Close->GetComponent<eng::ui::BoxCollider>() : nullptr)
      c->SetEnabled(false);
    // The mode comes from BattleManager because fightType is still 0 at this point. SetInformation
    // hides the bet button again by the type it is handed.
    if (BattleManager::Instance()->FightType == EFightType::UNLIMITED_MODE) {
      if (spui->BT_GuessResult) spui->BT_GuessResult->SetActive(false);
    } else {
      IBetting* betting = Betting();
      // No service counts the same as a bet that cannot be played: the button is disabled and the
      // effect call gets true, the value GambleResult also passes.
      const bool canPlay = betting && betting->CanPlay();
      if (!canPlay) spui->ButtonEnable(spui->BT_GuessResult, false);
      spui->SetReultEffectAttr(!canPlay);
    }
  }
  sb_refreshMyRank = EventManager::Subscribe(EventNames::ResPointRankInfo::Account, this, &UI_Account::SetRankInfo);
  if (CameraMove* camera = CameraMove::_instance.Get()) camera->canMove(false);
}

void UI_Account::SetInformation(const std::vector<AccountHeroRow>& mylist,
                                const std::vector<AccountItemRow>& mitemlist, bool win, int32_t lastRec,
                                int32_t nowRec, int32_t type) {
  BattleManager* bm = BattleManager::Instance();
  if (!KnownFightType(type))
    eng::Log::Error(std::string(ClassName) + ": unknown fight type " + std::to_string(type) +
                    "; OK returns to the map");
  // Stored ahead of the view check below, so the destination is known even when there is no view
  // to fill.
  fightType = type;
  SoundManager* sound = Globals::MSoundManager.Get();
  if (sound) {
    if (win) {
      sound->StopBGM();
      sound->PlaySound("SoundWin");
    } else {
      sound->PlaySound("SoundLose");
    }
  }
  if (!spui) return;
  // A score counts as a record only at a point attacked before.
  if (bm->FightMapType == EFightMapType::RedSecondary) spui->UIAnimation(lastRec, nowRec, bm->AttackedOnce && win);
  spui->ShowResult(win);
  spui->SetHeros(mylist);
  UIManager* ui = Globals::MUIManager.Get();
  // The view builds the item entries and returns them; their press handling belongs to the UI
  // manager and is attached here.
  for (eng::Object* entry : spui->SetItems(mitemlist))
    if (ui) eng::ui::UIEventListener::Get(entry)->onPress.Add(eng::WeakBind(ui, &UIManager::PressGameObj));
  if (type == kUnlimited && spui->BT_GuessResult) spui->BT_GuessResult->SetActive(false);
  // Comes last, when the type is stored and the view filled. It undoes the lock set in
  // InitializeUI.
  if (auto* c = spui->BT_Close ? spui->BT_Close->GetComponent<eng::ui::BoxCollider>() : nullptr) c->SetEnabled(true);
}

void UI_Account::SetRankInfo(int32_t rank) {
  if (spui) spui->SetRecordRank(rank);
}

void UI_Account::GambleResult() {
  if (IBetting* betting = Betting()) betting->isClickResult(true);
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<UI_Gamble>([](UI_Gamble* gamble) { gamble->SetUIState(true); });
  if (spui) spui->SetReultEffectAttr(true);
}

void UI_Account::Back() {
  // A second tap in the frame the screen goes would tear the fight down twice.
  if (leaving_) return;
  // Guards a call that did not come through the locked button. leaving_ is still false here, so OK
  // works normally once the settlement is in.
  if (fightType == 0) {
    eng::Log::Error(std::string(ClassName) + ": OK before the settlement arrived; the screen stays");
    return;
  }
  leaving_ = true;
  const int32_t type = fightType;
  BattleManager::Instance()->BattleState = EBattleState::NONE;
  // Dropped before Close so that a late rank event cannot reach a screen that is going away.
  sb_refreshMyRank.Reset();
  Close();
  UIManager* ui = Globals::MUIManager.Get();
  if (ui) ui->DeleteUI<UI_Fight>();
  // The engine keeps no assets beyond the pools and bundles: emptying them is the release.
  if (ResourceManager* resources = Globals::MResourceManager.Get()) {
    resources->ClearPool();
    resources->UnloadAllAssetBundle();
  }
  if (ScenesManager* scenes = Globals::MScenesManager.Get())
    scenes->LoadEmpty(ReturnFromBattle(type));
  else
    eng::Log::Error(std::string(ClassName) + ": no scene manager; the fight scene stays loaded");
  SoundManager* sound = Globals::MSoundManager.Get();
  if (sound) {
    sound->PlaneMute();
    sound->StopAllSound();
  }
  // The endless mode hides the bet button, so it asks for no new bet either.
  if (type != kUnlimited)
    if (IBetting* betting = Betting()) betting->SetNewGamble();
  // Started after StopAllSound, which would otherwise cut it off as well.
  if (sound) sound->PlayBGM("BG_Main");
}
