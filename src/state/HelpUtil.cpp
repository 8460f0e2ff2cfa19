/*
 * Turns durations, sizes and dates into display text, prices countdowns, credits and folds items,
 * walks the scene tree and resolves weighted random expressions. Most functions stand alone and
 * read the item table, the language texts or the time unit through global managers; AddItem
 * changes the player model. The expression resolver is the part with shared state: ParseString
 * calls itself, cutting out a deepest bracket group per step and letting ParseNormalString draw
 * one alternative, while invokeTimes counts the steps. ParseStringTest resets that counter; code
 * that calls ParseString directly has to set it to 0 first, because the count carries on from its
 * last value.
 */
#include "state/HelpUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "state/PlayerData.h"

std::string HelpUtil::Mystring = "A&(B_12|C_23|D&C_12)_12|M_13";
int32_t HelpUtil::invokeTimes = 0;

namespace {

// Expects 0 or more: -5 would come out as "0-5", so the duration texts pass values that were
// clamped beforehand.
std::string Pad2(int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

struct Parts {
  int32_t h, m, s;
};
// Clamps a negative duration to 0, so the three parts are not negative. 3725 gives 1, 2 and 5.
Parts Split(int32_t second) {
  if (second < 0) second = 0;
  return {second / 3600, second % 3600 / 60, second % 3600 % 60};
}

// std::round takes halves away from zero whatever the current rounding mode is: 0.5 becomes 1 and
// -0.5 becomes -1.
double RoundHalfAway(double v) { return std::round(v); }


// Null stands for a missing table manager, a missing item table or an unknown id alike. Callers
// skip the item in all three cases, so before the tables are loaded nothing is credited or folded.
const ItemConfig::ItemObject* ItemRow(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  return items ? items->GetConfigElementByID(id) : nullptr;
}

}  // namespace

// ---- Durations ----

std::string HelpUtil::FormatTime(int32_t second) {
  std::string out;
  FormatTime(second, out);
  return out;
}

// Hours are not wrapped into days: 360000 seconds gives "100:00:00".
void HelpUtil::FormatTime(int32_t second, std::string& buffer) {
  const Parts p = Split(second);
  buffer.clear();
  buffer += p.h < 10 ? Pad2(p.h) : std::to_string(p.h);
  buffer += ':';
  buffer += Pad2(p.m);
  buffer += ':';
  buffer += Pad2(p.s);
}

// The parts go in as hours, minutes, seconds, so the localised text has to place them by that
// order.
std::string HelpUtil::FormatTime(int32_t second, int32_t formatId) {
  const Parts p = Split(second);
  const std::string h = p.h < 10 ? Pad2(p.h) : std::to_string(p.h);
  return FormatText(Language::Instance.GetWord(formatId), {h, Pad2(p.m), Pad2(p.s)});
}

std::string HelpUtil::FormatTimeMS(int32_t second) {
  // Whole hours are dropped: 3725 gives "02:05", and exactly 3600 gives "00:00".
  const int32_t s = second < 0 ? 0 : second % 3600;
  return Pad2(s / 60) + ":" + Pad2(s % 60);
}

std::string HelpUtil::FormatTimeText(int32_t second) {
  const Parts p = Split(second);
  std::string out;
  if (second >= 3600) out += std::to_string(p.h) + "H";
  // A remainder of 60 or more within the hour means the minute part is not 0. 3605 therefore gives
  // "1H5S", and 7200 gives "2H".
  if (second > 0 && second % 3600 >= 60) out += std::to_string(p.m) + "M";
  if (p.s > 0) out += std::to_string(p.s) + "S";
  return out;
}

std::string HelpUtil::FormatTimeText2(int32_t second) {
  const Parts p = Split(second);
  return FormatText(Language::Instance.GetWord(1000306),
                    {std::to_string(p.h), std::to_string(p.m), std::to_string(p.s)});
}

std::string HelpUtil::FormatTime2Hour(int32_t second, int32_t formatId) {
  // Divides as float so that part hours survive: 5400 seconds goes in as 1.5.
  return FormatText(Language::Instance.GetWord(formatId), {FloatToText(static_cast<float>(second) / 3600.0f)});
}

// ---- Sizes and percentages ----

std::string HelpUtil::FormatSize(int64_t size) { return FormatSize(size, size); }

std::string HelpUtil::FormatSize(int64_t size, int64_t unitOf) { return numtext::SizeText(size, unitOf); }

std::string HelpUtil::FormatPercent(float value) {
  char buf[64];
  // Takes a fraction, not a percentage: 0.125 becomes 1250, then 12.5, and prints as "12.50%".
  // Rounding to hundredths of a percent happens before the print, so the half rule is
  // RoundHalfAway's and not that of snprintf.
  std::snprintf(buf, sizeof buf, "%.2f", RoundHalfAway(static_cast<double>(value) * 10000.0) / 100.0);
  return std::string(buf) + "%";
}

// ---- Dates ----

namespace {

constexpr int64_t kMaxSeconds = 253402300799;  // 9999-12-31 23:59:59

// std::tm counts years from 1900 and months from 0, hence the two offsets. The result is plain
// clock time; the zone has already been applied by localtime_r.
HelpUtil::DateTime FromTm(const std::tm& t) {
  using namespace std::chrono;
  const local_days day{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                       std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
  return day + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec};
}

}  // namespace

HelpUtil::DateTime HelpUtil::Long2Time(uint64_t number) {
  // The cap is applied while the number is still unsigned. Cast first, a value above the signed
  // 64-bit range would turn negative and slip under the limit.
  const auto secs = static_cast<std::time_t>(number > static_cast<uint64_t>(kMaxSeconds) ? kMaxSeconds : number);
  std::tm local{};
  localtime_r(&secs, &local);
  return FromTm(local);
}

// Reads the date as clock time eight hours ahead of UTC, whatever zone the device uses: 1970-01-01
// 08:00:00 gives 0. Long2Time uses the device's zone, so the two undo each other when that zone is
// also eight hours ahead.
int64_t HelpUtil::DateTimeToLong(DateTime dateTime) { return dateTime.time_since_epoch().count() - 28800; }

HelpUtil::DateTime HelpUtil::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FromTm(local);
}

