#include "config/AchievementConfig.h"

#include "config/TableRows.h"
#include "platform/log.h"

bool AchievementConfig::Load(pugi::xml_node root) {
  return ReadRows(root, ClassName, [this](RowReader& r) {
    AchievementObject o;
    o.ID = r.Int("ID");
    o.Desc = r.Word("Desc", o.ID);
    o.Name = r.Word("Name", o.ID);
    o.Type = r.Byte("Type");
    o.Level = r.Byte("Level");
    o.RequireType = r.Byte("RequireType");
    const char* para = r.Raw("RequirePara");
    if (!para || !*para) eng::Log::Info("_achievementObj.RequirePara=null");
    o.RequirePara = para ? para : "";
    o.Front = r.Int("Front");
    o.Morale = r.Int("Morale");
    _dictAchievementObject.Set(o.ID, std::move(o));
  });
}
