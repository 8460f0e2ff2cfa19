// Settling the bet on a fight: the pools, the winning side of each question
// and the wallets sent back to the server; the new bet and its file.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "config/GamblingConfig.h"
#include "net/messages/SignNoticeMessages.h"
#include "platform/application.h"
#include "platform/files.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "support/HolderFixture.h"
#include "support/TableOverride.h"
#include "world/GambleManager.h"

namespace {

constexpr int32_t kPlayer = GambleManager::kPlayerId;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

class Gamble : public mftest::HandlerTest {
 protected:
  Gamble() { gamble = holder->AddComponent<GambleManager>(); }

  void Mercenary(int32_t id, int64_t wallet) {
    MercenaryData m;
    m.ID = id;
    m.Money(wallet);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }
  // Writes the stake straight into the dictionary, past the file and the budget. The two zeros
  // stand until the manager works the amounts out, so a won fight with stakes needs GambleBudget
  // before AccountGamble.
  void Bet(int32_t id, int32_t side, int32_t stake) { gamble->GambleDateDic[id] = {id, side, stake, 0, 0}; }
  // The question of the bet, as a new bet or a read record sets it.
  void Question(int32_t id) {
    // The manager holds the id twice, in itself and in the record that goes to the file. Setting
    // both keeps them agreed, as SetNewGamble leaves them.
    gamble->TitleID = id;
    gamble->_guessDataInfo.TitleID = id;
  }
  // Find gives null for an id without a bet, and this dereferences it, so ask only for bettors
  // that are in the dictionary.
  const GambleManager::GambleHero& Hero(int32_t id) { return *gamble->GambleDateDic.Find(id); }
  int64_t Wallet(int32_t id) { return PlayerData::Instance()->MercenaryDic.at(id).Money(); }
  int64_t PlayerMoney() { return PlayerData::Instance()->BasicData.Money(); }
  // The wallets of the one settlement request held while the connection is down.
  const CMsgGamblingMoney* Sent() {
    // Counts the held messages with id 80 and expects exactly one, so a settlement sent twice or
    // not at all fails here. The expectation does not stop the test, so callers assert that the
    // result is not null before reading it.
    const CMsgGamblingMoney* found = nullptr;
    size_t n = 0;
    for (const auto& m : gs->sendListTemp) {
      if (m->m_wMsgId != 80) continue;
      ++n;
      found = dynamic_cast<const CMsgGamblingMoney*>(m.get());
    }
    EXPECT_EQ(n, 1u);
    return found;
  }

  GambleManager* gamble = nullptr;
};

// Pools of 300 on side 1 (60 + 240) and 100 on side 0 (50 + the player's 50):
// the larger pool's bettors win or lose their share of 100, the smaller
// pool's their whole stake, and each side moves 100 in all.
class PoolSettlement : public Gamble, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PoolSettlement, TheLargerPoolMovesInProportionAndTheSmallerItsStake) {
  const int32_t winner = GetParam();
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Mercenary(13, 1000);
  Bet(11, 1, 60);
  Bet(12, 1, 240);
  Bet(13, 0, 50);
  Bet(kPlayer, 0, 50);
  PlayerData::Instance()->BasicData.Money(500);
  Question(1);
  // Question 1 asks for more men than women: 4 against 2 makes side 1 win, 1 against 2 makes side
  // 0 win.
  gamble->ManNum = winner == 1 ? 4 : 1;  // more men: side 1 wins
  gamble->WomanNum = 2;
  // The budget comes first because the settlement pays out the amounts it stores. It needs no
  // winner: the amounts are the same for both parameters and carry no sign yet.
  gamble->GambleBudget();
  EXPECT_EQ(Hero(11).WillGetMoney, 20);  // 60 / 300 x 100
  EXPECT_EQ(Hero(12).WillGetMoney, 80);
  EXPECT_EQ(Hero(13).WillGetMoney, 50);
  EXPECT_EQ(Hero(kPlayer).WillGetMoney, 50);
  EXPECT_EQ(Hero(kPlayer).AllMoney, 500);

