#pragma once
// The backpack: the bag's items in a grid, one tab per item category, the
// selected item's name, icon, description and price, and the player's oil,
// money, food and bullets. The selected item is used by its function kind
// (CanUse names the target) or sold through the amount picker. A screen a
// use opens hides the backpack and shows it again when it closes, which
// refreshes it (OnResume).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class ItemConfig;
class ItemData;

namespace eng::ui {
class UILabel;
class UISprite;
}  // namespace eng::ui

class SPUI_Backpack : public SPUI_Panel {
 public:
  struct ItemInfo {
    int32_t id = 0;  // the bag key (negative for boxes); in the gift pop-up the item row
    std::string name;
    std::string des;
    std::string icon;
    int32_t count = 0;
    int32_t price = 0;
    bool canUse = false;
    bool canSale = false;
    int32_t _clickToMercenayID = 0;  // the mercenary a use goes to; 0 for none
    int32_t _page = 0;               // the item row's function kind
    int32_t rank = 0;                // sort key
  };
  // Never fewer cells than this: the rest are empty slots.
  static constexpr size_t kMinCells = 16;

  void InitializeSPUI() override;
  void SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets);
  // Fills the grid in rank order; returns the cells that show an item.
  std::vector<eng::Object*> SetItems(std::vector<ItemInfo> items);
  void ClickItem(eng::Object* go);
  void SetItemInfo(const std::string& name, const std::string& icon, const std::string& info, int32_t price);
  void CanSale(bool can) { ButtonEnable(BT_Sale, can); }
  void CanUse(bool can) { ButtonEnable(BT_Use, can); }
  static bool CanClickItem(const eng::Object* go);
  // Moves the tab highlight onto `sender`, with its caption.
  void ClickButton(eng::Object* sender);
  // Shows the gift pop-up: the contents by rank under a title and text.
  void GiftUse(std::vector<ItemInfo> list, const std::string& name, const std::string& desc, const std::string& icon);

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Use = nullptr;
  eng::Object* BT_Sale = nullptr;
  eng::Object* BT_All = nullptr;
  eng::Object* BT_Drug = nullptr;
  eng::Object* BT_Parts = nullptr;
  eng::Object* BT_HandBook = nullptr;
  eng::Object* BT_Clue = nullptr;
  eng::Object* BT_Other = nullptr;
  eng::Object* BT_Select = nullptr;
  eng::ui::UILabel* ov_name = nullptr;
  eng::ui::UISprite* ov_icon = nullptr;
  eng::ui::UILabel* ov_info = nullptr;
  eng::ui::UILabel* ov_price = nullptr;
  eng::ui::UILabel* lb_oil = nullptr;
  eng::ui::UILabel* lb_money = nullptr;
  eng::ui::UILabel* lb_food = nullptr;
  eng::ui::UILabel* lb_bullet = nullptr;
  eng::Object* GiftUseInfo = nullptr;
  eng::Object* Gift_Close = nullptr;
  eng::Object* GiftRoot = nullptr;
  eng::Object* GiftItemPFB = nullptr;
  eng::ui::UILabel* Gift_Info = nullptr;
  eng::ui::UILabel* Gift_Name = nullptr;
  eng::ui::UISprite* Gift_Icon = nullptr;
  // The cell template, inside the grid it is copied into.
  eng::Object* ItemPfb = nullptr;

  std::map<int32_t, ItemInfo> infoItems;
  std::vector<eng::Object*> list;
  ItemInfo selected;
  eng::Object* selectedSprite = nullptr;
};

class UI_Backpack : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Backpack";
  using ItemInfo = SPUI_Backpack::ItemInfo;
  using CategoryItems = std::map<int32_t, ItemData>;
  // Function kinds the use handles itself; the rest open the mercenary screen.
  static constexpr int32_t kUseKindServer = 1, kUseKindMainPoint = 2, kUseKindMapPiece = 4, kUseKindPlane = 19;

  void InitializeUI() override;
  // Shown again by a screen it opened.
  void OnResume() override { RefreshCurrent(); }

  // Rebuilds everything shown; the bus and the amount picker call it.
  void RefreshCurrent();
  // "Package.GiftUse": the contents (item row -> amount) and the used item's row.
  void UseGift(const OrderedMap<int32_t, int32_t>& contents, int32_t itemType);

  void TabClick(eng::Object* sender);
  void ClickItem(eng::Object* go);
  void ClickUse();
  void SaleClick();
  void GiftClose();
  void ClickClose();

  // Whether an item of function kind `type` with parameter `function` has a
  // use target now; a mercenary target is written to `merId`.
  static bool CanUse(int32_t type, const std::string& function, int32_t& merId);
  // The first main point the player holds whole (colourful) below the top level; 0 for none.
  static int32_t UpgradableMainPoint();
  void GetItemList(std::vector<ItemInfo>& out, const CategoryItems* items) const;
  const CategoryItems* GetOneTypeItem(int32_t itemType) const;
  // The list of a tab button; null for another object.
  std::vector<ItemInfo>* ListOf(const eng::Object* tab);

  SPUI_Backpack* spui = nullptr;
  Subscription subFreshUI;
  Subscription subUseGift;
  std::map<int32_t, CategoryItems> allItem;
  std::vector<ItemInfo> AllList, DrugList, PartsList, HandBookList, ClueList, OtherList;
  eng::Object* currentTab = nullptr;
  // The cell clicked last.
  eng::Weak<eng::Object> temp;
  int32_t currentUesID = 0;
  std::string currentUesDes;
  const ItemConfig* itemConfig = nullptr;
};
