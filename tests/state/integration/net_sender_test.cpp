// Every client request, from the NetSender call to the bytes the scripted
// game (or chat) server decrypts on loopback after a real login. Expected
// bytes are laid out by hand: u16 id, then the payload.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "state/AirplaneData.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"
#include "state/NetSender.h"
#include "support/FrameBuilder.h"
#include "support/NetClientFixture.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::ClientFrame;
using namespace std::chrono_literals;

NetSender& S() { return *NetSender::Instance(); }

// One row of the table: the request to make, the exact bytes expected and whether the client
// should then wait for a reply. Rows that leave out the last value expect a reply, so a request
// without one must say false.
struct SendCase {
  std::string name;
  std::function<void()> call;
  ByteVec plain;  // id and payload as the server reads them
  bool needResponse = true;
};

// GoogleTest prints a failing parameter through this operator, so a failure shows the case's name
// instead of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const SendCase& c) { return os << c.name; }

Bytes Id(uint16_t id) { return std::move(Bytes().u16(id)); }

// The three parachutes differ in content and flag to show what is sent: the count 3, then the
// flags 1, 0, 1. The item ids stay out of the message, and the empty parachute still gets its
// byte. The bomber has no parachutes, so its part ends with a count of 0.
AirplaneData TwoPlanes() {
  AirplaneData d;
  AirplaneData::Airplane transporter;
  transporter.planeType = EPlaneType::Transporter;
  transporter.parachuteList = {{{1501, 1501}, true}, {{1101}, false}, {{}, true}};
  AirplaneData::Airplane bomber;
  bomber.planeType = EPlaneType::Bomber;
  d.PlaneList = {transporter, bomber};
  return d;
}

// The key -1 stands for the player and sits between the two others on purpose. Its -250 must move
// to the front of the message and be left out of the count of 2, while 5002 and 5001 keep the
// order in which they were set.
OrderedMap<int32_t, int64_t> Bets() {
  OrderedMap<int32_t, int64_t> m;
  m.Set(5002, 100);
  m.Set(-1, -250);
  m.Set(5001, -30);
  return m;
}

// The amount does not fit in 32 bits, so a sender that narrowed it would fail. With no other key
// in the map, the count after it is 0.
OrderedMap<int32_t, int64_t> OnlyPlayerBet() {
  OrderedMap<int32_t, int64_t> m;
  m.Set(-1, 9000000000LL);
  return m;
}

// At 70 characters this is longer than the 64-byte field, of which 63 bytes may hold text and the
// last must be zero.
const std::string kLongUid(70, 'u');

// Two heroes in the model: 9101 gained moods 7 and 12 (after 2 it had),
// 9102 gained none. 9103 fought but is no longer in the model.
OrderedMap<int32_t, FightedHero> FoughtHeroes() {
  MercenaryData a;
  a.CurrentEmotion = 12;
  // Hero 9101 starts with an activated count of 2, so 3 and 5 are old and the last two entries are
  // the gained ones. 12 + 256 is 268, whose low byte is 12, which gives the expected bytes 7 and
  // 12.
  a.ActivedEmontion = {3, 5, 7, 12 + 256};  // only the low byte of a mood goes out
  a.StatisitcsData->killNum = 11;
  a.StatisitcsData->maxCIR = 250;
  a.StatisitcsData->headShotCount = 4;
  a.StatisitcsData->skillCount = 2;
  a.StatisitcsData->guessWinCount = 1;
  a.StatisitcsData->emotionInBattle = 2;
  MercenaryData b;
  b.CurrentEmotion = 5;
  b.ActivedEmontion = {5};
  // Assigning and erasing, instead of plain inserting, gives the same three heroes' state whatever
  // the shared player data held before.
  PlayerData::Instance()->MercenaryDic.insert_or_assign(9101, a);
  PlayerData::Instance()->MercenaryDic.insert_or_assign(9102, b);
  PlayerData::Instance()->MercenaryDic.erase(9103);
  OrderedMap<int32_t, FightedHero> fought;
  // 9102 is set before 9101 so that the message can be seen to follow insertion order and not id
  // order. Its experience goes out as 500 + 30 = 530, its -40 hit points as 0, and its start count
  // of 1 covers its single mood, so none is gained.
  FightedHero& first = fought.Set(9102, FightedHero(9102, 500));
  first.addExp = 30;
  first.finallHp = -40;
  first.StartEmitonActivedCount = 1;
  FightedHero& second = fought.Set(9101, FightedHero(9101, 100));
  second.finallHp = 77;
  second.StartEmitonActivedCount = 2;
  // Without a model entry the record still goes out, with experience 9 + 1 = 10 and 5 hit points,
  // while the mood, the statistics and the mood count are all zero.
  FightedHero& gone = fought.Set(9103, FightedHero(9103, 9));
  gone.addExp = 1;
  gone.finallHp = 5;
  return fought;
}

