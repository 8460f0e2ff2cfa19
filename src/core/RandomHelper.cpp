/*
 * Splits the list texts of the data tables into entries and picks among them by weight. Each
 * parser collects its entries and a parallel vector of weights, and Draw returns an index valid
 * for both. Part guards every access to a split piece, so a short entry throws instead of reading
 * past the end. The two spawn parsers cut out their bracketed list and hand it to GetRandomItem
 * for the choice of monster.
 */
#include "core/RandomHelper.h"

#include <stdexcept>

#include "core/NumberText.h"
#include "platform/engine.h"

namespace {

using numtext::Split;

// `whole` serves only the error message, so that it can quote the text around the missing piece.
std::string_view Part(const std::vector<std::string_view>& parts, size_t i, std::string_view whole) {
  if (i >= parts.size()) throw std::invalid_argument("'" + std::string(whole) + "' has a missing part");
  return parts[i];
}

// Index of the entry drawn by weight: the first whose running sum exceeds a
// uniform draw in [0, total - 1].
size_t Draw(const std::vector<int32_t>& weights, std::string_view whole) {
  // Summed in 64 bits so that large weights cannot wrap before the range check; the total must fit
  // the generator's int argument.
  int64_t total = 0;
  for (int32_t w : weights) total += w;
  if (total <= 0 || total > INT32_MAX)
    throw std::invalid_argument("the weights of '" + std::string(whole) + "' add up to " + std::to_string(total));
  const int64_t r = eng::Random::Range(0, static_cast<int>(total));
  int64_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // With weights 30 and 70, r runs from 0 to 99: 0 to 29 picks the first entry, 30 to 99 the
    // second. An entry of weight 0 does not raise the sum and so is never picked.
    if (sum > r) return i;
  }
  throw std::invalid_argument("no entry of '" + std::string(whole) + "' was drawn");
}

std::string Unbracket(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '(' && c != ')') out.push_back(c);
  return out;
}

}  // namespace

int32_t RandomHelper::GetWightItem(std::string_view text) {
  std::vector<int32_t> ids, weights;
  for (std::string_view entry : Split(text, ';')) {
    const auto p = Split(entry, ',');
    ids.push_back(numtext::Int32(Part(p, 0, text)));
    weights.push_back(numtext::Int32(Part(p, 1, text)));
  }
  return ids[Draw(weights, text)];
}

RandomHelper::ItemObj RandomHelper::GetRandomItem(std::string_view text) {
  std::vector<RandomItem> items;
  std::vector<int32_t> weights;
  for (std::string_view entry : Split(text, '_')) {
    const auto p = Split(entry, ':');
    RandomItem item;
    item.id = std::string(Part(p, 0, text));
    item.wight = numtext::Int32(Part(p, 1, text));
    numtext::Int32(item.id);  // an id must be a number even when it is not drawn
    weights.push_back(item.wight);
    items.push_back(std::move(item));
  }
  const RandomItem& chosen = items[Draw(weights, text)];
  // configName is left empty; only the id is filled in.
  return ItemObj{std::string(), numtext::Int32(chosen.id)};
}

OrderedMap<int32_t, int32_t> RandomHelper::GetDropList(std::string_view text) {
  OrderedMap<int32_t, int32_t> drops;
  for (std::string_view group : Split(text, '|')) {
    const auto parts = Split(group, '_');
    struct Entry {
      int32_t id, amount;
    };
    std::vector<Entry> entries;
    std::vector<int32_t> weights;
    for (std::string_view e : Split(Part(parts, 0, text), ';')) {
      const auto p = Split(e, ',');
      entries.push_back({numtext::Int32(Part(p, 0, text)), numtext::Int32(Part(p, 1, text))});
      weights.push_back(numtext::Int32(Part(p, 2, text)));
    }
    const int32_t chance = numtext::Int32(Part(parts, 1, text));
    const int32_t count = numtext::Int32(Part(parts, 2, text));
    // The roll is 0 to 9999, so a chance of 2500 passes one time in four, 10000 always and 0
    // never. The group is parsed before the roll, so a malformed number throws even when the group
    // would be skipped.
    if (eng::Random::Range(0, 10000) >= chance) continue;
    for (int32_t i = 0; i < count; ++i) {
      // Each of the `count` draws uses the full list again, so one entry can come up several times
      // and its amounts add up.
      const Entry& got = entries[Draw(weights, text)];
      if (int32_t* have = drops.Find(got.id)) {
        *have += got.amount;
      } else if (got.id > 0) {  // an id of 0 or less is the "nothing" entry
        drops.Set(got.id, got.amount);
      }
    }
  }
  return drops;
}

int32_t RandomHelper::FormatDropAmount(std::string_view text) {
  const auto p = Split(text, ',');
  const int32_t n = numtext::Int32(Part(p, 0, text));
  const int32_t m = numtext::Int32(Part(p, 1, text));
  const int32_t c = numtext::Int32(Part(p, 2, text));
  int64_t sum = c;
  // The upper bound is exclusive: "2,4,10" adds two draws of 1 to 3 to 10, giving 12 to 16.
  for (int32_t i = 0; i < n; ++i) sum += eng::Random::Range(1, m);
  return numtext::SaturateToInt32(static_cast<double>(sum));
}

std::vector<RandomHelper::MonsterGoropItem> RandomHelper::GetMonsterGroup(std::string_view text) {
  std::vector<MonsterGoropItem> out;
  if (text.empty()) return out;
  for (std::string_view entry : Split(text, '|')) {
    // The bracketed list has underscores of its own, so the entry is cut at its first and last one
    // instead of split: "12_(2001:50_2002:50)_3" gives time 12 and path 3.
    const size_t first = entry.find('_');
    const size_t last = entry.rfind('_');
    if (first == std::string_view::npos || last + 1 >= entry.size())
      throw std::invalid_argument("spawn entry '" + std::string(entry) + "' has no time or lane");
    MonsterGoropItem item;
    item.time = numtext::Int32(entry.substr(0, first));
    // Only one character is read, so the path is a single digit.
    item.path = numtext::Int32(entry.substr(last + 1, 1));
    const size_t open = entry.find('(');
    const size_t close = entry.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      throw std::invalid_argument("spawn entry '" + std::string(entry) + "' has no (zombie:weight) list");
    item.monterID = GetRandomItem(entry.substr(open + 1, close - open - 1)).id;
    out.push_back(item);
  }
  return out;
}

std::vector<RandomHelper::MonsterGoropItem> RandomHelper::GetInitMonsterGroup(std::string_view text) {
  std::vector<MonsterGoropItem> out;
  if (text.empty()) return out;
  for (std::string_view entry : Split(text, '|')) {
    const auto parts = Split(entry, '_');
    // Kept in a named string because the pieces in `xp` point into it. "(1.5:3)" becomes "1.5:3",
    // that is x 1.5 and path 3; time keeps its default of 0.
    const std::string place = Unbracket(Part(parts, 0, entry));
    const auto xp = Split(place, ':');
    MonsterGoropItem item;
    item.x = numtext::Float(Part(xp, 0, entry));
    item.path = numtext::Int32(Part(xp, 1, entry));
    item.monterID = GetRandomItem(Unbracket(Part(parts, 1, entry))).id;
    out.push_back(item);
  }
  return out;
}

int32_t RandomHelper::Random(int32_t from, int32_t to) { return eng::Random::Range(from, to); }
float RandomHelper::Random(float from, float to) { return eng::Random::Range(from, to); }
// The value is the current frame count, so calls within one frame return the same number.
int32_t RandomHelper::GetRandomSeed() { return static_cast<int32_t>(eng::Time::FrameCount()); }
