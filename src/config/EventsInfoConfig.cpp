/*
 * Loads the event kinds by ID and tells from the BattleField text which are battles.
 */
#include "config/EventsInfoConfig.h"

#include "config/TableRows.h"

#include "core/NumberText.h"

bool EventsInfoConfig::EventsInfoObject::IsBatleEvent() const {
  int32_t field = 0;
  // The null test comes first because the others dereference BattleField; "12" gives true, "0" and
  // "-3" false.
  return BattleField && !BattleField->empty() && numtext::TryParseInt32(*BattleField, field) && field > 0;
}

bool EventsInfoConfig::Load(const TableRoot& root) {
  _dictEventsInfoObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    EventsInfoObject o;
    o.ID = r.Int("ID");
    o.Tpye = r.Int("Tpye");
    o.BattleField = r.Text("BattleField");
    _dictEventsInfoObject.Set(o.ID, std::move(o));
  });
}
