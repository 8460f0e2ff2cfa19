/*
 * Turns a mood row's effect text into factors on a hero's fight data and takes them off again.
 * SetBuff and RomveBuff both read the row through RowEffect, which goes by MoodRow and
 * ParseEffect, so an unreadable row never changes a multiplier. Apply then multiplies the factors
 * in or divides them out. The static list of records ties the two together: a hero must be
 * recorded for an undo to happen. Awake and OnDestroy reset this shared state, including the start
 * times that the timed skill buffs use.
 */
#include "battle/units/EmotionBuff.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/HeroFightData.h"
#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "platform/log.h"

MF_COMPONENT(EmotionBuff);

namespace {

// The getter and the setter are overloads of one name; the member types here pick the right one
// from the same `&HeroFightData::X`.
struct Multiplier {
  float (HeroFightData::*get)() const;
  void (HeroFightData::*set)(float);
};

// Effect keys "1".."5", in that order: the multiplier each one scales and the
// text that names it.
constexpr std::array<Multiplier, 5> kMultipliers = {{
    {&HeroFightData::HitRateBuff, &HeroFightData::HitRateBuff},
    {&HeroFightData::AttackSpeedBuff, &HeroFightData::AttackSpeedBuff},
    {&HeroFightData::AttackBuff, &HeroFightData::AttackBuff},
    {&HeroFightData::CriticalBuff, &HeroFightData::CriticalBuff},
    {&HeroFightData::HeadShotBuff, &HeroFightData::HeadShotBuff},
}};
// Matched to kMultipliers by index, not by id: key "1" reads 1000116 and key "2" reads 1000115, so
// sorting the ids would mislabel effects.
constexpr std::array<int32_t, 5> kNameTexts = {1000116, 1000115, 1000114, 1000118, 1000119};

// 0..4 for the keys "1".."5", -1 for any other key.
int KeyIndex(std::string_view key) {
  // The length test comes first, so an empty key is never indexed and "12" is not taken for "1".
  if (key.size() != 1 || key[0] < '1' || key[0] > '5') return -1;
  return key[0] - '1';
}

// Forgets the records without dividing anything out of the fight data. A start time of 0 means
// idle, so the next skill call begins a new buff instead of restarting a timer.
void ClearStatics() {
  EmotionBuff::allBuffRecored.clear();
  EmotionBuff::emoCount = 0;
  for (double* t : {&EmotionBuff::startTimeHero1002Skill, &EmotionBuff::startTimeHero1024Skill,
                    &EmotionBuff::startTimeHero1016Skill, &EmotionBuff::startTimeHero1004Skill,
                    &EmotionBuff::startTimeHero1018Skill, &EmotionBuff::startTimeHero1015Skill,
                    &EmotionBuff::startTimeHero1009Skill})
    *t = 0;
}

}  // namespace

void EmotionBuff::Awake() {
  ClearStatics();
  reported_.clear();
  instance_ = this;
  hero1016BuffEnded_ = false;
}

void EmotionBuff::OnDestroy() {
  ClearStatics();
  reported_.clear();
  // If another keeper has woken since, it stays the host for the skill routines.
  if (instance_ == this) instance_ = nullptr;
  hero1016BuffEnded_ = false;
}

void EmotionBuff::ReportOnce(const std::string& key, const std::string& message) {
  // The key, not the message, decides what counts as a repeat: a row is logged once even if its
  // fault is worded differently later.
  if (reported_.insert(key).second) eng::Log::Error(message);
}

// For example "1,0.2;3,-0.1" gives two pairs with the factors 1.2 and 0.9. On false, `out` may
// still hold the pairs read before the bad one, so callers must not use it. An unknown key is
// accepted here and skipped in Apply.
bool EmotionBuff::ParseEffect(std::string_view function, std::vector<Effect>& out) {
  out.clear();
  if (numtext::Trim(function).empty()) return false;
  for (std::string_view pair : numtext::Split(function, ';')) {
    const auto parts = numtext::Split(pair, ',');
    if (parts.size() != 2 || numtext::Trim(parts[0]).empty()) return false;
    float value = 0;
    if (!numtext::TryParseFloat(parts[1], value)) return false;
    // The factor is divided out again when the mood ends.
    const float factor = 1.0f + value;
    // A value of -1 makes the factor 0, which cannot be undone, and anything lower would flip the
    // multiplier's sign.
    if (!std::isfinite(factor) || factor <= 0) return false;
    out.push_back({std::string(numtext::Trim(parts[0])), value});
  }
  return true;
}

