/*
 * Loads the fog and material settings of the battle scenes, keyed by Id. Material colours are kept
 * as text, while the fog colour is parsed to a number at once.
 */
#include "config/ScenesEffectConfig.h"

#include "config/TableRows.h"
#include "core/NumberText.h"

bool ScenesEffectConfig::ParseHex64(std::string_view text, uint64_t& out) { return numtext::ParseHex64(text, out); }

bool ScenesEffectConfig::Load(const TableRoot& root) {
  _dictScenesEffectObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ScenesEffectObject o;
    o.Id = r.Int("Id");
    o.SceneName = r.Text("SceneName");
    // A fog colour that does not parse fails here, before the row is stored.
    if (!ParseHex64(r.Required("FogColor"), o.FogColor)) r.Fail("FogColor", "not a hexadecimal number");
    o.FogStartDis = r.Float("FogStartDis");
    o.FogEndDis = r.Float("FogEndDis");
    o.MatColor = r.Text("MatColor");
    _dictScenesEffectObject.Set(o.Id, std::move(o));
  });
}
