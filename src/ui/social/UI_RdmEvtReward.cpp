/*
 * Fills the reward list with generated rows and shows their oil total. The logic writes the
 * entries into the view's eventRwdInfo, and SetEvtRwdInfo then clones the hidden template once per
 * entry, so the map must be filled before that call.
 */
#include "ui/social/UI_RdmEvtReward.h"

#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_RdmEvtReward);
MF_SCREEN(UI_RdmEvtReward);

void SPUI_RdmEvtReward::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");
  LB_Count = Widget<UILabel>("Anchor_Center/DownInfo/LB_Count");
  FR_Center = Node("Anchor_Center/FR_Center/SV_Evt/GD");
  MGrid = FR_Center ? Widget<UIGrid>(".", FR_Center) : nullptr;
  Item = Node("Anchor_Center/FR_Center/SV_Evt/GD/Item");
  if (Item) Item->SetActive(false);
}

void SPUI_RdmEvtReward::SetEvtRwdInfo() {
  if (!Item) return;
  // Clears the rows of an earlier call but keeps the template, which the loop below clones.
  DeleteBrothers(Item);
  Object* grid = Item->Parent();
  for (const auto& [id, info] : eventRwdInfo) {
    Object* row = eng::Instantiate(Item, grid);
    NormalizeTransform(row);
    SetLabelText(Node("LB_Name", row), info.name);
    SetLabelText(Node("LB_Count", row), info.oilAmount);
    // Exactly one of the two backgrounds is active: id 4 shows SPbg1 and id 5 shows SPbg2. Stripes
    // alternate only while neighbouring ids differ in parity.
    const bool odd = info.id % 2 != 0;
    if (Object* bg = Node("SPbg1", row)) bg->SetActive(!odd);
    if (Object* bg = Node("SPbg2", row)) bg->SetActive(odd);
    row->SetName(std::to_string(info.id));
    row->SetActive(true);
  }
  if (MGrid) MGrid->Reposition();
}

void SPUI_RdmEvtReward::SetOilCount(int32_t count) {
  if (LB_Count) LB_Count->SetText(std::to_string(count));
}

void UI_RdmEvtReward::InitializeUI() {
  spui = View<SPUI_RdmEvtReward>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_RdmEvtReward::OnClickBtClose);
  SetEventName();
}

void UI_RdmEvtReward::SetEventName() {
  spui->eventRwdInfo.clear();
  for (int32_t id = 0; id < 10; ++id) {
    // The id serves as key, name and amount alike, so the first call's total is 0 + 1 + ... + 9 =
    // 45.
    spui->eventRwdInfo[id] = {id, std::to_string(id), id};
    totalCount += id;
  }
  spui->SetEvtRwdInfo();
  spui->SetOilCount(totalCount);
}
