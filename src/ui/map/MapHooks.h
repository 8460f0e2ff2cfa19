#pragma once
// Screens the map opens that live in the layers above it. Each names the
// screen implementing it (ClassName), so the map opens it by name through
// UIManager::AddUI<I> and hands it what it needs in the callback.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/OrderedMap.h"

namespace eng {
class Object;
}

// The pre-battle screen of a district.
class IPreBattleView {
 public:
  static constexpr const char* ClassName = "UI_Unlimited";
  virtual ~IPreBattleView() = default;
  // 3 is the random-event fight, whose battle id is the event; called before SetBaseInfo.
  virtual void SetFightTypeInfo(int32_t typeInfo, int32_t evtId) = 0;
  virtual void SetBaseInfo(int32_t resPoint) = 0;
  virtual void SetUnlimitedInfo(int32_t resPoint) = 0;
};

// A main district the player holds.
class IMainResView {
 public:
  static constexpr const char* ClassName = "UI_MainRes";
  virtual ~IMainResView() = default;
  // The map passes false; the backpack true (the screen opens on its LevelUp page and shows the backpack again).
  virtual void ClickedBuildingInMain(int32_t resPoint, bool fromBackpack) = 0;
};

// A secondary district the player holds.
class ISecondaryResView {
 public:
  static constexpr const char* ClassName = "UI_SecondaryRes";
  virtual ~ISecondaryResView() = default;
  virtual void ClickedBuilding(int32_t resPoint) = 0;
};

// The end of the refuge.
class IGameOverView {
 public:
  static constexpr const char* ClassName = "UI_GameOver";
  enum class ETexture : int32_t { Famine = 0, GiveUp = 1, BattleFiled = 2 };
  virtual ~IGameOverView() = default;
  virtual void ShowTexture(ETexture texture) = 0;
};

// --- Screens of the mercenary, base, social and system layers ----------------

// The mercenary screen, opened on the first head of its list.
class IMercenaryView {
 public:
  static constexpr const char* ClassName = "UI_Mercenary";
  enum class EUIStatus : int32_t { Main = 0 };
  virtual ~IMercenaryView() = default;
  virtual void SetCurrentUI(EUIStatus status) = 0;
  // -1 selects the first head.
  virtual void ChooseOneMer(int32_t id) = 0;
};

// The trade screen, opened on one resource: 1 money, 3 food, 4 bullets, 5 plane oil.
class ITradeView {
 public:
  static constexpr const char* ClassName = "UI_Trade";
  virtual ~ITradeView() = default;
  virtual void FreshUI(int32_t tp) = 0;
  // Where closing goes, set by the opener before FreshUI: 0 back to the map,
  // 1 back into the paused fight, 2 the helicopter upgrade screen, else a plain close.
  uint8_t flag = 0;
};

// The sign-in screen opened from the diary button.
class ISignView {
 public:
  static constexpr const char* ClassName = "UI_Sign";
  virtual ~ISignView() = default;
  virtual void ShowSign() = 0;
  // The diary page, which the tutorial opens on its own step.
  virtual void ShowDiary() = 0;
};

// The random-event dialogue.
class IEventView {
 public:
  static constexpr const char* ClassName = "UI_Event";
  virtual ~IEventView() = default;
  virtual void SetCurrentEventId(int32_t id) = 0;
  // The arguments of "RandomEvent.Open": node id, option ids. Node 0 ends the event.
  virtual void Fresh(uint16_t node, const std::vector<uint16_t>& options) = 0;
  // The argument of "RandomEvent.OpenDrop": item id to count, in the server's order.
  virtual void FreshDrop(const OrderedMap<int32_t, int32_t>& items) = 0;
};

// --- Reward pop-up (the main resource-point screen) ---------------------------

// The random-event dialogue used as a plain reward window.
class IRewardView {
 public:
  static constexpr const char* ClassName = "UI_Event";
  virtual ~IRewardView() = default;
  // Lists item id -> count; the close button also runs `onClose` when given.
  virtual void ShowItemsElsewhere(const OrderedMap<int32_t, int32_t>& items,
                                  std::function<void(eng::Object*)> onClose) = 0;
};

// The tutorial's overlay, closed when the tide walks before its lesson ran.
class IGuidanceView {
 public:
  static constexpr const char* ClassName = "UI_Guidance";
  virtual ~IGuidanceView() = default;
};

// --- World services the map reads ---------------------------------------------

class UI_Main;

// The tutorial, the radio and the chats as the map sees them. The composition
// root installs the implementation; with none installed the tutorial counts
// as switched off and no badge shows.
class IMapServices {
 public:
  enum class EModelOpen : int32_t { Default = 0, Unlimted = 1 };
  virtual ~IMapServices() = default;

  // Tutorial.
  virtual void InitGuidance(UI_Main& map) = 0;  // prepares it for the map, then shows the current step
  virtual bool WaitingGuidance() const = 0;     // it waits for the player to come back to the bare map
  virtual bool BranchPending(uint8_t id) const = 0;
  virtual void BranchGuidance(uint8_t startIndex, uint8_t childBranch) = 0;
  virtual bool IsFunctionOpen(EModelOpen mode) const = 0;
  virtual int32_t GuidanceStep() const = 0;

  // Badges.
  virtual bool RadioHasNew() const = 0;
  virtual bool FriendChatHasNew() const = 0;
  virtual bool MilitaryChatHasNew() const = 0;

  static IMapServices* Get() { return installed_; }
  static void Install(IMapServices* services) { installed_ = services; }

 private:
  static inline IMapServices* installed_ = nullptr;
};
