#pragma once
// The random-event dialogue: one node of the event's script at a time (a
// description, a choice, or what the event dropped), driven by the server's
// answers. The same screen serves as the plain reward window.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/EventsInfoConfig.h"
#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class EvtConfig;
class NodeObject;
namespace eng::ui {
class UILabel;
class UIGrid;
class TweenScale;
}  // namespace eng::ui

class SPUI_Event : public SPUI_Panel {
 public:
  // One line of a drop list.
  struct Item {
    int32_t id = 0;
    std::string name;
    std::string icon;
    int32_t count = 0;
  };

  // The option button's background by the text's display weight.
  static int32_t TextWeight(std::string_view utf8);
  static const char* OptionSprite(std::string_view utf8);

  void InitializeSPUI() override;
  void ShowDesc(const std::string& content);
  // Option id to text, in the order shown.
  void ShowOptions(const std::vector<std::pair<int32_t, std::string>>& options);
  // The lines come in one by one, eachTime apart; the close button after the last.
  void SetItems(std::vector<Item> items);
  void DestroyOptions();
  void ScrollUp();
  void ScrollDown();
  void HideDrop() {
    if (FR_Drop) FR_Drop->SetActive(false);
  }
  void RaiseGoNext(eng::Object* sender) {
    if (onGoNext) onGoNext(sender);
  }

  eng::Object* FR_Desc = nullptr;
  eng::ui::UILabel* LB_Des = nullptr;
  eng::Object* Arrow = nullptr;
  eng::Object* FR_Options = nullptr;
  eng::Object* OptionPfb = nullptr;
  eng::Object* FR_Drop = nullptr;
  eng::Object* ItemPfb = nullptr;
  eng::Object* BT_Up = nullptr;
  eng::Object* BT_Down = nullptr;
  eng::Object* FR_ItemClose = nullptr;
  eng::Object* BT_ItemClose = nullptr;
  eng::Object* AnchorCenter = nullptr;
  eng::Object* MaskBlack = nullptr;

  std::vector<eng::Object*> gos;
  std::vector<eng::Object*> buttons;
  float eachTime = 0.8f;
  float time = 0;
  int32_t itemCount = 4;
  int32_t allHight = 0;
  // Raised by a tap on the description, an option or the drop list's close.
  std::function<void(eng::Object*)> onGoNext;

 private:
  eng::Routine ShowLines(std::vector<Item> items);
  eng::RoutineHandle linesRoutine_;
};

class UI_Event : public UI_Logic, public IEventView, public IRewardView {
 public:
  static constexpr const char* ClassName = "UI_Event";
  void InitializeUI() override;

  void SetCurrentEventId(int32_t id) override { CurrentEventId = id; }
  void Fresh(uint16_t node, const std::vector<uint16_t>& options) override;
  void FreshDrop(const OrderedMap<int32_t, int32_t>& items) override;
  // The plain reward window: the items with names and icons; the close
  // button hides it, runs onClose (when given) and closes the screen.
  void ShowItemsElsewhere(const OrderedMap<int32_t, int32_t>& itemList,
                          std::function<void(eng::Object*)> onClose) override;
  void CloseThisElsewhere(eng::Object* obj = nullptr);

  // Sends the tapped option, or 0 to go on.
  void GoNext(eng::Object* sender);

  int32_t CurrentEventId = 0;
  SPUI_Event* spui = nullptr;
  Subscription subFresh, subFreshDrop;
  // The event's row, looked up on the first node and kept for the screen's life.
  const EventsInfoConfig::EventsInfoObject* CurEventInfo = nullptr;
  std::shared_ptr<EvtConfig> evetCfg;
  const NodeObject* eventNode = nullptr;

 private:
  const NodeObject* LoadEventConfig(int32_t node);
  void ShowOptions(const std::vector<uint16_t>& options);
  void ShowDes();
  void ShowItems(const OrderedMap<int32_t, int32_t>& items);
  void CloseEvent();
  // The row and the script are looked for once, so a missing one is told once.
  bool infoLooked_ = false;
  bool scriptLooked_ = false;
  bool elsewhere_ = false;
  std::function<void(eng::Object*)> onClose_;
};