// Waves of 3, 0 and 2 zombies over five state bytes.
const uint8_t kStates[] = {1, 0, 1, 0, 0};
// The state bytes are shared out in wave order: wave 11 takes 1, 0, 1, wave 12 takes none, and
// wave 13 takes the remaining 0, 0.
BattleStageResult ThreeWaves() { return {{{11, 3}, {12, 0}, {13, 2}}, kStates}; }

// Runs inside a case's call, after the login, because it changes the player data as well as
// sending. The checks here cover what the bytes can't show: the clamp is written back to the
// caller's map, and only a result of 1 counts as a win.
void BattleOver(int16_t rlt) {
  auto fought = FoughtHeroes();
  S().OnBattleOver(3000002, 2, rlt, 45, fought, ThreeWaves(), 1, 2, 1000);
  EXPECT_EQ(fought.Find(9102)->finallHp, 0) << "the caller sees the clamped hit points";
  EXPECT_EQ(PlayerData::Instance()->BattleWin, rlt == 1);
}

// The last argument, 1000, is written before the two that precede it in the call, and the second
// argument does not appear at all. The wave count and the hero count follow, then the waves and
// the heroes. A hero takes ten 32-bit values, a mood count and that many mood bytes.
Bytes BattleOverBytes(int16_t rlt) {
  return std::move(Id(24)
                       .i32(3000002).i16(rlt).i32(45).i32(1000).u16(1).i32(2).u16(3).u16(3)
                       .u16(11).u16(3).raw({1, 0, 1})
                       .u16(12).u16(0)
                       .u16(13).u16(2).raw({0, 0})
                       .i32(9102).i32(530).i32(0).i32(5).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).u8(0)
                       .i32(9101).i32(100).i32(77).i32(12).i32(11).i32(250).i32(4).i32(2).i32(1).i32(2)
                       .u8(2).raw({7, 12})
                       .i32(9103).i32(10).i32(5).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).u8(0));
}

