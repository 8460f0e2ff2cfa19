// Session and login messages: requests against bytes written by hand from
// their layouts, replies parsed from hand-made server frames, and their rows
// in the id-to-class table.
#include <gmock/gmock.h>

#include <string>

#include "net/MsgClassTable.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/SessionMessages.h"
#include "support/FrameBuilder.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;

ByteVec Written(const CGameMessage& m) {
  // The buffer is scratch space larger than the frames built here, later trimmed to the length the
  // writer returns. A negative return becomes an empty vector, which cannot equal an expected
  // frame since those have at least six bytes.
  ByteVec buf(8192);
  const int32_t n = m.GetPacketBytes(buf, 0);
  if (n < 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

ByteVec Uid(std::string_view s) { return ByteVec(s.begin(), s.end()); }

// Drops the four-byte length, leaving the message id first, which is where parsing starts. The
// frame must hold at least four bytes, or the iterator range would be invalid.
ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

// Parses a server frame through the table, as a connection would.
template <class T>
std::unique_ptr<T> Received(const ByteVec& frame, MsgSender from) {
  const ByteVec body = Body(frame);
  // The class is chosen by id and sender together, so a known id from the wrong server gives null
  // here, before parsing is tried.
  auto m = MsgClassTable::Catalogue().Create(mftest::ReadU16(body, 0), from);
  if (!m || m->ParseBytes(body, 0) < 0) return nullptr;
  // The type is checked while m still owns the message, so a mismatch destroys it on return.
  // Ownership moves to the typed pointer only after the check, which is why the static_cast on the
  // next line is enough.
  if (!dynamic_cast<T*>(m.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(m.release()));
}

TEST(SessionRequests, LoginFamilyRequestsAre74Bytes) {
  const ByteVec uid = Uid("device-0123456789abcdef");
  // The four requests share one layout: 6 header bytes, two u16 values and a 64-byte id field, 74
  // in all. Only the message id and the two u16 values differ.
  const auto expected = [&](uint16_t id, uint16_t first, uint16_t second) {
    return Frame(id, Bytes().u16(first).u16(second).text(64, "device-0123456789abcdef"));
  };

  CServerListReq list;
  list.SetPlatform(1);
  list.SetServerId(3);
  list.SetPlatformUid(uid);
  EXPECT_EQ(Written(list), expected(1, 1, 3));

  CLoginReq login;
  login.SetPlatform(6);
  login.SetServerId(0x1234);
  login.SetPlatformUid(uid);
  EXPECT_EQ(Written(login), expected(2, 6, 0x1234));
  EXPECT_EQ(Written(login).size(), 74u);

  CCreateRoleReq role;
  role.SetPlatform(6);
  // The region takes the place that the server id has in the other three requests.
  role.wRegion = 9;
  role.SetPlatformUid(uid);
  EXPECT_EQ(Written(role), expected(4, 6, 9));

  CLoginChatReq chat;
  chat.SetPlatform(1);
  chat.SetServerId(2);
  chat.SetPlatformUid(uid);
  EXPECT_EQ(Written(chat), expected(54273, 1, 2));
}

TEST(SessionRequests, APlatformIdOf70BytesKeeps63AndANul) {
  const std::string seventy(70, 'u');
  CLoginReq login;
  login.SetPlatformUid(Uid(seventy));
  const ByteVec f = Written(login);
  ASSERT_EQ(f.size(), 74u);
  // The platform and server are left unset and go out as zeros. The id is cut to 63 bytes so that
  // the field ends in a zero.
  EXPECT_EQ(f, Frame(2, Bytes().u16(0).u16(0).raw(std::string(63, 'u')).u8(0)));
  // Exactly 64 bytes are cut to 63 as well; 63 fit whole.
  login.SetPlatformUid(Uid(std::string(64, 'v')));
  // The id field starts at 10, after the header and two u16 values. Index 72 is therefore the last
  // byte kept, and 73 is the terminator that replaces the 64th letter.
  EXPECT_EQ(Written(login)[10 + 62], 'v');
  EXPECT_EQ(Written(login)[10 + 63], 0);
  login.SetPlatformUid(Uid("ab"));
  EXPECT_EQ(Written(login), Frame(2, Bytes().u16(0).u16(0).text(64, "ab")));
}

TEST(SessionRequests, RoleIdRequestsAre14Bytes) {
  CFastLoginReq fast;
  // All eight bytes of the value differ, so a reversed order or a cut to 32 bits would show.
  fast.SetRoleId(0x1122334455667788ULL);
  EXPECT_EQ(Written(fast), Frame(3, Bytes().u64(0x1122334455667788ULL)));
  CFastLoginChatReq chat;
  chat.SetRoleId(77);
  EXPECT_EQ(Written(chat), Frame(54274, Bytes().u64(77)));
  EXPECT_EQ(Written(chat).size(), 14u);
}

TEST(SessionRequests, HandshakeAndHeartbeatFrames) {
  // Both frames are headers with no payload. The heartbeat id 61442 is 0xF002, sent low byte
  // first.
  EXPECT_EQ(Written(CMsgConnnectReq()), (ByteVec{6, 0, 0, 0, 133, 0}));
  EXPECT_EQ(Written(CHeartBeat()), (ByteVec{6, 0, 0, 0, 0x02, 0xF0}));

  CMsgSendAesKey key;
  EXPECT_EQ(Written(key), (ByteVec{6, 0, 0, 0, 134, 0}));  // no key: neither field
  // Once a key is set, a u16 length comes before its bytes: 6 + 2 + 256 = 264. Without a key the
  // length is left out as well, unlike lists that write a zero count.
  key.byKey.assign(256, 0xA5);
  const ByteVec f = Written(key);
  EXPECT_EQ(f, Frame(134, Bytes().u16(256).fill(256, 0xA5)));
  EXPECT_EQ(f.size(), 264u);
}

// One expected table row: the id and sender form the lookup key, and the rest is what the row and
// a freshly built message must show.
struct FlagCase {
  uint16_t id;
  MsgSender from;
  const char* className;
  bool needResponse, confirmRev, needEncrypt;
};

class SessionRow : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SessionRow, ConstructsItsClassWithItsIdAndFlags) {
  const FlagCase& c = GetParam();
  const MsgClassRow* row = MsgClassTable::Catalogue().Find(c.id, c.from);
  // Stops the test here when the row is absent, since the following lines dereference it.
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->className, c.className);
  const auto m = row->create();
  // Ids 16386 and 16387 both build CLoginRes, whose constructor sets 16386. The other id appears
  // only after a frame has been parsed, so a freshly created message for 16387 still shows 16386.
  EXPECT_EQ(m->m_wMsgId, c.id == 16387 ? 16386 : c.id);
  EXPECT_EQ(m->needResponse, c.needResponse);
  EXPECT_EQ(m->confirmRev, c.confirmRev);
  EXPECT_EQ(m->needEncrypt, c.needEncrypt);
}

// Id 16385 is listed twice because both the login server and the game server may send it. A new
// session message needs a row here with its three flags in the order needResponse, confirmRev,
// needEncrypt.
INSTANTIATE_TEST_SUITE_P(Rows, SessionRow,
                         ::testing::Values(FlagCase{1, kFromClient, "CServerListReq", true, true, true},
                                           FlagCase{2, kFromClient, "CLoginReq", false, true, true},
                                           FlagCase{3, kFromClient, "CFastLoginReq", true, true, true},
                                           FlagCase{4, kFromClient, "CCreateRoleReq", false, true, true},
                                           FlagCase{133, kFromClient, "CMsgConnnectReq", true, true, false},
                                           FlagCase{134, kFromClient, "CMsgSendAesKey", false, true, false},
                                           FlagCase{16384, kFromGameServer, "CMsgResponse", true, false, true},
                                           FlagCase{16385, kFromLoginServer, "CServerListRes", true, true, true},
                                           FlagCase{16385, kFromGameServer, "CServerListRes", true, true, true},
                                           FlagCase{16386, kFromGameServer, "CLoginRes", true, false, true},
                                           FlagCase{16387, kFromGameServer, "CLoginRes", true, false, true},
                                           FlagCase{16388, kFromGameServer, "CCreateRoleRes", true, true, true},
                                           FlagCase{16394, kFromGameServer, "CMsgServerTime", true, false, true},
                                           FlagCase{16444, kFromGameServer, "CMsgFreshDeadTide", true, true, true},
                                           FlagCase{16518, kFromGameServer, "CMsgAccountInfoRes", true, false, true},
                                           FlagCase{16534, kFromGameServer, "CMsgMsgReturnRsaPublicKey", true, false,
                                                    true},
                                           FlagCase{16537, kFromGameServer, "CLogout", true, true, true},
                                           FlagCase{16547, kFromGameServer, "MsgCloseServer", true, true, true},
                                           FlagCase{32767, kFromGameServer, "CIllegalMsgRes", true, true, true},
                                           FlagCase{54273, kFromClient, "CLoginChatReq", false, true, true},
                                           FlagCase{54274, kFromClient, "CFastLoginChatReq", false, true, true},
                                           FlagCase{54529, kFromChatServer, "CMsgChatLoginRes", true, false, true},
                                           FlagCase{54530, kFromChatServer, "CMsgChatFastLoginRes", true, true, true},
                                           FlagCase{61442, kFromClient, "CHeartBeat", false, false, true}),
                         [](const ::testing::TestParamInfo<FlagCase>& i) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores. The sender is part of the name because the id alone
                           // would repeat for 16385.
                           return "id" + std::to_string(i.param.id) + "_from" +
                                  std::to_string(static_cast<int>(i.param.from));
                         });

