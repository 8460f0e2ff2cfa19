/*
 * Builds the achievement tree and its indexes from the config tables, then derives totals and
 * marks from each achievement's progress and taken flag. InitData must run first, as FreshData
 * only walks what it built. FreshData can be repeated after any change, because it resets its sums
 * before adding.
 */
#include "state/AchivementData.h"

#include <charconv>

#include "config/AchievementConfig.h"
#include "config/AchievementConfigConfig.h"
#include "config/AchievementGroupConfig.h"
#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "platform/log.h"

namespace {

// The goal of an achievement: the first field of its requirement, 1 when
// there is none (or it is no number, which the table check reports).
int32_t GoalOf(const std::string& requirePara) {
  if (requirePara.empty()) return 1;
  const std::string first = requirePara.substr(0, requirePara.find(','));
  int32_t goal = 0;
  const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), goal);
  // The whole field must be a number: "12,5" gives 12, while "12a" gives 1 and a warning.
  if (ec != std::errc{} || end != first.data() + first.size()) {
    eng::Log::Warning("achievement goal is no number: " + requirePara);
    return 1;
  }
  return goal;
}

}  // namespace

void AchivementData::InitData() {
  if (hasInit) return;
  // Set before the tables are looked up, so a call without the table manager also counts as the
  // one run and leaves the tree empty.
  hasInit = true;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!tables) {
    eng::Log::Error("AchivementData::InitData without the table manager");
    return;
  }
  achievementCfg = tables->GetConfig<AchievementConfig>();
  achievementConfigCfg = tables->GetConfig<AchievementConfigConfig>();
  achievementGroupCfg = tables->GetConfig<AchievementGroupConfig>();
  if (!achievementCfg) return;

  for (const auto& [id, row] : achievementCfg->_dictAchievementObject) {
    auto a = std::make_shared<Achivement>();
    a->ID = row.ID;
    a->Morale = row.Morale;
    a->Denominator = GoalOf(row.RequirePara);
    a->Desc = row.Desc;
    a->Name = row.Name;

    const AchievementGroupConfig::AchievementGroupObject* groupRow =
        achievementGroupCfg ? achievementGroupCfg->GetConfigElementByID(row.Type) : nullptr;
    // The first row of a type creates its group and later rows join it; levels below work the same
    // way.
    auto [git, newGroup] = AchivementGroups.try_emplace(row.Type);
    AchivementGroup& group = git->second;
    if (newGroup) {
      group.Level = 0;
      group.Type = row.Type;
      if (groupRow) {
        group.Name = groupRow->Name;
        group.Icon = groupRow->Icon.value_or("");
      }
    }
    auto [lit, newLevel] = group.AchivementLevelGroups.try_emplace(row.Level);
    AchivementLevelGroup& level = lit->second;
    if (newLevel) {
      // A level beyond the bonus list (or level 0) has no bonus.
      const size_t at = static_cast<size_t>(row.Level) - 1;
      // Bonuses are listed from level 1, so level 2 reads entry 1. For level 0 the index wraps
      // round, which is why the level is tested before it is used.
      level.ExtraMorale =
          (groupRow && row.Level > 0 && at < groupRow->BonusMorale.size()) ? groupRow->BonusMorale[at] : 0;
      level.Level = row.Level;
      // Written for each new level, so the group keeps the answer of the level created last.
      group.isLimit = level.ExtraMorale <= 0;
    }
    level.Achivements.push_back(a);
    AchivementInType[row.RequireType].push_back(a);
    AchivementInID[a->ID] = a;
  }
}

void AchivementData::FreshData() {
  Morale = 0;
  CompelteNum = 0;
  for (auto& [type, group] : AchivementGroups) {
    group.GroupMorale = 0;
    group.AllCount = 0;
    group.CompeleteCount = 0;
    for (auto& [lv, level] : group.AchivementLevelGroups) {
      // Assumed complete until an achievement without its reward taken turns up.
      level.Compelete = true;
      level.AchivedCount = 0;
      group.AllCount += static_cast<int32_t>(level.Achivements.size());
      for (const auto& a : level.Achivements) {
        if (a->HasGet) {
          Morale += a->Morale;
          group.GroupMorale += a->Morale;
          ++level.AchivedCount;
          ++CompelteNum;
          ++group.CompeleteCount;
        } else {
          level.Compelete = false;
        }
      }
      // The bonus counts only for a full level: two achievements of 10 with a bonus of 5 give 10
      // after the first and 25 after both.
      if (level.Compelete) {
        Morale += level.ExtraMorale;
        group.GroupMorale += level.ExtraMorale;
        // Takes the highest complete level even over a gap: with 1 and 3 complete and 2 not, the
        // group stands at 3.
        if (level.Level > group.Level) group.Level = level.Level;
      }
    }
  }

  for (auto& [id, a] : AchivementInID) {
    const AchievementConfig::AchievementObject* row =
        achievementCfg ? achievementCfg->GetConfigElementByID(id) : nullptr;
    const int32_t front = row ? row->Front : 0;
    const auto pre = AchivementInID.find(front);
    // Also opens when the prerequisite is not in the index, so a reference to an absent row cannot
    // lock an achievement for good.
    if (front == 0 || pre == AchivementInID.end() || pre->second->HasGet) a->isOpen = true;
  }

  for (auto& [type, group] : AchivementGroups) {
    group.hasNew = false;
    for (auto& [lv, level] : group.AchivementLevelGroups) level.hasNew = false;
  }
  for (auto& [type, group] : AchivementGroups) {
    for (auto& [lv, level] : group.AchivementLevelGroups) {
      for (const auto& a : level.Achivements) {
        // Marks a reward that is ready to take. It reads isOpen, so this pass must follow the one
        // that opens achievements.
        if (!a->HasGet && a->Numerator == a->Denominator && a->isOpen) {
          level.hasNew = true;
          group.hasNew = true;
        }
      }
    }
  }

  if (!achievementConfigCfg) return;
  for (const auto& [id, row] : achievementConfigCfg->_dictAchievementConfigObject) {
    // Relies on rows coming in rising Morale order: with thresholds 0, 100 and 300, a total of 150
    // ends on the second row's multiplier. Below the first threshold the earlier multiplier stays.
    if (row.Morale > Morale) break;
    AchivementCritical = row.Critical;
  }
}
