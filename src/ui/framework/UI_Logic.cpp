#include "ui/framework/UI_Logic.h"

#include "core/Event.h"
#include "core/Globals.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UIManager.h"

void UI_Logic::Hide(bool hide) {
  if (UIManager* ui = Globals::MUIManager.Get()) {
    ui->HideUI(GetObject(), hide);
  } else {
    GetObject()->SetActive(!hide);
  }
  if (!hide) OnResume();
}

void UI_Logic::Close() {
  // Nothing is cached outside the resource manager's pools here, so there is
  // no separate memory release before the screen goes.
  if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(GetObject());
}

void UI_Logic::RetrunMain(eng::Object*) {
  UIManager* ui = Globals::MUIManager.Get();
  Close();
  if (!ui) return;
  if (UI_Logic* main = ui->GetUI(IMapView::ClassName)) main->Hide(false);
}

void UI_Logic::CloseMessageBox() { eng::Destroy(GetObject()); }

void UI_Logic::LogMissingView(const std::type_info& type) const {
  eng::Log::Error(ScreenName() + ": no " + event_detail::TypeName(type) + " view on the screen's root");
}
