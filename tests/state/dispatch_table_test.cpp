// Every id the game and chat servers send reaches its handler, bound to the
// class the catalogue builds for it; the two accepted-and-dropped ids are
// silent, and a message dropped on the way in is logged.
#include <gmock/gmock.h>

#include <cstdint>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/messages/SessionMessages.h"
#include "state/NetReceiver.h"
#include "state/NetReceiverRows.h"
#include "support/HandlerFixture.h"

namespace {

using mftest::Bytes;

// Ids that must have a calling handler. 16420 and 16422 are absent because they are accepted and
// dropped, and they are checked separately. A new handler's id belongs here too, as the table may
// hold more rows than this list without failing.
const std::vector<uint16_t> kGameServerHandled = {
    16384, 16385, 16386, 16387, 16388, 16389, 16390, 16391, 16392, 16393, 16394, 16395, 16396, 16397, 16398,
    16399, 16400, 16401, 16402, 16403, 16405, 16406, 16407, 16408, 16409, 16410, 16411, 16412, 16413, 16414,
    16415, 16416, 16417, 16418, 16419, 16421, 16423, 16425, 16426, 16428, 16429, 16430, 16431, 16433, 16434,
    16436, 16437, 16438, 16439, 16440, 16441, 16442, 16444, 16445, 16446, 16447, 16453, 16454, 16455, 16464,
    16465, 16469, 16470, 16474, 16475, 16480, 16481, 16482, 16488, 16493, 16496, 16499, 16500, 16504, 16505,
    16512, 16517, 16518, 16519, 16520, 16525, 16526, 16527, 16528, 16529, 16530, 16531, 16532, 16533, 16534,
    16536, 16537, 16539, 16540, 16541, 16542, 16545, 16547, 32767};

TEST(DispatchTable, EveryGameServerIdHasAHandler) {
  const MsgHandlerTable& table = NetReceiver::GameServerHandlers();
  // The checks go from this list to the table, so a row that is removed by mistake is reported by
  // its id.
  for (uint16_t id : kGameServerHandled) {
    const MsgHandlerRow* row = table.Find(id);
    EXPECT_TRUE(row && row->kind == HandlerKind::Call && row->call) << id << " has no handler";
  }
  for (uint16_t id : {16420, 16422}) {
    // The row must exist and be marked as ignored. A missing row is a different state from a
    // deliberate silence.
    const MsgHandlerRow* row = table.Find(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->kind, HandlerKind::Ignored) << id;
  }
}

TEST(DispatchTable, EveryChatServerIdHasAHandler) {
  const MsgHandlerTable& table = NetReceiver::ChatServerHandlers();
  for (uint16_t id : {54529, 54530, 54531, 54532}) {
    const MsgHandlerRow* row = table.Find(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->kind, HandlerKind::Call) << id;
  }
}

// What is wrong with rows received from `from`: an id the catalogue has no
// class for from that server, or a handler row not bound to exactly the
// class the catalogue builds. Empty when every row is right.
std::vector<std::string> BindingFaults(std::span<const MsgHandlerRow> rows, MsgSender from) {
  std::vector<std::string> faults;
  for (const MsgHandlerRow& row : rows) {
    const std::string id = std::to_string(row.id);
    // Looked up only for the class name in the fault text; the decision rests on the object that
    // Create returns. Both take the sender, since one number can mean different messages from
    // different servers.
    const MsgClassRow* cls = MsgClassTable::Catalogue().Find(row.id, from);
    const auto msg = MsgClassTable::Catalogue().Create(row.id, from);
    // Checked before the kind, so an ignored row also needs a class in the catalogue.
    if (!msg) {
      faults.push_back(id + ": no class from this server");
      continue;
    }
    // Ignored rows have no handler and are bound to no class, so nothing is left to compare.
    if (row.kind != HandlerKind::Call) continue;
    // Applied to a reference to the base class, typeid gives the type of the object behind it,
    // which is the class the catalogue really built.
    const CGameMessage& built = *msg;
    // Comes before the comparison below, which dereferences messageType.
    if (!row.call || !row.messageType) {
      faults.push_back(id + ": handler row without a handler or a class");
    } else if (*row.messageType != typeid(built)) {
      faults.push_back(id + ": bound to " + row.messageType->name() + ", the catalogue builds " +
                       std::string(cls->className));
    }
  }
  return faults;
}

// Leaves out the ignored rows, so the totals compared below speak of real handlers only.
size_t CallRows(const MsgHandlerTable& table) {
  size_t n = 0;
  for (const MsgHandlerRow& row : table.Rows()) n += row.kind == HandlerKind::Call ? 1 : 0;
  return n;
}

TEST(DispatchTable, EveryRowIsBoundToTheClassTheCatalogueBuildsFromItsServer) {
  const MsgHandlerTable& game = NetReceiver::GameServerHandlers();
  const MsgHandlerTable& chat = NetReceiver::ChatServerHandlers();
  const MsgHandlerTable& login = NetReceiver::LoginServerHandlers();
  // Each table is checked with its own sender. The number 16385, for example, is on the game
  // server's list and is also the login server's server list.
  EXPECT_THAT(BindingFaults(game.Rows(), kFromGameServer), ::testing::IsEmpty());
  EXPECT_THAT(BindingFaults(chat.Rows(), kFromChatServer), ::testing::IsEmpty());
  EXPECT_THAT(BindingFaults(login.Rows(), kFromLoginServer), ::testing::IsEmpty());
  // Not a vacuous pass: the tables hold their handlers.
  EXPECT_GE(CallRows(game), kGameServerHandled.size());
  // Exact counts for the two small tables: adding a handler to either means changing the number
  // here.
  EXPECT_EQ(CallRows(chat), 4u);
  EXPECT_EQ(CallRows(login), 1u);
}

struct BindingCase {
  const char* name;
  // Held by value, so the test can point a span at it for as long as the parameter lives.
  MsgHandlerRow row;
  MsgSender from;
  // True when BindingFaults should find nothing wrong with the row.
  bool right;
};

class DispatchTableBinding : public ::testing::TestWithParam<BindingCase> {};

TEST_P(DispatchTableBinding, TheCheckRejectsAWrongRow) {
  const BindingCase& c = GetParam();
  // A span of length one hands the single row to the same check that the real tables go through.
  EXPECT_EQ(BindingFaults(std::span(&c.row, 1), c.from).empty(), c.right);
}

using receiver_rows::Call;

// Has the signature a row's call needs but says nothing of a message class, so a row can have a
// handler and still lack its type.
void Untyped(const CGameMessage&) {}

// Each wrong row breaks one rule of BindingFaults: a handler for another class, a handler without
// a class, or an id the catalogue cannot build from that sender. "Right" and "IdOfAnotherServer"
// use the same row, so the sender alone decides between them.
INSTANTIATE_TEST_SUITE_P(
    Rows, DispatchTableBinding,
    ::testing::Values(
        BindingCase{"Right", Call<CLoginRes, &NetReceiver::OnLoginRes>(GS2C_LOGIN_RES), kFromGameServer, true},
        BindingCase{"NoHandlerIgnored", receiver_rows::Ignored(GS2C_ROLE_INFO_RES), kFromGameServer, true},
        BindingCase{"WrongClass", Call<CLogout, &NetReceiver::OnLogOut>(GS2C_LOGIN_RES), kFromGameServer, false},
        BindingCase{"ClassOfAnotherId", Call<CLoginRes, &NetReceiver::OnLoginRes>(GS2C_CREATE_ROLE_RES),
                    kFromGameServer, false},
        BindingCase{"WithoutAClass", {GS2C_LOGOUT, HandlerKind::Call, &Untyped, nullptr}, kFromGameServer, false},
        BindingCase{"IdOfAnotherServer", Call<CLoginRes, &NetReceiver::OnLoginRes>(GS2C_LOGIN_RES), kFromChatServer,
                    false},
        BindingCase{"IgnoredIdNotInTheCatalogue", receiver_rows::Ignored(0x7FF0), kFromGameServer, false}),
    [](const ::testing::TestParamInfo<BindingCase>& i) { return std::string(i.param.name); });

// Frames through the game-server connection's own decoding and dispatch.
class DroppedMessages : public mftest::HandlerTest {};

TEST_F(DroppedMessages, ABadFrameIsLoggedOnceAndTheNextIsHandled) {
  ExpectError("Dropped packet 400A (16394)", 1);
  // Four bytes are sent where the time needs eight. With the two-byte id the frame is 6 bytes
  // long, and the first field starts at byte 2, just as the log line says.
  Push(GS2C_SERVER_TIME, Bytes().i32(1));
  EXPECT_EQ(log->Count("Game Server , Dropped packet 400A (16394): CMsgServerTime does not parse: read past the "
                       "end of the frame in field 1 at byte 2 of 6"),
            1);
  constexpr uint64_t kTime = 1'700'000'000;
  Push(GS2C_SERVER_TIME, Bytes().i64(static_cast<int64_t>(kTime)));
  ASSERT_TRUE(Globals::MTimeManager);
  // The clock runs on from the time it was given, so the value is checked against a range of 60
  // seconds instead of for equality.
  EXPECT_GE(Globals::MTimeManager->ServerLongTimeNow(), kTime);
  EXPECT_LE(Globals::MTimeManager->ServerLongTimeNow(), kTime + 60);
  // Still one in total: the good frame added no drop of its own.
  EXPECT_EQ(log->Count("Dropped packet"), 1);
}

TEST_F(DroppedMessages, AHandlerThatThrowsIsLoggedOnceAndTheNextIsHandled) {
  ExpectError("Dropped packet 4096 (16534)", 1);
  // This frame decodes without trouble, a length of 3 and three bytes, but they are no usable key.
  // The failure therefore comes from the handler, not from the parser.
  Push(GS2C_RETURN_RSA_PUBLIC_KEY, Bytes().u16(3).raw({1, 2, 3}));
  EXPECT_EQ(log->Count("Game Server , Dropped packet 4096 (16534): its handler threw: the server's public key was "
                       "refused"),
            1);
  constexpr uint64_t kTime = 1'700'000'000;
  Push(GS2C_SERVER_TIME, Bytes().i64(static_cast<int64_t>(kTime)));
  // The exception stopped at the dispatch: the same connection goes on to handle the next message.
  EXPECT_GE(Globals::MTimeManager->ServerLongTimeNow(), kTime);
  EXPECT_EQ(log->Count("Dropped packet"), 1);
}

TEST_F(DroppedMessages, TheLoginServerLogsABadServerListAndHandlesTheNext) {
  ExpectError("Dropped packet 4001 (16385)", 1);
  Record(EventNames::Net::ServerList);
  // The list announces two servers and then ends. Two bytes of id, four of result and two of count
  // make 8, so reading the first entry fails at byte 8 of 8.
  mftest::DeliverBody(*ls, LS2C_SERVER_LIST_RES, Bytes().i32(0).u16(2));
  EXPECT_EQ(log->Count("Login Server , Dropped packet 4001 (16385): CServerListRes does not parse: read past the "
                       "end of the frame in field 2 at byte 8 of 8"),
            1);
  // A list that breaks off is dropped whole; listeners never see a partial one.
  EXPECT_TRUE(Events(EventNames::Net::ServerList).empty());
  mftest::DeliverBody(*ls, LS2C_SERVER_LIST_RES, Bytes().i32(0).u16(0));
  // An empty list is a valid reply and still raises the event.
  EXPECT_EQ(Events(EventNames::Net::ServerList).size(), 1u);
  EXPECT_EQ(log->Count("Dropped packet"), 1);
}

}  // namespace
