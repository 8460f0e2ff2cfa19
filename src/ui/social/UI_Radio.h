#pragma once
// The radio: the player's inbox, drawn as a radio set. Band AM and FM list
// the inbox's messages (world/RadioManager.h) by the band of their kind,
// unread and unmuted first, each group newest first; band SW lists the
// players the chat store has a conversation with. A page shows 10 rows (8 on
// SW); the dial's pointer walks one step a page and wraps round, as does the
// page. A message row opens its detail (read, delete, mute its kind, show its
// place on the map); a friend row opens the conversation in the chat window,
// and SW's write button a line to no particular player while the day's
// allowance lasts. A lamp on each band button tells of something new.
//
// The message lists are built when the radio opens; messages arriving while
// it is open show at the next opening. The friend band is rebuilt on every
// "Chat.NewP2P" and when a conversation closes. Titles and texts from the
// server and other players' names are shown as typed (no colour mark-up).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UIToggle;
}  // namespace eng::ui
struct ChatMessage;

class SPUI_Radio : public SPUI_Panel {
 public:
  enum class EButtonState : int32_t { AM = 1, FM = 2, SW = 3 };
  // One row of a list; shared by the band's map and the shown list.
  struct Msg {
    uint8_t type = 0;
    uint64_t friendID = 0;
    std::string title;
    std::string content;
    uint64_t id = 0;
    bool hasRead = false;
    int64_t birthTIme = 0;
    bool CanAim = false;
    bool CanIngnore = false;
    bool HasIngore = false;
  };
  using MsgPtr = std::shared_ptr<Msg>;
  // Band (the kind's ShowFrame) -> message id -> row.
  using BandMap = std::map<int32_t, std::map<uint64_t, MsgPtr>>;

  void InitializeSPUI() override;
  // Takes the message bands and shows AM.
  void FreshMsgs(BandMap msgs);
  // Shows band 1, 2 or 3; any other value changes nothing.
  void FreshUI(int32_t uiType);
  // The band lamps: AM, FM and SW.
  void SetHasNew(bool common, bool sys, bool chat);
  // The rows of a message band, unread and unmuted first, each part newest
  // first (equal times keep the band's order).
  static std::vector<MsgPtr> ShowMsgList(const std::map<uint64_t, MsgPtr>& msgs, bool reSort);
  // "  (Day{0} {1}:{2}:{3})" of a message time since the player's start.
  static std::string FormatTime(int64_t time);
  int32_t AllPage() const;
  // Starts tutorial branch 29 while the friend band's list shows.
  void CheckGuidance();

  eng::Object* BT_AM = nullptr;
  eng::Object* BT_FM = nullptr;
  eng::Object* BT_SW = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::Object* ItemRoot = nullptr;
  eng::Object* Pointer = nullptr;
  eng::Object* BT_Back = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::ui::UILabel* LB_Content = nullptr;
  EButtonState buttonState = EButtonState::AM;
  eng::Object* FR_OverView = nullptr;
  eng::Object* FR_Detail = nullptr;
  bool isP2PMsgPage = false;
  std::map<eng::Object*, bool> HasNew;
  uint8_t countEachPage = 10;
  uint16_t currentPage = 0;
  std::vector<MsgPtr> currentList;
  uint64_t currentMsgId = 0;
  float pointerLeft = 120;
  float pointerRight = 287;
  eng::TweenPtr twr;
  BandMap TypeMessage;
  std::vector<MsgPtr> FriendsInfo;
  std::function<void(int32_t)> ReadMeessage, DeleteMeessage, ShowInMapMessage;
  std::function<void(uint64_t)> ShowChatMessage, ReadChatMessage;
  std::function<void(uint8_t, bool)> IngnoreMeessage;
  std::function<void()> OnBackClick;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Writte = nullptr;
  eng::Object* BT_Delete = nullptr;
  eng::Object* BT_ShowInMap = nullptr;
  eng::ui::UIToggle* TG_Ign = nullptr;

  static constexpr uint8_t kRowsMessages = 10;
  static constexpr uint8_t kRowsFriends = 8;
  static constexpr uint8_t kGuidanceBranch = 29;

  // Handlers of the view's own widgets.
  void ShowOneTypeMsg(eng::Object* button);
  void ClickItem(eng::Object* row);
  void ClickPage(eng::Object* button);
  void ClickBack();
  void ClickDelete();
  void OnIngonreMsg();
  void ShowPage();
  void SetPointer(int32_t n, int32_t p);

 private:
  void PressRadionBT(eng::Object* button, bool yes);
  void ShowLamp(eng::Object* button);
  void MovePointer(int32_t n, bool right);
  eng::Routine ChangePage(int32_t n);
  void RaiseBack();
  MsgPtr Current() const;
};

class UI_Radio : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Radio";
  void InitializeUI() override;
  // Rebuilds the friend band and shows it ("Chat.NewP2P"; the chat window
  // when a conversation closes).
  void FreshFirendInfo(const std::shared_ptr<const ChatMessage>& msg);
  // Ends the subscription and returns to the map.
  void ClickClose();
  void ClickWritte();
  // Closes the radio and moves the map's camera to the message's place.
  void ShowInMap(int32_t id);
  void ClickOneChat(uint64_t id);
  // The band lamps from the inbox and the chat store.
  void CheckNew();

  Subscription sbNewFirendMessage;
  SPUI_Radio* spui = nullptr;

  static constexpr int32_t kTextNoAllowance = 1001618;

 private:
  void SetFriend();
};
