// The blocks of received messages: kept per size and thread up to a bound,
// handed out again for the next message of that size, and returned to the
// heap when a thread ends (the leak check of the sanitizer build sees any
// that are not).
#include <gmock/gmock.h>

#include <memory>
#include <thread>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MessageBlocks.h"

namespace {

class Probe final : public WireMessage<Probe> {
 public:
  Probe() { m_wMsgId = 77; }
  int32_t value = 5;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&Probe::value)); }
};

using ProbeBlocks = msg_blocks::Cache<msg_blocks::Rounded(sizeof(Probe))>;

TEST(MessageBlocks, FreedBlocksAreKeptUpToTheBoundAndHandedOutAgain) {
  const size_t before = ProbeBlocks::Kept();
  std::vector<std::unique_ptr<CGameMessage>> burst;
  for (size_t i = 0; i < ProbeBlocks::kKeep + 10; ++i) burst.push_back(std::make_unique<Probe>());
  burst.clear();  // freed through the base, as the receive queue frees them
  EXPECT_EQ(ProbeBlocks::Kept(), ProbeBlocks::kKeep);
  EXPECT_GE(ProbeBlocks::kKeep, before);

  auto again = std::make_unique<Probe>();
  EXPECT_EQ(ProbeBlocks::Kept(), ProbeBlocks::kKeep - 1);
  // A block handed out again holds a new message, not the old one's fields.
  EXPECT_EQ(again->value, 5);
  EXPECT_EQ(again->m_wMsgId, 77);
}

TEST(MessageBlocks, AThreadsKeptBlocksGoBackWhenItEnds) {
  size_t keptThere = 0;
  std::thread t([&] {
    std::vector<std::unique_ptr<CGameMessage>> burst;
    for (int i = 0; i < 20; ++i) burst.push_back(std::make_unique<Probe>());
    burst.clear();
    keptThere = ProbeBlocks::Kept();
  });
  t.join();
  EXPECT_EQ(keptThere, 20u);
}

}  // namespace
