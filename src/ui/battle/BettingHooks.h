#pragma once
// The betting rules (a world service) as the battle screens see them:
// installed by the composition root over GambleManager and removed when the
// holder goes. The betting screen reads the question, the outcome and the
// bettors through it and places or withdraws the player's stake; the
// settlement screen lays the next bet. Without it the screen shows no
// question and no bettors and takes no stake.
#include <cstdint>
#include <string>
#include <vector>

class IBetting {
 public:
  static constexpr int32_t kPlayerId = -1;

  // The outcome of the last settlement.
  enum class EGambleReslt : int32_t {
    BatttleWin = 0,
    BatttleLoseWithPlayer = 1,
    BatttleLoseWithOutPlayer = 2,
    NotStart = 3,
  };

  // One bettor: a mercenary by id, or the player (kPlayerId).
  struct GambleHero {
    int32_t ID = 0;
    int32_t PourSide = 0;  // 1 the left side, 0 the right side
    int32_t PourMoney = 0;
    int32_t AllMoney = 0;      // the wallet when the pools were last computed
    int32_t WillGetMoney = 0;  // after settlement signed: negative for a loss
  };

  virtual ~IBetting() = default;

  // The question, a row of the betting table.
  virtual int32_t TitleID() const = 0;
  virtual EGambleReslt GambleReslt() const = 0;
  // Every bettor, in the bet's own order.
  virtual std::vector<GambleHero> GambleDateDic() const = 0;
  // side >= 0 places or changes the player's stake on that side; a negative
  // side withdraws it. The pools are recomputed and the bet is saved.
  virtual void SaveGambleInfo(int32_t pourMoney, int32_t side) = 0;
  // The question's result text filled with what the fight counted.
  virtual std::string ResultContent() const = 0;
  // The winning side (0 or 1) of the question.
  virtual int32_t WinSide() const = 0;
  // The pre-battle screen opens: the tallies are zeroed and only living
  // bettors with money stay.
  virtual void CheckPeopleInGameble() = 0;
  // The player's own bet (bettor -1) is placed.
  virtual bool HasPlayerBet() const = 0;
  // Betting is open.
  virtual bool CanPlay() const = 0;
  // The settlement screen's bet-result button was pressed.
  virtual void isClickResult(bool clicked) = 0;
  // After a settlement outside the endless mode: a new question and new
  // bettors for the next fight, saved.
  virtual void SetNewGamble() = 0;

  static IBetting* Get() { return installed_; }
  static void Install(IBetting* betting) { installed_ = betting; }

 private:
  static inline IBetting* installed_ = nullptr;
};