  gamble->AccountGamble(1);
  // The result names the outcome of the fight, not of the bet: it is the same when the player's
  // side 0 loses.
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleWin);
  // With side 1 winning, 11 and 12 gain 20 and 80 while 13 and the player lose 50 each; with side
  // 0 winning the signs turn round. Gains and losses cancel, so the settlement neither makes nor
  // loses money.
  const int32_t sign = winner == 1 ? 1 : -1;
  EXPECT_EQ(Wallet(11), 1000 + sign * 20);
  EXPECT_EQ(Wallet(12), 1000 + sign * 80);
  EXPECT_EQ(Wallet(13), 1000 - sign * 50);
  EXPECT_EQ(PlayerMoney(), 500 - sign * 50);
  EXPECT_EQ(Hero(11).WillGetMoney, sign * 20);  // signed after the settlement
  EXPECT_EQ(Hero(13).WillGetMoney, -sign * 50);
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic.at(11).StatisitcsData->guessWinCount, winner == 1 ? 1 : 0);
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic.at(13).StatisitcsData->guessWinCount, winner == 0 ? 1 : 0);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, PlayerMoney());
  ASSERT_EQ(sent->m_ListMercenaryMoney.size(), 3u);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].nMercenaryId, 11);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].llMoney, Wallet(11));
  EXPECT_EQ(sent->m_ListMercenaryMoney[2].nMercenaryId, 13);
  EXPECT_EQ(sent->m_ListMercenaryMoney[2].llMoney, Wallet(13));
}

INSTANTIATE_TEST_SUITE_P(Winners, PoolSettlement, ::testing::Values(1, 0));

// The 80 really staked is measured against the pool of 300: 80 x 100 / 300 is 26.67, cut to 26.
// Had the pool shrunk to 80, side 0 would be the larger one and 12 would move 80 instead of 100.
TEST_F(Gamble, AStakeAboveTheWalletIsCutButThePoolsKeepItWhole) {
  Mercenary(11, 80);
  Mercenary(12, 1000);
  Bet(11, 1, 300);
  Bet(12, 0, 100);
  gamble->GambleBudget();
  EXPECT_EQ(Hero(11).PourMoney, 80);
  EXPECT_EQ(Hero(11).AllMoney, 80);
  EXPECT_EQ(Hero(11).WillGetMoney, 26);  // 80 / 300 x 100, the pool still 300
  EXPECT_EQ(Hero(12).WillGetMoney, 100);
}

struct WalletCase {
  int64_t wallet;
  int32_t counted;  // AllMoney
};
class LargeWallets : public Gamble, public ::testing::WithParamInterface<WalletCase> {};

// Wallets are 64-bit, the bet's amounts 32-bit: a wallet past the range
// counts as the most a bet holds, never as its low bits (2^31 would turn
// negative and cut the stake below 0; 2^32 + 5 would cut it to 5).
TEST_P(LargeWallets, CountAsTheTopOfTheRange) {
  const WalletCase& c = GetParam();
  EXPECT_EQ(GambleManager::Wallet32(c.wallet), c.counted);
  Mercenary(11, c.wallet);
  Mercenary(12, 1000);
  Bet(11, 1, 1000);
  Bet(12, 0, 1000);
  gamble->GambleBudget();
  EXPECT_EQ(Hero(11).AllMoney, c.counted);
  EXPECT_EQ(Hero(11).PourMoney, std::min(1000, c.counted));
  PlayerData::Instance()->BasicData.Money(c.wallet);
  // SaveGambleInfo takes the player's wallet on its own path, so the same limits are checked there
  // as well.
  gamble->SaveGambleInfo(1000, 0);
  EXPECT_EQ(Hero(kPlayer).AllMoney, c.counted);
  EXPECT_EQ(Hero(kPlayer).PourMoney, std::min(1000, c.counted));
}

// A wallet of 999 or 0 also cuts the stake of 1000, while kIntMax is the largest wallet that
// passes unchanged and 2^31 the first that is clamped.
INSTANTIATE_TEST_SUITE_P(
    Gamble, LargeWallets,
    ::testing::Values(WalletCase{999, 999}, WalletCase{kIntMax, kIntMax}, WalletCase{int64_t{1} << 31, kIntMax},
                      WalletCase{(int64_t{1} << 32) + 5, kIntMax}, WalletCase{int64_t{9'000'000'000'000}, kIntMax},
                      WalletCase{0, 0}),
    [](const auto& info) { return "Wallet" + std::to_string(info.param.wallet); });

struct SideCase {
  int32_t title;
  int32_t men, women, food, ammo, money;
  int32_t side;
};
class WinSides : public Gamble, public ::testing::WithParamInterface<SideCase> {};

