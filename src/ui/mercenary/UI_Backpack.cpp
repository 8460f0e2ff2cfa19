/*
 * Shows the player's items as a sorted grid, one tab at a time, and acts on the selected one.
 * RefreshCurrent regroups the item table by category and reruns TabClick, which rebuilds the tab's
 * list, has the view lay out the cells and selects one. Building the list also runs CanUse, which
 * settles whether an item is usable and on which mercenary; ClickUse later branches on the same
 * kind number. A cell's name holds its item's id, and that is how a clicked object is traced back
 * to its record. Package events redraw the grid or open the gift panel until ClickClose drops both
 * subscriptions.
 */
#include "ui/mercenary/UI_Backpack.h"

#include <algorithm>
#include <charconv>

#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/tweener.h"
#include "platform/ui/ui.h"
#include "state/MercenaryData.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "state/WeaponData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/map/UI_Main.h"
#include "ui/mercenary/UI_AirportRemould.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "ui/mercenary/UI_Mercenary.h"

using eng::Object;
using namespace eng::ui;
using ItemInfo = SPUI_Backpack::ItemInfo;

MF_COMPONENT(SPUI_Backpack);
MF_SCREEN(UI_Backpack);

namespace {
// The weapon level kinds 7 and 18 ask for: the reform needs a full weapon.
constexpr int32_t kReformWeaponLevel = 5;
// The plane the helicopter material upgrades.
constexpr int32_t kArmedHelicopter = 1;

// Succeeds only when the whole text is one 32-bit number: "-12" parses, while "", "empty" and
// "12a" fail. With "12a" the id has already been overwritten with 12, so callers must test the
// result before using it.
bool ParseId(std::string_view text, int32_t& id) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, id);
  return !text.empty() && ec == std::errc{} && at == end;
}
void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
const ItemConfig* Items() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<ItemConfig>() : nullptr;
}
bool Living(const MercenaryData& m) { return m.HP() >= 1; }
// A mercenary without a weapon reads as type 0 and level 0, which spares the searches below a null
// check.
int32_t WeaponType(const MercenaryData& m) { return m.weapon ? static_cast<int32_t>(m.weapon->WeaponType()) : 0; }
int32_t WeaponLevel(const MercenaryData& m) { return m.weapon ? m.weapon->Level : 0; }

// The first mercenary, in the bag's roster order, that `fits`; 0 for none.
template <class F>
int32_t FirstMercenary(F fits) {
  for (const auto& [id, m] : PlayerData::Instance()->MercenaryDic)
    if (fits(m)) return id;
  return 0;
}
}  // namespace

// ---- SPUI_Backpack ----

void SPUI_Backpack::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Use = Node("Anchor_Center/BT_Use");
  BT_Sale = Node("Anchor_Center/BT_Sale");
  BT_All = Node("Anchor_Center/BTS/BT_All");
  BT_Drug = Node("Anchor_Center/BTS/BT_Drug");
  BT_Parts = Node("Anchor_Center/BTS/BT_Parts");
  BT_HandBook = Node("Anchor_Center/BTS/BT_HandBook");
  BT_Clue = Node("Anchor_Center/BTS/BT_Clue");
  BT_Other = Node("Anchor_Center/BTS/BT_Other");
  BT_Select = Node("Anchor_Center/BTS/BT_Select");
  ov_name = Widget<UILabel>("Anchor_Center/Info/LB_Name");
  ov_icon = Widget<UISprite>("Anchor_Center/Info/SP_Icon");
  ov_info = Widget<UILabel>("Anchor_Center/Info/LB_Info");
  ov_price = Widget<UILabel>("Anchor_Center/Info/LB_Val");
  lb_oil = Widget<UILabel>("Anchor_Center/Info/LB_Oil");
  lb_money = Widget<UILabel>("Anchor_Center/Info/LB_Money");
  lb_food = Widget<UILabel>("Anchor_Center/Info/LB_Food");
  lb_bullet = Widget<UILabel>("Anchor_Center/Info/LB_Bullets");
  GiftUseInfo = Node("Anchor_Center/GiftUseInfo");
  Gift_Close = Node("Anchor_Center/GiftUseInfo/Root/BT_Close");
  GiftRoot = Node("Root/GiftInfoList/GD", GiftUseInfo);
  GiftItemPFB = Node("Anchor_Center/GiftUseInfo/Root/GiftInfoList/GD/PFB");
  Gift_Info = Widget<UILabel>("Root/LB_itemsInfo", GiftUseInfo);
  Gift_Name = Widget<UILabel>("Root/LB_Name", GiftUseInfo);
  Gift_Icon = Widget<UISprite>("Root/SP_Icon", GiftUseInfo);
  ItemPfb = Node("Anchor_Center/FR_Goods/GD/Item");
  // The two templates stay hidden as sources for copying; the code that fills a copy switches it
  // on.
  Show(ItemPfb, false);
  Show(GiftItemPFB, false);
  Show(GiftUseInfo, false);
}