const EmotionConfig::EmotionObject* EmotionBuff::MoodRow(int32_t buff) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const EmotionConfig* moods = tables ? tables->GetConfig<EmotionConfig>() : nullptr;
  const EmotionConfig::EmotionObject* row = moods ? moods->GetConfigElementByID(buff) : nullptr;
  const std::string id = std::to_string(buff);
  if (!row) {
    ReportOnce("row " + id, "EmotionBuff: no mood row " + id + " in EmotionConfig");
    return nullptr;
  }
  // Every fault of a row shares the key "row <id>", the one for a missing row too, so only the
  // first is logged.
  auto bad = [&](const std::string& what) {
    ReportOnce("row " + id, "EmotionBuff: mood row " + id + " " + what);
    return nullptr;
  };
  if (!row->Icon || row->Icon->empty()) return bad("has no Icon");
  const std::string_view last = row->Last ? row->Last->view() : std::string_view();
  const auto amount = numtext::Split(last, ',');
  int32_t n = 0;
  // `n` is scratch: only whether all three parts parse as integers matters, and their values are
  // dropped.
  if (amount.size() != 3 ||
      !std::all_of(amount.begin(), amount.end(), [&](std::string_view p) { return numtext::TryParseInt32(p, n); }))
    return bad("has a malformed Last \"" + std::string(last) + "\" (want \"n,m,c\")");
  const std::string_view function = row->Function ? row->Function->view() : std::string_view();
  std::vector<Effect> effect;
  // Parsed only as a check; RowEffect parses the text again to get the pairs.
  if (!ParseEffect(function, effect))
    return bad("has a malformed Function \"" + std::string(function) + "\" (want \"key,value;key,value\")");
  return row;
}

bool EmotionBuff::RowEffect(int32_t buff, std::vector<Effect>& out) {
  const EmotionConfig::EmotionObject* row = MoodRow(buff);
  // Function needs no null test here, because MoodRow returns only rows whose Function is present
  // and parses.
  return row && ParseEffect(row->Function->view(), out);
}

// Attack 1.5 with the value 0.2 becomes 1.5 * 1.2 = 1.8, and undoing gives 1.8 / 1.2 = 1.5.
// Dividing, rather than restoring a saved number, keeps whatever other buffs multiplied in
// meanwhile, in whatever order they end.
void EmotionBuff::Apply(HeroFightData& data, const std::vector<Effect>& effect, bool undo) {
  for (const Effect& e : effect) {
    const int i = KeyIndex(e.key);
    if (i < 0) continue;
    const Multiplier& m = kMultipliers[static_cast<size_t>(i)];
    const float factor = 1.0f + e.value;
    const float now = (data.*m.get)();
    (data.*m.set)(undo ? now / factor : now * factor);
  }
}

void EmotionBuff::SetBuff(const std::shared_ptr<HeroFightData>& data, int32_t buff, bool countNum) {
  if (!data) return;
  std::vector<Effect> effect;
  // Nothing has changed yet, so a refused mood is neither counted nor recorded. There is no test
  // for duplicates: a second call for the same hero adds a second record and multiplies again.
  if (!RowEffect(buff, effect)) return;
  if (countNum) ++emoCount;
  allBuffRecored.push_back(data);
  Apply(*data, effect, false);
}

// Records are matched by pointer and do not hold the mood, so `buff` alone decides what is divided
// out; it has to be the mood that was applied.
void EmotionBuff::RomveBuff(const std::shared_ptr<HeroFightData>& data, int32_t buff) {
  auto it = std::find(allBuffRecored.begin(), allBuffRecored.end(), data);
  if (!data || it == allBuffRecored.end()) return;
  std::vector<Effect> effect;
  const bool known = RowEffect(buff, effect);
  // The record goes even when the row cannot be read, so it is not met again
  // by the expiry every frame or undone later under another mood.
  allBuffRecored.erase(it);
  if (known) Apply(*data, effect, true);
}

std::string EmotionBuff::GetName(std::string_view index) {
  const int i = KeyIndex(index);
  if (i < 0) return {};
  return Language::Instance.GetWord(kNameTexts[static_cast<size_t>(i)]);
}

std::string EmotionBuff::EmotionDesc(std::string_view function) {
  std::vector<Effect> effect;
  if (!ParseEffect(function, effect)) {
    ReportOnce("text " + std::string(function), "EmotionBuff: malformed mood effect text \"" + std::string(function) +
                                                    "\" (want \"key,value;key,value\")");
    return {};
  }
  std::string out;
  for (size_t i = 0; i < effect.size(); ++i) {
    if (i > 0) out += '\n';
    out += GetName(effect[i].key);
    // A negative number brings its own minus sign and zero gets none: 0.125 reads "+13%", -0.1
    // reads "-10%" and 0 reads "0%".
    if (effect[i].value > 0) out += '+';
    // A whole percentage, halves away from zero.
    const long long percent = std::llround(static_cast<double>(effect[i].value) * 100.0);
    out += std::to_string(percent) + '%';
  }
  return out;
}
