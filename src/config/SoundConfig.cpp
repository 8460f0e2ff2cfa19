#include "config/SoundConfig.h"

#include "config/TableRows.h"

bool SoundConfig::Load(const TableRoot& root) {
  _dictSoundObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    SoundObject o;
    const std::optional<std::string> name = r.Text("Name");
    // The name is the row's key: a row without one cannot be stored.
    if (!name) r.Fail("Name", "missing");
    o.Name = *name;
    const std::optional<std::string_view> loop = r.Raw("Loop");
    o.Loop = !loop || loop->empty();
    o.Volume = r.Float("Volume");
    std::string key = o.Name;
    _dictSoundObject.Set(key, std::move(o));
  });
}
