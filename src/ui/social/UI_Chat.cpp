/*
 * Shows one conversation as chat rows and sends the lines typed below it. Show opens a private or
 * group chat and ShowOnlyWritte a window just for writing; the CState they set decides which
 * request is sent and which incoming lines are drawn. A typed line waits in a pending slot until
 * the server's answer, and only then goes to the chat store. The send path draws no row itself:
 * rows come from Show, from the new-message events and from dragging back to older lines.
 */
#include "ui/social/UI_Chat.h"

#include <algorithm>
#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Radio.h"
#include "world/ChatManager.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_Chat);
MF_COMPONENT(SPUI_ChatEffect);
MF_SCREEN(UI_Chat);

namespace {

constexpr const char* kTextureWrite = "UI/UIAtlas/UITextrue/lt-r";
constexpr const char* kTextureGroup = "UI/UIAtlas/UITextrue/lt-g";
constexpr const char* kInputWrite = "lt-liaotiankuang-z";
constexpr const char* kInputGroup = "lt-liaotiankuang-lv";
constexpr const char* kHeadMine = "lt-touxiang2";
constexpr const char* kHeadOther = "lt-touxiang";

eng::Color HeadTint() { return eng::Color::FromBytes(0, 0, 1, 128); }
eng::Color BubbleMine() { return eng::Color::FromBytes(155, 201, 132, 255); }
eng::Color BubbleOther() { return eng::Color::FromBytes(195, 164, 133, 255); }

// A label that shows another player's words exactly as typed.
UILabel* Typed(UILabel* label) {
  // With encoding on, typed text such as [FF0000] would be taken as colour markup and vanish from
  // the line.
  if (label) label->supportEncoding = false;
  return label;
}

// May return null after logging, so callers have to check the result.
ChatManager* Store() {
  if (!Globals::MChatManager) eng::Log::Warning("UI_Chat: no chat store");
  return Globals::MChatManager;
}

}  // namespace

// ---- View ----

void SPUI_Chat::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Send = Node("Anchor_Center/FR_Up/BT_Send");
  BT_Trash = Node("Anchor_Center/BT_Trash");
  ChatBg = Widget<UITexture>("Anchor_Center/ChatBg");
  InputBg = Widget<UISprite>("Anchor_Center/FR_Up/Input/Background");
  IP_Dialog = Widget<UIInput>("Anchor_Center/FR_Up/Input");
  LB_Des = Typed(Widget<UILabel>("Anchor_Center/FR_Center/LB_Des"));
  MGrid = Widget<UITable>("Anchor_Center/FR_Center/SV_Chat/GD");
  FR_Chat = MGrid ? MGrid->GetObject() : nullptr;
  mSBar = Widget<UIProgressBar>("Anchor_Center/FR_Center/Scroll Bar");
  mDragMask = Node("Anchor_Center/FR_Center/SpLine");
  ChatItem = Node("ChatItem", FR_Chat);

  minAgo = Language::Instance.GetWord(kTextMinAgo);
  hourAgo = Language::Instance.GetWord(kTextHourAgo);
  dayAgo = Language::Instance.GetWord(kTextDayAgo);
  longlomgAgo = Language::Instance.GetWord(kTextLongAgo);
  placeholder = Language::Instance.GetWord(kTextPlaceholder);
  // What an empty field shows.
  if (IP_Dialog) IP_Dialog->defaultText = placeholder;
  // Started after the time words are loaded, since each tick formats the row times with them.
  ticks_ = StartRoutine(Ticks());
}

// Skin 0 is the writing window, 1 a private chat captioned with the friend's name, 2 the group
// chat. Only skin 1 keeps the trash button, and any other number leaves the window as it was.
void SPUI_Chat::SetSkin(int32_t skin, const std::string& title) {
  const char* texture = nullptr;
  const char* input = nullptr;
  std::string caption;
  bool hideTrash = true;
  switch (skin) {
    case 0:
      texture = kTextureWrite;
      input = kInputWrite;
      break;
    case 1:
      texture = kTextureWrite;
      input = kInputWrite;
      hideTrash = false;
      caption = FormatText(Language::Instance.GetWord(kTextPrivateCaption), {title});
      break;
    case 2:
      texture = kTextureGroup;
      input = kInputGroup;
      caption = Language::Instance.GetWord(kTextGroupCaption);
      break;
    default:
      return;
  }
  if (ChatBg) ChatBg->mainTexture = texture;
  if (InputBg) InputBg->SetSpriteName(input);
  if (hideTrash && BT_Trash) BT_Trash->SetActive(false);
  if (LB_Des) LB_Des->SetText(caption);
}

