#pragma once
// The backpack: the bag's items in a grid, the selected item's name, icon,
// description and price, and its use. A building material opens the main
// district screen on a district that can still be levelled up.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UISprite;
}  // namespace eng::ui

class SPUI_Backpack : public SPUI_Panel {
 public:
  struct ItemInfo {
    int32_t id = 0;  // the bag key: negative for boxes
    std::string name;
    std::string des;
    std::string icon;
    int32_t count = 0;
    int32_t price = 0;
    bool canUse = false;
    bool canSale = false;
    int32_t _page = 0;   // the item row's function kind
    int32_t rank = 0;    // sort key
    int32_t typeId = 0;  // the item table row
  };
  // Never fewer cells than this: the rest are empty slots.
  static constexpr size_t kMinCells = 16;

  void InitializeSPUI() override;
  // Fills the grid in rank order; returns the cells that show an item.
  std::vector<eng::Object*> SetItems(std::vector<ItemInfo> items);
  void ClickItem(eng::Object* go);
  void SetItemInfo(const std::string& name, const std::string& icon, const std::string& info, int32_t price);
  void CanUse(bool can) { ButtonEnable(BT_Use, can); }
  static bool CanClickItem(const eng::Object* go);

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Use = nullptr;
  eng::ui::UILabel* ov_name = nullptr;
  eng::ui::UISprite* ov_icon = nullptr;
  eng::ui::UILabel* ov_info = nullptr;
  eng::ui::UILabel* ov_price = nullptr;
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
  void InitializeUI() override;
  // Shown again by a screen it opened.
  void OnResume() override { RefreshCurrent(); }

  void RefreshCurrent();
  void ClickItem(eng::Object* go);
  void ClickUse();
  void ClickClose();
  // The first district the player holds whole (main, colourful) below the top level; 0 for none.
  static int32_t UpgradableMainPoint();

  SPUI_Backpack* spui = nullptr;
  Subscription subFreshUI;
  std::vector<SPUI_Backpack::ItemInfo> AllList;
  // The cell clicked last.
  eng::Weak<eng::Object> temp;
};
