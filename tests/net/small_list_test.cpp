// The inline-first list that received messages keep their tiny lists in:
// elements stay inside it up to its room and move to the heap past it, and
// copies, moves and growth keep every value (ASan sees a dangling inline
// pointer or a double free).
#include <gmock/gmock.h>

#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "net/SmallList.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Both members default to zero, which the resize test relies on when it compares new elements with
// Item{}. The defaulted comparison serves the matchers and the list's own equality.
struct Item {
  int32_t type = 0;
  int32_t num = 0;
  bool operator==(const Item&) const = default;
};

using Items = SmallList<Item, 2>;

// Element i is {i + 1, 10 * i}, so three give {1, 0}, {2, 10}, {3, 20}. No type is 0, which keeps
// a zeroed element from passing for a filled one.
Items Filled(size_t n) {
  Items l;
  for (size_t i = 0; i < n; ++i) l.push_back({static_cast<int32_t>(i + 1), static_cast<int32_t>(10 * i)});
  return l;
}

// The same values built in a std::vector, so that a fault in SmallList cannot appear on both sides
// of a comparison.
std::vector<Item> Expected(size_t n) {
  std::vector<Item> v;
  for (size_t i = 0; i < n; ++i) v.push_back({static_cast<int32_t>(i + 1), static_cast<int32_t>(10 * i)});
  return v;
}

// 0, 1, the room, one more and many: inline for the first three.
class SmallListSizes : public ::testing::TestWithParam<size_t> {};

TEST_P(SmallListSizes, KeepsItsElementsInsideUpToItsRoomAndEveryValueAlways) {
  const size_t n = GetParam();
  Items l = Filled(n);
  EXPECT_EQ(l.size(), n);
  EXPECT_EQ(l.empty(), n == 0);
  EXPECT_EQ(l.is_inline(), n <= Items::kInline);
  EXPECT_GE(l.capacity(), n);
  EXPECT_THAT(l, ElementsAreArray(Expected(n)));
  const std::span<const Item> view = l;
  EXPECT_EQ(view.size(), n);
  // An empty list has no first or last element to look at.
  if (n) {
    EXPECT_EQ(l.front(), Expected(n).front());
    EXPECT_EQ(l.back(), Expected(n).back());
    EXPECT_EQ(&l[n - 1], l.data() + (n - 1));
  }
}

TEST_P(SmallListSizes, ACopyHoldsTheSameValuesInStorageOfItsOwn) {
  const size_t n = GetParam();
  const Items source = Filled(n);
  Items copy(source);
  EXPECT_EQ(copy, source);
  EXPECT_THAT(copy, ElementsAreArray(Expected(n)));
  if (n) {
    EXPECT_NE(copy.data(), source.data());
  }
  // Five elements are past the room of two, so the assignment starts from a heap block; the next
  // one starts from a single inline element and, for 40, has to grow.
  Items assigned = Filled(5);  // a heap block to replace
  assigned = source;
  EXPECT_EQ(assigned, source);
  Items shrunk = Filled(1);
  shrunk = source;
  EXPECT_THAT(shrunk, ElementsAreArray(Expected(n)));
  if (n) {
    // Element 0 has num 0 in the source; it must still be 0 after the copy is written to.
    copy[0].num = -1;
    EXPECT_EQ(source[0].num, 0);
  }
}

TEST_P(SmallListSizes, AMoveTakesTheValuesAndLeavesTheSourceEmptyAndUsable) {
  const size_t n = GetParam();
  Items source = Filled(n);
  Items moved(std::move(source));
  EXPECT_THAT(moved, ElementsAreArray(Expected(n)));
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  EXPECT_TRUE(source.is_inline());
  // Three elements exceed the inline room, so the emptied source has to allocate again. The values
  // in moved are checked afterwards because a block still shared by both would be overwritten
  // here.
  source.push_back({7, 7});
  source.push_back({8, 8});
  source.push_back({9, 9});
  EXPECT_THAT(source, ElementsAre(Item{7, 7}, Item{8, 8}, Item{9, 9}));
  EXPECT_THAT(moved, ElementsAreArray(Expected(n)));

  Items target = Filled(4);
  target = std::move(moved);
  EXPECT_THAT(target, ElementsAreArray(Expected(n)));
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
  // A vector of them moves each when it grows.
  std::vector<Items> many;
  // Twenty pushes make the vector reallocate several times. An inline list whose pointer was
  // carried over unchanged would then point into the old block.
  for (int i = 0; i < 20; ++i) many.push_back(Filled(n));
  for (const Items& l : many) EXPECT_THAT(l, ElementsAreArray(Expected(n)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallListSizes, ::testing::Values(0, 1, 2, 3, 40));

TEST(SmallList, PushingOneOfItsOwnElementsWhileGrowingCopiesTheValue) {
  Items l = Filled(2);
  // The list is full at two, and the argument refers to an element in the storage that growth
  // replaces. Its value must be taken before that storage goes.
  l.push_back(l[0]);
  l.push_back(l[2]);
  l.push_back(l[3]);
  EXPECT_THAT(l, ElementsAre(Item{1, 0}, Item{2, 10}, Item{1, 0}, Item{1, 0}, Item{1, 0}));
}

TEST(SmallList, ResizeZeroesNewElementsAndClearKeepsTheRoom) {
  Items l = Filled(3);
  const size_t room = l.capacity();
  l.resize(1);
  EXPECT_THAT(l, ElementsAre(Item{1, 0}));
  // Slots 1 and 2 held {2, 10} and {3, 20} before the shrink, so this catches old values showing
  // through.
  l.resize(4);
  EXPECT_THAT(l, ElementsAre(Item{1, 0}, Item{}, Item{}, Item{}));
  l.clear();
  EXPECT_TRUE(l.empty());
  // Growing to four may have enlarged the room measured at three elements; clearing must not
  // reduce it.
  EXPECT_EQ(l.capacity(), std::max<size_t>(room, 4));
  l.emplace_back(5, 6);
  l.pop_back();
  EXPECT_TRUE(l.empty());
}

TEST(SmallList, ResizeForOverwriteSizesWithoutTouchingTheElements) {
  SmallList<int32_t, 4> l{1, 2, 3};
  int32_t* p = l.resize_for_overwrite(2);
  EXPECT_EQ(p, l.data());
  EXPECT_THAT(l, ElementsAre(1, 2));
  // Nothing is said of the nine values until iota has filled them through the returned pointer.
  p = l.resize_for_overwrite(9);
  EXPECT_EQ(l.size(), 9u);
  EXPECT_FALSE(l.is_inline());
  std::iota(p, p + 9, 100);
  EXPECT_THAT(l, ElementsAre(100, 101, 102, 103, 104, 105, 106, 107, 108));
}

TEST(SmallList, EqualityComparesSizesAndValuesNotStorage) {
  const SmallList<int32_t, 4> a{1, 2};
  SmallList<int32_t, 4> b = a;
  EXPECT_EQ(a, b);
  b.push_back(3);
  EXPECT_NE(a, b);
  b.pop_back();
  b[1] = 5;
  EXPECT_NE(a, b);
  SmallList<int32_t, 4> heap{9, 9, 9, 9, 9};
  // Five elements forced a heap block and clearing keeps it, so the two pushed next are compared
  // from the heap with an inline list.
  heap.clear();
  heap.push_back(1);
  heap.push_back(2);
  EXPECT_FALSE(heap.is_inline());
  EXPECT_EQ(heap, a);
}

}  // namespace