// The table is built before a fixture exists, so each request is wrapped in a lambda and made only
// when its test runs. The expected bytes are built at once, and so must not depend on the state of
// the client.
std::vector<SendCase> GameCases() {
  return {
      // ---- Login and role ----
      {"SetName", [] { S().OnSetName("Ana"); }, Id(25).str16("Ana")},
      {"BindAccount",
       [] {
         // The first argument is cut to 16 bits on the wire: 0x10007 arrives as 7. The uid, given
         // without a terminator, is put in a fixed 64-byte field.
         S().OnBlindAccount(0x10007, std::vector<uint8_t>{'u', 'i', 'd'});
       },
       Id(136).u16(7).text(64, "uid")},
      {"BindAccountLongUidKeeps63Bytes",
       [] { S().OnBlindAccount(2, std::vector<uint8_t>(kLongUid.begin(), kLongUid.end())); },
       Id(136).u16(2).text(63, kLongUid).u8(0)},
      {"DeleteRole", [] { S().OnDeleteRole(); }, Id(8191), false},
      // ---- Items, map and formations ----
      {"SaleItem", [] { S().OnSaleItem(1001, 3); }, Id(5).i32(1001).u16(3)},
      {"BuyItem", [] { S().OnBuyItem(2002, 1); }, Id(27).i32(2002).u16(1)},
      {"UseItemCountIs32Bit", [] { S().OnUseItem(1501, 70000); }, Id(26).i32(1501).i32(70000)},
      {"ActiveMapPieceReq", [] { S().OnActiveMapPiece(301); }, Id(35).u16(301)},
      {"AcitveMapPiece", [] { S().OnAcitveMapPiece(302); }, Id(35).u16(302)},
      {"DrivePeople", [] { S().OnDrivePeople(12); }, Id(23).i32(12)},
      {"SetFormation",
       [] {
         // The 0 in the second place must be sent as it stands, since closing the gap would move
         // the later mercenaries to other places.
         S().OnSetFromation(2, {11, 0, 13, 14, 15});
       },
       Id(28).u16(2).i32(11).i32(0).i32(13).i32(14).i32(15), false},
      {"SetCurrentFormation", [] { S().OnSetCurrentFormationIndex(1); }, Id(109).u16(1), false},
      // ---- Mercenaries ----
      {"StrengthenWeapon", [] { S().OnStrengthenWeaponReq(5001); }, Id(6).i32(5001)},
      {"ReformWeapon", [] { S().OnRefromWeaponReq(5001, 300); }, Id(7).i32(5001).i32(300)},
      {"WeaponMaster", [] { S().OnWeaponMasterReq(5001, 1201, 4); }, Id(8).i32(5001).i32(1201).i32(4)},
      {"UpgradePhysique", [] { S().OnUpgradPhysiqueReq(5001, 1101); }, Id(9).i32(5001).i32(1101)},
      {"HeadShotTrain", [] { S().OnHeadShotTrainReq(5001); }, Id(10).i32(5001)},
      {"CompleteHeadShotForOil", [] { S().OnCompleteHeadShotTrainReq(5001, 1); }, Id(11).i32(5001).u16(1)},
      {"CompleteHeadShotFlagFromCaller", [] { S().OnCompleteHeadShotTrainReq(5001, 0); }, Id(11).i32(5001).u16(0)},
      {"ActiveClue", [] { S().OnActiveClueReq(5002); }, Id(12).i32(5002)},
      {"RescueMercenary", [] { S().OnRescueMercenaryReq(5003); }, Id(13).i32(5003)},
      {"BuyCollectionMercenaryFirst", [] { S().OnBuyCollecton(9, 5001, 1234567890123LL, 50); },
       Id(70).i32(5001).i32(9).i64(1234567890123LL).i32(50)},
      // ---- Resource points ----
      {"PointLvUp", [] { S().OnPointLvUpReq(3000001); }, Id(14).i32(3000001)},
      {"PointLvUpComplete", [] { S().OnPointLvUpCompeleteReq(3000001, 1); }, Id(15).i32(3000001).u16(1)},
      {"Train", [] { S().OnResPointTrainReq(3000001, 5001, 3600, 1); }, Id(16).i32(3000001).i32(5001).i32(3600).u16(1)},
      {"TrainCancel", [] { S().OnResPointTrainCompeleteReq(3000001, 0); }, Id(17).i32(3000001).u16(0)},
      {"Recover", [] { S().OnRecoverMercenary(3000001, 5001); }, Id(18).i32(3000001).i32(5001)},
      {"RecoverComplete", [] { S().OnRecoverMercenarCompeletey(3000001, 1); }, Id(19).i32(3000001).u16(1)},
      {"GatherSevenIdsSendsFive",
       [] {
         // The message has exactly five places for ids, so 6 and 7 are dropped and the 30 still
         // follows directly after the fifth.
         S().OnGather(3000002, {1, 2, 3, 4, 5, 6, 7}, 30);
       },
       Id(21).i32(3000002).i32(1).i32(2).i32(3).i32(4).i32(5).i32(30)},
      {"GatherTwoIdsZeroesTheRest",
       [] {
         // Unused places are filled with zeros, which keeps the last value at the same offset:
         // point, 8, 9, three zeros, then 4. With no ids at all, the five places and a last value
         // of 0 make up the 24 zero bytes of the next case.
         S().OnGather(3000002, {8, 9}, 4);
       },
       Id(21).i32(3000002).i32(8).i32(9).i32(0).i32(0).i32(0).i32(4)},
      {"GatherNoIds", [] { S().OnGather(3000002, {}, 0); }, Id(21).i32(3000002).fill(24, 0)},
      {"GatherComplete", [] { S().OnGatherComplete(3000002, 1); }, Id(22).i32(3000002).u16(1)},
      {"ResourceFood", [] { S().GetResorceFood(3000003); }, Id(137).i32(3000003)},
      // ---- Battle and endless mode ----
      {"BattleStartRandomEvent", [] { S().OnBattleStart(3, 4001); }, Id(29).u8(3).i32(4001)},
      {"PlaneInfoOneByteperParachute", [] { S().OnPlaneInfo(TwoPlanes()); },
       Id(34).u8(2).u8(0).u8(0).u8(3).u8(1).u8(0).u8(1).u8(1).u8(0).u8(0), false},
      {"PlaneInfoNoPlanes", [] { S().OnPlaneInfo(AirplaneData{}); }, Id(34).u8(0), false},
      {"BattleOverWon", [] { BattleOver(1); }, BattleOverBytes(1)},
      {"BattleOverEscapedClearsTheWin",
       [] {
         // Starting from true makes the check in BattleOver meaningful, since a flag that was
         // already false would pass even if the call left it alone.
         PlayerData::Instance()->BattleWin = true;
         BattleOver(-1);
       },
       BattleOverBytes(-1)},
      {"BattleOverNoHeroesNoWaves",
       [] {
         // With both lists empty the message is its fixed part alone, 26 bytes with the id, and
         // still carries a zero for each count.
         OrderedMap<int32_t, FightedHero> none;
         S().OnBattleOver(7001, 3, 0, 0, none, BattleStageResult{}, 0, 0, 0);
       },
       Id(24).i32(7001).i16(0).i32(0).i32(0).u16(0).i32(0).u16(0).u16(0)},
      {"PlaneOil", [] { S().OnUpdateFightOilPlane(2, 150); }, Id(112).i32(2).i32(150), false},
      {"AchievementUpdateTypeFirst", [] { S().OnAchievementUpdate(16, 7); }, Id(91).u16(16).i32(7), false},
      {"UnlockZombieManual",
       [] {
         S().OnUnlockZombieManual({101, 102});
       },
       Id(106).u16(2).i32(101).i32(102), false},
      {"ResetUnlimited", [] { S().OnResetUnlimitedMode(3000016); }, Id(48).i32(3000016)},
      {"BattleRankMy", [] { S().OnGetBattleRankMyReq(3000016); }, Id(131).i32(3000016), false},
      {"BattleRankTop", [] { S().OnGetBattleRankTopReq(3000016); }, Id(132).i32(3000016)},
      {"GamblingPlayerApartInMapOrder", [] { S().OnAccountGamblingMoney(Bets()); },
       Id(80).i64(-250).u16(2).i32(5002).i64(100).i32(5001).i64(-30), false},
      {"GamblingOnlyPlayer", [] { S().OnAccountGamblingMoney(OnlyPlayerBet()); }, Id(80).i64(9000000000LL).u16(0),
       false},
      // ---- Oil well and dead tide ----
      {"DigOilWell", [] { S().OnDigOilWell(300); }, Id(30).i32(300)},
      {"GiveUpOilWell", [] { S().OnGiveUpOilWell(); }, Id(31)},
      {"CompleteOilWell", [] { S().OnCompleteOilWell(); }, Id(32)},
      {"OilWellTips", [] { S().OnOilWellTips(); }, Id(33), false},
      {"MapFall", [] { S().OnMapFallByDeadTide(3000004); }, Id(36).i32(3000004), false},
      {"SetRefuge", [] { S().OnDeadTideSetRefuge(3000005); }, Id(38).i32(3000005), false},
      {"DeadTideDone", [] { S().OnDeadTideOver(); }, Id(37), false},
      {"DeadTideGetState", [] { S().OnDeadTideGetState(); }, Id(41), false},
      {"DeadTideTest", [] { S().OnDeadTideTest(); }, Id(39)},
      {"DeadTideTestFastShow", [] { S().OnDeadTideTestFastShow(); }, Id(40)},
      // ---- World features, tutorial and system ----
      {"RandomEvent", [] { S().OnHandleRandomEvent(7001, 2); }, Id(53).i32(7001).u16(2)},
      {"RadioDeletedTypeFirst", [] { S().OnRadioMsgUpdate(88, 2); }, Id(85).u8(2).i32(88), false},
      {"RadioIgnoreTrueIs1", [] { S().OnRadioIngnore(4, true); }, Id(86).u8(1).u16(4), false},
      {"RadioIgnoreFalseIs2", [] { S().OnRadioIngnore(4, false); }, Id(86).u8(2).u16(4), false},
      {"AchievementReward", [] { S().OnAchievementGet(1601); }, Id(90).i32(1601)},
      {"Rank", [] { S().OnRankInfos(2, 1); }, Id(96).u8(2).u8(1)},
      {"TradeCountIs32Bit", [] { S().OnTrade(4, 500); }, Id(101).u8(4).i32(500)},
      {"UpgradePlane", [] { S().OnUpgradeFightPlane(3); }, Id(113).i32(3)},
      {"MilitaryApply", [] { S().OnMilitaryActApllay(); }, Id(117)},
      {"MilitaryGroup", [] { S().OnMilitaryGetGroupInfo(); }, Id(118)},
      {"MilitaryReward", [] { S().OnMilitaryGetRwdInfo(); }, Id(119)},
      {"GuideSub", [] { S().OnGuideSubUpdate(12); }, Id(65).u16(12), false},
      {"GuideMain", [] { S().OnGuideMainUpdate(7); }, Id(64).u16(7)},
      {"ReadZombieManual", [] { S().ReadZombieManual(); }, Id(138), false},
      {"Sign", [] { S().SignReq(); }, Id(139)},
      {"SignMissing", [] { S().SignMissingReq(3); }, Id(140).u8(3)},
      {"ExchangeShortCodePadded", [] { S().GetExchage("abcde"); }, Id(142).raw("abcde").fill(11, 0)},
      {"ExchangeLongCodeCut", [] { S().GetExchage("ABCDEFGHIJKLMNOPQRST"); }, Id(142).raw("ABCDEFGHIJKLMNOP")},
      {"GMCommand",
       [] {
         // The number of parameters goes before them as 16 bits, so the server can tell how many
         // 32-bit floats to read.
         S().OnGMCommone(5, {1.5f, -2.0f});
       },
       Id(122).u16(5).u16(2).f32(1.5f).f32(-2.0f)},
      // ---- Chat through the game server ----
      {"ChatRecord", [] { S().OnChatGetRecord(); }, Id(130), false},
      {"ChatP2P", [] { S().OnChatP2PReq("hey", 123456789012ULL); }, Id(128).u64(123456789012ULL).str16("hey")},
  };
}

