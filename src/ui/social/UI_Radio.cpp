/*
 * Runs the radio screen, where the AM and FM bands list stored messages and SW lists friends to
 * chat with. The logic class copies the inbox and the friend list into Msg rows and hands them
 * over; the view then sorts, pages and shows them by itself. Reading, deleting and ignoring change
 * the view's copy and are passed back to RadioManager through callbacks. The view keeps the chosen
 * band, its current list and the page number together, and ShowPage draws from these. After each
 * step that may change what is unread, the view raises OnBackClick so that the lamps are worked
 * out again.
 */
#include "ui/social/UI_Radio.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <utility>
#include <variant>

#include "config/DataTableManager.h"
#include "config/RadioConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"
#include "ui/social/UI_Chat.h"
#include "world/ChatManager.h"
#include "world/GuidanceManager.h"
#include "world/RadioManager.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_Radio);
MF_SCREEN(UI_Radio);

namespace {

constexpr const char* kLampLit = "syj-liangdeng2";
constexpr const char* kLampOff = "syj-miedeng";
constexpr const char* kLampPressed = "syj-liangdeng";
// Past an end of the dial by more than this, the pointer wraps to the other end.
constexpr float kWrapSlack = 10;

// An ignored message never counts as unread, so it gets no marker and is not moved to the front of
// the list.
bool Unread(const SPUI_Radio::Msg& m) { return !m.hasRead && !m.HasIngore; }

// Reads back the id that ShowPage put into the row's name: a friend's id on SW, a message id on
// the other bands. A name without a leading number gives 0.
uint64_t IdOf(const eng::Object* row) {
  uint64_t id = 0;
  const std::string& name = row->Name();
  std::from_chars(name.data(), name.data() + name.size(), id);
  return id;
}

void SetActive(eng::Object* o, bool on) {
  if (o) o->SetActive(on);
}

std::string TwoDigits(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

// ---- View ----

void SPUI_Radio::InitializeSPUI() {
  BT_Close = Node("Anchor/BT_Close");
  FR_OverView = Node("Anchor/FT_Text/FR_OverView");
  FR_Detail = Node("Anchor/FT_Text/FR_Detail");
  BT_AM = Node("Anchor/FR_Audio/AM");
  BT_FM = Node("Anchor/FR_Audio/FM");
  BT_SW = Node("Anchor/FR_Audio/SW");
  BT_Right = Node("Anchor/FR_Audio/BT_Right");
  BT_Left = Node("Anchor/FR_Audio/BT_Left");
  ItemRoot = Node("Anchor/FT_Text/FR_OverView/SV/Grid");
  Pointer = Node("Anchor/FR_Audio/Bar");
  BT_Writte = Node("Anchor/FT_Text/FR_OverView/BT_Wirtte");
  // The detail widgets are looked up below FR_Detail, so that node has to be found first.
  LB_Title = Widget<UILabel>("LB_Title", FR_Detail);
  LB_Content = Widget<UILabel>("LB_Content", FR_Detail);
  BT_Back = Node("BT_Back", FR_Detail);
  BT_Delete = Node("BT_Delete", FR_Detail);
  BT_ShowInMap = Node("BT_Show", FR_Detail);
  TG_Ign = Widget<UIToggle>("Toggle", FR_Detail);
  // Server titles, texts and other players' names show as typed.
  for (UILabel* label : {LB_Title, LB_Content})
    if (label) label->supportEncoding = false;

  if (ItemRoot)
    for (eng::Object* row : ItemRoot->Children()) {
      if (auto* label = Widget<UILabel>("LB", row)) label->supportEncoding = false;
      OnClick(row, &SPUI_Radio::ClickItem);
    }
  OnClick(BT_Left, &SPUI_Radio::ClickPage);
  OnClick(BT_Right, &SPUI_Radio::ClickPage);
  OnClick(BT_Back, &SPUI_Radio::ClickBack);
  OnClick(BT_Delete, &SPUI_Radio::ClickDelete);
  for (eng::Object* band : {BT_AM, BT_FM, BT_SW}) OnClick(band, &SPUI_Radio::ShowOneTypeMsg);
  if (TG_Ign) TG_Ign->onChange.Add(eng::WeakBind(this, &SPUI_Radio::OnIngonreMsg));
  if (BT_ShowInMap)
    UIEventListener::Get(BT_ShowInMap)->onClick.Add([self = eng::Weak<SPUI_Radio>(this)](eng::Object*) {
      // The id is read at the moment of the click, so the one button serves whichever message is
      // open, and the weak handle makes the click do nothing once the view is gone.
      SPUI_Radio* v = self.Get();
      if (v && v->ShowInMapMessage) v->ShowInMapMessage(static_cast<int32_t>(v->currentMsgId));
    });
}

void SPUI_Radio::FreshMsgs(BandMap msgs) {
  TypeMessage = std::move(msgs);
  ShowOneTypeMsg(BT_AM);
}

void SPUI_Radio::FreshUI(int32_t uiType) {
  switch (uiType) {
    case 1:
      ShowOneTypeMsg(BT_AM);
      break;
    case 2:
      ShowOneTypeMsg(BT_FM);
      break;
    case 3:
      ShowOneTypeMsg(BT_SW);
      break;
    default:
      break;
  }
}

// A pressed band shows the pressed lamp whether or not it has news; only a released one tells lit
// from off. A band not yet in HasNew is added as having none.
void SPUI_Radio::ShowLamp(eng::Object* button) {
  if (!button) return;
  auto* lamp = Widget<UISprite>("L", button);
  eng::Object* pressed = Node("D", button);
  if (!lamp) return;
  if (pressed && pressed->ActiveSelf())
    lamp->SetSpriteName(kLampPressed);
  else
    lamp->SetSpriteName(HasNew[button] ? kLampLit : kLampOff);
  // Fits the widget to the size of the image just chosen.
  lamp->MakePixelPerfect();
}

void SPUI_Radio::SetHasNew(bool common, bool sys, bool chat) {
  HasNew[BT_AM] = common;
  HasNew[BT_FM] = sys;
  HasNew[BT_SW] = chat;
  for (eng::Object* band : {BT_AM, BT_FM, BT_SW}) ShowLamp(band);
}

void SPUI_Radio::PressRadionBT(eng::Object* button, bool yes) {
  if (!button) return;
  // The pressed part is switched before ShowLamp runs, because ShowLamp reads that part's state to
  // pick the image.
  SetActive(Node("U", button), !yes);
  SetActive(Node("D", button), yes);
  ShowLamp(button);
}

// Switches the whole screen to one band, chosen by the button's name. An unknown name returns
// before the buttons, rows or list are touched. The band also decides how many rows make a page,
// so countEachPage must be set before AllPage and ShowPage use it.
void SPUI_Radio::ShowOneTypeMsg(eng::Object* button) {
  if (!button) return;
  const std::string& name = button->Name();
  std::vector<MsgPtr> list;
  if (name == "AM" || name == "FM") {
    buttonState = name == "AM" ? EButtonState::AM : EButtonState::FM;
    isP2PMsgPage = false;
    countEachPage = kRowsMessages;
    list = ShowMsgList(TypeMessage[static_cast<int32_t>(buttonState)], true);
  } else if (name == "SW") {
    buttonState = EButtonState::SW;
    isP2PMsgPage = true;
    countEachPage = kRowsFriends;
    list = FriendsInfo;
  } else {
    return;
  }
  // Goes over all three bands, so pressing one releases the others.
  for (eng::Object* band : {BT_AM, BT_FM, BT_SW}) PressRadionBT(band, band == button);
  if (ItemRoot)
    for (size_t i = kRowsFriends; i < kRowsMessages && i < ItemRoot->Children().size(); ++i)
      ItemRoot->Children()[i]->SetActive(!isP2PMsgPage);
  SetActive(BT_Writte, isP2PMsgPage);
  if (isP2PMsgPage) CheckGuidance();
  // A band starts on its first page, where the pointer is put.
  currentPage = 0;
  currentList = std::move(list);
  ShowPage();
  // Position 1 of n is the first page's place: with four pages the pointer stands a quarter of the
  // way along the dial.
  SetPointer(AllPage(), 1);
}

std::vector<SPUI_Radio::MsgPtr> SPUI_Radio::ShowMsgList(const std::map<uint64_t, MsgPtr>& msgs, bool reSort) {
  std::vector<MsgPtr> list;
  for (const auto& entry : msgs) {
    // Each message goes in front of the first older one, so the list is in time order after every
    // insertion.
    const MsgPtr& m = entry.second;
    // Newest first; an equal time stays behind those already listed.
    auto at = std::find_if(list.begin(), list.end(), [&](const MsgPtr& o) { return o->birthTIme < m->birthTIme; });
    list.insert(at, m);
  }
  // Bubbles unread messages to the front and keeps the time order inside both groups. Times 30
  // (read), 20 and 10 (both unread) become 20, 10, 30. Lists of fewer than two entries are
  // skipped, which also keeps size() - 1 from wrapping on an empty one.
  if (reSort && list.size() > 1)
    for (size_t pass = list.size() - 1; pass > 0; --pass)
      for (size_t i = 0; i < pass; ++i)
        if (!Unread(*list[i]) && Unread(*list[i + 1])) std::swap(list[i], list[i + 1]);
  return list;
}

// Rounds up, so 11 entries at 5 a page give (11 + 4) / 5 = 3 pages. An empty list still counts as
// one page, which keeps the page clamp and the divisions by the page count valid.
int32_t SPUI_Radio::AllPage() const {
  const size_t each = countEachPage > 0 ? countEachPage : 1;
  return std::max<int32_t>(1, static_cast<int32_t>((currentList.size() + each - 1) / each));
}

// Shows the time since the start of the game, in seconds split into days and a clock. A difference
// of 93784 gives Day1 02:03:04, and the first 24 hours are Day0.
std::string SPUI_Radio::FormatTime(int64_t time) {
  const auto e = static_cast<int32_t>(time - PlayerData::Instance()->BasicData.StartGameDate);
  return FormatText("  (Day{0} {1}:{2}:{3})", {std::to_string(e / 86400), TwoDigits(e % 86400 / 3600),
                                               TwoDigits(e % 3600 / 60), TwoDigits(e % 60)});
}

// Rewrites the existing row objects instead of creating new ones. Row s shows entry s +
// countEachPage * currentPage, so at 5 a page the first row of page 2 is entry 10.
void SPUI_Radio::ShowPage() {
  if (!ItemRoot) return;
  const int32_t last = AllPage() - 1;
  // The list may have shrunk since the page was chosen, for instance when the only message on the
  // last page was deleted; the page before it is shown then.
  if (currentPage > last) currentPage = static_cast<uint16_t>(last);
  const auto& rows = ItemRoot->Children();
  for (size_t s = 0; s < countEachPage && s < rows.size(); ++s) {
    eng::Object* row = rows[s];
    const size_t index = s + static_cast<size_t>(countEachPage) * currentPage;
    auto* label = Widget<UILabel>("LB", row);
    eng::Object* marker = Node("NEW", row);
    auto* box = row->GetComponent<BoxCollider>();
    if (index < currentList.size()) {
      const Msg& m = *currentList[index];
      SetActive(marker, Unread(m));
      if (isP2PMsgPage) {
        if (label) label->SetText(m.title);
        row->SetName(std::to_string(m.friendID));
      } else {
        // The name carries the id that ClickItem reads, so it must change together with the text.
        row->SetName(std::to_string(m.id));
        if (label) label->SetText(m.title + FormatTime(m.birthTIme));
      }
      if (box) box->SetEnabled(true);
    } else {
      SetActive(marker, false);
      if (label) label->SetText(std::string());
      // An unused row keeps its old name, so its collider is switched off to stop a click from
      // opening the entry it showed before.
      if (box) box->SetEnabled(false);
    }
  }
}

void SPUI_Radio::SetPointer(int32_t n, int32_t p) {
  if (!Pointer || n <= 0) return;
  eng::Vec3& at = Pointer->transform().localPosition;
  at = eng::Vec3{pointerLeft + static_cast<float>(p) * (pointerRight - pointerLeft) / static_cast<float>(n), at.y, 0};
}

void SPUI_Radio::ClickPage(eng::Object* button) {
  // While the pointer is still moving further clicks are dropped, so the pointer and the page
  // number advance together.
  if (!button || (twr && twr->IsPlaying())) return;
  const int32_t n = AllPage();
  const bool right = button->Name() != "BT_Left";
  // Pages go round at both ends: right from the last one leads to page 0, and left from page 0
  // leads to the last.
  if (right)
    currentPage = static_cast<uint16_t>(currentPage + 1 >= n ? 0 : currentPage + 1);
  else
    currentPage = static_cast<uint16_t>(currentPage == 0 ? n - 1 : currentPage - 1);
  MovePointer(n, right);
  StartRoutine(ChangePage(n));
}

void SPUI_Radio::MovePointer(int32_t n, bool right) {
  if (!Pointer) return;
  // One page is one n-th of the dial. On a dial from 0 to 400 with four pages the step is 100: a
  // right click at 400 would end at 500, so the pointer first jumps to 0 and then travels to 100,
  // the place of page 0. The slack keeps small rounding errors at an end from causing a jump.
  const float step = (pointerRight - pointerLeft) / static_cast<float>(n);
  eng::Vec3& at = Pointer->transform().localPosition;
  if (right && at.x + step - pointerRight > kWrapSlack) at.x = pointerLeft;
  if (!right && pointerLeft - (at.x - step) > kWrapSlack) at.x = pointerRight;
  const float to = right ? at.x + step : at.x - step;
  twr = eng::Tweens::LocalMoveX(Pointer, to, 4.0 / n);
  twr->SetEase(eng::Ease::Linear);
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddTweener(twr);
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundNoise");
}

eng::Routine SPUI_Radio::ChangePage(int32_t n) {
  // Half the pointer's travel time of 4.0 / n, so the rows change when the pointer is midway.
  const double duration = 2.0 / n;
  auto* fade = ItemRoot && ItemRoot->Parent() ? ItemRoot->Parent()->GetComponent<TweenAlpha>() : nullptr;
  if (fade) {
    fade->duration = static_cast<float>(duration);
    fade->PlayForward();
  }
  co_await eng::WaitSeconds{duration};
  // Reads the page and list only after the wait, so if another band was chosen meanwhile, that
  // band is drawn.
  ShowPage();
  if (fade) fade->PlayReverse();
}

// Looks the open message up by band and id on each call. The result is null when the band has no
// such message, which callers have to check.
SPUI_Radio::MsgPtr SPUI_Radio::Current() const {
  const auto band = TypeMessage.find(static_cast<int32_t>(buttonState));
  if (band == TypeMessage.end()) return nullptr;
  const auto it = band->second.find(currentMsgId);
  return it == band->second.end() ? nullptr : it->second;
}

void SPUI_Radio::RaiseBack() {
  if (OnBackClick) OnBackClick();
}

void SPUI_Radio::ClickItem(eng::Object* row) {
  if (!row) return;
  SetActive(OptionalNode("NEW", row), false);
  // On SW this holds a friend's id, which goes straight to the chat callback and is not looked up
  // in the bands.
  currentMsgId = IdOf(row);
  if (isP2PMsgPage) {
    if (ShowChatMessage) ShowChatMessage(currentMsgId);
    return;
  }
  const MsgPtr m = Current();
  if (!m) {
    eng::Log::Warning("SPUI_Radio: no message " + std::to_string(currentMsgId) + " in the band");
    return;
  }
  // The band map and the current list share this object, so the marker is already gone when
  // ShowPage next draws the row.
  m->hasRead = true;
  if (ReadMeessage) ReadMeessage(static_cast<int32_t>(m->id));
  if (LB_Title) LB_Title->SetText(m->title + FormatTime(m->birthTIme));
  if (LB_Content) LB_Content->SetText(m->content);
  if (TG_Ign) {
    TG_Ign->GetObject()->SetActive(m->CanIngnore);
    TG_Ign->Set(m->HasIngore, false);
  }
  SetActive(BT_ShowInMap, m->CanAim);
  SetActive(FR_OverView, false);
  SetActive(FR_Detail, true);
  // Comes after ReadMeessage, because the lamps are worked out from the inbox and not from the
  // view's copy.
  RaiseBack();
}

void SPUI_Radio::ClickBack() {
  ShowPage();
  SetActive(FR_OverView, true);
  SetActive(FR_Detail, false);
  // If SW is chosen while a message is open, the overview is hidden and the guidance is held back.
  // It gets its chance here, once the overview is active again.
  CheckGuidance();
  RaiseBack();
}

void SPUI_Radio::ClickDelete() {
  // The message is held both by the band map and by the current list, so it is taken out of each.
  // The list is searched on the current page only.
  TypeMessage[static_cast<int32_t>(buttonState)].erase(currentMsgId);
  const size_t from = static_cast<size_t>(countEachPage) * currentPage;
  const size_t to = std::min(currentList.size(), from + countEachPage);
  for (size_t i = from; i < to; ++i)
    if (currentList[i]->id == currentMsgId) {
      currentList.erase(currentList.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  ShowPage();
  // The inbox drops the message before RaiseBack, so the lamps no longer count it.
  if (DeleteMeessage) DeleteMeessage(static_cast<int32_t>(currentMsgId));
  RaiseBack();
  SetActive(FR_OverView, true);
  SetActive(FR_Detail, false);
}

void SPUI_Radio::OnIngonreMsg() {
  const MsgPtr m = Current();
  // Opening a message sets the toggle to the value it already has, and this comparison keeps that
  // from being taken for a choice by the player.
  if (!m || !TG_Ign || TG_Ign->value() == m->HasIngore) return;
  const bool yes = TG_Ign->value();
  // Ignoring applies to a type, so every message of that type in the band changes with the open
  // one.
  for (auto& [id, other] : TypeMessage[static_cast<int32_t>(buttonState)])
    if (other->type == m->type) other->HasIngore = yes;
  m->HasIngore = yes;
  if (IngnoreMeessage) IngnoreMeessage(m->type, yes);
}

void SPUI_Radio::CheckGuidance() {
  if (!isP2PMsgPage || !FR_OverView || !FR_OverView->ActiveInHierarchy()) return;
  if (GuidanceManager* g = Globals::MGuidanceManager.Get()) g->BranchGuidance(kGuidanceBranch, 0);
}

// ---- Logic ----

void UI_Radio::InitializeUI() {
  spui = View<SPUI_Radio>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Radio::ClickClose);
  OnClick(spui->BT_Writte, &UI_Radio::ClickWritte);
  spui->OnBackClick = eng::WeakBind(this, &UI_Radio::CheckNew);
  CheckNew();

  SPUI_Radio::BandMap bands;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (const RadioConfig* kinds = tables ? tables->GetConfig<RadioConfig>() : nullptr)
    for (const auto& [type, row] : kinds->_dictRadioObject) bands[row.ShowFrame];
  if (RadioManager* inbox = Globals::MRadioManager.Get()) {
    for (const auto& [id, m] : inbox->AllRadioMsg) {
      if (!m.Type) continue;
      auto row = std::make_shared<SPUI_Radio::Msg>();
      row->type = m.Type->Type;
      row->birthTIme = m.BirthTime;
      row->hasRead = m.HasRead;
      // Going through uint32_t keeps a negative id within 32 bits: -1 becomes 4294967295, and the
      // casts to int32_t in the view's callbacks turn it back into -1.
      row->id = static_cast<uint64_t>(static_cast<uint32_t>(m.ID));
      row->CanIngnore = m.Type->CanIngnore;
      row->HasIngore = m.Type->HasIngnore;
      row->title = m.Tite();
      row->content = m.Content();
      // A message without a position gets no button to show it on the map.
      row->CanAim = !std::holds_alternative<std::monostate>(m.Pos());
      bands[m.Type->SHowFrame][row->id] = std::move(row);
    }
  }
  sbNewFirendMessage = EventManager::Subscribe(EventNames::Chat::NewP2PMessage, this, &UI_Radio::FreshFirendInfo);
  spui->FreshMsgs(std::move(bands));

  // The callbacks fetch the manager on each call and do nothing when there is none.
  spui->ReadMeessage = [](int32_t id) {
    if (RadioManager* inbox = Globals::MRadioManager.Get()) inbox->ReadMessage(id);
  };
  spui->DeleteMeessage = [](int32_t id) {
    if (RadioManager* inbox = Globals::MRadioManager.Get()) inbox->DeleteMessage(id);
  };
  spui->IngnoreMeessage = [](uint8_t type, bool yes) {
    if (RadioManager* inbox = Globals::MRadioManager.Get()) inbox->IngnoreMessge(type, yes);
  };
  spui->ShowInMapMessage = eng::WeakBind(this, &UI_Radio::ShowInMap);
  spui->ShowChatMessage = eng::WeakBind(this, &UI_Radio::ClickOneChat);
  SetFriend();
}

void UI_Radio::SetFriend() {
  if (!spui) return;
  std::vector<SPUI_Radio::MsgPtr> friends;
  if (const ChatManager* store = Globals::MChatManager)
    for (const auto& [id, info] : store->FriendChatInfo) {
      auto row = std::make_shared<SPUI_Radio::Msg>();
      row->friendID = info.FriendID;
      row->title = FormatText("{0} ({1})", {info.FriendName, HelpUtil::PlayerCode(info.FriendID)});
      // A friend with new messages becomes an unread row, which gives it the same marker as an
      // unread message.
      row->hasRead = !info.HasNew;
      friends.push_back(std::move(row));
    }
  spui->FriendsInfo = std::move(friends);
}

void UI_Radio::CheckNew() {
  if (!spui) return;
  const RadioManager* inbox = Globals::MRadioManager.Get();
  bool chat = false;
  if (const ChatManager* store = Globals::MChatManager)
    for (const auto& [id, info] : store->FriendChatInfo) chat = chat || info.HasNew;
  spui->SetHasNew(inbox && inbox->HasCommonMsgNew(), inbox && inbox->HasSystemMsgNew(), chat);
}

void UI_Radio::FreshFirendInfo(const std::shared_ptr<const ChatMessage>&) {
  // The friend rows are rebuilt first, because FreshUI(3) switches to SW and copies them into the
  // current list.
  SetFriend();
  if (spui) spui->FreshUI(3);
}

void UI_Radio::ClickOneChat(uint64_t id) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_Chat>([id](UI_Chat* chat) { chat->Show(1, id); });
}

void UI_Radio::ClickWritte() {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // With no chats left for today the player gets a message, and the chat screen is not opened.
  if (PlayerData::Instance()->TodayChatLimit < 1) {
    ui->CreatMessageLabel(kTextNoAllowance);
    return;
  }
  ui->AddUI<UI_Chat>([](UI_Chat* chat) { chat->ShowOnlyWritte(); });
}

void UI_Radio::ShowInMap(int32_t id) {
  const RadioManager* inbox = Globals::MRadioManager.Get();
  if (!inbox) return;
  const auto it = inbox->AllRadioMsg.find(id);
  if (it == inbox->AllRadioMsg.end()) return;
  // The target is either an area number, which needs the map screen to be turned into a position,
  // or a pair of coordinates, which does not.
  const RadioTarget target = it->second.Pos();
  if (std::holds_alternative<std::monostate>(target)) return;
  UIManager* ui = Globals::MUIManager.Get();
  UI_Main* map = ui ? ui->GetUI<UI_Main>() : nullptr;
  eng::Vec2 at{};
  if (const auto* area = std::get_if<int32_t>(&target))
    at = map ? map->CameraLookPos(*area) : eng::Vec2{};
  else
    at = UI_Main::CameraLookPos(std::get<eng::Vec2>(target).x, std::get<eng::Vec2>(target).y);
  // This screen closes before the camera moves, so the move comes after the return to the map.
  ClickClose();
  if (map) map->SetCameraPos(at.x, at.y, 0, true);
}

void UI_Radio::ClickClose() {
  // Ends the subscription first, so a new chat message no longer reaches this screen once it is
  // closing.
  sbNewFirendMessage.Reset();
  RetrunMain();
}
