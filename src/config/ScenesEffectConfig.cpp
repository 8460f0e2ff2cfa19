#include "config/ScenesEffectConfig.h"

#include "config/TableRows.h"
#include "platform/hex.h"

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

bool ScenesEffectConfig::ParseHex64(std::string_view text, uint64_t& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  if (b == e) return false;
  uint64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    const int d = eng::hex::Digit(text[i]);
    if (d < 0) return false;    // also refuses an "0x" prefix
    if (v >> 60) return false;  // a seventeenth significant digit
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}

bool ScenesEffectConfig::Load(const TableRoot& root) {
  _dictScenesEffectObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    ScenesEffectObject o;
    o.Id = r.Int("Id");
    o.SceneName = r.Text("SceneName");
    if (!ParseHex64(r.Required("FogColor"), o.FogColor)) r.Fail("FogColor", "not a hexadecimal number");
    o.FogStartDis = r.Float("FogStartDis");
    o.FogEndDis = r.Float("FogEndDis");
    o.MatColor = r.Text("MatColor");
    _dictScenesEffectObject.Set(o.Id, std::move(o));
  });
}