eng::Object* SPUI_Chat::NewRow() {
  if (!ChatItem) return nullptr;
  return eng::Instantiate(ChatItem, ChatItem->Parent());
}

// Fills a fresh clone for either side of the conversation. The time label is only registered in
// TimeCount here; TimePlus writes its text on the next tick and keeps it current.
void SPUI_Chat::FillRow(eng::Object* row, const UIChatItem& item, bool tintHead) {
  if (auto* head = Widget<UISprite>("SP_Head", row)) {
    head->SetSpriteName(item.isMe ? kHeadMine : kHeadOther);
    if (!item.isMe && tintHead) head->color = HeadTint();
  }
  UILabel* text = Typed(Widget<UILabel>("BG/LB_Text", row));
  if (text)
    if (auto* bubble = text->GetObject()->Parent()->GetComponent<UISprite>())
      bubble->color = item.isMe ? BubbleMine() : BubbleOther();
  if (UILabel* name = Typed(Widget<UILabel>("LB_Name", row))) name->SetText(item.name);
  // Not passed through Typed, because this text carries colour tags of its own.
  if (auto* id = Widget<UILabel>("LB_ID", row)) id->SetText("[DCA200][-](" + HelpUtil::PlayerCode(item.id) + "[-])");
  if (auto* time = Widget<UILabel>("LB_Time", row)) TimeCount[time] = item.sendRecvTime;
  // Comes after the bubble's colour and sizes the bubble to the text.
  if (text) SetTextType(text, item.info);
  row->SetName(std::to_string(item.id));
  row->SetActive(true);
}

// Replaces all rows. TimeCount holds plain label pointers and has to be emptied before the rows
// are deleted, or the next tick would write to labels that are gone.
void SPUI_Chat::SetMsgRecord(const std::vector<UIChatItem>& rows) {
  TimeCount.clear();
  if (!ChatItem) return;
  DeleteBrothers(ChatItem);
  for (const UIChatItem& item : rows)
    if (eng::Object* row = NewRow()) FillRow(row, item, true);
  StartRoutine(LayOutNextFrame());
}

void SPUI_Chat::AddOneMsg(const UIChatItem& row) {
  eng::Object* obj = NewRow();
  if (!obj) return;
  FillRow(obj, row, true);
  StartRoutine(LayOutNextFrame());
}

// Adds an older line, so the row goes to the front of the children, while AddOneMsg leaves new
// rows at the back. The bar is not moved, so the reader is not thrown back to the newest line.
void SPUI_Chat::AddOneMsgAtEnd(const UIChatItem& row) {
  eng::Object* obj = NewRow();
  if (!obj) return;
  obj->SetSiblingIndex(0);
  FillRow(obj, row, false);
  if (MGrid) MGrid->Reposition();
}

// Repositions before moving the bar, so that the scroll position is set against the finished
// layout.
eng::Routine SPUI_Chat::LayOutNextFrame() {
  co_await eng::NextFrame{};
  if (MGrid) MGrid->Reposition();
  // The newest row stands at the bar's 0 end.
  if (mSBar) mSBar->SetValue(0);
}

// Sizes the bubble around its text, so the text and overflow mode have to be set before the label
// is measured. A label of 100 by 20 gives a bubble of 116 by 38, and the collider follows.
void SPUI_Chat::SetTextType(UILabel* label, const std::string& text) {
  label->SetText(text);
  if (label->Height() == 20) label->SetOverflow(Overflow::ResizeFreely);
  auto* bubble = label->GetObject()->Parent()->GetComponent<UISprite>();
  if (!bubble) return;
  bubble->SetDimensions(label->Width() + 16, label->Height() + 18);
  if (auto* box = bubble->GetObject()->GetComponent<BoxCollider>())
    box->size = eng::Vec3{static_cast<float>(bubble->Width()), static_cast<float>(bubble->Height()), 0};
}