TEST_P(WinSides, FollowTheQuestion) {
  const SideCase& c = GetParam();
  Question(c.title);
  gamble->ManNum = c.men;
  gamble->WomanNum = c.women;
  gamble->DropFoodNum = c.food;
  gamble->DropAmmoNum = c.ammo;
  gamble->DropMoneyNum = c.money;
  EXPECT_EQ(gamble->WinSide(), c.side);
}

// A tie must fall to one side: 3 men and 3 women give side 0 on questions 1, 2 and 4. Questions 7
// and 8, 9 and 10, 11 and 12 answer the same count in opposite ways. Question 13 gives side 0 even
// with 9 men and a drop of each kind, so a test can use it for a winner that needs no counts.
INSTANTIATE_TEST_SUITE_P(Gamble, WinSides,
                         ::testing::Values(SideCase{1, 5, 3, 0, 0, 0, 1}, SideCase{1, 3, 3, 0, 0, 0, 0},
                                           SideCase{4, 3, 3, 0, 0, 0, 0}, SideCase{2, 3, 3, 0, 0, 0, 0},
                                           SideCase{3, 2, 3, 0, 0, 0, 1}, SideCase{5, 2, 3, 0, 0, 0, 1},
                                           SideCase{6, 2, 3, 0, 0, 0, 0}, SideCase{7, 0, 0, 3, 0, 0, 1},
                                           SideCase{8, 0, 0, 3, 0, 0, 0}, SideCase{9, 0, 0, 0, 4, 0, 0},
                                           SideCase{10, 0, 0, 0, 4, 0, 1}, SideCase{11, 0, 0, 0, 0, 7, 1},
                                           SideCase{12, 0, 0, 0, 0, 7, 0}, SideCase{13, 9, 0, 1, 1, 1, 0}));

// A lost fight or an escape decides no question: the player's stake of 90
// goes to the mercenary bettors by their stakes (100 and 200), whichever
// side they took.
class LostFight : public Gamble, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LostFight, SharesThePlayersStakeAmongTheMercenaries) {
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Bet(11, 1, 100);
  Bet(12, 0, 200);
  Bet(kPlayer, 1, 90);
  PlayerData::Instance()->BasicData.Money(500);
  // No budget runs before this: a fight that is not won works out its amounts from the stakes. The
  // mercenaries staked 300 in all, so 11 gets 90 x 100 / 300 = 30 and 12 gets 90 x 200 / 300 = 60,
  // while their own stakes stay in their wallets.
  gamble->AccountGamble(GetParam());
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithPlayer);
  EXPECT_EQ(Wallet(11), 1030);
  EXPECT_EQ(Wallet(12), 1060);
  EXPECT_EQ(Hero(11).WillGetMoney, 30);
  EXPECT_EQ(Hero(12).WillGetMoney, 60);
  EXPECT_EQ(Hero(kPlayer).WillGetMoney, -90);
  EXPECT_EQ(PlayerMoney(), 410);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 410);
  ASSERT_EQ(sent->m_ListMercenaryMoney.size(), 2u);
  EXPECT_EQ(sent->m_ListMercenaryMoney[1].llMoney, 1060);
}

INSTANTIATE_TEST_SUITE_P(Results, LostFight, ::testing::Values(0, -1));

// The player owes 90 but holds 50. The wallet stops at 0 rather than going to -40, and the
// mercenary still receives the full 90.
TEST_F(Gamble, ThePlayersLossStopsAtZeroMoney) {
  Mercenary(11, 1000);
  Bet(11, 1, 100);
  Bet(kPlayer, 1, 90);
  PlayerData::Instance()->BasicData.Money(50);
  gamble->AccountGamble(0);
  EXPECT_EQ(Wallet(11), 1090);
  EXPECT_EQ(PlayerMoney(), 0);
}

// Two ways to have a stake total of 0: no mercenary in the bet, or one that bet nothing. Sharing
// by stakes would divide by that total.
struct NoShareCase {
  const char* name;
  bool zeroStakeMercenary;
};
class NothingToShare : public Gamble, public ::testing::WithParamInterface<NoShareCase> {};

// With no mercenary stake to share among, nothing is divided and no money
// moves: the player keeps the stake.
TEST_P(NothingToShare, ThePlayerKeepsTheStake) {
  Mercenary(11, 700);
  if (GetParam().zeroStakeMercenary) Bet(11, 1, 0);
  Bet(kPlayer, 0, 40);
  PlayerData::Instance()->BasicData.Money(100);
  gamble->AccountGamble(-1);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithPlayer);
  EXPECT_EQ(PlayerMoney(), 100);
  EXPECT_EQ(Wallet(11), 700);
  // The player's own entry is checked too: it must not show -40 for a stake that was not taken.
  for (const auto& [id, hero] : gamble->GambleDateDic) EXPECT_EQ(hero.WillGetMoney, 0) << id;
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 100);
}

