#pragma once
// The betting rules (a manager of the holder): the bet on the next fight
// outside the endless mode, its bettors (the player's mercenaries by id and
// the player as -1) and its settlement. The battle fills the tallies the
// questions are about and settles the bet once the result is known.
#include <cstdint>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/object.h"

class GambleManager : public eng::Component {
 public:
  enum class EGambleReslt : int32_t {
    BatttleWin = 0,
    BatttleLoseWithPlayer = 1,
    BatttleLoseWithOutPlayer = 2,
    NotStart = 3,
  };

  // One bettor.
  struct GambleHero {
    int32_t ID = 0;         // mercenary id, -1 for the player
    int32_t PourSide = 0;   // 0 or 1
    int32_t PourMoney = 0;  // the stake
    int32_t AllMoney = 0;   // the wallet (Wallet32) when the pools were last computed
    // Before settlement what the bettor would win or lose; after it signed,
    // negative for a loss.
    int32_t WillGetMoney = 0;
  };

  // One stored bet.
  struct GambleData {
    int32_t ID = 0;
    int32_t PourSide = 0;
    int32_t PourMoney = 0;
  };
  // The bet as the player's bet file keeps it.
  struct GamebleDataInfo {
    std::vector<GambleData> PourList;
    int32_t TitleID = 0;
  };

  static constexpr int32_t kPlayerId = -1;
  static constexpr int32_t kJoinChanceParameter = 101;  // out of 10000
  static constexpr int32_t kStakeThresholdParameter = 102;
  static constexpr int32_t kHighStakeParameter = 103;
  static constexpr int32_t kLowStakeParameter = 104;

  // A 64-bit wallet as the betting rules count it: held at 0..INT32_MAX, so
  // a wallet of 2^31 or more stakes the most a bet can hold instead of
  // turning negative. The betting screen bounds the player's stake with it.
  static int32_t Wallet32(int64_t money);

  // Male and female zombies spawned in the current fight.
  int32_t ManNum = 0;
  int32_t WomanNum = 0;
  // Food, bullets and money of the fight's rewards.
  int32_t DropFoodNum = 0;
  int32_t DropAmmoNum = 0;
  int32_t DropMoneyNum = 0;
  bool isClickResult = false;  // the settlement screen's flag
  GamebleDataInfo _guessDataInfo;  // what the file holds
  OrderedMap<int32_t, GambleHero> GambleDateDic;  // the bettors, in the order they joined
  int32_t TitleID = 0;  // the question, a betting-table row
  bool CanPlay = true;
  EGambleReslt GambleReslt = EGambleReslt::NotStart;

  // A new bet: a question drawn from the betting table and the mercenaries
  // with money joining by chance, each with a side and a stake; saved. A
  // table without questions is logged and leaves no bet open.
  void SetNewGamble();
  // When the pre-battle screen opens: zeroes the tallies and keeps only the
  // stored bettors that are mercenaries still alive and with money (the
  // player's own bet goes). The file is not rewritten.
  void CheckPeopleInGameble();
  // The player's bet: a side of 0 or more places or changes it, a negative
  // side withdraws it; recomputed and saved. A stake below 0 is refused
  // (logged) and the bet left as it was.
  void SaveGambleInfo(int32_t pourMoney, int32_t side);

  // Each bettor's stake, cut to its wallet, and what it stands to win: the
  // bettors of the larger pool in proportion to the smaller one, those of
  // the smaller pool their whole stake. The pools hold the stakes as they
  // were before the cut.
  void GambleBudget();
  // Settles after a fight outside the endless mode (result > 0 won, 0 lost,
  // -1 escaped) and sends every bettor's wallet and the player's money.
  // A won fight pays by the question; a lost one shares the player's stake
  // among the mercenary bettors in proportion to their stakes. When those
  // stakes come to 0 there is nobody to share with: nothing moves and the
  // player keeps the stake. No wallet goes below 0.
  void AccountGamble(int32_t result);
  // The winning side (0 or 1) of the stored record's question from the tallies.
  int32_t WinSide() const;
  // The question's result text filled with its tallies; empty when the
  // text has no "{0}" or the question is not known.
  std::string ResultContent() const;
  // The bettors from the stored record (mercenaries still held only), and
  // the record from the bettors.
  void List2Dic();
  void Dic2List();
  // The bet file: "/" + the account id + "/GambleData.txt" under the
  // persistent folder, one compact JSON object
  // {"PourList":[{"ID":..,"PourSide":..,"PourMoney":..},..],"TitleID":..}.
  std::string LocalGuessDataPath() const;
  // Replaces the file in one step (temporary file and rename; the player's
  // folder is made when missing). A failure is logged with the file's name
  // and the bet in memory stays as it is.
  void WriteConfigFile();
  // Reads the stored bet; keys in the file replace the record's values. A
  // missing file makes a new bet; an unreadable or damaged one (not JSON,
  // wrong shapes, numbers that are not 32-bit integers, a negative stake) is
  // logged, set aside as "GambleData.txt.bad" and a new bet made.
  void ReadGambleData();
  // Deletes the file if it exists; a failure is logged with its name.
  void DeleteAllReocrd();
  // Zeroes the five tallies.
  void RestStatistics();

 private:
  bool BothSides() const;
  std::string RecordFile() const;
};
