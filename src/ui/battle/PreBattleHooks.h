#pragma once
// What the pre-battle screen uses of the social screens: the ranking screen of
// a point implements IResPointRankView and is opened by ClassName through
// UIManager::AddUI<I>. The betting rules come through IBetting
// (BettingHooks.h); without them no bet can be laid (betting counts as closed).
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