TEST(SessionTable, ServersSendOnlyTheirOwnIds) {
  const MsgClassTable& t = MsgClassTable::Catalogue();
  // These lookups use ids that have a row, but for another sender; they must miss, so that a
  // server cannot have its message read as one belonging to a different server.
  EXPECT_EQ(t.Find(16385, kFromChatServer), nullptr);
  EXPECT_EQ(t.Find(16386, kFromLoginServer), nullptr);
  EXPECT_EQ(t.Find(54529, kFromGameServer), nullptr);
  EXPECT_EQ(t.Find(61442, kFromGameServer), nullptr);  // server heartbeats are dropped unparsed
  EXPECT_EQ(t.Find(16424, kFromGameServer), nullptr);  // no class
  // Create answers an unknown id with null instead of throwing, which Received relies on.
  EXPECT_EQ(t.Create(0, kFromGameServer), nullptr);
}

TEST(SessionReplies, ServerListEntriesAreTrimmedOfNulsAndSpaces) {
  // Each entry is a 16-byte address and a u16 port. The first address ends in a mix of zeros and
  // spaces, and the second starts with a space, so trimming must work at both ends and must not
  // stop at the first kind of filler. The ports show that the full 16 bytes are consumed whatever
  // the trimmed length.
  const ByteVec f = Frame(16385, Bytes()
                                     .i32(0)
                                     .u16(2)
                                     .raw({'1', '0', '.', '0', '.', '0', '.', '7', 0, 0, ' ', ' ', 0, ' ', 0, 0})
                                     .u16(7001)
                                     .raw({' ', 'c', 'h', 'a', 't', '.', 'h', 'o', 's', 't', 0, 0, 0, 0, 0, 0})
                                     .u16(7002));
  const auto m = Received<CServerListRes>(f, kFromLoginServer);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->m_wNum, 2);
  ASSERT_EQ(m->m_listServerInfo.size(), 2u);
  EXPECT_EQ(m->m_listServerInfo[0].m_sIPAddr, "10.0.0.7");
  EXPECT_EQ(m->m_listServerInfo[0].m_wPort, 7001);
  EXPECT_EQ(m->m_listServerInfo[1].m_sIPAddr, "chat.host");
  EXPECT_EQ(m->m_listServerInfo[1].m_wPort, 7002);
  EXPECT_EQ(CServerListInfo::GetLength(), 18);
}

