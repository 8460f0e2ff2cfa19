// Account binding, notice, sign-in and gift-code handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "net/MsgId.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/ItemMessages.h"
#include "net/messages/RoleMessages.h"
#include "net/messages/SignNoticeMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

using receiver_rows::Call;

// Values kept in SignUpData::Signed. A day made up later is stored as 2, so it stays
// distinguishable from one signed in time.
constexpr uint8_t kSigned = 1;
constexpr uint8_t kSignedLate = 2;
// Days count from zero, so 6 is the seventh day. Signing it sets entry 6 and also the separate
// entry 7.
constexpr int32_t kLastDay = 6;
constexpr size_t kDaySevenMark = 7;
// Written to sigingDay once an answer has been applied. It lies past the end of Signed as long as
// that holds no more than 255 entries, so a repeated answer stops at the range check in ApplySign.
constexpr int32_t kNoDayPending = 255;

// Both sign-in ids carry the same MsgSignRes body, so the handler chosen here is what tells a day
// signed in time from one made up.
const MsgHandlerRow kRows[] = {
    Call<CMsgUpdateMainGuideRes, &NetReceiver::OnUpdateMainGuideRes>(GS2C_UPDATE_GUIDE_MAIN_RES),
    Call<CMsgBindAccountRes, &NetReceiver::OnBindAccoutBack>(GS2C_BIND_ACCOUNT_RES),
    Call<MsgNoticeInfo, &NetReceiver::OnNoticeInfo>(GS2C_NOTICE_INFO),
    Call<MsgSignRes, &NetReceiver::OnSignBack>(GS2C_SIGN_RES),
    Call<MsgSignRes, &NetReceiver::OnSignMissingBack>(GS2C_SIGN_MISSING_RES),
    Call<MsgExchangeCodeRes, &NetReceiver::OnExchangeCodeRes>(GS2C_EXCHANGE_CODE_RES),
};

bool NoticeRead(int32_t id) {
  const auto& read = GameDefine::NoticeIDs();
  return std::find(read.begin(), read.end(), id) != read.end();
}

// Both sign-in answers: the day the screen asked for is marked only once the
// server has agreed, and only when it is a day of the record.
void ApplySign(const MsgSignRes& msg, bool madeUp, const char* handler) {
  if (!NetReceiver::CheckErroInfo(msg.byResult)) return;
  SignUpData& sign = PlayerData::Instance()->SignUp;
  const int32_t day = sign.sigingDay;
  // This check comes before AddItem, so an answer that matches no pending day credits no items and
  // sends no event.
  if (day < 0 || static_cast<size_t>(day) >= sign.Signed.size()) {
    eng::Log::Warning(std::string(handler) + ": no sign-in day pending (" + std::to_string(day) + ")");
    return;
  }
  sign.Signed[static_cast<size_t>(day)] = madeUp ? kSignedLate : kSigned;
  // Entry 7 gets kSigned even when day 6 itself was made up and holds kSignedLate.
  if (day == kLastDay) sign.Signed[kDaySevenMark] = kSigned;
  // Cleared before the notification, so a listener that reads SignUp already sees the day marked
  // and nothing pending.
  sign.sigingDay = kNoDayPending;
  auto drops = NetReceiver::Instance()->AddItem(msg.m_listItem);
  EventManager::Notify(EventNames::Other::Sign, drops, madeUp);
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::AccountRows() { return kRows; }

void NetReceiver::OnBindAccoutBack(const CMsgBindAccountRes& msg) {
  // The result is passed on untested, so listeners receive refusals as well as successes.
  EventManager::Notify(EventNames::SDK::UWP_BIND_ACCOUNT, msg.byResult);
}

void NetReceiver::OnNoticeInfo(const MsgNoticeInfo& msg) {
  PlayerData& player = *PlayerData::Instance();
  auto& notices = player.AllSystemNotice;
  // A notice is known by its ID alone: a repeat is ignored even if its title or content differs,
  // and HasNewNotice stays as it was.
  if (std::any_of(notices.begin(), notices.end(), [&](const SystemNoticeItem& n) { return n.ID == msg.id; })) return;
  SystemNoticeItem item;
  item.Title = msg.title;
  item.Time = msg.time_;
  item.ID = msg.id;
  item.Content = msg.content;
  notices.push_back(std::move(item));
  // Any unread notice keeps the mark, whatever the order they came in.
  player.HasNewNotice =
      std::any_of(notices.begin(), notices.end(), [](const SystemNoticeItem& n) { return !NoticeRead(n.ID); });
}

void NetReceiver::OnSignBack(const MsgSignRes& msg) { ApplySign(msg, false, "OnSignBack"); }

void NetReceiver::OnSignMissingBack(const MsgSignRes& msg) { ApplySign(msg, true, "OnSignMissingBack"); }

void NetReceiver::OnExchangeCodeRes(const MsgExchangeCodeRes& msg) {
  auto drops = AddItem(msg.m_listItem);
  // The result code is not tested in this handler. Listeners get it together with the drops and
  // have to tell success from refusal themselves.
  EventManager::Notify(EventNames::Other::Exchange, msg.byResult, drops);
}

void NetReceiver::OnUpdateMainGuideRes(const CMsgUpdateMainGuideRes& /*msg*/) {}
