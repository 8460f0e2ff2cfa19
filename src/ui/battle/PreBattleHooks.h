#pragma once
// What the pre-battle screen uses of the layers above it: the ranking screen
// of a point (social screens) and the betting rules (world services). The
// ranking screen implements IResPointRankView and is opened by ClassName
// through UIManager::AddUI<I>; the betting rules are installed by the
// composition root. Without them no bet can be laid (betting counts as closed).
#include <cstdint>
#include <string>

// The ranking screen of one point.
class IResPointRankView {
 public:
  static constexpr const char* ClassName = "UI_ResPointRank";
  virtual ~IResPointRankView() = default;
  // Shows the point's name and asks the server for the point's top ranking.
  virtual void SetResPointName(const std::string& name, int32_t id) = 0;
};

// The bet on the coming fight, as the pre-battle screen sees it.
class IPreBattleBets {
 public:
  virtual ~IPreBattleBets() = default;
  // The screen opens: the tallies are zeroed and only living bettors with money stay.
  virtual void CheckPeopleInGameble() = 0;
  // The player's own bet (bettor -1) is placed.
  virtual bool HasPlayerBet() const = 0;
  // Betting is open.
  virtual bool CanPlay() const = 0;

  static IPreBattleBets* Get() { return installed_; }
  static void Install(IPreBattleBets* bets) { installed_ = bets; }

 private:
  static inline IPreBattleBets* installed_ = nullptr;
};