class GameRequests : public mftest::NetClientTest, public ::testing::WithParamInterface<SendCase> {
 protected:
  // Returns void because the ASSERT macros need it, and stores the first accepted connection. It
  // must run before RequestsSince, which reads through that pointer.
  void LogIn() {
    gs->Init(game.server.Host(), game.server.Port());
    ASSERT_TRUE(Until([] { return Globals::GameState == 1; })) << "no end of login";
    conn = game.accepted.At(0);
    ASSERT_TRUE(conn);
  }
  // Requests the server received since `from`, heartbeats left out.
  std::vector<ClientFrame> RequestsSince(size_t from) const {
    std::vector<ClientFrame> out;
    // One copy is taken so that the bound and the elements of the loop belong to the same list,
    // even if frames arrive meanwhile. `from` counts heartbeats too, as FrameCount does, so they
    // are filtered out only after skipping to it.
    const auto all = conn->Frames();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].id != 0xF002) out.push_back(all[i]);
    return out;
  }

  const mftest::ServerRsaKey& key = mftest::ServerRsaKey::Shared2048();
  mftest::ScriptedGameServer game{key};
  std::shared_ptr<mftest::ServerConnection> conn;
};

TEST_P(GameRequests, ReachTheGameServerEncryptedWithTheirLayoutAndReplyFlag) {
  const SendCase& c = GetParam();
  LogIn();
  // The mark is taken after the login, so the requests of the login itself are not counted as the
  // case's own.
  const size_t before = conn->FrameCount();
  ASSERT_EQ(gs->tempNeedResponseMsg, nullptr);
  c.call();
  ASSERT_TRUE(Until([&] { return !RequestsSince(before).empty(); })) << "nothing sent";
  Frames(3);  // a second frame from the same call would be out by now
  // The list is read again after the extra frames, because the wait above ends at the first
  // request and could not tell one from two.
  const auto got = RequestsSince(before);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].encrypted);
  ASSERT_TRUE(got[0].decrypted);
  EXPECT_EQ(got[0].plain, c.plain);
  // Only a request awaiting a reply is remembered for a resend and times the reply.
  EXPECT_EQ(gs->tempNeedResponseMsg != nullptr, c.needResponse);
  EXPECT_EQ(gs->sendTime != 0, c.needResponse);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryBuilder, GameRequests, ::testing::ValuesIn(GameCases()),
                         [](const ::testing::TestParamInfo<SendCase>& i) { return i.param.name; });