// Turns an age in seconds into words. Anything under two minutes reads as 1, including a negative
// age when the sender's time is ahead of currentTime; 150 gives 2 minutes, 7300 gives 2 hours, and
// from 30 days on a fixed phrase is used.
std::string SPUI_Chat::SetTime(int64_t sendTime) const {
  const int64_t d = currentTime - sendTime;
  if (d < 120) return FormatText(minAgo, {"1"});
  if (d < 3600) return FormatText(minAgo, {std::to_string(d / 60)});
  if (d < 86400) return FormatText(hourAgo, {std::to_string(d / 3600)});
  if (d < 2592000) return FormatText(dayAgo, {std::to_string(d / 86400)});
  return longlomgAgo;
}

// currentTime is taken from the server once, in UI_Chat::InitializeUI, and from then on advances
// by one per tick.
void SPUI_Chat::TimePlus() {
  ++currentTime;
  for (const auto& [label, sent] : TimeCount) label->SetText(SetTime(sent));
}

eng::Routine SPUI_Chat::Ticks() {
  for (;;) {
    TimePlus();
    co_await eng::WaitSeconds{1};
  }
}

// ---- Dots ----

void SPUI_ChatEffect::OnEnable() {
  childrenCount = static_cast<int32_t>(GetObject()->Children().size());
  if (childrenCount > 0) StartRoutine(Run());
}

// Lights the dots one after another: with three, j runs 0, 1, 2 and shows one, two, then all three
// before starting over. The wait stands first, so an object without children still pauses between
// rounds.
eng::Routine SPUI_ChatEffect::Run() {
  for (;;) {
    co_await eng::WaitSeconds{0.5};
    const auto& dots = GetObject()->Children();
    if (dots.empty()) continue;
    j = (j + 1) % static_cast<int32_t>(dots.size());
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->SetActive(j >= static_cast<int32_t>(i));
  }
}

// ---- Logic ----

void UI_Chat::InitializeUI() {
  spui = View<SPUI_Chat>();
  sbNewFirendMessage = EventManager::Subscribe(EventNames::Chat::NewP2PMessage, this, &UI_Chat::FreshFirendInfo);
  sbNewMAMessage = EventManager::Subscribe(EventNames::Chat::NewMAMessage, this, &UI_Chat::FreshMAInfo);
  sbSendBack = EventManager::Subscribe(EventNames::Chat::SendBack, this, &UI_Chat::OnSendBack);
  sbMAResult = EventManager::Subscribe(EventNames::Chat::MAResult, this, &UI_Chat::OnMAResult);
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    // Read before the input field is set up, which takes its character limit from MAX_LEN.
    MAX_LEN = tables->GetFuncParaInt(kParaMaxLen);
    SHOWED_MSG_NUM = tables->GetFuncParaInt(kParaShownLines);
  }
  // The subscriptions above stay active without a view, which is why the handlers test spui
  // themselves.
  if (!spui) return;
  if (spui->IP_Dialog) {
    spui->IP_Dialog->characterLimit = MAX_LEN;
    spui->IP_Dialog->onSubmit.Add(eng::WeakBind(this, &UI_Chat::CommitMessage));
    spui->IP_Dialog->onChange.Add(eng::WeakBind(this, &UI_Chat::ChagneMessage));
    UIEventListener::Get(spui->IP_Dialog->GetObject())->onSelect.Add(eng::WeakBind(this, &UI_Chat::Seletct));
  }
  OnClick(spui->BT_Close, &UI_Chat::ClickClose);
  OnClick(spui->BT_Send, &UI_Chat::ClickSend);
  OnClick(spui->BT_Trash, &UI_Chat::DeleteMsg);
  if (spui->mDragMask) UIEventListener::Get(spui->mDragMask)->onPress.Add(eng::WeakBind(this, &UI_Chat::DragPanelProp));
  if (TimeManager* time = Globals::MTimeManager.Get())
    spui->currentTime = static_cast<int64_t>(time->ServerLongTimeNow());
}

// A private line carries no sender name here, so the other side's id and name come from the
// store's CurrentChat, which Show loads through ReadOneP2PChat.
SPUI_Chat::UIChatItem UI_Chat::P2PRow(const ChatMessage& m) const {
  const PlayerBasicData& me = PlayerData::Instance()->BasicData;
  const ChatManager* store = Globals::MChatManager;
  SPUI_Chat::UIChatItem row;
  row.isMe = m.IsMe;
  row.id = m.IsMe ? me.ID : (store ? store->CurrentChat.FriendID : 0);
  row.name = m.IsMe ? me.Name : (store ? store->CurrentChat.PlayerName : std::string());
  row.info = m.Content;
  row.sendRecvTime = m.SendTime;
  return row;
}

