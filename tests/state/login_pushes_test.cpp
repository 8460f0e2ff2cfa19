// Login pushes and replies handed to the game-server dispatch as bytes laid
// out by hand: the basic state, the set-name and test-console replies and the
// role deletion.
#include <gmock/gmock.h>

#include <any>
#include <array>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "world/RadioManager.h"

namespace {

// Each field has its own recognisable default, so a value read from the wrong offset shows up as a
// mismatch. Tests change just the fields they are about and send the rest as they are.
struct BasicInfo {
  int32_t oil = 120;
  int64_t money = 5000000000LL;  // beyond 32 bits
  int32_t bullets = 300;
  int32_t food = 450;
  int32_t people = 12;
  float hungry = 3.5f;
  int64_t enter = 1699000000;
  std::string name = "Warden";
  uint16_t formation = 1;
  int32_t planeOil = 40;
  int32_t chatCount = 7;
  int64_t chatPre = 1699990000;
  std::string signDigits = "1120000";
};

// 16389: u16 count, then the 137-byte record.
mftest::ByteVec BasicPayload(const BasicInfo& b) {
  // The order and width of these writes are the record layout: 36 bytes up to the name, 64 for the
  // name, 30 up to the sign-in digits and 7 digits make 137. The digits are written raw with no
  // padding, so signDigits must stay seven characters long.
  return mftest::Bytes()
      .u16(1)
      .i32(b.oil)
      .i64(b.money)
      .i32(b.bullets)
      .i32(b.food)
      .i32(b.people)
      .f32(b.hungry)
      .i64(b.enter)
      .text(64, b.name)
      .i32(999)  // morale, not used
      .u16(b.formation)
      .i32(b.planeOil)
      .i32(b.chatCount)
      .i64(b.chatPre)
      .fill(8, 0xEE)  // not used by the client
      .raw(b.signDigits);
}

class LoginPushes : public mftest::HandlerTest {};

TEST_F(LoginPushes, BasicInfoFillsTheStocksNameFormationChatAndSignInWeek) {
  const BasicInfo b;
  // 2 bytes of count plus 137 of record. This stops the test early if the payload builder drifts
  // from the layout, before any field is compared.
  ASSERT_EQ(BasicPayload(b).size(), 139u);
  Push(16389, BasicPayload(b));
  PlayerData* p = PlayerData::Instance();
  EXPECT_EQ(p->BasicData.Oil(), 120);
  // Cut to 32 bits, this amount would read as 705032704, so the check proves that the full 64-bit
  // field is kept.
  EXPECT_EQ(p->BasicData.Money(), 5000000000LL);
  EXPECT_EQ(p->BasicData.Bullets(), 300);
  EXPECT_EQ(p->BasicData.Food(), 450);
  EXPECT_EQ(p->BasicData.People(), 12);
  EXPECT_FLOAT_EQ(p->BasicData.HungryVal(), 3.5f);
  EXPECT_EQ(p->BasicData.StartGameDate, 1699000000);
  EXPECT_EQ(p->BasicData.Name, "Warden");
  EXPECT_EQ(p->BasicData.PlaneOil(), 40);
  EXPECT_EQ(p->SelectedTeam(), 1);
  EXPECT_EQ(p->TodayChatLimit, 7);
  EXPECT_EQ(p->Chat_TimePre, 1699990000);
  // The sign-in state travels as text digits and is stored as numbers: '2' becomes 2. Seven digits
  // fill the first seven slots, and the eighth stays 0.
  EXPECT_EQ(p->SignUp.Signed, (std::array<uint8_t, 8>{1, 1, 2, 0, 0, 0, 0, 0}));
}

TEST_F(LoginPushes, NegativeStocksAreStoredAsZero) {
  // Each stock gets a different negative number, and the signed decoding must keep the sign for
  // the clamp to act. Read as unsigned, -1 would become a huge stock instead of 0.
  BasicInfo b;
  b.oil = -1;
  b.money = -5;
  b.bullets = -2;
  b.food = -3;
  b.people = -4;
  b.hungry = -0.5f;
  b.planeOil = -6;
  Push(16389, BasicPayload(b));
  const PlayerBasicData& d = PlayerData::Instance()->BasicData;
  EXPECT_EQ(d.Oil(), 0);
  EXPECT_EQ(d.Money(), 0);
  EXPECT_EQ(d.Bullets(), 0);
  EXPECT_EQ(d.Food(), 0);
  EXPECT_EQ(d.People(), 0);
  EXPECT_EQ(d.HungryVal(), 0.0f);
  EXPECT_EQ(d.PlaneOil(), 0);
}

// The wire field has 16 bits and the stored team has 8, so the cases can place data in a high byte
// that must be ignored.
struct FormationCase {
  uint16_t wire;
  uint8_t stored;
};
class BasicInfoFormation : public LoginPushes, public ::testing::WithParamInterface<FormationCase> {};

TEST_P(BasicInfoFormation, OnlyTheLowByteCountsAndThreeOrMoreIsZero) {
  // Team 1 is set first, so that an expected 0 or 2 can come only from the push and not from an
  // untouched default.
  PlayerData::Instance()->SelectedTeam(1);
  BasicInfo b;
  b.formation = GetParam().wire;
  Push(16389, BasicPayload(b));
  EXPECT_EQ(PlayerData::Instance()->SelectedTeam(), GetParam().stored);
}

// 258 is 0x0102, so its low byte selects team 2, and 0xFF01 selects team 1. 255 and 3 have low
// bytes of 3 or more and fall back to team 0.
INSTANTIATE_TEST_SUITE_P(Cases, BasicInfoFormation,
                         ::testing::Values(FormationCase{0, 0}, FormationCase{2, 2}, FormationCase{3, 0},
                                           FormationCase{258, 2}, FormationCase{255, 0}, FormationCase{0xFF01, 1}));

TEST_F(LoginPushes, BasicInfoEmptiesTheRadioInboxAndRebuildsItsKindsFromTheTable) {
  RadioManager* radio = Globals::MRadioManager.Get();
  ASSERT_NE(radio, nullptr);
  RadioMessage old;
  old.ID = 5;
  radio->AllRadioMsg[5] = old;
  // The kinds are emptied beforehand, so finding some after the push proves that they were rebuilt
  // and not just left over.
  radio->RadioMsgTypeState.clear();
  Push(16389, BasicPayload({}));
  EXPECT_TRUE(radio->AllRadioMsg.empty());
  EXPECT_FALSE(radio->RadioMsgTypeState.empty()) << "kinds come from the radio table";
  // A rebuilt kind starts out not ignored, whatever was set for it before the push.
  for (const auto& [type, kind] : radio->RadioMsgTypeState) EXPECT_FALSE(kind->HasIngnore);
}

TEST_F(LoginPushes, SetNameReplyAlwaysNotifiesWithTheTrailingBlank) {
  // The two names differ only by the blank at the end. Events are matched by the exact string, so
  // a listener registered without the blank hears nothing.
  Record("LoginGame.CompelteSetName ");
  Record("LoginGame.CompelteSetName");
  Push(16417, mftest::Bytes().str16("Warden"));
  // An empty name notifies just as a real one does, so the event alone does not tell a listener
  // whether a name was set.
  Push(16417, mftest::Bytes().str16(""));
  ASSERT_EQ(Events("LoginGame.CompelteSetName ").size(), 2u);
  EXPECT_TRUE(Events("LoginGame.CompelteSetName ")[0].empty());
  EXPECT_TRUE(Events("LoginGame.CompelteSetName").empty());
}

TEST_F(LoginPushes, TestConsoleReplyHandsItsValuesOnAndAFailureIsOnlyLogged) {
  ExpectError("002A");
  Record(EventNames::Other::GMTool);
  // A result of 0, a count of 3, then that many floats. The values are exact in binary, so the
  // vectors can be compared with plain equality.
  Push(16517, mftest::Bytes().u16(0).u16(3).f32(1.5f).f32(-2.0f).f32(0.25f));
  ASSERT_EQ(Events(EventNames::Other::GMTool).size(), 1u);
  const EventArgs& args = Events(EventNames::Other::GMTool)[0];
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(std::any_cast<std::vector<float>>(args[0]), (std::vector<float>{1.5f, -2.0f, 0.25f}));

  // 0x2A is logged as 002A. The 9.0 is not passed on, so the event count stays at the 1 from the
  // push before.
  Push(16517, mftest::Bytes().u16(0x2A).u16(1).f32(9.0f));
  EXPECT_EQ(Events(EventNames::Other::GMTool).size(), 1u);
  EXPECT_TRUE(log->Contains("002A"));
}

class RoleDeletion : public LoginPushes, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(RoleDeletion, RestartsWhateverTheAnswer) {
  PlayerData::Instance()->BasicData.Money(77);
  Globals::GameState = 1;
  // Cleared before the push, so a holder found afterwards must have been set by the restart.
  Main::GO = nullptr;
  Push(16533, mftest::Bytes().u8(GetParam()));
  eng::Object* fresh = Main::GO.Get();
  ASSERT_NE(fresh, nullptr) << "a new managers holder";
  EXPECT_NE(fresh, holder);
  // The instance is fetched again because the restart replaces the player model. A pointer taken
  // before the push should not be used here.
  EXPECT_EQ(PlayerData::Instance()->BasicData.Money(), 0) << "a fresh player model";
  EXPECT_EQ(Globals::GameState, 0);
}

// The answer byte does not choose a branch: 0, 1 and 255 lead to the same restart.
INSTANTIATE_TEST_SUITE_P(Answers, RoleDeletion, ::testing::Values(uint8_t{0}, uint8_t{1}, uint8_t{255}));

}  // namespace
