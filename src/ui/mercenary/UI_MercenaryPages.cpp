// The pages of the mercenary screen drawn for the selected mercenary: main,
// fighting level, moods, summary, statistics and exploration. The upgrade
// pages are in UI_MercenaryUpgrade.cpp, the clue, rescue and collection
// pages in UI_MercenaryClues.cpp.
#include <cmath>
#include <string>
#include <vector>

#include "battle/units/EmotionBuff.h"
#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/Language.h"
#include "config/LevelUpConfig.h"
#include "config/MercenaryConfig.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TimeManager.h"
#include "ui/mercenary/UI_Mercenary.h"

using eng::Object;

namespace {
constexpr int32_t kParamAttackSpeedScale = 7;
// First of eight consecutive parameters, 1701 to 1708, one scale for each spoke of the summary
// chart.
constexpr int32_t kParamSummaryFirst = 1701;
constexpr size_t kSummarySpokes = 8;
constexpr int32_t kTextLevel = 1000122, kTextSkill = 1000120;

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }
// Highest level in the level table. Without the table it is 0, so a mercenary of level 0 or above
// then counts as fully levelled on these pages.
int32_t MaxLevel() {
  DataTableManager* tables = Tables();
  const LevelUpConfig* levels = tables ? tables->GetConfig<LevelUpConfig>() : nullptr;
  return levels ? levels->MaxLevel() : 0;
}
const MercenaryConfig::MercenaryObject* RowOf(int32_t id) {
  DataTableManager* tables = Tables();
  const MercenaryConfig* rows = tables ? tables->GetConfig<MercenaryConfig>() : nullptr;
  return rows ? rows->GetConfigElementByID(id) : nullptr;
}
// An experience span of 0 (a level table without a next row) fills nothing.
float Fraction(int32_t part, int32_t whole) {
  // The casts come before the division, because dividing the integers would give 0 for any part
  // smaller than the whole. A part of 250 in 500 gives 0.5.
  return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 0.0f;
}
// Without a clock the answer is 0, as if the moment had only just come.
int32_t PassTime(int64_t since) {
  const TimeManager* time = Globals::MTimeManager.Get();
  return time ? time->PassTime(static_cast<uint64_t>(since)) : 0;
}
}  // namespace

// ---- Main and fighting-level pages ----

void UI_Mercenary::RefreshMainUI(const MercenaryOverview& mercen) {
  // Draws the main page in three steps: the figures, the current mood, then the collection slots.
  if (!spui || !mercen.mercenary) return;
  MercenaryData& m = *mercen.mercenary;
  // Exp and both level marks are running totals, so the start of the level is subtracted from
  // each. With Exp 1250 and marks of 1000 and 1500 the page reads "250/500" and the bar is half
  // full.
  const int32_t expFrom = m.Exp() - m.ThisLevelExp;
  const int32_t expTo = m.NextLevelExp - m.ThisLevelExp;
  // Serves both the HP text and the HP bar; the bar stays empty if the ceiling is not above 0,
  // which avoids a division by zero.
  const int32_t ceiling = m.HPCeiling();
  const bool isMax = m.Lv >= MaxLevel();
  // A scale of 0 in the tuning table gives no finite speed: it then reads 0.
  const float speed = m.AttackSpeed(false) / (Tables() ? Tables()->GetFuncPara(kParamAttackSpeedScale) : 0.0f);
  // The spoken lines sit in one table field, separated by '|'. Without a table row a single empty
  // line is passed, so the list still has an entry.
  std::vector<std::string> speak;
  if (const auto* row = RowOf(m.ID))
    for (std::string_view line : numtext::Split(row->Words.view(), '|')) speak.emplace_back(line);
  else
    speak.emplace_back();
  const std::string weaponName = m.weapon ? m.weapon->ResName() : std::string();
  // The FC figure is filled in only while the designer setting is on; otherwise its text is empty.
  // The experience bar goes through Fraction, so a span of 0 leaves it empty.
  spui->RefreshMain(m.ResName(), weaponName, Language::Instance.GetWord(kTextLevel) + std::to_string(m.Lv),
                    std::to_string(expFrom) + "/" + std::to_string(expTo),
                    GameDefine::Setting_IsDesinger ? std::to_string(m.FC()) : std::string(),
                    std::to_string(m.HP()) + "/" + std::to_string(ceiling), m.WeaponAttack(),
                    std::isfinite(speed) ? static_cast<int32_t>(speed) : 0, m.HitValue(), m.Dodge(),
                    m.CritlcalValue(), m.HeadShotValue(), Language::Instance.GetWord(kTextSkill) + ":" + m.USKName(),
                    m.ResName(), m.USKDesc(), Fraction(expFrom, expTo),
                    ceiling > 0 ? static_cast<float>(m.HP()) / static_cast<float>(ceiling) : 0.0f, isMax,
                    std::move(speak));
  // A mood without a row in the mood table shows as no mood, as on the head.
  const EmotionConfig::EmotionObject* mood =
      m.CurrentEmotion > 0 && EmotionCfg ? EmotionCfg->GetConfigElementByID(m.CurrentEmotion) : nullptr;
  // The empty icon and a time of 0 must be sent too, or the mood of the mercenary shown before
  // would stay on the page.
  if (mood)
    spui->RefreshMainEMO(std::string(mood->Icon.value_or("")), RemainingMood(m));
  else
    spui->RefreshMainEMO("", 0);
  // The collection slots are part of the main page, so each redraw of it refreshes them as well.
  FreshCollection(mercen);
}