// Group lines name their sender, so a line is the player's own when the ids match.
SPUI_Chat::UIChatItem UI_Chat::MARow(const MAChatMessage& m) const {
  SPUI_Chat::UIChatItem row;
  row.isMe = m.FriendID == PlayerData::Instance()->BasicData.ID;
  row.id = m.FriendID;
  row.name = m.FriendName;
  row.info = m.Content;
  row.sendRecvTime = m.SendTime;
  return row;
}

// A showID of 0 means the group chat, anything else a private chat with that player. Opening a
// chat counts as reading it: the new-message flags are cleared first and the read marks saved at
// the end.
void UI_Chat::Show(int32_t showType, uint64_t showID) {
  CURRENT_FRIEND = showID;
  ChatManager* store = Store();
  std::vector<SPUI_Chat::UIChatItem> rows;
  if (showID != 0) {
    std::string name;
    if (store) {
      auto it = store->FriendChatInfo.find(showID);
      if (it != store->FriendChatInfo.end()) {
        name = it->second.FriendName;
        it->second.HasNew = false;
      }
    }
    if (spui) spui->SetSkin(showType, name);
    CState = State::ReadP2P;
    if (store) {
      store->ReadOneP2PChat(showID);
      const auto& lines = store->CurrentChat.Messages;
      // Index of the oldest line drawn at first: 50 lines with 20 shown gives 30, and fewer lines
      // than the limit give 0. DragPanelProp pages backwards from it.
      k = std::max(static_cast<int32_t>(lines.size()) - SHOWED_MSG_NUM, 0);
      for (size_t i = static_cast<size_t>(k); i < lines.size(); ++i) rows.push_back(P2PRow(lines[i]));
    }
  } else {
    if (spui) spui->SetSkin(showType, std::string());
    CState = State::MAChat;
    if (store) {
      store->ReadMAChat();
      store->CurrentMAChatData.HasNew = false;
      // Marks the group chat as open; ClickClose sets it back.
      store->CurrentMAChatData.Loaded = true;
      for (const MAChatMessage& m : store->CurrentMAChatData.Messages) rows.push_back(MARow(m));
    }
  }
  if (spui) spui->SetMsgRecord(rows);
  if (store) store->SaveReadSignFile();
}

// No conversation is loaded; lines sent in this mode go out with friend id 0.
void UI_Chat::ShowOnlyWritte() {
  CState = State::WritteP2P;
  CURRENT_FRIEND = 0;
  if (spui) spui->SetSkin(0, std::string());
}

void UI_Chat::Seletct(eng::Object*, bool selected) {
  if (selected) FocusInput = true;
}

void UI_Chat::CommitMessage() {
  // Both flags are needed, so a field that was never selected or changed sends nothing.
  // RemoveFocus clears them after a sent line.
  if (!FocusInput || !ChangeInput || !spui || !spui->IP_Dialog) return;
  const std::string text = spui->IP_Dialog->value();
  if (text.empty()) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(kTextNothingToSend);
    return;
  }
  sendingMsg = true;
  NetSender* net = NetSender::Instance();
  switch (CState) {
    case State::ReadP2P:
      // Queued before the request, so the text is there when the answer comes. The answer carries
      // only a result, so it is matched to the oldest waiting line.
      pendingP2P_.push_back(text);
      net->OnChatP2PReq(text, CURRENT_FRIEND);
      break;
    case State::WritteP2P:
      pendingP2P_.push_back(text);
      net->OnChatP2PReq(text, 0);
      break;
    case State::MAChat:
      pendingMA_ = text;
      net->OnChatMilitaryActionReq(text);
      break;
  }
}

// Takes one waiting line per answer, also for a refusal, so the queue stays in step with the
// server. Acceptance records the line in a private chat, or uses up one of today's messages and
// closes the writing window.
void UI_Chat::OnSendBack(uint8_t result) {
  if (pendingP2P_.empty()) {
    eng::Log::Warning("UI_Chat: a private send answer with no line sent from this window; nothing recorded");
    return;
  }
  const std::string text = std::move(pendingP2P_.front());
  pendingP2P_.pop_front();
  if (result != 0) {
    // Refused: nothing recorded, the text stays for another try.
    eng::Log::Info("UI_Chat: the game server refused a private line, result " + std::to_string(result));
    // With this cleared, RemoveFocus does nothing when another line arrives, so the refused text
    // is not wiped.
    sendingMsg = false;
    return;
  }
  switch (CState) {
    case State::ReadP2P:
      if (ChatManager* store = Store()) store->HasSendP2PMessage(text, CURRENT_FRIEND);
      break;
    case State::WritteP2P: {
      PlayerData::Instance()->TodayChatLimit -= 1;
      ClickClose();
      if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(kTextWritten);
      break;
    }
    case State::MAChat:
      break;
  }
}