void SPUI_Backpack::SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets) {
  SetLabelText(lb_oil ? lb_oil->GetObject() : nullptr, oil);
  SetLabelText(lb_money ? lb_money->GetObject() : nullptr, money);
  SetLabelText(lb_food ? lb_food->GetObject() : nullptr, food);
  SetLabelText(lb_bullet ? lb_bullet->GetObject() : nullptr, bullets);
}

// Filler cells are named "empty", which does not parse, so they are refused here.
bool SPUI_Backpack::CanClickItem(const Object* go) {
  int32_t id = 0;
  return go && ParseId(go->Name(), id);
}

void SPUI_Backpack::ClickButton(Object* sender) {
  if (!sender || !BT_Select) return;
  // The highlight is one shared object: it is moved 4 units below the clicked tab's position and
  // takes over that tab's caption.
  BT_Select->transform().localPosition = sender->transform().localPosition + eng::Vec3{0, -4, 0};
  auto* from = OptionalWidget<UILabel>("Label", sender);
  auto* to = Widget<UILabel>("Label", BT_Select);
  if (from && to) to->SetText(from->text());
}

std::vector<Object*> SPUI_Backpack::SetItems(std::vector<ItemInfo> items) {
  // Items of equal rank keep the order they arrived in, so the category order chosen in TabClick
  // still decides ties on the all-items tab.
  std::stable_sort(items.begin(), items.end(), [](const ItemInfo& a, const ItemInfo& b) { return a.rank < b.rank; });
  infoItems.clear();
  list.clear();
  if (!ItemPfb) return list;
  Object* grid = ItemPfb->Parent();
  // Cells are reused in grid order; copies are made only when more are needed.
  std::vector<Object*> cells;
  // The existing cells are collected up front, without the template, so copies added during the
  // fill are not mistaken for reusable ones.
  for (Object* child : grid->Children())
    if (child != ItemPfb) cells.push_back(child);
  size_t next = 0;
  // The index advances only while old cells last. After the fill it therefore marks the first
  // unused one: with 30 old cells and 26 taken, it stands at 26 and the last 4 are removed.
  auto take = [&]() {
    if (next < cells.size()) return cells[next++];
    Object* cell = eng::Instantiate(ItemPfb, grid);
    cell->transform().localScale = ItemPfb->transform().localScale;
    return cell;
  };
  // Resets all that a reused cell may carry over. A filler gets the cross and a disabled collider,
  // and the selection mark is cleared on both kinds because the cell may have been the selected
  // one before.
  auto fill = [&](Object* cell, const std::string& icon, const std::string& count, bool item) {
    SetSprite(Node("SP_Icon", cell), icon);
    SetLabelText(Node("LB_Count", cell), count);
    Show(Node("SP_X", cell), !item);
    Show(Node("SP_Choose", cell), false);
    if (auto* c = cell->GetComponent<BoxCollider>()) c->SetEnabled(item);
    cell->SetActive(true);
  };
  for (const ItemInfo& item : items) {
    // Keyed by the same id that becomes the cell's name, which is what ClickItem looks up.
    infoItems[item.id] = item;
    Object* cell = take();
    cell->SetName(std::to_string(item.id));
    fill(cell, item.icon, std::to_string(item.count), true);
    list.push_back(cell);
  }
  // Pads the grid with fillers up to kMinCells; with that many items or more the loop does
  // nothing.
  for (size_t n = items.size(); n < kMinCells; ++n) {
    Object* cell = take();
    cell->SetName("empty");
    fill(cell, "", "", false);
  }
  // Surplus cells go before Reposition, so the grid arranges just those still in use.
  for (size_t i = next; i < cells.size(); ++i) eng::DestroyImmediate(cells[i]);
  if (auto* g = grid->GetComponent<UIGrid>()) g->Reposition();
  // An empty list blanks the details and the mark here; the two buttons are left to TabClick.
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
  // The record is copied out, and ClickUse and SaleClick act on this copy rather than on the
  // clicked object.
  selected = found->second;
  SetItemInfo(selected.name, selected.icon, selected.des, selected.price);
  CanSale(selected.canSale);
  CanUse(selected.canUse);
  selectedSprite = Node("SP_Choose", go);
  Show(selectedSprite, true);
}

