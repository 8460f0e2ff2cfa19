#pragma once
// The store for test accounts: items of the item table, one piece bought
// per click, charged by the server. The buy reply is the client state's.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
}

class SPUI_PrivateStore : public SPUI_Panel {
 public:
  struct ItemInfo {
    int32_t id = 0;
    std::string name, des, icon;
    int32_t price = 0;
    int32_t type = 0;
    int32_t count = 0;
    std::string Function;
  };
  void InitializeSPUI() override;
  // One button per item under the template's parent, named by its id.
  std::vector<eng::Object*> SetGoods(const std::vector<ItemInfo>& items);
  // Moves the selection mark onto `go`.
  void ClickItemSpriteBg(eng::Object* go);

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Buy = nullptr;
  eng::ui::UILabel* LB_Name = nullptr;
  eng::ui::UILabel* LB_Val = nullptr;
  eng::Object* Item = nullptr;
  std::vector<eng::Object*> buttons;
  eng::Object* ChooseSprite = nullptr;
};

class UI_PrivateStore : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_PrivateStore";
  void InitializeUI() override;
  // Rows with a price, and every clue and other item whatever its price.
  void SetAllItem();
  void ClickItem(eng::Object* go);
  // One piece of the chosen item (0 before any is chosen); the server checks.
  void ClickBuy();

  SPUI_PrivateStore* spui = nullptr;
  std::vector<SPUI_PrivateStore::ItemInfo> list;
  int32_t id = 0;
};
