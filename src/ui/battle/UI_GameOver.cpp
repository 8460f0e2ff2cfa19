/*
 * Turns one press of OK into a fixed sequence: wipe local data, reset the battle, ask for the
 * role's deletion, then leave the restart to a routine so that the handler itself returns at once.
 */
#include "ui/battle/UI_GameOver.h"

#include <string>

#include "battle/BattleManager.h"
#include "core/GameDefine.h"
#include "core/Main.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "ui/battle/RecordHooks.h"
#include "ui/battle/SPUI_GameOver.h"
#include "ui/framework/ScreenRegistry.h"

MF_SCREEN(UI_GameOver);

// The header casts ETexture to int32_t and passes it to the overload that takes a number, so both
// enums must agree value by value; a mismatch stops the build.
#define MF_SAME_CAUSE(name)                                           \
  static_assert(static_cast<int32_t>(UI_GameOver::OverType::name) == \
                static_cast<int32_t>(IGameOverView::ETexture::name))
MF_SAME_CAUSE(Famine);
MF_SAME_CAUSE(GiveUp);
MF_SAME_CAUSE(BattleFiled);
#undef MF_SAME_CAUSE

void UI_GameOver::InitializeUI() {
  spui = View<SPUI_GameOver>();
  if (spui) OnClick(spui->BT_OK, &UI_GameOver::ConformBack);
}

void UI_GameOver::ShowTexture(int32_t result) {
  if (spui) spui->ShowTexture(result);
}

void UI_GameOver::ConformBack(eng::Object*) {
  // A second tap would wipe and ask again.
  if (confirmed_) return;
  confirmed_ = true;
  GameDefine::RestData();
  if (ILocalRecords* records = ILocalRecords::Get()) {
    records->DeleteChatRecords();
    records->DeleteBetRecord();
  } else {
    // Only the chat and bet wipe is skipped; the reset, the request and the restart still follow.
    eng::Log::Error(std::string(ClassName) + ": no local records service is installed; chat and bets not wiped");
  }
  BattleManager::Instance()->RestBattleParams();
  NetSender::Instance()->OnDeleteRole();
  StartRoutine(Restart());
}

eng::Routine UI_GameOver::Restart() {
  co_await eng::WaitSeconds{kRestartSeconds};
  Main::StartGame();
}