void SPUI_Backpack::SetItemInfo(const std::string& name, const std::string& icon, const std::string& info,
                                int32_t price) {
  if (ov_name) ov_name->SetText(name);
  if (ov_icon) ov_icon->SetSpriteName(icon);
  // The price starts hidden and comes back only when there is a description and the price is above
  // 0, so an item without a description shows no price either.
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

void SPUI_Backpack::GiftUse(std::vector<ItemInfo> items, const std::string& name, const std::string& desc,
                            const std::string& icon) {
  std::stable_sort(items.begin(), items.end(), [](const ItemInfo& a, const ItemInfo& b) { return a.rank < b.rank; });
  if (GiftItemPFB && GiftRoot) {
    // Cells from an earlier gift are cleared before new ones are added, otherwise the contents
    // would pile up.
    DeleteBrothers(GiftItemPFB);
    for (const ItemInfo& item : items) {
      Object* cell = eng::Instantiate(GiftItemPFB, GiftRoot);
      cell->transform().localScale = GiftItemPFB->transform().localScale;
      cell->SetName(std::to_string(item.id));
      SetSprite(Node("SP_Icon", cell), item.icon);
      SetLabelText(Node("LB_Count", cell), item.count);
      cell->SetActive(true);
      // Holding a content shows its name.
      UIEventListener::Get(cell)->onPress.Add([](Object* go, bool pressed) {
        if (UIManager* ui = Globals::MUIManager.Get()) ui->PressGameObj(go, pressed);
      });
    }
    if (auto* g = GiftRoot->GetComponent<UIGrid>()) g->Reposition();
  }
  if (Gift_Info) Gift_Info->SetText(desc);
  if (Gift_Name) Gift_Name->SetText(name);
  if (Gift_Icon) Gift_Icon->SetSpriteName(icon);
  if (!GiftUseInfo) return;
  GiftUseInfo->SetActive(true);
  if (GiftUseInfo->ChildCount() > 0)
    if (auto* tween = GiftUseInfo->Child(0)->GetComponent<TweenScale>()) {
      // Rewinding first makes the opening animation play from its start each time the panel is
      // shown.
      tween->ResetToBeginning();
      tween->PlayForward();
    }
}

// ---- UI_Backpack ----

void UI_Backpack::InitializeUI() {
  spui = View<SPUI_Backpack>();
  // May be null when the tables are not available; the places that read it test for that.
  itemConfig = Items();
  if (!spui) return;
  for (Object* tab : {spui->BT_All, spui->BT_Drug, spui->BT_Parts, spui->BT_HandBook, spui->BT_Clue, spui->BT_Other})
    OnClick(tab, &UI_Backpack::TabClick);
  OnClick(spui->BT_Close, &UI_Backpack::ClickClose);
  OnClick(spui->BT_Use, &UI_Backpack::ClickUse);
  OnClick(spui->BT_Sale, &UI_Backpack::SaleClick);
  OnClick(spui->Gift_Close, &UI_Backpack::GiftClose);
  subFreshUI = EventManager::Subscribe(EventNames::Package::FreshUI, this, &UI_Backpack::RefreshCurrent);
  subUseGift = EventManager::Subscribe(EventNames::Package::GiftUse, this, &UI_Backpack::UseGift);
  // Must be set before RefreshCurrent, which passes it to TabClick; a null tab has no list and
  // nothing would be drawn.
  currentTab = spui->BT_All;
  RefreshCurrent();
}

// Finds the first main point, in dictionary order, that has the Colorful status and is below the
// top level. CanUse asks it whether the item is usable and ClickUse asks it again for the point to
// open, so both follow one rule. 0 means there is none.
int32_t UI_Backpack::UpgradableMainPoint() {
  const PlayerData* player = PlayerData::Instance();
  for (const auto& [id, point] : player->ResourcePointDic)
    if (point.resPoinType == static_cast<int32_t>(EResPointType::Main) &&
        point.resPoinStatus == static_cast<int32_t>(EResPointStatus::Colorful) &&
        point.level < player->DataReadOnly.MaxBuilingLevel)
      return id;
  return 0;
}

// Decides by item kind whether the item has a use right now. The function text holds the kind's
// parameter, such as a body or weapon type, and the kinds that need one fail when it does not
// parse. merId is written only when a kind finds a mercenary and otherwise keeps the caller's
// value. An unlisted kind is not usable.
bool UI_Backpack::CanUse(int32_t type, const std::string& function, int32_t& merId) {
  const PlayerData& player = *PlayerData::Instance();
  const DataDefine& limits = player.DataReadOnly;
  int32_t param = 0;
  const bool hasParam = ParseId(function, param);
  // A mercenary target: the first that fits, written out when there is one.
  auto target = [&merId](int32_t id) {
    if (id == 0) return false;
    merId = id;
    return true;
  };
  switch (type) {
    case 1: return true;
    case 2: return UpgradableMainPoint() != 0;
    case 3:
      // Here the parameter is itself a mercenary id, and the item is usable only while that
      // mercenary is not yet in the player's roster.
      if (!hasParam || player.MercenaryDic.contains(param)) return false;
      merId = param;
      return true;
    case 4: {
      // The map is keyed by 8 bits, so the range is tested before the cast; 256 would otherwise
      // turn into area 0.
      if (!hasParam || param < 0 || param > 255) return false;
      // Only areas the server has reported pieces for have an entry.
      auto area = player.MapLocation.find(static_cast<uint8_t>(param));
      return area != player.MapLocation.end() && area->second < limits.MaxMapPiece;
    }
    case 5:
      return hasParam && target(FirstMercenary([&](const MercenaryData& m) {
               return Living(m) && m.BodyType() == param && m.BodyLv < limits.MaxBodyLevel;
             }));
    case 6: {
      DataTableManager* tables = Globals::MDataTableManager.Get();
      const auto* masters = tables ? tables->GetConfig<WeaponMasterConfig>() : nullptr;
      if (!hasParam || !masters) return false;
      // A weapon type without mastery rows has nothing to train towards.
      auto top = masters->maxLv.find(param);
      if (top == masters->maxLv.end()) return false;
      return target(FirstMercenary([&](const MercenaryData& m) {
        return Living(m) && WeaponType(m) == param && m.WeaponMasterLv < top->second;
      }));
    }
    case 7:
    case 18: {
      // The two kinds differ only in how many entries UsedWeapon must hold: none for 7 and exactly
      // one for 18. Both also need a weapon of the right type at level 5.
      const size_t reforms = type == 7 ? 0 : 1;
      return hasParam && target(FirstMercenary([&](const MercenaryData& m) {
               return Living(m) && WeaponType(m) == param && WeaponLevel(m) == kReformWeaponLevel &&
                      m.UsedWeapon.size() == reforms;
             }));
    }
    case 8:
      return target(FirstMercenary([&](const MercenaryData& m) {
        return Living(m) && m.HeadShotLv < limits.MaxHeadShotLevel;
      }));
    // The reverse of Living: this kind looks for a mercenary with no HP left.
    case 10: return target(FirstMercenary([](const MercenaryData& m) { return m.HP() <= 0; }));
    case 11: {
      // Needs two things at once: at least one medicine from Body2Med in stock, and a living
      // mercenary whose body level is 4 or lower.
      const bool drug = std::any_of(limits.Body2Med.begin(), limits.Body2Med.end(), [&](const auto& entry) {
        auto it = player.ItemDic.find(entry.second);
        return it != player.ItemDic.end() && it->second.Count >= 1;
      });
      return drug && target(FirstMercenary([](const MercenaryData& m) { return Living(m) && m.BodyLv <= 4; }));
    }
    case 12:
      return target(
          FirstMercenary([&](const MercenaryData& m) { return Living(m) && WeaponLevel(m) < limits.MaxWeaponLv; }));
    case 19: {
      DataTableManager* tables = Globals::MDataTableManager.Get();
      const auto* levels = tables ? tables->GetConfig<ArmedHelicopterConfig>() : nullptr;
      auto plane = player.AirportData.Planes.find(kArmedHelicopter);
      if (!levels || plane == player.AirportData.Planes.end()) return false;
      // With 11 rows in the table, planes at level 9 or below can still be upgraded and level 10
      // cannot. The signed cast matters for an empty table: it gives -1, where an unsigned size
      // would wrap to a huge limit.
      return plane->second.Level < static_cast<int64_t>(levels->_dictArmedHelicopterObject.size()) - 1;
    }
    default: return false;
  }
}

// Uses find rather than indexing, so asking for a category without items adds no empty entry;
// GetItemList accepts the null.
const UI_Backpack::CategoryItems* UI_Backpack::GetOneTypeItem(int32_t itemType) const {
  auto it = allItem.find(itemType);
  return it == allItem.end() ? nullptr : &it->second;
}

void UI_Backpack::GetItemList(std::vector<ItemInfo>& out, const CategoryItems* items) const {
  if (!items) return;
  for (const auto& [key, item] : *items) {
    ItemInfo info;
    info.id = item.LogicID;
    info.name = item.Name.value_or("");
    info.des = item.Desc.value_or("");
    info.icon = item.Icon.value_or("");
    info.count = item.Count;
    info.price = item.Price;
    // A price of 0 or less marks the item as not for sale, and SaleClick relies on this flag.
    info.canSale = item.Price > 0;
    const auto* row = itemConfig ? itemConfig->GetConfigElementByID(item.TypeID) : nullptr;
    if (!row) {
      // Without its row the item has no rank and no use; it is still listed.
      eng::Log::Warning("UI_Backpack: item " + std::to_string(item.TypeID) + " is not in ItemConfig");
    } else {
      info.rank = row->Rank;
      info._page = row->FuncType;
      // The usable flag and the target mercenary are fixed when the list is built, so they are as
      // fresh as the last refresh. The kind is stored beside them for ClickUse to branch on.
      info.canUse = CanUse(row->FuncType, row->Function ? row->Function->str() : "", info._clickToMercenayID);
    }
    out.push_back(std::move(info));
  }
}

std::vector<ItemInfo>* UI_Backpack::ListOf(const Object* tab) {
  // A null tab is turned away first, since it would compare equal to a tab node that was not
  // found.
  if (!spui || !tab) return nullptr;
  if (tab == spui->BT_All) return &AllList;
  if (tab == spui->BT_Drug) return &DrugList;
  if (tab == spui->BT_Parts) return &PartsList;
  if (tab == spui->BT_HandBook) return &HandBookList;
  if (tab == spui->BT_Clue) return &ClueList;
  if (tab == spui->BT_Other) return &OtherList;
  return nullptr;
}

void UI_Backpack::RefreshCurrent() {
  if (!spui) return;
  const PlayerData& player = *PlayerData::Instance();
  // Grouping starts from nothing, so an item that has left the player's table also leaves the
  // grid.
  allItem.clear();
  for (const auto& [key, item] : player.ItemDic) allItem[item.Tpye].insert_or_assign(item.LogicID, item);
  // Redraws the tab already open, so a package event does not throw the player back to the first
  // one.
  TabClick(currentTab);
  const PlayerBasicData& basic = player.BasicData;
  spui->SetResInfo(basic.Oil(), basic.Money(), basic.Food(), basic.Bullets());
}

void UI_Backpack::TabClick(Object* sender) {
  // An object that is not one of the tabs has no list, and the click is ignored before any state
  // changes.
  std::vector<ItemInfo>* list = ListOf(sender);
  if (!list) return;
  spui->ClickButton(sender);
  currentTab = sender;
  list->clear();
  using T = ItemData::EType;
  if (sender == spui->BT_All) {
    // The all-items list takes the categories in this order before the rank sort.
    for (T type : {T::Other, T::Drug, T::HandBook, T::Clue, T::Parts})
      GetItemList(*list, GetOneTypeItem(static_cast<int32_t>(type)));
  } else {
    const T type = sender == spui->BT_Drug       ? T::Drug
                   : sender == spui->BT_Parts    ? T::Parts
                   : sender == spui->BT_HandBook ? T::HandBook
                   : sender == spui->BT_Clue     ? T::Clue
                                                 : T::Other;
    GetItemList(*list, GetOneTypeItem(static_cast<int32_t>(type)));
  }
  const std::vector<Object*> cells = spui->SetItems(*list);
  for (Object* cell : cells) {
    auto* listener = UIEventListener::Get(cell);
    // Reused cells still have their handler; adding another would run ClickItem twice for one
    // click.
    if (listener->onClick.Count() == 0) OnClick(cell, &UI_Backpack::ClickItem);
  }
  if (cells.empty()) {
    spui->CanSale(false);
    spui->CanUse(false);
    return;
  }
  // Cells are reused in grid order, so this restores the position rather than the item: when the
  // third item is used up, the one that moves into the third cell becomes selected. If that cell
  // is now a filler, the first cell is taken.
  Object* last = temp.Get();
  ClickItem(last && SPUI_Backpack::CanClickItem(last) ? last : cells.front());
}

void UI_Backpack::ClickItem(Object* go) {
  temp = go;
  if (spui) spui->ClickItem(go);
}

void UI_Backpack::ClickUse() {
  if (!spui || !spui->selected.canUse) return;
  // Works on a copy, so a refresh that changes the selection cannot alter the item halfway
  // through.
  const ItemInfo s = spui->selected;
  PlayerData& player = *PlayerData::Instance();
  UIManager* ui = Globals::MUIManager.Get();
  // Cleared on each use, so a description from an earlier item cannot end up on the next gift
  // panel.
  currentUesDes.clear();
  switch (s._page) {
    case kUseKindServer: {
      currentUesID = s.id;
      // The description is saved before the request goes out, because UseGift needs it later, when
      // the item may have left the table.
      auto entry = player.ItemDic.find(s.id);
      if (entry != player.ItemDic.end()) currentUesDes = entry->second.Desc.value_or("");
      // A box goes as the box item with its number in the count.
      if (s.id < 0)
        NetSender::Instance()->OnUseItem(player.DataReadOnly.ResourceBoxID, -s.id);
      else
        NetSender::Instance()->OnUseItem(s.id, 1);
      return;
    }
    case kUseKindMainPoint: {
      const int32_t point = UpgradableMainPoint();
      // Checked before hiding, so the backpack does not vanish when there is no screen to open in
      // its place.
      if (point == 0 || !ui) return;
      // The main-point screen shows the backpack again when it closes.
      Hide(true);
      ui->AddUI<IMainResView>([point](IMainResView* v) { v->ClickedBuildingInMain(point, true); });
      return;
    }
    case kUseKindMapPiece: {
      const auto& areas = player.DataReadOnly.Location2Item;
      // Location2Item leads from area to item, so finding the area for an item means searching by
      // value. If none matches, the map is not moved but the backpack is still left.
      auto area = std::find_if(areas.begin(), areas.end(), [&](const auto& e) { return e.second == s.id; });
      if (area != areas.end() && ui)
        if (UI_Main* map = ui->GetUI<UI_Main>()) map->MoveToMapDrawer(area->first);
      RetrunMain(nullptr);
      return;
    }
    case kUseKindPlane:
      if (!ui) return;
      Hide(true);
      // Flag 1 tells that screen to show the backpack again when it closes.
      ui->AddUI<UI_AirportRemould>([](UI_AirportRemould* screen) { screen->ComePage(1); });
      return;
    default: {
      if (!ui) return;
      Hide(true);
      // Both values are captured by copy, so the callback does not depend on this function still
      // running.
      const int32_t page = s._page, mercenary = s._clickToMercenayID;
      ui->AddUI<UI_Mercenary>([page, mercenary](UI_Mercenary* screen) { screen->JumpTo(page, mercenary); });
      return;
    }
  }
}

// Builds the gift panel from content ids and amounts. Contents without a table row are skipped
// with a warning and the rest are still shown; a used item without a row leaves the name and icon
// blank.
void UI_Backpack::UseGift(const OrderedMap<int32_t, int32_t>& contents, int32_t itemType) {
  if (!spui) return;
  std::vector<ItemInfo> list;
  for (const auto& [id, amount] : contents) {
    const auto* row = itemConfig ? itemConfig->GetConfigElementByID(id) : nullptr;
    if (!row) {
      eng::Log::Warning("UI_Backpack: gift content " + std::to_string(id) + " is not in ItemConfig; left out");
      continue;
    }
    ItemInfo info;
    info.id = id;
    info.count = amount;
    info.name = row->Name.str();
    info.icon = row->Icon ? row->Icon->str() : "";
    info.rank = row->Rank;
    list.push_back(std::move(info));
  }
  const auto* used = itemConfig ? itemConfig->GetConfigElementByID(itemType) : nullptr;
  if (!used) eng::Log::Warning("UI_Backpack: used item " + std::to_string(itemType) + " is not in ItemConfig");
  const std::string name = used ? used->Name.str() : "";
  const std::string icon = used && used->Icon ? used->Icon->str() : "";
  // A box shows the description of the box clicked, which names its area.
  const std::string desc = !currentUesDes.empty() ? currentUesDes : (used ? used->Desc.str() : "");
  spui->GiftUse(std::move(list), name, desc, icon);
  // Using the item has changed the stock, so the grid and the resource figures behind the panel
  // are redrawn as well.
  RefreshCurrent();
}

void UI_Backpack::SaleClick() {
  if (!spui || !spui->selected.canSale) return;
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  const ItemInfo s = spui->selected;
  // The picker runs from 0 up to the whole stack. It gets the item's id, and its confirm step
  // sends nothing for an id below 1.
  ui->AddUI<UI_AmountSet>(
      [s](UI_AmountSet* picker) { picker->ShowSaleInfo(0, s.count, 1, s.price, s.des, s.icon, s.id); });
}

void UI_Backpack::GiftClose() { Show(spui ? spui->GiftUseInfo : nullptr, false); }

void UI_Backpack::ClickClose() {
  // Both subscriptions are dropped before leaving, so a package event arriving afterwards does not
  // redraw this screen.
  subFreshUI.Reset();
  subUseGift.Reset();
  RetrunMain(nullptr);
}
