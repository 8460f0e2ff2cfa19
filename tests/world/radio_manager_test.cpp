// The radio inbox's kinds from the shipped radio table, and its unread mark.
#include <gmock/gmock.h>

#include <memory>

#include "support/HandlerFixture.h"
#include "world/RadioManager.h"

namespace {

class RadioInbox : public mftest::HandlerTest {
 protected:
  RadioInbox() {
    radio = holder->AddComponent<RadioManager>();
    radio->Init();
  }
  void Add(int32_t id, uint8_t kind, bool read) {
    RadioMessage msg;
    msg.ID = id;
    msg.Type = radio->RadioMsgTypeState.at(kind);
    msg.HasRead = read;
    radio->AllRadioMsg[id] = msg;
  }
  RadioManager* radio = nullptr;
};

TEST_F(RadioInbox, InitBuildsOneKindPerRowAndEmptiesTheInbox) {
  ASSERT_EQ(radio->RadioMsgTypeState.size(), 5u);
  const RadioMessageType& trader = *radio->RadioMsgTypeState.at(2);
  EXPECT_EQ(trader.Type, 2);
  EXPECT_EQ(trader.Title, "Trader");
  EXPECT_EQ(trader.Content, "A trader offers {0} for {1}.");
  EXPECT_EQ(trader.SHowFrame, 1);
  EXPECT_TRUE(trader.CanIngnore);
  EXPECT_FALSE(radio->RadioMsgTypeState.at(1)->CanIngnore);

  Add(1, 2, false);
  radio->RadioMsgTypeState.at(2)->HasIngnore = true;
  radio->Init();
  EXPECT_TRUE(radio->AllRadioMsg.empty());
  EXPECT_FALSE(radio->RadioMsgTypeState.at(2)->HasIngnore);
}

TEST_F(RadioInbox, OnlyAnUnreadMessageOfAKindNotMutedIsNew) {
  EXPECT_FALSE(radio->HasNew());
  Add(1, 1, true);
  EXPECT_FALSE(radio->HasNew());
  Add(2, 2, false);
  EXPECT_TRUE(radio->HasNew());
  radio->RadioMsgTypeState.at(2)->HasIngnore = true;
  EXPECT_FALSE(radio->HasNew()) << "the muted kind's message is shared, so muting hides it at once";
  Add(3, 3, false);
  EXPECT_TRUE(radio->HasNew());
}

}  // namespace
