// Every id the game and chat servers send reaches its handler; the two
// accepted-and-dropped ids are silent.
#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

#include "state/NetReceiver.h"

namespace {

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
  for (uint16_t id : kGameServerHandled) {
    const MsgHandlerRow* row = table.Find(id);
    EXPECT_TRUE(row && row->kind == HandlerKind::Call && row->call) << id << " has no handler";
  }
  for (uint16_t id : {16420, 16422}) {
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

}  // namespace
