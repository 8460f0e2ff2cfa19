/*
 * Fills a bar frame by frame to its own music, then stops the music, has the map screen re-check
 * its fog and closes itself. InitializeUI binds the bar and starts the music; PlayLoadAni starts
 * the Draw routine.
 */
#include "ui/map/UI_MapLoader.h"

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

MF_SCREEN(UI_MapLoader);
MF_COMPONENT(SPUI_MapLoader);

void UI_MapLoader::InitializeUI() {
  SL = Widget<eng::ui::UIProgressBar>("ProgressBar");
  LB = Widget<eng::ui::UILabel>("Text");
  if (SL) SL->SetValue(0);
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayBGM2("SoundDrawMap");
}

void UI_MapLoader::PlayLoadAni(bool needDownLoad) {
  // A second call replaces the routine but leaves percent alone, so the bar goes on from where it
  // stood.
  if (draw_) StopRoutine(draw_);
  draw_ = StartRoutine(Draw(needDownLoad));
}

eng::Routine UI_MapLoader::Draw(bool needDownLoad) {
  (void)needDownLoad;
  while (percent < 1) {
    if (SL) SL->SetValue(percent);
    percent += static_cast<float>(eng::Time::DeltaTime()) * speed;
    co_await eng::NextFrame{};
  }
  percent = 1;
  if (SL) SL->SetValue(1);
  // Leaves the full bar up for a frame before the screen goes.
  co_await eng::NextFrame{};
  if (SoundManager* s = Globals::MSoundManager.Get()) s->StopBGM2();
  if (UIManager* ui = Globals::MUIManager.Get())
    if (UI_Main* map = ui->GetUI<UI_Main>()) map->FreshMapOpen();
  // Last: closing ends this routine.
  Close();
}