INSTANTIATE_TEST_SUITE_P(Gamble, NothingToShare,
                         ::testing::Values(NoShareCase{"OnlyThePlayer", false}, NoShareCase{"ZeroStakes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gamble, ALostFightWithoutThePlayerMovesNoMoneyYetSendsTheWallets) {
  Mercenary(11, 700);
  Bet(11, 1, 100);
  PlayerData::Instance()->BasicData.Money(10);
  gamble->AccountGamble(0);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithOutPlayer);
  // WillGetMoney shows the mercenary's own stake here, so it must not be read as money that moved:
  // the wallet stays at 700.
  EXPECT_EQ(Hero(11).WillGetMoney, 100);
  EXPECT_EQ(Wallet(11), 700);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 10);
  ASSERT_EQ(sent->m_ListMercenaryMoney.size(), 1u);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].llMoney, 700);
}

TEST_F(Gamble, AWalletThatShrankSinceTheBudgetStopsAtZero) {
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Bet(11, 1, 100);
  Bet(12, 0, 100);
  Question(1);  // as many men as women: side 0 wins
  gamble->GambleBudget();
  // The budget has already fixed 100 as the loss of 11. With 30 left, the wallet stops at 0
  // instead of -70, and 12 is still paid the full 100.
  PlayerData::Instance()->MercenaryDic.at(11).Money(30);  // spent before the fight ended
  gamble->AccountGamble(1);
  EXPECT_EQ(Wallet(11), 0);
  EXPECT_EQ(Wallet(12), 1100);
}

// Bettor 99 has a stake but no mercenary. The stake still counts in the pool of side 0, which is
// why 11 loses 100 and not 0; the payment and the entry in the request are what is skipped.
TEST_F(Gamble, ABettorWhoLeftIsLoggedAndSkipped) {
  Mercenary(11, 1000);
  Bet(11, 1, 100);
  Bet(99, 0, 100);
  Question(13);  // side 0 wins
  gamble->GambleBudget();
  gamble->AccountGamble(1);
  EXPECT_TRUE(log->Contains("no mercenary 99"));
  EXPECT_EQ(Wallet(11), 900);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_ListMercenaryMoney.size(), 1u);
}

TEST_F(Gamble, NobodyBettingStillSendsThePlayersMoney) {
  PlayerData::Instance()->BasicData.Money(42);
  gamble->AccountGamble(1);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 42);
  EXPECT_TRUE(sent->m_ListMercenaryMoney.empty());
  gamble->ManNum = 3;
  gamble->DropMoneyNum = 9;
  // The counters feed WinSide, so a value left over from one fight could decide the question of
  // the next.
  gamble->RestStatistics();
  EXPECT_EQ(gamble->ManNum, 0);
  EXPECT_EQ(gamble->DropMoneyNum, 0);
}

// ---- A new bet and the bet file ----
// The shipped tables: three questions (question 2 with Para 0.35), join
// chance 5000 of 10000, stake threshold 100, stake fractions 0.25 and 0.5.

