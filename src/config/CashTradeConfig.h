#pragma once
// The day-dependent factor of the oil trade for money: a step function of the
// day, rows in ascending "Day" order.
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class CashTradeConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "CashTradeConfig";

  class CashTradeObject {
   public:
    int32_t Day = 0;  // first day of the rate, counted from the player's start date
    double TradeRate = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of day `id`, or null.
  const CashTradeObject* GetConfigElementByID(int32_t id) const { return _dictCashTradeObject.Find(id); }
  // The factor in force on `day`: the TradeRate of the last row, in table
  // order, whose Day is at most `day`, the walk stopping at the first later
  // day; 1 before the first row's day.
  double GetTradeRate(int32_t day) const;

  OrderedMap<int32_t, CashTradeObject> _dictCashTradeObject;  // key: Day
};