void UI_Mercenary::RefreshFightLvUI(const MercenaryOverview& mercen) {
  if (!spui || !mercen.mercenary) return;
  const MercenaryData& m = *mercen.mercenary;
  // -1 tells the page there is no next value, because the mercenary is at the top level.
  const int32_t nextHit = m.Lv < MaxLevel() ? m.NextHitValue() : -1;
  // Passes the progress as two numbers relative to the start of the level, the same differences
  // RefreshMainUI uses.
  spui->RefreshFightLv(m.HitValue(), nextHit, m.Lv, m.Exp() - m.ThisLevelExp, m.NextLevelExp - m.ThisLevelExp);
}

// ---- Mood page ----

void UI_Mercenary::SetAllEmotion() {
  // Fills the list of moods from the whole mood table, independent of the selected mercenary;
  // RefreshEmotionUI adds what concerns that one.
  if (!spui || !EmotionCfg) return;
  std::vector<SPUI_Mercenary::EmotionIcon> icons;
  for (const auto& [id, row] : EmotionCfg->_dictEmotionObject) {
    SPUI_Mercenary::EmotionIcon icon;
    icon.id = row.ID;
    icon.icon = row.Icon.value_or("");
    icon.name = row.Name;
    // The Function field is turned into readable text by EmotionDesc. A row without one passes an
    // empty string.
    icon.Info = EmotionBuff::EmotionDesc(row.Function.value_or(""));
    icons.push_back(std::move(icon));
  }
  spui->SetEmotionIcon(icons);
}

