// Chat handlers, of the game server and of the chat server.
#include "state/NetReceiver.h"

#include "net/MsgId.h"
#include "net/messages/SessionMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"

namespace {

using receiver_rows::Call;

const MsgHandlerRow kChatServerRows[] = {
    Call<CMsgChatLoginRes, &NetReceiver::OnLoginChatServer>(CS2C_LOGIN_RES),
    Call<CMsgChatFastLoginRes, &NetReceiver::OnFastLoginChatServer>(CS2C_FAST_LOGIN_RES),
};

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::ChatRows() { return {}; }
std::span<const MsgHandlerRow> receiver_rows::ChatServerRows() { return kChatServerRows; }

void NetReceiver::OnLoginChatServer(const CMsgChatLoginRes& msg) { CheckErroInfo(msg.nResult); }

void NetReceiver::OnFastLoginChatServer(const CMsgChatFastLoginRes& msg) {
  if (CheckErroInfo(msg.nResult)) eng::Log::Info("has fast login chat sever");
}