TEST(SessionReplies, AnEmptyServerListIsAnEightBytePayload) {
  const ByteVec f = Frame(16385, Bytes().i32(0).u16(0));
  ASSERT_EQ(Body(f).size(), 8u);  // id, result and count
  const auto m = Received<CServerListRes>(f, kFromGameServer);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->m_listServerInfo.empty());
}

TEST(SessionReplies, AServerListShorterThanItsCountIsDropped) {
  // The count asks for two entries of 18 bytes, and only one follows. The complete entry is not
  // handed over on its own.
  const ByteVec f = Frame(16385, Bytes().i32(0).u16(2).text(16, "a").u16(1));
  EXPECT_FALSE(Received<CServerListRes>(f, kFromLoginServer));
}

TEST(SessionReplies, LoginAndRoleReplies) {
  const auto login = Received<CLoginRes>(Frame(16387, Bytes().i32(0).u64(0)), kFromGameServer);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->m_wMsgId, 16387);  // the id is read back from the frame
  EXPECT_EQ(login->m_ddRoleId, 0u);
  const auto role = Received<CCreateRoleRes>(Frame(16388, Bytes().i32(0).u64(99)), kFromGameServer);
  ASSERT_TRUE(role);
  EXPECT_EQ(role->m_ddRoleId, 99u);
  // The payload is the time alone, with no result before it, unlike the login and role replies
  // above.
  const auto time = Received<CMsgServerTime>(Frame(16394, Bytes().i64(1700000000)), kFromGameServer);
  ASSERT_TRUE(time);
  EXPECT_EQ(time->m_llServerTime, 1700000000);
}

