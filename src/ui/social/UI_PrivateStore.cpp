/*
 * Lists the items on offer as icon buttons, shows the name and price of the one clicked and sends
 * a buy request for it. SetAllItem filters the item table into the list, SetGoods makes a button
 * for each entry, and ClickItem finds the entry again by the button's name. The chosen id is the
 * only thing ClickBuy uses, so it lives in the logic class, while the view keeps just the mark on
 * the chosen button.
 */
#include "ui/social/UI_PrivateStore.h"

#include <charconv>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_PrivateStore);
MF_SCREEN(UI_PrivateStore);

void SPUI_PrivateStore::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Buy = Node("Anchor_Center/BT_Sale");
  LB_Name = Widget<UILabel>("Anchor_Center/LB_Name");
  LB_Val = Widget<UILabel>("Anchor_Center/LB_Val");
  Item = Node("Anchor_Center/FR_Goods/GD/Item");
  if (Item) Item->SetActive(false);
}

std::vector<Object*> SPUI_PrivateStore::SetGoods(const std::vector<ItemInfo>& items) {
  buttons.clear();
  if (!Item) return buttons;
  Object* grid = Item->Parent();
  for (const ItemInfo& item : items) {
    Object* button = eng::Instantiate(Item, grid);
    button->transform().localScale = Item->transform().localScale;
    // The name is the button's link to its item: ClickItem parses it back into the id.
    button->SetName(std::to_string(item.id));
    SetSprite(Node("SP_Icon", button), item.icon);
    if (Object* mark = Node("SP_Choose", button)) mark->SetActive(false);
    button->SetActive(true);
    buttons.push_back(button);
  }
  if (auto* g = grid ? grid->GetComponent<UIGrid>() : nullptr) g->Reposition();
  return buttons;
}

void SPUI_PrivateStore::ClickItemSpriteBg(Object* go) {
  // The old mark goes off before the new one comes on, so a second click on the same button leaves
  // it marked.
  if (ChooseSprite) ChooseSprite->SetActive(false);
  ChooseSprite = go ? Node("SP_Choose", go) : nullptr;
  if (ChooseSprite) ChooseSprite->SetActive(true);
}

void UI_PrivateStore::InitializeUI() {
  spui = View<SPUI_PrivateStore>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_PrivateStore::Close);
  OnClick(spui->BT_Buy, &UI_PrivateStore::ClickBuy);
  SetAllItem();
}

void UI_PrivateStore::SetAllItem() {
  list.clear();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  if (!items) return;
  using EType = ItemData::EType;
  for (const auto& [itemId, row] : items->_dictItemObject) {
    const bool always = row.Type == static_cast<int32_t>(EType::Clue) || row.Type == static_cast<int32_t>(EType::Other);
    // A clue priced 0 passes, while an item that is neither a clue nor of the other kind needs a
    // price of at least 1.
    if (row.Price <= 0 && !always) continue;
    SPUI_PrivateStore::ItemInfo info;
    info.id = row.Id;
    info.name = row.Name.str();
    info.des = row.Desc.str();
    info.icon = row.Icon ? row.Icon->str() : std::string();
    info.price = row.Price;
    info.type = row.Type;
    list.push_back(std::move(info));
  }
  for (Object* button : spui->SetGoods(list)) OnClick(button, &UI_PrivateStore::ClickItem);
}

void UI_PrivateStore::ClickItem(Object* go) {
  if (!go) return;
  const std::string& name = go->Name();
  int32_t parsed = 0;
  // A name that does not start with a number leaves the earlier choice and both labels as they
  // were.
  if (std::from_chars(name.data(), name.data() + name.size(), parsed).ec != std::errc()) return;
  id = parsed;
  for (const auto& item : list) {
    if (item.id != id) continue;
    if (spui->LB_Name) spui->LB_Name->SetText(item.name);
    if (spui->LB_Val) spui->LB_Val->SetText(std::to_string(item.price));
    break;
  }
  spui->ClickItemSpriteBg(go);
}

void UI_PrivateStore::ClickBuy() {
  if (NetSender* net = NetSender::Instance()) net->OnBuyItem(id, 1);
}
