#pragma once
// The collectible detail pop-up, opened by the collection screen and by the
// mercenary screen's collection slots (through ICollectionDetail, with the
// buy button shown). Its close and buy buttons both close it; an opener
// that sells adds its own buy handler, which runs after the close.
#include <cstdint>
#include <string>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "ui/mercenary/CollectionDetailHooks.h"

namespace eng::ui {
class UILabel;
class UITweener;
}  // namespace eng::ui

class SPUI_CollectionDetail : public SPUI_Panel {
 public:
  void InitializeSPUI() override {}
};

class UI_CollectionDetail : public UI_Logic, public ICollectionDetail {
 public:
  static constexpr const char* ClassName = "UI_CollectionDetail";
  void InitializeUI() override;
  eng::Object* Show(const std::string& name, const std::string& des, const std::string& icon, int32_t rare,
                    int32_t type, uint32_t count, bool showBuy) override;
  eng::Object* BuyButton() const override { return BT_Buy; }
  void CloseUI() { Close(); }

  eng::Object* FR_Detail = nullptr;
  eng::ui::UILabel *DT_Name = nullptr, *DT_Rare = nullptr, *DT_Des = nullptr, *DT_Count = nullptr;
  eng::Object* DT_Icon = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::ui::UITweener* TW = nullptr;
  eng::Object* BT_Buy = nullptr;
};
