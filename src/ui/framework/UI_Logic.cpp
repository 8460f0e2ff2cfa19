#include "ui/framework/UI_Logic.h"

#include "core/Globals.h"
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
  if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI(GetObject()->Name());
}
