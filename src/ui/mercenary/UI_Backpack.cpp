#include "ui/mercenary/UI_Backpack.h"

#include <algorithm>
#include <charconv>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"

using eng::Object;
using namespace eng::ui;
using ItemInfo = SPUI_Backpack::ItemInfo;

MF_COMPONENT(SPUI_Backpack);
MF_SCREEN(UI_Backpack);

namespace {
// "No main district can be upgraded now."
constexpr int32_t kNoUpgradablePoint = 1006904;

bool ParseId(const std::string& name, int32_t& id) {
  const char* end = name.data() + name.size();
  auto [at, ec] = std::from_chars(name.data(), end, id);
  return ec == std::errc{} && at == end;
}
void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
}  // namespace

// ---- SPUI_Backpack ----

void SPUI_Backpack::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Use = Node("Anchor_Center/BT_Use");
  ov_name = Widget<UILabel>("Anchor_Center/Info/LB_Name");
  ov_icon = Widget<UISprite>("Anchor_Center/Info/SP_Icon");
  ov_info = Widget<UILabel>("Anchor_Center/Info/LB_Info");
  ov_price = Widget<UILabel>("Anchor_Center/Info/LB_Val");
  ItemPfb = Node("Anchor_Center/FR_Goods/GD/Item");
  Show(ItemPfb, false);
}

bool SPUI_Backpack::CanClickItem(const Object* go) {
  int32_t id = 0;
  return go && ParseId(go->Name(), id);
}

std::vector<Object*> SPUI_Backpack::SetItems(std::vector<ItemInfo> items) {
  std::stable_sort(items.begin(), items.end(), [](const ItemInfo& a, const ItemInfo& b) { return a.rank < b.rank; });
  infoItems.clear();
  list.clear();
  if (!ItemPfb) return list;
  Object* grid = ItemPfb->Parent();
  // Cells are reused in grid order; copies are made only when more are needed.
  std::vector<Object*> cells;
  for (Object* child : grid->Children())
    if (child != ItemPfb) cells.push_back(child);
  size_t next = 0;
  auto take = [&]() {
    if (next < cells.size()) return cells[next++];
    Object* cell = eng::Instantiate(ItemPfb, grid);
    cell->transform().localScale = ItemPfb->transform().localScale;
    return cell;
  };
  auto fill = [&](Object* cell, const std::string& icon, const std::string& count, bool item) {
    SetSprite(Node("SP_Icon", cell), icon);
    SetLabelText(Node("LB_Count", cell), count);
    Show(Node("SP_X", cell), !item);
    Show(Node("SP_Choose", cell), false);
    if (auto* c = cell->GetComponent<BoxCollider>()) c->SetEnabled(item);
    cell->SetActive(true);
  };
  for (const ItemInfo& item : items) {
    infoItems[item.id] = item;
    Object* cell = take();
    cell->SetName(std::to_string(item.id));
    fill(cell, item.icon, std::to_string(item.count), true);
    list.push_back(cell);
  }
  for (size_t n = items.size(); n < kMinCells; ++n) {
    Object* cell = take();
    cell->SetName("empty");
    fill(cell, "", "", false);
  }
  for (size_t i = next; i < cells.size(); ++i) eng::DestroyImmediate(cells[i]);
  if (auto* g = grid->GetComponent<UIGrid>()) g->Reposition();
  if (list.empty()) {
    SetItemInfo("", "", "", 0);
    Show(selectedSprite, false);
    selectedSprite = nullptr;
  } else {
    ClickItem(list[0]);
  }
  return list;
}

void SPUI_Backpack::ClickItem(Object* go) {
  Show(selectedSprite, false);
  selectedSprite = nullptr;
  int32_t id = 0;
  if (!go || !ParseId(go->Name(), id)) return;
  auto found = infoItems.find(id);
  if (found == infoItems.end()) return;
  selected = found->second;
  SetItemInfo(selected.name, selected.icon, selected.des, selected.price);
  CanUse(selected.canUse);
  selectedSprite = Node("SP_Choose", go);
  Show(selectedSprite, true);
}