HelpUtil::DateTime HelpUtil::String2Time(std::string_view text) {
  // Tests the length before trimming, so surrounding blanks count towards the 14 characters here.
  if (text.size() < 14) {
    eng::Log::Error("time format error");
    return Now();
  }
  // "yyyy-MM-dd HH:mm:ss" (also with "/" or "T"), or "yyyyMMddHHmmss".
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(numtext::Trim(text));
  char a = 0, b = 0, c = 0, e = 0, f = 0;
  int used = 0;
  bool ok = false;
  // Eleven is six numbers plus five separators; %n is not counted. Comparing its position with the
  // text length rejects anything after the seconds. The widths are upper limits, so "2024-1-5
  // 1:2:3" passes too.
  if (std::sscanf(t.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d%c%2d%n", &y, &a, &mo, &b, &d, &c, &h, &e, &mi, &f, &s, &used) ==
          11 &&
      static_cast<size_t>(used) == t.size()) {
    ok = (a == '-' || a == '/') && b == a && (c == ' ' || c == 'T') && e == ':' && f == ':';
  } else if (t.size() == 14 && t.find_first_not_of("0123456789") == std::string::npos) {
    // Without separators the fixed widths do the cutting, so this form needs exactly 14 digits.
    ok = std::sscanf(t.c_str(), "%4d%2d%2d%2d%2d%2d", &y, &mo, &d, &h, &mi, &s) == 6;
  }
  using namespace std::chrono;
  // Building the date does not check it; ymd.ok() below rejects days such as 30 February.
  const year_month_day ymd{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
  // The tests below 0 are needed because %2d also accepts a sign, as in "-1".
  if (!ok || !ymd.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    throw std::invalid_argument("'" + t + "' is not a date and time");
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

std::string HelpUtil::Time2String(DateTime time) {
  using namespace std::chrono;
  // floor rounds towards the past, so the time of day stays positive before 1970 as well: one
  // second before the epoch gives 23:59:59 of the previous day.
  const local_days day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{time - day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()));
  return buf;
}

// ---- Game helpers ----

int32_t HelpUtil::CD2Oil(int32_t second, float c1, int32_t c2) {
  // A countdown that ran out before the next refresh costs nothing; a
  // negative base must not reach the float power.
  if (second <= 0) return 0;
  const float unit = Globals::MDataTableManager ? Globals::MDataTableManager->timeUnit : 0.0f;
  const float u = static_cast<float>(second) / unit;
  // A started unit is charged in full. With a time unit of 60, 90 seconds is 1.5 units and counts
  // as 2; with c1 = 2 and c2 = 5 the price is 2 squared times 5, which is 20.
  const float k = std::ceil(u);
  const float p = std::ceil(std::pow(k, c1));
  // A zero or missing time unit, or a huge countdown, must not wrap into a
  // small or negative price.
  return numtext::SaturateToInt32(static_cast<double>(c2) * numtext::SaturateToInt32(p));
}

std::string HelpUtil::PlayerCode(uint64_t id) {
  char buf[16];
  // Keeps the last ten digits and pads with zeros: 42 gives "0000000042", 12345678901 gives
  // "2345678901". Ids that differ by a multiple of 10^10 share a code, so it cannot serve as a
  // key.
  std::snprintf(buf, sizeof buf, "%010llu", static_cast<unsigned long long>(id % 10000000000ULL));
  return buf;
}

std::string HelpUtil::GetAmounts(int32_t n) {
  // Clamps to the four texts 1003511 to 1003514: 0 uses the first and 9 the last.
  const int32_t grade = n < 1 ? 1 : (n > 4 ? 4 : n);
  return Language::Instance.GetWord(1003510 + grade);
}

// Ids with a case below go to the resource counters of BasicData, and other known ids go to
// ItemDic. The player instance is dereferenced at once, so it must exist before the call.
void HelpUtil::AddItem(const OrderedMap<int32_t, int32_t>& items) {
  PlayerData& player = *PlayerData::Instance();
  PlayerBasicData& basic = player.BasicData;
  for (const auto& [id, amount] : items) {
    const ItemConfig::ItemObject* row = ItemRow(id);
    if (!row) {
      eng::Log::Warning("AddItem: item " + std::to_string(id) + " is not in ItemConfig; skipped");
      // Skipping rather than returning lets the remaining items of the same reward still be
      // credited.
      continue;
    }
    switch (row->Id) {
      case 1: basic.Money(basic.Money() + amount); break;
      case 2: basic.Oil(numtext::SaturatingAdd(basic.Oil(), amount)); break;
      case 3: basic.Food(numtext::SaturatingAdd(basic.Food(), amount)); break;
      case 4: basic.Bullets(numtext::SaturatingAdd(basic.Bullets(), amount)); break;
      case 5: basic.PlaneOil(numtext::SaturatingAdd(basic.PlaneOil(), amount)); break;
      case 9901: basic.People(numtext::SaturatingAdd(basic.People(), amount)); break;
      default: {
        auto it = player.ItemDic.find(id);
        if (it == player.ItemDic.end()) {
          it = player.ItemDic.emplace(id, ItemData(id, 1, 0, 255, "")).first;
          // A new entry takes the amount as its whole count; an existing one is added to.
          it->second.Count = amount;
        } else {
          it->second.Count = numtext::AddNonNegative(it->second.Count, amount);
        }
      }
    }
  }
}

// Adds one item to the totals, opening resource packs on the way. A pack's Function text holds its
// size: three packs of FuncType 13 with "500" add 1500 under id 3. Packs and loose resources of
// the same kind so meet in one entry.
void HelpUtil::Fold(OrderedMap<int32_t, int32_t>& showItems, int32_t id, int32_t amount) {
  const ItemConfig::ItemObject* row = ItemRow(id);
  if (!row) {
    eng::Log::Warning("ConvertItem: item " + std::to_string(id) + " is not in ItemConfig; skipped");
    return;
  }
  int32_t key = id;
  int64_t add = amount;
  if (row->FuncType == 13 || row->FuncType == 14 || row->FuncType == 15) {
    int32_t size = 0;
    if (!row->Function || !numtext::TryParseInt32(*row->Function, size)) {
      eng::Log::Warning("ConvertItem: pack " + std::to_string(id) + " has no size in its Function; skipped");
      return;
    }
    // The keys are resource ids as AddItem uses them: 3 is food, 4 is bullets and 1 is money.
    key = row->FuncType == 13 ? 3 : (row->FuncType == 14 ? 4 : 1);
    // Widened before multiplying, because size times amount can exceed 32 bits; the sum is then
    // limited when it is stored.
    add = static_cast<int64_t>(size) * amount;
  }
  int32_t& slot = showItems[key];
  slot = numtext::SaturatingAdd(slot, add);
}

// The two maps must be different objects, since Fold can insert into showItems while items is
// being walked. Existing totals are kept, so several calls accumulate.
void HelpUtil::ConvertItem(OrderedMap<int32_t, int32_t>& showItems, const OrderedMap<int32_t, int32_t>& items) {
  for (const auto& [id, amount] : items) Fold(showItems, id, amount);
}

void HelpUtil::Bubble(std::vector<int32_t>& list) {
  // Sorts in descending order: each pass moves the smallest of the first n values to their end, so
  // {1,3,2} becomes {3,2,1}. Counting down to n > 1 also leaves an empty list alone.
  for (size_t n = list.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i)
      if (list[i] < list[i + 1]) std::swap(list[i], list[i + 1]);
}

int32_t HelpUtil::GetRandAdd(std::string_view text) {
  const auto p = numtext::Split(text, ',');
  if (p.size() < 3) throw std::invalid_argument("'" + std::string(text) + "' is not count,a,b");
  const int32_t count = numtext::Int32(p[0]);
  const int32_t a = numtext::Int32(p[1]);
  const int32_t b = numtext::Int32(p[2]);
  int64_t sum = 0;
  // The upper bound is exclusive, so "3,1,7" adds three draws from 1 to 6 and gives 3 to 18. A
  // count of 0 or less gives 0.
  for (int32_t i = 0; i < count; ++i) sum += eng::Random::Range(a, b);
  return numtext::SaturateToInt32(static_cast<double>(sum));
}

std::vector<int32_t> HelpUtil::RandomNoRepate(int32_t all, int32_t count) {
  // More draws than numbers would never end.
  if (count > all) throw std::invalid_argument("cannot draw " + std::to_string(count) + " different numbers from 1 to " +
                                               std::to_string(all));
  std::vector<int32_t> out;
  // One flag per number from 0 to all; index 0 stays unused so that a drawn number is its own
  // index.
  std::vector<bool> used(static_cast<size_t>(all > 0 ? all : 0) + 1, false);
  while (static_cast<int32_t>(out.size()) < count) {
    // The upper bound is exclusive, so all + 1 lets `all` itself be drawn. A number already used
    // is drawn again, which takes more and more tries as count approaches all.
    const int32_t v = eng::Random::Range(1, all + 1);
    if (used[static_cast<size_t>(v)]) continue;
    used[static_cast<size_t>(v)] = true;
    out.push_back(v);
  }
  return out;
}

// ---- Scene tree ----

void HelpUtil::DeleteBrothers(eng::Object* obj) {
  if (!obj || !obj->Parent()) return;
  // A copy of the child list, so the loop does not depend on what Destroy does to the parent's own
  // list.
  const std::vector<eng::Object*> siblings = obj->Parent()->Children();
  for (eng::Object* s : siblings)
    if (s != obj) eng::Destroy(s);
}

std::string HelpUtil::GetObjectFullName(const eng::Object* object) {
  if (!object) return std::string();
  std::string name = object->Name();
  // Climbs to the root and puts each parent's name in front, giving paths such as
  // "UI_ROOT/Camera".
  for (const eng::Object* p = object->Parent(); p; p = p->Parent()) name = p->Name() + "/" + name;
  return name;
}

std::string HelpUtil::GetObjectFullName(const eng::Transform& transform) {
  return GetObjectFullName(transform.GetObject());
}

eng::Object* HelpUtil::GetPickObject(eng::Vec3 screenPosition) {
  eng::Object* holder = eng::FindObject("UI_ROOT/Camera");
  eng::Camera* camera = holder ? holder->GetComponent<eng::Camera>() : nullptr;
  // Null is returned for a missing camera as well as for a ray that hits nothing; the caller
  // cannot tell them apart.
  if (!camera) return nullptr;
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(camera->ScreenPointToRay(screenPosition), hit)) return nullptr;
  return hit.collider->GetObject();
}

// Looks at direct children and does not descend to grandchildren.
int32_t HelpUtil::GetActiveIChildrenCount(const eng::Object* root) {
  if (!root) return 0;
  int32_t n = 0;
  for (const eng::Object* c : root->Children())
    if (c->ActiveInHierarchy()) ++n;
  return n;
}

// ---- Weighted expressions ----

void HelpUtil::ParseStringTest(const std::string& text, std::string& result) {
  // Text and result must be different strings: result is emptied before text is read.
  result.clear();
  invokeTimes = 0;
  Mystring = text;
  ParseString(text, result);
}

// Resolves one group text per call and recurses on the rest. In "A&(B_12|C_23|D&C_12)_12|M_13" the
// group may yield C, leaving "A&C_12|M_13"; the next call then draws "A&C" with weight 12 or "M"
// with weight 13.
void HelpUtil::ParseString(const std::string& text, std::string& result) {
  result.clear();
  ++invokeTimes;
  // The eleventh call gives up with an empty result. The last call is needed for the bracket-free
  // rest, so an expression can have up to nine group replacements.
  if (invokeTimes > 10) {
    eng::Log::Error(text + "maybe this is a unlimit loop");
    result.clear();
    return;
  }
  if (text.find('(') != std::string::npos) {
    int depth = 0, maxDepth = 0;
    long start = -1, end = -1;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '(') {
        ++depth;
        // The >= makes a later group of equal depth win, matching end, which also moves to the
        // last one. With > the cut for "(A_1)(B_1)" would span both groups.
        if (depth >= maxDepth) {
          maxDepth = depth;
          start = static_cast<long>(i);
        }
      } else if (text[i] == ')') {
        if (depth <= 0) eng::Log::Error("maybe the fist bracket is a left bracket ");
        if (depth == maxDepth) end = static_cast<long>(i);
        --depth;
      }
    }
    if (depth != 0) eng::Log::Error(" right brackets' count is not equal the left ");
    if (start < 0 || end < start) {
      // No group can be cut out of this text: stop instead of cutting a
      // negative length.
      eng::Log::Error(text + " has no bracketed group");
      result.clear();
      return;
    }
    const std::string group = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
    const std::string resolved = ParseNormalString(group);
    std::string next;
    // Replaces every copy of the group with the same draw, so "(A_1|B_1)&(A_1|B_1)" gives "A&A" or
    // "B&B". The search goes on behind each copy in the old text, so the inserted text is not
    // scanned here.
    for (size_t at = 0;;) {
      const size_t hit = text.find(group, at);
      if (hit == std::string::npos) {
        next.append(text, at, std::string::npos);
        break;
      }
      next.append(text, at, hit - at);
      next += resolved;
      at = hit + group.size();
    }
    ParseString(next, result);
    return;
  }
  if (text.find('|') != std::string::npos) {
    // ParseNormalString strips the first and last character, so a bare list needs brackets put
    // around it.
    result = ParseNormalString("(" + text + ")");
    return;
  }
  result = text;
}

