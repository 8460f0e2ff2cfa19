/*
 * Groups the civilians' lines by state while loading and later picks a random line id from a
 * group. Load stores each row, then adds its ID to driveAll for Mentality 5 or to listAll for
 * other values. GetWord chooses between the two groups and returns an id, which
 * GetConfigElementByID turns into the line.
 */
#include "config/PeopleTalkingConfig.h"

#include "config/TableRows.h"

#include "platform/engine.h"
#include "platform/log.h"

int32_t PeopleTalkingConfig::GetWord(int32_t _case, int32_t remove) const {
  return remove == 1 ? GetDriveInt(_case) : GetInt(_case);
}

int32_t PeopleTalkingConfig::GetDriveInt(int32_t _case) const {
  auto it = driveAll.find(_case);
  // A state without lines quietly gives 0 here, while GetInt also logs it.
  if (it == driveAll.end() || it->second.empty()) return 0;
  // The pick needs Range to leave out its upper bound: with three ids the index must be 0 to 2.
  return it->second[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(it->second.size())))];
}

int32_t PeopleTalkingConfig::GetInt(int32_t _case) const {
  auto it = listAll.find(_case);
  if (it == listAll.end() || it->second.empty()) {
    eng::Log::Error(std::to_string(_case) + "======");
    return 0;
  }
  return it->second[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(it->second.size())))];
}

bool PeopleTalkingConfig::Load(const TableRoot& root) {
  // Indexing creates the keys, so 0 to 4 exist even when no line uses them. Key 0 stays empty,
  // since only digits 1 to 4 are grouped below.
  for (int32_t d = 0; d <= 4; ++d) driveAll[d].clear();
  _dictPeopleTalkingObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    PeopleTalkingObject o;
    o.ID = r.Int("ID");
    o.Mentality = r.Int("Mentality");
    o.banishMentality = r.Text("banishMentality");
    o.movement = r.Text("movement");
    o.content = r.Word("content", o.ID);
    // The line is stored before it is grouped: a driven-away line without
    // states fails the load with its row already in the map.
    const PeopleTalkingObject& line = _dictPeopleTalkingObject.Set(o.ID, std::move(o));
    if (line.Mentality == 5) {
      if (!line.banishMentality) r.Fail("banishMentality", "is missing on a line of Mentality 5");
      // One line can join several states: "13" puts its ID under 1 and 3. A repeated digit adds it
      // once.
      for (int d = 1; d <= 4; ++d)
        if (line.banishMentality->view().find(static_cast<char>('0' + d)) != std::string::npos) driveAll[d].push_back(line.ID);
    } else {
      listAll[line.Mentality].push_back(line.ID);
    }
  });
}
