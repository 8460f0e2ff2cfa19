// The chat window end to end against the loopback servers: the scripted
// account logged in, a line written from the radio's friend band and a group
// line, each read off the wire by its server (the game server's decrypted),
// and the servers' answers handled as the client receives them.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoopbackClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/social/UI_Chat.h"
#include "ui/social/UI_Radio.h"
#include "world/ChatManager.h"

namespace {

using namespace std::chrono_literals;
using mftest::Bytes;

// The tests play both ends: they drive the client's windows by taps and typing, then read at the
// scripted server what arrived.
class ChatFlow : public mftest::LoopbackClientTest {
 protected:
  // The payloads of frame `id` a server's first connection read, waiting for one.
  static std::vector<mftest::ByteVec> Read(const std::shared_ptr<mftest::ServerConnection>& conn, uint16_t id) {
    // A connection that was never made yields an empty list, so the caller's match fails instead
    // of the test crashing.
    if (!conn) return {};
    // The wait's result is not looked at: after 5 seconds without the frame, the loop below finds
    // nothing and the list comes back empty. It collects every decrypted frame of this id, so a
    // line sent twice would fail a match against one payload.
    conn->WaitFor(
        [id](const std::vector<mftest::ClientFrame>& f) {
          return std::any_of(f.begin(), f.end(), [id](const auto& x) { return x.id == id; });
        },
        5s);
    std::vector<mftest::ByteVec> out;
    for (const mftest::ClientFrame& f : conn->Frames())
      if (f.id == id && f.decrypted) out.push_back(f.payload);
    return out;
  }
  // The field is tapped before it is typed into, and a failed tap skips the typing.
  bool TypeInto(UI_Chat* chat, const std::string& text) {
    return Tap(chat->spui->IP_Dialog->GetObject()) && driver.Type(chat->spui->IP_Dialog->GetObject(), text);
  }
};

TEST_F(ChatFlow, ALineWrittenFromTheRadioIsTakenByTheGameServerAndCostsOneOfTheDay) {
  // Set up before the client connects, so the answer is ready when the line arrives. The window
  // closes on this answer, not on the tap.
  world.game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
    if (f.id == 128) world.game.Write(c, mftest::Frame(16529, Bytes().u8(0)));
  });
  ReachMap();
  // A failed step inside ReachMap does not end the test by itself, so it is stopped here before
  // the windows are used.
  ASSERT_FALSE(HasFailure());
  PlayerData::Instance()->TodayChatLimit = 4;
  UI_Main* map = Ui()->GetUI<UI_Main>();
  ASSERT_TRUE(Tap(map->spui->BT_Radio));
  UI_Radio* radio = Ui()->GetUI<UI_Radio>();
  ASSERT_NE(radio, nullptr);
  ASSERT_TRUE(Tap(radio->spui->BT_SW));
  ASSERT_TRUE(Tap(radio->spui->BT_Writte));
  UI_Chat* chat = Ui()->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(TypeInto(chat, "anyone near the mill?"));
  ASSERT_TRUE(Tap(chat->spui->BT_Send));

  auto conn = world.game.accepted.At(0);
  // A 64-bit zero comes before the text here; the group line in the next test carries the text
  // alone.
  EXPECT_THAT(Read(conn, 128), ::testing::ElementsAre(Bytes().u64(0).str16("anyone near the mill?").data()));
  const auto frames = conn->Frames();
  const auto req = std::find_if(frames.begin(), frames.end(), [](const auto& x) { return x.id == 128; });
  ASSERT_NE(req, frames.end());
  EXPECT_TRUE(req->encrypted);

  ASSERT_TRUE(RunUntil([&] { return Ui()->GetUI<UI_Chat>() == nullptr; }, 10s)) << "the answer closes the window";
  EXPECT_EQ(PlayerData::Instance()->TodayChatLimit, 3);
  EXPECT_EQ(Ui()->GetUI<UI_Radio>(), radio) << "the radio is in front again";
}

TEST_F(ChatFlow, AGroupLineGoesToTheChatServerAndItsAnswerRecordsIt) {
  ReachMap();
  ASSERT_FALSE(HasFailure());
  Ui()->AddUI<UI_Chat>([](UI_Chat* c) { c->Show(2, 0); });
  UI_Chat* chat = Ui()->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(TypeInto(chat, "hold the gate"));
  ASSERT_TRUE(Tap(chat->spui->BT_Send));

  auto conn = world.chat.accepted.At(0);
  ASSERT_NE(conn, nullptr);
  EXPECT_THAT(Read(conn, 54275), ::testing::ElementsAre(Bytes().str16("hold the gate").data()));
  // The answer holds two zero numbers and no text, so the content recorded below has to come from
  // the line the client itself sent.
  ASSERT_TRUE(conn->Write(mftest::Frame(54532, Bytes().u16(0).i32(0))));
  const ChatManager* store = Globals::MChatManager;
  ASSERT_NE(store, nullptr);
  // The answer is handled while the client runs on, so the test waits for the store to fill;
  // back() needs a message to be there.
  ASSERT_TRUE(RunUntil([&] { return !store->CurrentMAChatData.Messages.empty(); }, 10s));
  EXPECT_EQ(store->CurrentMAChatData.Messages.back().Content, "hold the gate");
  EXPECT_EQ(store->CurrentMAChatData.Messages.back().FriendID, PlayerData::Instance()->BasicData.ID);
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "") << "the echo empties the field";
}

}  // namespace
