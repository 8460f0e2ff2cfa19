#include "ui/mercenary/UI_People.h"

#include "core/Registration.h"
#include "ui/framework/ScreenRegistry.h"
#include "world/CivilianManager.h"

MF_COMPONENT(SPUI_People);
MF_SCREEN(UI_People);

void SPUI_People::InitializeSPUI() { BT_Close = Node("Anchor_Center/BT_Close"); }

void UI_People::InitializeUI() {
  spui = View<SPUI_People>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_People::ClickClose);
    civManger = spui->Widget<CivilianManager>("Anchor_Center/room");
  }
}

void UI_People::ClickClose() { RetrunMain(nullptr); }

int32_t UI_People::MoodBand(float hungryDegree, float vl1, float vl2) {
  if (hungryDegree == 1) return 1;
  if (hungryDegree > vl1) return 2;
  if (hungryDegree > vl2) return 3;
  if (hungryDegree > 0) return 4;
  return 0;
}

void UI_People::CivilianShow(int32_t peopleCount, float hungryDegree, float vl1, float vl2) {
  const int32_t band = MoodBand(hungryDegree, vl1, vl2);
  if (band == 0 || !civManger) return;  // a missing room has said so at lookup
  civManger->FreshRoom(peopleCount, band);
}

void UI_People::BeDrive() {
  if (civManger) civManger->DrivePeople();
}
