/*
 * Loads the rate rows by day and finds the rate for a day by walking them in order, which works
 * only while the days ascend.
 */
#include "config/CashTradeConfig.h"

#include "config/TableRows.h"

double CashTradeConfig::GetTradeRate(int32_t day) const {
  double rate = 1.0;
  for (const auto& [key, row] : _dictCashTradeObject) {
    // With rows at days 1 and 5, day 4 keeps the first row's rate and stops here.
    if (row.Day > day) break;
    rate = row.TradeRate;
  }
  return rate;
}

bool CashTradeConfig::Load(const TableRoot& root) {
  _dictCashTradeObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    CashTradeObject o;
    o.Day = r.Int("Day");
    o.TradeRate = r.Double("TradeRate");
    _dictCashTradeObject.Set(o.Day, std::move(o));
  });
}
