#pragma once
// The random events' reward screen, which nothing opens yet: fixed sample
// rows with their oil and the total.
#include <cstdint>
#include <string>

#include "core/OrderedMap.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UIGrid;
}  // namespace eng::ui

class SPUI_RdmEvtReward : public SPUI_Panel {
 public:
  struct EventInfo {
    int32_t id = 0;
    std::string name;
    int32_t oilAmount = 0;
  };
  void InitializeSPUI() override;
  // One row per entry in insertion order, backgrounds alternating by id.
  void SetEvtRwdInfo();
  void SetOilCount(int32_t count);

  OrderedMap<int32_t, EventInfo> eventRwdInfo;
  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::ui::UILabel* LB_Count = nullptr;
  eng::Object* FR_Center = nullptr;
  eng::ui::UIGrid* MGrid = nullptr;
  eng::Object* Item = nullptr;
};

class UI_RdmEvtReward : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_RdmEvtReward";
  void InitializeUI() override;
  // Ten sample rows, ids 0 to 9, each worth its id in oil.
  void SetEventName();
  void OnClickBtClose() { Close(); }
  SPUI_RdmEvtReward* spui = nullptr;
  int32_t totalCount = 0;
};