// Gives the tests below the login helpers under a suite name of their own. They are plain TEST_F
// tests without a parameter, so they must not call GetParam.
class SenderFlows : public GameRequests {};

TEST_F(SenderFlows, RequestsMadeBeforeTheLoginLeaveAfterItInOrder) {
  S().OnDrivePeople(1);
  S().OnDeadTideGetState();
  EXPECT_EQ(gs->sendListTemp.size(), 2u);
  LogIn();
  // The login sends three requests of its own, 133, 134 and 2, so five means that both held ones
  // have followed. 23 before 41 shows that they kept the order of the calls.
  ASSERT_TRUE(Until([&] { return RequestsSince(0).size() >= 5; }));
  std::vector<uint16_t> ids;
  for (const auto& f : RequestsSince(0)) ids.push_back(f.id);
  EXPECT_THAT(ids, ::testing::ElementsAre(133, 134, 2, 23, 41));
}

TEST_F(SenderFlows, BattleResultWithTooFewStateBytesReportsTheRestAsStanding) {
  // The error is announced before the call that logs it, with the number of times it should
  // appear.
  ExpectError("battle result: wave 2 lacks 2 state bytes", 1);
  LogIn();
  const size_t before = conn->FrameCount();
  OrderedMap<int32_t, FightedHero> none;
  // Wave 1 uses the first byte, which leaves one for the three zombies of wave 2. The two missing
  // states are sent as 1, so the wave goes out as 0, 1, 1.
  const uint8_t two[] = {0, 0};
  S().OnBattleOver(7001, 3, 0, 0, none, BattleStageResult{{{1, 1}, {2, 3}}, two}, 0, 0, 0);
  ASSERT_TRUE(Until([&] { return !RequestsSince(before).empty(); }));
  EXPECT_EQ(RequestsSince(before)[0].plain,
            ByteVec(Id(24).i32(7001).i16(0).i32(0).i32(0).u16(0).i32(0).u16(2).u16(0)
                        .u16(1).u16(1).u8(0)
                        .u16(2).u16(3).raw({0, 1, 1})));
}

