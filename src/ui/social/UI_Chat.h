#pragma once
// The chat window: one private conversation (opened from the radio's friend
// band), one line to no particular player (the radio's write button, counted
// against the daily allowance) or the military action's group chat. Private
// and written lines go to the game server, group lines to the chat server;
// the records live in the chat store (world/ChatManager.h).
//
// Opening: AddUI<UI_Chat>(callback) and, in the callback, Show(skin, player
// id) (id 0: the group chat) or ShowOnlyWritte().
//
// A line is sent only once the field was selected and changed since the last
// shown echo. The store records a line only once the server took it, and it
// records the text that was sent, not what the field holds by then: a private
// line when "Chat.SendBack" brings result 0 (any other result records
// nothing, keeps the field's text and, when writing, the allowance), a group
// line on "Chat.MAResult". The echo ("Chat.NewP2P" / "Chat.NewMA") empties the
// field back to its placeholder.
//
// Names and lines from other players are shown as typed: their labels take no
// colour mark-up.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIInput;
class UILabel;
class UIProgressBar;
class UISprite;
class UITable;
class UITexture;
}  // namespace eng::ui
struct ChatMessage;
struct MAChatMessage;

class SPUI_Chat : public SPUI_Panel {
 public:
  // One row to show.
  struct UIChatItem {
    bool isMe = false;
    std::string name;
    uint64_t id = 0;  // the sender's player id
    std::string info;
    int64_t sendRecvTime = 0;  // seconds
  };

  // Finds the widgets, reads the time patterns and the placeholder, starts
  // the one-second ticks of the time labels.
  void InitializeSPUI() override;
  // 0 writing, 1 private (caption: text 1003309 with the other player's
  // name), 2 group (caption text 1003303); any other value changes nothing.
  void SetSkin(int32_t skin, const std::string& title);
  // The rows, oldest first, in place of what was listed; the table is laid
  // out a frame later and scrolled to the newest row (bar value 0).
  void SetMsgRecord(const std::vector<UIChatItem>& rows);
  // A row after the others; laid out and scrolled to it a frame later.
  void AddOneMsg(const UIChatItem& row);
  // An older row before the others (paging), laid out at once, no scroll;
  // the other player's head is not tinted.
  void AddOneMsgAtEnd(const UIChatItem& row);
  // Sets the text; a one-line text (height 20) lets the label take the
  // text's width. The bubble (the label's parent) is 16 wider and 18 taller.
  void SetTextType(eng::ui::UILabel* label, const std::string& text);
  // The "ago" text of a send time against currentTime.
  std::string SetTime(int64_t sendTime) const;
  // One tick: currentTime + 1 and every time label rewritten.
  void TimePlus();

  eng::ui::UILabel* LB_Des = nullptr;
  eng::Object* FR_Chat = nullptr;
  eng::ui::UITable* MGrid = nullptr;
  eng::ui::UITexture* ChatBg = nullptr;
  eng::ui::UISprite* InputBg = nullptr;
  // Each row's time label and its send time.
  std::map<eng::ui::UILabel*, int64_t> TimeCount;
  std::string minAgo = "{0} Min Ago";
  std::string hourAgo = "{0} Hour Ago";
  std::string dayAgo = "{0} Day Ago";
  std::string longlomgAgo;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Trash = nullptr;
  eng::Object* BT_Send = nullptr;
  eng::ui::UIInput* IP_Dialog = nullptr;
  eng::ui::UIProgressBar* mSBar = nullptr;
  eng::Object* mDragMask = nullptr;
  int64_t currentTime = 0;          // server seconds, counted up by the ticks
  eng::Object* ChatItem = nullptr;  // the hidden row template
  std::string placeholder;

  static constexpr int32_t kTextPlaceholder = 1003301;
  static constexpr int32_t kTextGroupCaption = 1003303;
  static constexpr int32_t kTextMinAgo = 1003305;
  static constexpr int32_t kTextHourAgo = 1003306;
  static constexpr int32_t kTextDayAgo = 1003307;
  static constexpr int32_t kTextLongAgo = 1003308;
  static constexpr int32_t kTextPrivateCaption = 1003309;

 private:
  eng::Object* NewRow();
  void FillRow(eng::Object* row, const UIChatItem& item, bool tintHead);
  eng::Routine LayOutNextFrame();
  eng::Routine Ticks();
  eng::RoutineHandle ticks_;
};

// A row of dots lit one more every half second, then one again.
class SPUI_ChatEffect : public eng::Component {
 public:
  void OnEnable() override;
  int32_t childrenCount = 0;
  int32_t j = 0;  // the last lit dot; kept while switched off

 private:
  eng::Routine Run();
};

class UI_Chat : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Chat";
  enum class State { ReadP2P = 0, WritteP2P = 1, MAChat = 2 };

  void InitializeUI() override;
  // Player id not 0: that private conversation; 0: the group chat.
  // `showType` is the skin (the radio passes 1, the military action 2).
  void Show(int32_t showType, uint64_t showID);
  // A line to no particular player; nothing listed.
  void ShowOnlyWritte();

  // Sends the field's text (BT_Send and the field's submit).
  void CommitMessage();
  void ClickSend() { CommitMessage(); }
  // Ends the subscriptions and closes; the screen below is in front again.
  void ClickClose();
  // Asks, then forgets this conversation and closes.
  void DeleteMsg();
  // The release of a press on the list: the next page of older lines, once
  // the list stands at its oldest end.
  void DragPanelProp(eng::Object* sender, bool pressed);

  SPUI_Chat* spui = nullptr;
  Subscription sbNewFirendMessage, sbNewMAMessage, sbSendBack, sbMAResult;
  int32_t MAX_LEN = 10;
  int32_t SHOWED_MSG_NUM = 20;
  bool FocusInput = false;
  bool ChangeInput = false;
  State CState = State::ReadP2P;
  int32_t k = 0;
  uint64_t CURRENT_FRIEND = 0;
  bool loadReadyProp = false;
  int32_t pageProp = 0;
  bool sendingMsg = false;

  static constexpr int32_t kParaMaxLen = 1002;
  static constexpr int32_t kParaShownLines = 1003;
  static constexpr int32_t kTextNothingToSend = 1001618;
  static constexpr int32_t kTextWritten = 1003310;
  static constexpr int32_t kPageSize = 20;
  static constexpr const char* kDeleteQuestion = "[FF0000]Are you sure?[-]";

 private:
  void FreshFirendInfo(const std::shared_ptr<const ChatMessage>& msg);
  void FreshMAInfo(const std::shared_ptr<const MAChatMessage>& msg);
  void OnSendBack(uint8_t result);
  void OnMAResult();
  void RemoveFocus();
  void ChagneMessage() { ChangeInput = true; }
  void Seletct(eng::Object* sender, bool selected);
  void ConfirmDelete(eng::Object* sender);
  SPUI_Chat::UIChatItem P2PRow(const ChatMessage& m) const;
  SPUI_Chat::UIChatItem MARow(const MAChatMessage& m) const;

  // Private lines sent and not yet answered, oldest first: each answer is
  // for the oldest.
  std::deque<std::string> pendingP2P_;
  // The group line sent last; the chat server answers a taken line only.
  std::optional<std::string> pendingMA_;
};