void SPUI_Backpack::SetItemInfo(const std::string& name, const std::string& icon, const std::string& info,
                                int32_t price) {
  if (ov_name) ov_name->SetText(name);
  if (ov_icon) ov_icon->SetSpriteName(icon);
  if (ov_price) ov_price->GetObject()->SetActive(false);
  if (!ov_info) return;
  ov_info->GetObject()->SetActive(!info.empty());
  if (info.empty()) return;
  ov_info->SetText(info);
  if (price > 0 && ov_price) {
    ov_price->GetObject()->SetActive(true);
    ov_price->SetText("$ " + std::to_string(price));
  }
}

// ---- UI_Backpack ----

void UI_Backpack::InitializeUI() {
  spui = View<SPUI_Backpack>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Backpack::ClickClose);
  OnClick(spui->BT_Use, &UI_Backpack::ClickUse);
  subFreshUI = EventManager::Subscribe(EventNames::Package::FreshUI, this, &UI_Backpack::RefreshCurrent);
  RefreshCurrent();
}

int32_t UI_Backpack::UpgradableMainPoint() {
  const PlayerData* player = PlayerData::Instance();
  for (const auto& [id, point] : player->ResourcePointDic)
    if (point.resPoinType == static_cast<int32_t>(EResPointType::Main) &&
        point.resPoinStatus == static_cast<int32_t>(EResPointStatus::Colorful) &&
        point.level < player->DataReadOnly.MaxBuilingLevel)
      return id;
  return 0;
}

void UI_Backpack::RefreshCurrent() {
  if (!spui) return;
  PlayerData* player = PlayerData::Instance();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* itemConfig = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  AllList.clear();
  // The all-items list takes the categories in this order before the rank sort.
  for (ItemData::EType type : {ItemData::EType::Other, ItemData::EType::Drug, ItemData::EType::HandBook,
                               ItemData::EType::Clue, ItemData::EType::Parts}) {
    for (const auto& [key, item] : player->ItemDic) {
      if (item.Tpye != static_cast<int32_t>(type)) continue;
      ItemInfo info;
      info.id = item.LogicID;
      info.typeId = item.TypeID;
      info.name = item.Name.value_or("");
      info.des = item.Desc.value_or("");
      info.icon = item.Icon.value_or("");
      info.count = item.Count;
      info.price = item.Price;
      info.canSale = item.Price > 0;
      if (const auto* row = itemConfig ? itemConfig->GetConfigElementByID(item.TypeID) : nullptr) {
        info.rank = row->Rank;
        info._page = row->FuncType;
      }
      // Only the building material has a use here so far; with no district
      // to level up the use says so rather than staying silent.
      info.canUse = item.TypeID == player->DataReadOnly.BuildingMaterial;
      AllList.push_back(std::move(info));
    }
  }
  const std::vector<Object*> cells = spui->SetItems(AllList);
  for (Object* cell : cells) {
    auto* listener = UIEventListener::Get(cell);
    if (listener->onClick.Count() == 0) OnClick(cell, &UI_Backpack::ClickItem);
  }
  if (cells.empty()) {
    spui->CanUse(false);
    return;
  }
  Object* last = temp.Get();
  ClickItem(last && SPUI_Backpack::CanClickItem(last) ? last : cells.front());
}

void UI_Backpack::ClickItem(Object* go) {
  temp = go;
  if (spui) spui->ClickItem(go);
}

void UI_Backpack::ClickUse() {
  if (!spui || !spui->selected.canUse) return;
  if (spui->selected.typeId != PlayerData::Instance()->DataReadOnly.BuildingMaterial) return;
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  const int32_t point = UpgradableMainPoint();
  if (point == 0) {
    ui->CreatMessageLabel(kNoUpgradablePoint);
    return;
  }
  // The district screen shows the backpack again when it closes.
  Hide(true);
  ui->AddUI<IMainResView>([point](IMainResView* v) { v->ClickedBuildingInMain(point, true); });
}

void UI_Backpack::ClickClose() {
  subFreshUI.Reset();
  RetrunMain(nullptr);
}