// A result of 10,000 empty waves (40,030 bytes) does not fit the 8,192-byte
// send buffer: the send queue refuses it, and the battle hears so instead of
// waiting for a reply. One just under the buffer's size goes out.
TEST_F(SenderFlows, ABattleResultTheSendQueueRefusesIsNotReportedAsSent) {
  ExpectError("Game Server , message 24 refused: the frame of 40030 bytes exceeds the 8192-byte send buffer", 1);
  LogIn();
  const size_t before = conn->FrameCount();
  OrderedMap<int32_t, FightedHero> none;
  // A wave without zombies costs 4 bytes, its id and its count, so 10,000 of them on top of the 30
  // fixed bytes make the 40,030 named in the error.
  std::vector<BattleStageResult::Wave> waves(10000, BattleStageResult::Wave{7, 0});
  EXPECT_FALSE(S().OnBattleOver(7001, 2, 1, 0, none, BattleStageResult{waves, {}}, 0, 0, 0));
  for (const MsgPtr& queued : gs->sendList) EXPECT_NE(queued->m_wMsgId, 24) << "nothing awaits a reply";
  // 30 bytes, and 2,040 empty groups of 4: 8,190.
  waves.resize(2040);
  EXPECT_TRUE(S().OnBattleOver(7001, 2, 1, 0, none, BattleStageResult{waves, {}}, 0, 0, 0));
  ASSERT_TRUE(Until([&] { return !RequestsSince(before).empty(); }));
  EXPECT_EQ(RequestsSince(before)[0].id, 24);
  // The decrypted text is 4 bytes shorter than the frame measured against the buffer, hence 8,186
  // here for a frame of 8,190.
  EXPECT_EQ(RequestsSince(before)[0].plain.size(), 8190u - 4u);
  EXPECT_EQ(RequestsSince(before).size(), 1u) << "the refused one never went out";
}

