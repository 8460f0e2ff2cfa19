#pragma once
// Small helpers used by most screens and message handlers: duration, size and
// percent texts, dates, the oil price of finishing a countdown at once, the
// shown player code, crediting and folding items, scene-tree helpers and the
// weighted-expression resolver.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/math.h"
#include "platform/object.h"

class HelpUtil {
 public:
  // A date and time on the device's clock (no time zone attached).
  using DateTime = std::chrono::local_seconds;

  static constexpr std::string_view timeFormat = "yyyy-MM-dd HH:mm:ss";
  static constexpr char16_t LBracket = u'(';
  static constexpr char16_t RBracket = u')';
  static constexpr char16_t Bar = u'|';
  // The expression last given to ParseStringTest.
  static std::string Mystring;
  // Resolution steps of the current weighted expression.
  static int32_t invokeTimes;

  struct ItemWithWeight {
    std::string content;
    int32_t weight = 0;
  };

  // ---- Durations (a negative duration shows as 0) ----
  // "HH:MM:SS", hours with as many digits as needed from 10 hours on.
  static std::string FormatTime(int32_t second);
  // The same text into a reusable buffer (emptied first).
  static void FormatTime(int32_t second, std::string& buffer);
  // The three padded parts in the localised format text `formatId`.
  static std::string FormatTime(int32_t second, int32_t formatId);
  // "MM:SS" of the part below one hour.
  static std::string FormatTimeMS(int32_t second);
  // "1H2M5S"; parts that are 0 are left out; 0 gives "".
  static std::string FormatTimeText(int32_t second);
  // Localised text 1000306 with plain hours, minutes and seconds.
  static std::string FormatTimeText2(int32_t second);
  // Localised text `formatId` with {0} = second / 3600 as a float.
  static std::string FormatTime2Hour(int32_t second, int32_t formatId);

  // ---- Sizes and percentages ----
  static std::string FormatSize(int64_t size);
  // `size` in the unit `unitOf` would be shown in ("0.5M" of a 2M total),
  // rounded as FormatSize rounds.
  static std::string FormatSize(int64_t size, int64_t unitOf);
  static std::string FormatPercent(float value);

  // ---- Dates ----
  static DateTime Long2Time(uint64_t number);
  static int64_t DateTimeToLong(DateTime dateTime);
  // A text shorter than 14 characters logs "time format error" and gives the
  // current time; a longer text that is no date throws std::invalid_argument.
  static DateTime String2Time(std::string_view text);
  static std::string Time2String(DateTime time);
  static DateTime Now();

  // ---- Game helpers ----
  // The oil price of finishing a countdown of `second` seconds now; 0 for a
  // rest of 0 or less.
  static int32_t CD2Oil(int32_t second, float c1, int32_t c2);
  static std::string PlayerCode(uint64_t id);
  static std::string GetAmounts(int32_t n);
  // Credits item id -> amount to the player model. Ids the item table does not
  // know are logged and skipped.
  static void AddItem(const OrderedMap<int32_t, int32_t>& items);
  // Folds item packs into plain resources and adds into `showItems`. Ids the
  // item table does not know are logged and skipped.
  static void ConvertItem(OrderedMap<int32_t, int32_t>& showItems, const OrderedMap<int32_t, int32_t>& items);
  // The same over drop records ({nItemType, nItemNum}), skipping amounts of 0.
  template <class DropList>
  static OrderedMap<int32_t, int32_t> ConvertItem(const DropList& itmes) {
    OrderedMap<int32_t, int32_t> out;
    for (const auto& drop : itmes)
      if (drop.nItemNum != 0) Fold(out, drop.nItemType, drop.nItemNum);
    return out;
  }
  static void Bubble(std::vector<int32_t>& list);
  static int32_t GetRandAdd(std::string_view text);
  // `count` different integers from 1 to `all`, in the order drawn. Throws
  // std::invalid_argument when count exceeds all.
  static std::vector<int32_t> RandomNoRepate(int32_t all, int32_t count);

  // ---- Scene tree ----
  static void DeleteBrothers(eng::Object* obj);
  static std::string GetObjectFullName(const eng::Object* object);
  static std::string GetObjectFullName(const eng::Transform& transform);
  // The object whose collider the ray from the camera at "UI_ROOT/Camera"
  // through the screen point meets first, or null.
  static eng::Object* GetPickObject(eng::Vec3 screenPosition);
  static int32_t GetActiveIChildrenCount(const eng::Object* root);

  // ---- Weighted expressions: "A&(B_12|C_23|D&C_12)_12|M_13" ----
  static void ParseStringTest(const std::string& text, std::string& result);
  static void ParseString(const std::string& text, std::string& result);
  static std::string ParseNormalString(std::string_view characters);

 private:
  static void Fold(OrderedMap<int32_t, int32_t>& showItems, int32_t id, int32_t amount);
};