std::string HelpUtil::ParseNormalString(std::string_view characters) {
  if (characters.size() < 2) return std::string();
  const std::string_view inner = characters.substr(1, characters.size() - 2);
  // A group without a bar is no choice and keeps its weight text: "(A_5)" gives "A_5".
  if (inner.find('|') == std::string_view::npos) return std::string(inner);
  std::vector<ItemWithWeight> alternatives;
  int64_t total = 0;
  size_t at = 1;
  while (at < characters.size()) {
    size_t stop = characters.find_first_of("|)", at);
    if (stop == std::string_view::npos) stop = characters.size();
    const std::string_view alt = characters.substr(at, stop - at);
    // The first underscore ends the content, so the content itself cannot contain one.
    const size_t underscore = alt.find('_');
    if (underscore == std::string_view::npos)
      throw std::invalid_argument("alternative '" + std::string(alt) + "' has no _weight");
    ItemWithWeight item{std::string(alt.substr(0, underscore)), numtext::Int32(alt.substr(underscore + 1))};
    total += item.weight;
    alternatives.push_back(std::move(item));
    if (stop >= characters.size() || characters[stop] == ')') break;
    at = stop + 1;
  }
  // The draw runs from 0 to total - 1. With weights 12, 23 and 12 the total is 47: 0 to 11 picks
  // the first, 12 to 34 the second and 35 to 46 the third. An alternative of weight 0 is not
  // picked.
  const int64_t r = eng::Random::Range(0, numtext::SaturateToInt32(static_cast<double>(total)));
  int64_t sum = 0;
  for (const auto& a : alternatives) {
    sum += a.weight;
    if (sum > r) return a.content;
  }
  // Reached when no running sum exceeds the draw, as with weights that are all 0.
  return std::string();
}