TEST(SessionReplies, GenericReplyWithNoDataEndsAfterItsLength) {
  const auto m = Received<CMsgResponse>(Frame(16384, Bytes().i32(0xFFFF).u16(0)), kFromGameServer);
  ASSERT_TRUE(m);
  // The result is read as 32 bits, so 0xFFFF stays 65535; a signed 16-bit read would turn it into
  // -1.
  EXPECT_EQ(m->m_nResult, 0xFFFF);
  EXPECT_TRUE(m->m_data.empty());
  const auto withData = Received<CMsgResponse>(Frame(16384, Bytes().i32(0).u16(3).raw({7, 8, 9})), kFromGameServer);
  ASSERT_TRUE(withData);
  EXPECT_EQ(withData->m_data, (ByteVec{7, 8, 9}));
}

TEST(SessionReplies, PublicKeyMessageCarriesTheKeyBytes) {
  const ByteVec key(294, 0x30);
  const auto m = Received<CMsgMsgReturnRsaPublicKey>(Frame(16534, Bytes().u16(294).raw(key)), kFromGameServer);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->wLen, 294);
  // The key bytes are stored unchanged in AesKey, without the length prefix, which is kept in
  // wLen.
  EXPECT_EQ(m->AesKey, key);
  // A length one larger than the bytes present makes the parse fail, so a truncated key is not
  // returned.
  EXPECT_FALSE(Received<CMsgMsgReturnRsaPublicKey>(Frame(16534, Bytes().u16(295).raw(key)), kFromGameServer));
}

TEST(SessionReplies, SmallPushesAndChatReplies) {
  // This push has no payload; the id alone makes it valid.
  EXPECT_TRUE(Received<CLogout>(Frame(16537), kFromGameServer));
  const auto close = Received<MsgCloseServer>(Frame(16547, Bytes().i32(300)), kFromGameServer);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->restTime, 300);
  const auto illegal = Received<CIllegalMsgRes>(Frame(32767, Bytes().u16(21)), kFromGameServer);
  ASSERT_TRUE(illegal);
  EXPECT_EQ(illegal->m_wIllegalMsgId, 21);
  const auto chat = Received<CMsgChatLoginRes>(Frame(54529, Bytes().i32(-3)), kFromChatServer);
  ASSERT_TRUE(chat);
  // The negative value shows that the chat result is read as signed.
  EXPECT_EQ(chat->nResult, -3);
  const auto fast = Received<CMsgChatFastLoginRes>(Frame(54530, Bytes().i32(0)), kFromChatServer);
  ASSERT_TRUE(fast);
  // Two bytes are not enough for the four-byte result, so the reply is dropped.
  EXPECT_FALSE(Received<CMsgChatFastLoginRes>(Frame(54530, Bytes().u16(0)), kFromChatServer));
}

}  // namespace

// This test stands outside the unnamed namespace, whose names stay visible for the rest of the
// source file, so Received is still the helper defined above.
TEST(SessionReplies, DeadTideStateAndAccountInfo) {
  using mftest::Bytes;
  // No path: 19 payload bytes.
  const auto empty = Received<CMsgFreshDeadTide>(
      mftest::Frame(16444, Bytes().u8(3).i32(600).i64(1700000000).i32(3000001).u16(0)), kFromGameServer);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->m_byStatus, 3);
  EXPECT_EQ(empty->m_wKeepTime, 600);
  EXPECT_EQ(empty->m_lBase, 1700000000);
  EXPECT_EQ(empty->m_nRefugeId, 3000001);
  EXPECT_TRUE(empty->m_listPath.empty());
  const auto path = Received<CMsgFreshDeadTide>(
      mftest::Frame(16444, Bytes().u8(4).i32(1).i64(2).i32(3).u16(2).f32(1.5f).f32(-2).f32(3).f32(4)), kFromGameServer);
  ASSERT_TRUE(path);
  // Each path point is two floats, x then y, so four values make two points. The count is in
  // points, not floats, and the payload grows from 19 to 35 bytes.
  ASSERT_EQ(path->m_listPath.size(), 2u);
  EXPECT_EQ(path->m_listPath[0].x, 1.5f);
  EXPECT_EQ(path->m_listPath[0].y, -2.0f);
  EXPECT_EQ(path->m_listPath[1].y, 4.0f);
  const auto account =
      Received<CMsgAccountInfoRes>(mftest::Frame(16518, Bytes().u16(2).u32(4000000000u)), kFromGameServer);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->wGMPrivilege, 2);
  // The value is above 2147483647, the largest signed 32-bit number, so it survives only if the
  // field is read and stored as unsigned.
  EXPECT_EQ(account->nIncreaseId, 4000000000u);
}
