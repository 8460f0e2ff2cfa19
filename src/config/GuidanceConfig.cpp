#include "config/GuidanceConfig.h"

#include "config/TableRows.h"
#include "core/NumberText.h"

bool GuidanceConfig::Load(const TableRoot& root) {
  _dictGuidanceObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    GuidanceObject o;
    o.Step = r.Int("Step");
    if (MinID == 0 || o.Step < MinID) MinID = o.Step;
    if (o.Step > MaxID) MaxID = o.Step;
    o.NextStep = r.Int("NextStep");
    o.Record = r.Byte("Record");
    o.TeachType = r.Int("TeachType");
    // An optional text id: anything that is not an integer means none.
    int32_t text = 0;
    if (const auto raw = r.Raw("Text"); raw && numtext::TryParseInt32(*raw, text)) o.Text = text;
    o.Texture = r.Text("Texture");
    o.HighLightArea = r.Text("HighLightArea");
    o.TipPos = r.Text("TipPos");
    // Optional too, but a text that is there must be an integer.
    if (const auto hero = r.Raw("AddHero"); hero && !hero->empty()) o.AddHero = r.Int("AddHero");
    o.Back = r.Text("Back");
    o.CamPos = r.Text("CamPos");
    _dictGuidanceObject.Set(o.Step, std::move(o));
  });
}