void UI_Chat::OnMAResult() {
  if (!pendingMA_) {
    eng::Log::Warning("UI_Chat: a group send answer with no line sent from this window; nothing recorded");
    return;
  }
  const std::string text = std::move(*pendingMA_);
  // Moving the text out leaves the optional set, so it is reset explicitly; a further answer then
  // finds nothing pending.
  pendingMA_.reset();
  if (ChatManager* store = Store()) store->HasSendMAMessage(text);
}

void UI_Chat::RemoveFocus() {
  // Incoming lines call this too. Without a line of the player's own under way, the draft being
  // typed is kept.
  if (!sendingMsg) return;
  sendingMsg = false;
  if (spui && spui->IP_Dialog) {
    // Empty, so the field shows its placeholder.
    spui->IP_Dialog->SetValue(std::string());
    spui->IP_Dialog->RemoveFocus();
  }
  FocusInput = false;
  ChangeInput = false;
}

void UI_Chat::FreshFirendInfo(const std::shared_ptr<const ChatMessage>& msg) {
  // A line of another conversation comes without a record; the group chat
  // and the writing mode show no private lines.
  if (!msg || CState != State::ReadP2P) return;
  RemoveFocus();
  if (spui) spui->AddOneMsg(P2PRow(*msg));
  if (ChatManager* store = Store()) {
    auto it = store->FriendChatInfo.find(CURRENT_FRIEND);
    // The line is already on screen, so it must not count as unread.
    if (it != store->FriendChatInfo.end()) it->second.HasNew = false;
  }
}

void UI_Chat::FreshMAInfo(const std::shared_ptr<const MAChatMessage>& msg) {
  if (!msg || CState != State::MAChat) return;
  RemoveFocus();
  if (spui) spui->AddOneMsg(MARow(*msg));
  if (ChatManager* store = Store()) store->CurrentMAChatData.HasNew = false;
}

void UI_Chat::DragPanelProp(eng::Object*, bool pressed) {
  if (pressed || !spui || !spui->mSBar) return;
  if (spui->mSBar->value() != 1.0f || loadReadyProp) return;
  ChatManager* store = Store();
  if (!store) return;
  ++pageProp;
  const int32_t p = pageProp;
  const int32_t lower = std::max(k - kPageSize * p, 0);
  int32_t i = std::max(k - kPageSize * p + kPageSize, 0);
  const auto& lines = store->CurrentChat.Messages;
  while (i > lower) {
    --i;
    if (static_cast<size_t>(i) >= lines.size()) {
      loadReadyProp = true;
      break;
    }
    // Goes from newer to older, because each row is put in front of the one before.
    spui->AddOneMsgAtEnd(P2PRow(lines[static_cast<size_t>(i)]));
  }
}

// Deletes nothing itself; ConfirmDelete runs once the player agrees in the message box.
void UI_Chat::DeleteMsg() {
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->CreatMBSuerDo(eng::WeakBind(this, &UI_Chat::ConfirmDelete), kDeleteQuestion, 0);
}

void UI_Chat::ConfirmDelete(eng::Object*) {
  if (ChatManager* store = Store()) store->DeleteP2PMessage(CURRENT_FRIEND);
  ClickClose();
}

// Unsubscribes first, so no chat event is handled during closing. Leaving a private chat also
// refreshes the radio screen, if there is one, since reading may have changed its unread marks.
void UI_Chat::ClickClose() {
  sbNewFirendMessage.Reset();
  sbNewMAMessage.Reset();
  sbSendBack.Reset();
  sbMAResult.Reset();
  if (CState == State::MAChat) {
    if (ChatManager* store = Store()) store->CurrentMAChatData.Loaded = false;
  } else if (CState == State::ReadP2P) {
    if (UIManager* ui = Globals::MUIManager.Get())
      if (UI_Radio* radio = ui->GetUI<UI_Radio>()) radio->FreshFirendInfo(nullptr);
  }
  Close();
}