TEST_F(SenderFlows, MainTutorialStepIsStoredAndReportedAsTheUserLevel) {
  // Starts from a step other than 9, so that finding 9 afterwards proves the call stored it.
  GameDefine::GuidanceStep(3);
  S().OnGuideMainUpdate(9);  // down: held, but the step is already stored
  EXPECT_EQ(GameDefine::GuidanceStep(), 9);
  // The cast is unchecked and relies on the secondary analytics service being the recording one in
  // this test program.
  auto& second = static_cast<eng::services::RecordingAnalytics&>(eng::services::SecondaryAnalytics());
  EXPECT_EQ(second.userLevel, 9);
  LogIn();
  // The three requests of the login come first, so the held tutorial step is the fourth, at index
  // 3.
  ASSERT_TRUE(Until([&] { return RequestsSince(0).size() >= 4; }));
  EXPECT_EQ(RequestsSince(0)[3].plain, ByteVec(Id(64).u16(9)));
}

class ChatRequests : public mftest::NetClientTest {
 protected:
  mftest::ScriptedChatServer chat;
};

TEST_F(ChatRequests, MilitaryActionChatGoesToTheChatServerWithoutAwaitingAReply) {
  cs->Init(chat.server.Host(), chat.server.Port());
  // Waiting for sendTime to return to 0 as well as for the login matters for the last check: a
  // value left over from the login would look like a chat message awaiting its reply.
  ASSERT_TRUE(Until([&] { return chat.logins == 1 && cs->sendTime == 0; }));
  auto conn = chat.accepted.At(0);
  ASSERT_TRUE(conn);
  const size_t before = conn->FrameCount();
  S().OnChatMilitaryActionReq("regroup at 3");
  ASSERT_TRUE(Until([&] { return conn->FrameCount() > before; }));
  const auto frames = conn->Frames();
  const ClientFrame* sent = nullptr;
  // The frame is picked by its id, since others may arrive after the mark. `sent` points into the
  // local copy, which therefore has to outlive it.
  for (size_t i = before; i < frames.size(); ++i)
    if (frames[i].id == 54275) sent = &frames[i];
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->plain, ByteVec(Id(54275).str16("regroup at 3")));
  EXPECT_EQ(cs->sendTime, 0);
}

}  // namespace
