// Settling the bet on a fight: the pools, the winning side of each question
// and the wallets sent back to the server.
#include <gmock/gmock.h>

#include <filesystem>

#include "config/GamblingConfig.h"
#include "net/messages/SignNoticeMessages.h"
#include "platform/application.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "support/HolderFixture.h"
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

// ---- A new bet and the bet file ----
// The shipped tables: three questions (question 2 with Para 0.35), join
// chance 5000 of 10000, stake threshold 100, stake fractions 0.25 and 0.5.

class GambleRecord : public Gamble {
 protected:
  GambleRecord() {
    PlayerData::Instance()->BasicData.ID = 77;
    std::filesystem::create_directories(data.Path() / "77");
  }
  void Living(int32_t id, int64_t wallet, int32_t hp = 100) {
    MercenaryData m;
    m.SetMercenaryData(id, 0, 0, 0, hp, 0, 0, 0, {});
    m.Money(wallet);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }
  std::string File() { return data.Read("77/GambleData.txt"); }
  void Script(std::deque<uint32_t> draws) { engine->SetRandomSource(std::make_unique<mftest::ScriptedRandom>(draws)); }
};

TEST_F(GambleRecord, ANewBetDrawsTheQuestionTheBettorsTheirSidesAndStakesAndSavesIt) {
  Mercenary(1001, 80);      // at most the threshold: stakes it all
  Mercenary(1002, 1000);    // stakes from 1000 - 0.5 x 900 to 1000 - 0.25 x 900
  Mercenary(1003, 0);       // no money: never asked
  Mercenary(1020, 500);     // draws 9999: stays out
  Script({1,                // question 1 + 1 % 3 = 2
          0, 0,             // 1001 joins; 0 <= 0.35: side 1
          10, 4294967295u,  // 1002 joins; 1 > 0.35: side 0
          0,                // 1002's stake: the lowest, 550
          9999});           // 1020 does not join
  gamble->SetNewGamble();
  EXPECT_EQ(gamble->TitleID, 2);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::NotStart);
  ASSERT_EQ(gamble->GambleDateDic.size(), 2u);
  EXPECT_EQ(Hero(1001).PourSide, 1);
  EXPECT_EQ(Hero(1001).PourMoney, 80);
  EXPECT_EQ(Hero(1002).PourSide, 0);
  EXPECT_EQ(Hero(1002).PourMoney, 550);
  EXPECT_TRUE(gamble->CanPlay);
  EXPECT_EQ(File(), R"({"PourList":[{"ID":1001,"PourSide":1,"PourMoney":80},{"ID":1002,"PourSide":0,"PourMoney":550}],)"
                    R"("TitleID":2})");
}

TEST_F(GambleRecord, BettorsOnOneSideOnlyCloseTheBet) {
  Mercenary(1001, 50);
  Script({0, 0, 0});
  gamble->SetNewGamble();
  EXPECT_EQ(gamble->GambleDateDic.size(), 1u);
  EXPECT_FALSE(gamble->CanPlay);
}

TEST_F(GambleRecord, TheStoredBetComesBackForTheMercenariesStillHeld) {
  Mercenary(1001, 1000);
  Mercenary(1002, 1000);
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

TEST_F(GambleRecord, AMissingOrUnreadableFileMakesANewBet) {
  Script({2});
  gamble->ReadGambleData();
  EXPECT_EQ(gamble->TitleID, 3);
  EXPECT_NE(File(), "");
  data.Write("77/GambleData.txt", "{not json");
  Script({0});
  gamble->ReadGambleData();
  EXPECT_TRUE(log->Contains("Open config file failed, Exception:"));
  EXPECT_EQ(gamble->TitleID, 1);
}

TEST_F(GambleRecord, AWriteWithoutThePlayersFolderIsLoggedAndTheBetKept) {
  ExpectError("Write config file failed, Exception:");
  PlayerData::Instance()->BasicData.ID = 78;
  PlayerData::Instance()->BasicData.Money(100);
  gamble->SaveGambleInfo(40, 1);
  EXPECT_TRUE(log->Contains("Write config file failed, Exception:"));
  ASSERT_NE(gamble->GambleDateDic.Find(GambleManager::kPlayerId), nullptr);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).PourMoney, 40);
}

TEST_F(GambleRecord, ThePlayersBetIsPlacedChangedAndWithdrawn) {
  Mercenary(1001, 1000);
  Bet(1001, 0, 100);
  PlayerData::Instance()->BasicData.Money(300);
  gamble->SaveGambleInfo(50, 1);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).AllMoney, 300);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).WillGetMoney, 50);
  EXPECT_NE(File().find(R"({"ID":-1,"PourSide":1,"PourMoney":50})"), std::string::npos);
  gamble->SaveGambleInfo(70, 0);
  EXPECT_EQ(Hero(GambleManager::kPlayerId).PourSide, 0);
  gamble->SaveGambleInfo(0, -1);
  EXPECT_EQ(gamble->GambleDateDic.Find(GambleManager::kPlayerId), nullptr);
  EXPECT_EQ(File().find("\"ID\":-1"), std::string::npos);
  gamble->DeleteAllReocrd();
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "77/GambleData.txt"));
}

TEST_F(GambleRecord, OpeningThePreBattleScreenDropsTheDeadThePoorAndThePlayer) {
  Living(1001, 500);
  Living(1002, 0);
  Living(1003, 500, 0);
  Living(1020, 500);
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
  gamble->_guessDataInfo.PourList = {{1001, 1, 10}};
  gamble->CheckPeopleInGameble();
  EXPECT_FALSE(gamble->CanPlay);
}

TEST_F(GambleRecord, TheResultTextIsFilledByTheQuestion) {
  auto* questions = Globals::MDataTableManager->GetConfig<GamblingConfig>();
  ASSERT_NE(questions, nullptr);
  questions->_dictConfigObject[1].ResultContent = "{0} men, {1} women";
  questions->_dictConfigObject[2].ResultContent = "no counts";
  gamble->ManNum = 4;
  gamble->WomanNum = 2;
  gamble->TitleID = 1;
  EXPECT_EQ(gamble->ResultContent(), "4 men, 2 women");
  gamble->TitleID = 2;
  EXPECT_EQ(gamble->ResultContent(), "");
  gamble->TitleID = 40;
  EXPECT_EQ(gamble->ResultContent(), "");
}

}  // namespace