void UI_Mercenary::RefreshEmotionUI() {
  // Shows the current mood, then the moods the mercenary has activated, then the info text. The
  // current mood needs both a table row and at least 1 of time remaining; otherwise the empty
  // display is used.
  if (!spui || !selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  // A mood the table does not list is shown as none, as on the head.
  const EmotionConfig::EmotionObject* row =
      m.CurrentEmotion >= 1 && EmotionCfg ? EmotionCfg->GetConfigElementByID(m.CurrentEmotion) : nullptr;
  const int32_t rest = m.CurrentEmotion >= 1 ? RemainingMood(m) : 0;
  if (row && rest >= 1)
    spui->SetEmotion(std::string(row->Icon.value_or("")), row->Name, std::string(row->Function.value_or("")), rest);
  else
    spui->SetEmotionEmpty();
  // Another overload of SetEmotion, taking the activated moods. It is called whether or not a mood
  // is current.
  spui->SetEmotion(m.ActivedEmontion);
  // The info text has a stricter condition: the time since the start must also still be below the
  // mood's duration. With a duration of 300, it is shown at 299 passed but not at 300.
  if (row && rest >= 1 && PassTime(m.CurrentEmotionStartTime) < m.CurrentEmotionContinueTime)
    spui->CurrentEmotionInfo(row->Name, std::string(row->Icon.value_or("")),
                             EmotionBuff::EmotionDesc(row->Function.value_or("")));
}

// ---- Summary, statistics, exploration ----

void UI_Mercenary::IntSummarryParms() {
  // Reads the chart's scales once. Without tables each scale is 0, which SummarySpoke turns into a
  // spoke at the centre.
  DataTableManager* tables = Tables();
  summarryParms.assign(kSummarySpokes, 0.0f);
  for (size_t k = 0; k < kSummarySpokes; ++k)
    summarryParms[k] = tables ? tables->GetFuncPara(kParamSummaryFirst + static_cast<int32_t>(k)) : 0.0f;
}

float UI_Mercenary::SummarySpoke(float stat, float scale) {
  // A scale of 0 (or a stat that overflows) would hand the chart a NaN or an
  // infinity: the spoke stays at the centre.
  const float v = stat / scale;
  // The result is not limited to 1: a stat of 30 with a scale of 120 gives 0.25, one of 150 gives
  // 1.25.
  return std::isfinite(v) ? v : 0.0f;
}

void UI_Mercenary::RefreshSumarryUI(const MercenaryOverview& mercen) {
  if (!spui || !mercen.mercenary) return;
  // The scales are loaded on the first redraw and kept, so later redraws skip the parameter
  // lookups.
  if (summarryParms.empty()) IntSummarryParms();
  const MercenaryData& m = *mercen.mercenary;
  // Spoke k and the scale (parameter 1701 + index) it is divided by.
  const std::pair<float, size_t> spokes[kSummarySpokes] = {
      {static_cast<float>(m.HitValue()), 2},      {m.AttackSpeedPercent(), 1},
      {m.WeaponAttackPercent(), 0},               {static_cast<float>(m.survivalValue()), 5},
      {static_cast<float>(m.HPCeiling()), 7},     {static_cast<float>(m.Dodge()), 6},
      {static_cast<float>(m.HeadShotValue()), 4}, {m.CritlcalValuePercent(), 3},
  };
  // The order of the pairs is the order of the spokes on the chart, while the index selects the
  // scale. The first spoke, the hit value, uses index 2 and so parameter 1703. The indices 0 to 7
  // each occur once; a changed order must keep every stat with its own scale.
  std::vector<float> attrs;
  for (const auto& [stat, scale] : spokes) attrs.push_back(SummarySpoke(stat, summarryParms[scale]));
  // Without a table row the name and the description are empty, but the chart is still drawn.
  const auto* row = RowOf(m.ID);
  spui->RefreshSummary(row ? row->Name.str() : std::string(), row ? row->Desc.str() : std::string(),
                       std::move(attrs));
}

void UI_Mercenary::RefreshStatisticsUI(const MercenaryOverview& mercen) {
  // Without a statistics record the page is left as it was, not filled with zeros.
  if (!spui || !mercen.mercenary || !mercen.mercenary->StatisitcsData) return;
  const MercenaryData::MercenaryStatisitcs& s = *mercen.mercenary->StatisitcsData;
  // The nine figures are passed by position, so their order must match the fields on the page.
  spui->RefreshStatistics({s.battleCount, s.killNum, s.maxCIR, s.headShotCount, s.skillCount, s.exporCount,
                           s.collectionCount, s.guessWinCount, s.deadCount});
}

void UI_Mercenary::RefreshExplorationUI(const MercenaryOverview& mercen) {
  if (!spui || !mercen.mercenary) return;
  const MercenaryData& m = *mercen.mercenary;
  // At the top level the next survival value is -1, the same mark the fighting-level page uses.
  spui->RefreshExploration(m.Lv, m.survivalValue(), m.Lv >= MaxLevel() ? -1 : m.NextSurvivalValue());
}
