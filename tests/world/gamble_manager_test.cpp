// Settling the bet on a fight: the pools, the winning side of each question
// and the wallets sent back to the server.
#include <gmock/gmock.h>

#include "net/messages/SignNoticeMessages.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "world/GambleManager.h"

namespace {

class Gamble : public mftest::HandlerTest {
 protected:
  Gamble() { gamble = holder->AddComponent<GambleManager>(); }

  void Mercenary(int32_t id, int64_t wallet) {
    MercenaryData m;
    m.ID = id;
    m.Money(wallet);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }
  void Bet(int32_t id, int32_t side, int32_t stake) { gamble->GambleDateDic[id] = {id, side, stake, 0, 0}; }
  const GambleManager::GambleHero& Hero(int32_t id) { return *gamble->GambleDateDic.Find(id); }
  int64_t Wallet(int32_t id) { return PlayerData::Instance()->MercenaryDic.at(id).Money(); }
  // The wallets of the one settlement request held while the connection is down.
  const CMsgGamblingMoney* Sent() {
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

TEST_F(Gamble, TheLargerPoolWinsInProportionAndTheSmallerItsStake) {
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Mercenary(13, 1000);
  Bet(11, 1, 60);
  Bet(12, 1, 240);
  Bet(13, 0, 50);
  Bet(GambleManager::kPlayerId, 0, 50);
  PlayerData::Instance()->BasicData.Money(500);
  gamble->GambleBudget();
  EXPECT_EQ(Hero(11).WillGetMoney, 20);  // 60 / 300 x 100
  EXPECT_EQ(Hero(13).WillGetMoney, 50);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).AllMoney, 500);
}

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

struct SideCase {
  int32_t title;
  int32_t men, women, food, ammo, money;
  int32_t side;
};
class WinSides : public Gamble, public ::testing::WithParamInterface<SideCase> {};

TEST_P(WinSides, FollowTheQuestion) {
  const SideCase& c = GetParam();
  gamble->TitleID = c.title;
  gamble->ManNum = c.men;
  gamble->WomanNum = c.women;
  gamble->DropFoodNum = c.food;
  gamble->DropAmmoNum = c.ammo;
  gamble->DropMoneyNum = c.money;
  EXPECT_EQ(gamble->WinSide(), c.side);
}

INSTANTIATE_TEST_SUITE_P(Gamble, WinSides,
                         ::testing::Values(SideCase{1, 5, 3, 0, 0, 0, 1}, SideCase{1, 3, 3, 0, 0, 0, 0},
                                           SideCase{4, 3, 3, 0, 0, 0, 0}, SideCase{2, 3, 3, 0, 0, 0, 0},
                                           SideCase{3, 2, 3, 0, 0, 0, 1}, SideCase{5, 2, 3, 0, 0, 0, 1},
                                           SideCase{6, 2, 3, 0, 0, 0, 0}, SideCase{7, 0, 0, 3, 0, 0, 1},
                                           SideCase{8, 0, 0, 3, 0, 0, 0}, SideCase{9, 0, 0, 0, 4, 0, 0},
                                           SideCase{10, 0, 0, 0, 4, 0, 1}, SideCase{11, 0, 0, 0, 0, 7, 1},
                                           SideCase{12, 0, 0, 0, 0, 7, 0}, SideCase{13, 9, 0, 1, 1, 1, 0}));

TEST_F(Gamble, AWonFightPaysTheWinnersAndSendsEveryWallet) {
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Bet(11, 1, 60);
  Bet(12, 0, 100);
  Bet(GambleManager::kPlayerId, 1, 240);
  PlayerData::Instance()->BasicData.Money(250);
  gamble->TitleID = 1;
  gamble->ManNum = 4;  // more men: side 1 wins
  gamble->WomanNum = 1;
  gamble->GambleBudget();
  gamble->AccountGamble(1);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleWin);
  EXPECT_EQ(Wallet(11), 1020);
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic.at(11).StatisitcsData->guessWinCount, 1);
  EXPECT_EQ(Wallet(12), 900);
  EXPECT_EQ(Hero(12).WillGetMoney, -100);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Money(), 330);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 330);
  ASSERT_EQ(sent->m_ListMercenaryMoney.size(), 2u);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].nMercenaryId, 11);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].llMoney, 1020);
  EXPECT_EQ(sent->m_ListMercenaryMoney[1].llMoney, 900);
}

TEST_F(Gamble, ALostFightSharesThePlayersStakeAmongTheMercenaries) {
  Mercenary(11, 1000);
  Mercenary(12, 1000);
  Bet(11, 1, 100);
  Bet(12, 0, 200);
  Bet(GambleManager::kPlayerId, 1, 90);
  PlayerData::Instance()->BasicData.Money(50);
  gamble->AccountGamble(0);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithPlayer);
  EXPECT_EQ(Wallet(11), 1030);
  EXPECT_EQ(Wallet(12), 1060);
  EXPECT_EQ(Hero(12).WillGetMoney, 60);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).WillGetMoney, -90);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Money(), 0);  // stops at 0
}

TEST_F(Gamble, AnEscapeWithOnlyThePlayersBetSharesNothingAndDividesByNothing) {
  Bet(GambleManager::kPlayerId, 0, 40);
  PlayerData::Instance()->BasicData.Money(100);
  gamble->AccountGamble(-1);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithPlayer);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Money(), 60);
}

TEST_F(Gamble, ALostFightWithoutThePlayerMovesNoMoneyYetSendsTheWallets) {
  Mercenary(11, 700);
  Bet(11, 1, 100);
  PlayerData::Instance()->BasicData.Money(10);
  gamble->AccountGamble(0);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleLoseWithOutPlayer);
  EXPECT_EQ(Hero(11).WillGetMoney, 100);
  EXPECT_EQ(Wallet(11), 700);
  const CMsgGamblingMoney* sent = Sent();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->llPlayerMoney, 10);
  ASSERT_EQ(sent->m_ListMercenaryMoney.size(), 1u);
  EXPECT_EQ(sent->m_ListMercenaryMoney[0].llMoney, 700);
}

TEST_F(Gamble, ABettorWhoLeftIsLoggedAndSkipped) {
  Mercenary(11, 1000);
  Bet(11, 1, 100);
  Bet(99, 0, 100);
  gamble->TitleID = 13;  // side 0 wins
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
  gamble->RestStatistics();
  EXPECT_EQ(gamble->ManNum, 0);
  EXPECT_EQ(gamble->DropMoneyNum, 0);
}

}  // namespace
