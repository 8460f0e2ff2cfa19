// Chat handlers, of the game server and of the chat server. The pushes go to
// the chat record store, which subscribes to them when the account is bound.
#include "state/NetReceiver.h"

#include <memory>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ScreenManager.h"
#include "core/TextFormat.h"
#include "net/MsgId.h"
#include "net/messages/RadioChatMessages.h"
#include "net/messages/SessionMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"

namespace {

using receiver_rows::Call;

constexpr uint16_t kMaChatSent = 0;
constexpr uint16_t kMaChatMuted = 1;

const MsgHandlerRow kRows[] = {
    Call<CMsgRefreshChatRes, &NetReceiver::OnFreshsChatRes>(GS2C_REFRESH_CHAT),
    Call<CMsgMyP2pChatInfoRes, &NetReceiver::OnFreshsChatP2PMine>(GS2C_MY_P2P_CHAT_INFO),
    Call<CMsgOtherP2pChatInfoRes, &NetReceiver::OnFreshsChatP2PFriend>(GS2C_OTHER_P2P_CHAT_INFO),
    Call<CMsgMAChatInfoRes, &NetReceiver::OnFreshsChatMA>(GS2C_MA_CHAT_INFO),
    Call<CMsgChatP2PRes, &NetReceiver::OnRecevSendBack>(GS2C_CHAT_P2P_RES),
};

const MsgHandlerRow kChatServerRows[] = {
    Call<CMsgChatLoginRes, &NetReceiver::OnLoginChatServer>(CS2C_LOGIN_RES),
    Call<CMsgChatFastLoginRes, &NetReceiver::OnFastLoginChatServer>(CS2C_FAST_LOGIN_RES),
    Call<CMsgRefreshMAChatRes, &NetReceiver::OnMAChatFresh>(CS2C_REFRESH_MA_CHAT),
    Call<CMsgMaChatRes, &NetReceiver::OnMAChatRes>(CS2C_MA_CHAT_RES),
};

// Listeners may keep what they are given, so they get a copy they share.
template <class M>
void NotifyMessage(const Event<std::shared_ptr<const M>>& event, const M& msg) {
  EventManager::Notify(event, std::make_shared<M>(msg));
}

// A name from another player, made safe for one log line: control bytes are
// written as \xNN, so a line break in it cannot forge a log entry.
std::string OneLine(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::ChatRows() { return kRows; }
std::span<const MsgHandlerRow> receiver_rows::ChatServerRows() { return kChatServerRows; }

void NetReceiver::OnLoginChatServer(const CMsgChatLoginRes& msg) { CheckErroInfo(msg.nResult); }

void NetReceiver::OnFastLoginChatServer(const CMsgChatFastLoginRes& msg) {
  if (CheckErroInfo(msg.nResult)) eng::Log::Info("has fast login chat sever");
}

void NetReceiver::OnFreshsChatRes(const CMsgRefreshChatRes& msg) {
  // Chat is the players' private words: the log says who spoke and how many
  // bytes, never what was said.
  eng::Log::Info(FormatText("roleID={0};length={1};name={2};isMyWorld={3}",
                            {std::to_string(msg.ddRoleId), std::to_string(msg.strChatInfo.size()),
                             OneLine(msg.strName), std::to_string(msg.bMyWord)}));
  NotifyMessage(EventNames::Chat::CommonFresh, msg);
}

void NetReceiver::OnFreshsChatP2PMine(const CMsgMyP2pChatInfoRes& msg) {
  NotifyMessage(EventNames::Chat::P2PMessageMine, msg);
}

void NetReceiver::OnFreshsChatP2PFriend(const CMsgOtherP2pChatInfoRes& msg) {
  NotifyMessage(EventNames::Chat::P2PMessageFriend, msg);
}

void NetReceiver::OnFreshsChatMA(const CMsgMAChatInfoRes& msg) { NotifyMessage(EventNames::Chat::MAMessage, msg); }

// The result goes with the notification: a refused line must not be recorded
// as sent.
void NetReceiver::OnRecevSendBack(const CMsgChatP2PRes& msg) {
  EventManager::Notify(EventNames::Chat::SendBack, msg.byResult);
}

void NetReceiver::OnMAChatFresh(const CMsgRefreshMAChatRes& msg) { NotifyMessage(EventNames::Chat::MAFresh, msg); }

void NetReceiver::OnMAChatRes(const CMsgMaChatRes& msg) {
  if (msg.wResult == kMaChatMuted) {
    if (IScreenManager* ui = IScreenManager::Get())
      ui->CreatMessageLabel("禁言剩余时间 : " + std::to_string(msg.RemainTime));
  } else if (msg.wResult == kMaChatSent) {
    EventManager::Notify(EventNames::Chat::MAResult);
  }
}
