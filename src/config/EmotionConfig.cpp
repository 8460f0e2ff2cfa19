/*
 * Loads the moods by ID, leaving the lists in Function and Last as unparsed text.
 */
#include "config/EmotionConfig.h"

#include "config/TableRows.h"

bool EmotionConfig::Load(const TableRoot& root) {
  _dictEmotionObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    EmotionObject o;
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    o.Icon = r.Text("Icon");
    o.Type = r.Int("Type");
    o.Function = r.Text("Function");
    o.Last = r.Text("Last");
    o.P = r.Float("P");
    // Taken out beforehand, so the key does not depend on argument evaluation order.
    const int32_t id = o.ID;
    _dictEmotionObject.Set(id, std::move(o));
  });
}