class GambleRecord : public Gamble {
 protected:
  // The player's id names the folder of the bet file, so it is set, and the folder made, before a
  // test reads or writes.
  GambleRecord() {
    PlayerData::Instance()->BasicData.ID = 77;
    std::filesystem::create_directories(data.Path() / "77");
  }
  // Sets the health as well, because CheckPeopleInGameble drops a mercenary with 0 health.
  void Living(int32_t id, int64_t wallet, int32_t hp = 100) {
    MercenaryData m;
    m.SetMercenaryData(id, 0, 0, 0, hp, 0, 0, 0, {});
    m.Money(wallet);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }
  std::string File() { return data.Read("77/GambleData.txt"); }
  bool Exists(const std::string& relative) {
    eng::files::FlushPendingWrites();  // the bet file is written off the frame
    return std::filesystem::exists(data.Path() / relative);
  }
  // The draws are handed out in order, so a script must match the sequence of random calls: one
  // draw missing shifts the meaning of those after it. A later call replaces the whole script.
  void Script(std::deque<uint32_t> draws) { engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(draws)); }
  // The scripted draws of a new bet on question 2: mercenary 1001 (wallet
  // 80) stakes all on side 1, 1002 (wallet 1000) the lowest stake, 550, on
  // side 0.
  void TwoBettors() {
    // A join draw below 5000 is a yes, so 0 and 10 both join. The next draw is scaled to 0 to 1,
    // with 4294967295 at the top. 1001 takes no stake draw because 80 is under the threshold of
    // 100; the 900 in the last line is the part of 1000 above that threshold.
    Mercenary(1001, 80);
    Mercenary(1002, 1000);
    Script({1,                // question 1 + 1 % 3 = 2
            0, 0,             // 1001 joins; 0 <= 0.35: side 1
            10, 4294967295u,  // 1002 joins; 1 > 0.35: side 0
            0});              // 1002's stake: the lowest, 1000 - 0.5 x 900
  }
  // Reads in binary mode so that line endings are compared as stored. A missing file gives an
  // empty string, which then fails the comparison.
  static std::string Golden(const std::string& name) {
    std::ifstream in(std::string(MF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(GambleRecord, ANewBetDrawsTheQuestionTheBettorsTheirSidesAndStakes) {
  TwoBettors();
  Mercenary(1003, 0);     // no money: never asked
  Mercenary(1020, 500);   // draws 9999: stays out
  // Replaces the script of TwoBettors to add the draw of 1020. 1003 has no draw in it: had the
  // empty wallet been asked, it would have used up the 9999 and left 1020 without one.
  Script({1, 0, 0, 10, 4294967295u, 0, 9999});
  gamble->SetNewGamble();
  EXPECT_EQ(gamble->TitleID, 2);
  EXPECT_EQ(gamble->_guessDataInfo.TitleID, 2);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::NotStart);
  ASSERT_EQ(gamble->GambleDateDic.size(), 2u);
  EXPECT_EQ(Hero(1001).PourSide, 1);
  EXPECT_EQ(Hero(1001).PourMoney, 80);
  EXPECT_EQ(Hero(1002).PourSide, 0);
  EXPECT_EQ(Hero(1002).PourMoney, 550);
  EXPECT_EQ(Hero(1002).WillGetMoney, 80);  // 550 / 550 x 80
  EXPECT_TRUE(gamble->CanPlay);
}

TEST_F(GambleRecord, TheFileHoldsTheBetByteForByteAndReadsBack) {
  TwoBettors();
  gamble->SetNewGamble();
  PlayerData::Instance()->BasicData.Money(300);
  gamble->SaveGambleInfo(40, 1);
  EXPECT_EQ(File(), Golden("GambleData.txt"));
  EXPECT_FALSE(Exists("77/GambleData.txt.tmp"));

  // A fresh manager reads the bet back; the player's own bet is not restored.
  auto* other = holder->AddComponent<GambleManager>();
  other->ReadGambleData();
  EXPECT_EQ(other->TitleID, 2);
  // The record keeps the three entries as read, the player's among them, while the dictionary
  // takes the two mercenaries.
  ASSERT_EQ(other->_guessDataInfo.PourList.size(), 3u);
  ASSERT_EQ(other->GambleDateDic.size(), 2u);
  EXPECT_EQ(other->GambleDateDic.Find(kPlayer), nullptr);
  EXPECT_EQ(other->GambleDateDic.Find(1002)->PourMoney, 550);
  EXPECT_TRUE(other->CanPlay);
}

TEST_F(GambleRecord, NobodyJoiningStoresAnEmptyListAndClosesTheBet) {
  // With no mercenaries there is a single draw, 1 + 2 % 3 = 3, and the empty bet is still written.
  Script({2});
  gamble->SetNewGamble();
  EXPECT_FALSE(gamble->CanPlay);
  EXPECT_EQ(File(), R"({"PourList":[],"TitleID":3})");
  Mercenary(1001, 50);
  Script({0, 0, 0});
  gamble->SetNewGamble();
  EXPECT_EQ(gamble->GambleDateDic.size(), 1u);
  EXPECT_FALSE(gamble->CanPlay);  // one side only
}

TEST_F(GambleRecord, WithoutQuestionsNoBetIsMade) {
  ExpectError("GamblingConfig has no questions", 1);
  // The table must be empty before SetNewGamble picks from it. The pick is taken modulo the number
  // of questions, so it cannot be made with none; the old stake is dropped and an empty bet with
  // question 0 is stored.
  mftest::OverrideTable<GamblingConfig>(Globals::MDataTableManager.Get(), "<Items></Items>");
  Mercenary(1001, 500);
  Bet(1001, 1, 10);
  gamble->SetNewGamble();
  EXPECT_TRUE(gamble->GambleDateDic.empty());
  EXPECT_FALSE(gamble->CanPlay);
  EXPECT_EQ(gamble->TitleID, 0);
  EXPECT_EQ(File(), R"({"PourList":[],"TitleID":0})");
}

TEST_F(GambleRecord, TheStoredBetComesBackForTheMercenariesStillHeld) {
  Mercenary(1001, 1000);
  Mercenary(1002, 1000);
  // The file also names the player and a mercenary no longer held. Neither enters the dictionary
  // or the pools: counted in, their 5 and 9 would raise side 0 to 44, and 1001 would stand to move
  // 44 instead of 30.
  data.Write("77/GambleData.txt", R"({"PourList":[{"ID":1001,"PourSide":1,"PourMoney":70},)"
                                  R"({"ID":-1,"PourSide":0,"PourMoney":5},{"ID":4444,"PourSide":0,"PourMoney":9},)"
                                  R"({"ID":1002,"PourSide":0,"PourMoney":30}],"TitleID":3})");
  gamble->ReadGambleData();
  EXPECT_EQ(gamble->TitleID, 3);
  ASSERT_EQ(gamble->GambleDateDic.size(), 2u);
  EXPECT_EQ(Hero(1001).PourMoney, 70);
  EXPECT_EQ(Hero(1002).WillGetMoney, 30);
  EXPECT_EQ(Hero(1001).WillGetMoney, 30);  // 70 / 70 x 30
  EXPECT_TRUE(gamble->CanPlay);
  EXPECT_EQ(gamble->_guessDataInfo.PourList.size(), 4u);
}

TEST_F(GambleRecord, KeysMissingFromTheFileKeepTheRecordsValues) {
  Mercenary(1001, 1000);
  Mercenary(1002, 1000);
  // The first file has no list, so the two entries set here survive. The second has no title, so
  // the 2 from the first read stays, but its list replaces the old one whole: 1001 starts at side
  // 0 and stake 0 and does not keep 1 and 10.
  gamble->_guessDataInfo = {{{1001, 1, 10}, {1002, 0, 20}}, 5};
  data.Write("77/GambleData.txt", R"({"TitleID":2})");
  gamble->ReadGambleData();
  EXPECT_EQ(gamble->TitleID, 2);
  EXPECT_EQ(gamble->GambleDateDic.size(), 2u);
  data.Write("77/GambleData.txt", R"({"PourList":[{"ID":1001}]})");  // no side, no stake
  gamble->ReadGambleData();
  EXPECT_EQ(gamble->TitleID, 2);
  ASSERT_EQ(gamble->GambleDateDic.size(), 1u);
  EXPECT_EQ(Hero(1001).PourSide, 0);
  EXPECT_EQ(Hero(1001).PourMoney, 0);
}

TEST_F(GambleRecord, AMissingFileMakesANewBet) {
  TwoBettors();
  // A file that is not there counts as no damage: a new bet is drawn and stored, and nothing is
  // set aside.
  gamble->ReadGambleData();
  EXPECT_EQ(gamble->TitleID, 2);
  EXPECT_EQ(gamble->GambleDateDic.size(), 2u);
  EXPECT_NE(File().find(R"("TitleID":2)"), std::string::npos);
  EXPECT_FALSE(Exists("77/GambleData.txt.bad"));
}

struct DamageCase {
  const char* name;
  std::string content;
};
class DamagedRecord : public GambleRecord, public ::testing::WithParamInterface<DamageCase> {};

// A damaged file is logged by name, kept beside the new one, and replaced by
// a new bet.
TEST_P(DamagedRecord, IsSetAsideAndANewBetMade) {
  Mercenary(1001, 1000);
  data.Write("77/GambleData.txt", GetParam().content);
  Script({0, 9999});  // question 1; 1001 stays out
  gamble->ReadGambleData();
  const std::string path = (data.Path() / "77/GambleData.txt").string();
  EXPECT_TRUE(log->Contains("Open config file failed, Exception:"));
  EXPECT_TRUE(log->Contains(path));
  EXPECT_TRUE(log->Contains("set aside as " + path + ".bad"));
  EXPECT_EQ(data.Read("77/GambleData.txt.bad"), GetParam().content);
  EXPECT_EQ(File(), R"({"PourList":[],"TitleID":1})");
  EXPECT_EQ(gamble->TitleID, 1);
  EXPECT_TRUE(gamble->GambleDateDic.empty());
}

// The cases run from text that is not JSON, through values of the wrong shape, to numbers that do
// not fit. 4294967296 is 2^32 and would become 0 in 32 bits, and -2147483649 is one below the
// smallest 32-bit value. One bad entry condemns the whole file, so no part of it is used.
INSTANTIATE_TEST_SUITE_P(
    Gamble, DamagedRecord,
    ::testing::Values(DamageCase{"NotJson", "{not json"}, DamageCase{"Empty", ""},
                      DamageCase{"Cut", R"({"PourList":[{"ID":1001,"PourSi)"}, DamageCase{"Array", "[1,2]"},
                      DamageCase{"ListNotArray", R"({"PourList":{"ID":1001}})"},
                      DamageCase{"EntryNotObject", R"({"PourList":[5],"TitleID":1})"},
                      DamageCase{"IdText", R"({"PourList":[{"ID":"1001","PourSide":1,"PourMoney":5}]})"},
                      DamageCase{"StakeFraction", R"({"PourList":[{"ID":1001,"PourSide":1,"PourMoney":1.5}]})"},
                      DamageCase{"StakeNegative", R"({"PourList":[{"ID":1001,"PourSide":1,"PourMoney":-5}]})"},
                      DamageCase{"TitleTooLarge", R"({"PourList":[],"TitleID":4294967296})"},
                      DamageCase{"IdTooSmall", R"({"PourList":[{"ID":-2147483649}],"TitleID":1})"},
                      DamageCase{"TooLarge", std::string(70 * 1024, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GambleRecord, AMissingPlayersFolderIsMadeForTheFile) {
  // The fixture made folder 77 and not this one. The title is 0 because no question was drawn
  // before the player's stake was saved.
  PlayerData::Instance()->BasicData.ID = 78;
  PlayerData::Instance()->BasicData.Money(100);
  gamble->SaveGambleInfo(40, 1);
  EXPECT_EQ(data.Read("78/GambleData.txt"), R"({"PourList":[{"ID":-1,"PourSide":1,"PourMoney":40}],"TitleID":0})");
}

TEST_F(GambleRecord, AFileThatCannotBeReplacedOrDeletedIsLoggedByNameAndTheBetKept) {
  // A folder in the file's place, with something in it.
  data.Write("77/GambleData.txt/keep", "x");
  // A folder with contents can neither be replaced by a file nor deleted as one, so both
  // operations fail on the same path.
  const std::string path = (data.Path() / "77/GambleData.txt").string();
  ExpectError("Write config file failed, Exception:cannot replace " + path, 1);
  ExpectError("DeleteAllReocrd: cannot delete " + path, 1);
  PlayerData::Instance()->BasicData.Money(100);
  gamble->SaveGambleInfo(40, 1);
  ASSERT_NE(gamble->GambleDateDic.Find(kPlayer), nullptr);
  EXPECT_EQ(Hero(kPlayer).PourMoney, 40);
  EXPECT_FALSE(Exists("77/GambleData.txt.tmp"));
  gamble->DeleteAllReocrd();
  EXPECT_EQ(data.Read("77/GambleData.txt/keep"), "x");
}

TEST_F(GambleRecord, ThePlayersBetIsPlacedChangedAndWithdrawn) {
  Mercenary(1001, 1000);
  Bet(1001, 0, 100);
  PlayerData::Instance()->BasicData.Money(300);
  // 50 on side 1 against 100 on side 0: the smaller pool moves its whole stake, so the player
  // stands to move 50. A second call for the player replaces the entry, and a stake of 0 with side
  // -1 removes it from the dictionary and the file.
  gamble->SaveGambleInfo(50, 1);
  EXPECT_EQ(Hero(kPlayer).AllMoney, 300);
  EXPECT_EQ(Hero(kPlayer).WillGetMoney, 50);
  EXPECT_NE(File().find(R"({"ID":-1,"PourSide":1,"PourMoney":50})"), std::string::npos);
  gamble->SaveGambleInfo(70, 0);
  EXPECT_EQ(Hero(kPlayer).PourSide, 0);
  gamble->SaveGambleInfo(0, -1);
  EXPECT_EQ(gamble->GambleDateDic.Find(kPlayer), nullptr);
  EXPECT_EQ(File().find("\"ID\":-1"), std::string::npos);
  gamble->DeleteAllReocrd();
  EXPECT_FALSE(Exists("77/GambleData.txt"));
  gamble->DeleteAllReocrd();  // nothing left to delete: quiet
}

TEST_F(GambleRecord, ANegativeStakeIsRefusedAndTheBetKept) {
  ExpectError("SaveGambleInfo: a stake of -5 is below 0", 1);
  Mercenary(1001, 1000);
  Bet(1001, 0, 100);
  PlayerData::Instance()->BasicData.Money(300);
  gamble->SaveGambleInfo(50, 1);
  const std::string before = File();
  gamble->SaveGambleInfo(-5, 0);
  EXPECT_EQ(Hero(kPlayer).PourMoney, 50);
  EXPECT_EQ(Hero(kPlayer).PourSide, 1);
  EXPECT_EQ(File(), before);
}

TEST_F(GambleRecord, OpeningThePreBattleScreenDropsTheDeadThePoorAndThePlayer) {
  Living(1001, 500);
  Living(1002, 0);
  Living(1003, 500, 0);
  Living(1020, 500);
  // The dictionary is rebuilt from this list. 1002 has no money, 1003 has no health and -1 is the
  // player, which leaves 10 on side 1 and 20 on side 0; the smaller pool moves whole, so 1001 gets
  // 10.
  gamble->_guessDataInfo.PourList = {{1001, 1, 10}, {1002, 0, 10}, {1003, 0, 10}, {-1, 0, 10}, {1020, 0, 20}};
  gamble->ManNum = 5;
  gamble->DropFoodNum = 3;
  gamble->CheckPeopleInGameble();
  EXPECT_EQ(gamble->ManNum, 0);
  EXPECT_EQ(gamble->DropFoodNum, 0);
  ASSERT_EQ(gamble->GambleDateDic.size(), 2u);
  EXPECT_NE(gamble->GambleDateDic.Find(1001), nullptr);
  EXPECT_NE(gamble->GambleDateDic.Find(1020), nullptr);
  EXPECT_TRUE(gamble->CanPlay);
  EXPECT_EQ(Hero(1001).WillGetMoney, 10);
  EXPECT_FALSE(Exists("77/GambleData.txt"));  // not rewritten here
  gamble->_guessDataInfo.PourList = {{1001, 1, 10}};
  gamble->CheckPeopleInGameble();
  EXPECT_FALSE(gamble->CanPlay);
}

// Side 1 has 1001 and 1020; side 0 only 1002, in the state each case gives it.
TEST_F(GambleRecord, BettingClosesAgainWhenTheCheckLeavesASideEmpty) {
  struct Case {
    const char* name;
    int64_t wallet;
    int32_t hp;
    bool held;
    bool open;
  };
  const Case cases[] = {{"still fit", 300, 100, true, true},
                        {"fallen", 300, 0, true, false},
                        {"broke", 0, 100, true, false},
                        {"gone", 300, 100, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied each time, or 1002 from an earlier case would still be held in the case where it
    // should be gone.
    PlayerData::Instance()->MercenaryDic.clear();
    Living(1001, 500);
    Living(1020, 500);
    if (c.held) Living(1002, c.wallet, c.hp);
    // The player's own stake on side 0 keeps no side open.
    gamble->_guessDataInfo.PourList = {{1001, 1, 10}, {1020, 1, 10}, {1002, 0, 10}, {kPlayer, 0, 10}};
    // Starts from the opposite of the expected answer, so the check has to write CanPlay and
    // cannot pass by leaving it alone.
    gamble->CanPlay = !c.open;  // the last check's answer
    gamble->CheckPeopleInGameble();
    EXPECT_EQ(gamble->CanPlay, c.open);
    EXPECT_EQ(gamble->GambleDateDic.Find(1002) != nullptr, c.open);
  }
}

TEST_F(GambleRecord, TheResultTextIsFilledByTheQuestion) {
  auto* questions = Globals::MDataTableManager->GetConfig<GamblingConfig>();
  ASSERT_NE(questions, nullptr);
  // Question 1 puts the men in the first slot and the women in the second. Question 2 gives an
  // empty text although its row has one, and so does question 40, which has no row.
  questions->_dictConfigObject[1].ResultContent = "{0} men, {1} women";
  questions->_dictConfigObject[2].ResultContent = "no counts";
  gamble->ManNum = 4;
  gamble->WomanNum = 2;
  Question(1);
  EXPECT_EQ(gamble->ResultContent(), "4 men, 2 women");
  Question(2);
  EXPECT_EQ(gamble->ResultContent(), "");
  Question(40);
  EXPECT_EQ(gamble->ResultContent(), "");
}

}  // namespace
