// The insertion-ordered map behind every table and item list.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/OrderedMap.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Checks OrderedMap through its contents in iteration order, which Items copies into a plain
// vector of pairs. The first two tests fix the rules by hand: replacing a value keeps its place,
// new keys go to the end, and erasing closes the gap. The last one mixes these operations at
// random and compares the map with a vector that is searched from the front.
template <class K, class V>
std::vector<std::pair<K, V>> Items(const OrderedMap<K, V>& map) {
  return {map.begin(), map.end()};
}

TEST(OrderedMapTest, ReplacingKeepsThePlaceAndSubscriptAppends) {
  OrderedMap<int32_t, std::string> map;
  map.Set(5, "a");
  map.Set(-7, "b");
  map.Set(5, "c");
  // A missing key gets an empty string at the end before the append runs, so 9 ends as "d"; -7
  // exists and keeps its second place.
  map[9] += "d";
  map[-7] += "e";
  EXPECT_THAT(Items(map), ElementsAre(Pair(5, "c"), Pair(-7, "be"), Pair(9, "d")));
  EXPECT_EQ(*map.Find(-7), "be");
  EXPECT_EQ(map.Find(6), nullptr);
  EXPECT_TRUE(map.Contains(9));
  EXPECT_EQ(map.At(2).first, 9);
}

TEST(OrderedMapTest, EraseMovesLaterEntriesUpAndKeepsThemFindable) {
  OrderedMap<int32_t, int32_t> map;
  for (int32_t k = 0; k < 100; ++k) map.Set(k * 1024, k);  // keys that share low bits
  EXPECT_TRUE(map.Erase(10 * 1024));
  EXPECT_FALSE(map.Erase(10 * 1024));
  EXPECT_EQ(map.size(), 99u);
  EXPECT_EQ(map.At(10).first, 11 * 1024);
  for (int32_t k = 0; k < 100; ++k) {
    if (k != 10) {
      EXPECT_EQ(*map.Find(k * 1024), k) << k;
    }
  }
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Find(0), nullptr);
  EXPECT_FALSE(map.Erase(0));
}

TEST(OrderedMapTest, AgreesWithAPlainListOverManyRandomOperations) {
  std::mt19937 gen(11);
  OrderedMap<int32_t, int32_t> map;
  std::vector<std::pair<int32_t, int32_t>> model;
  map.reserve(8);
  for (int step = 0; step < 20000; ++step) {
    // Just 600 keys, -300 to 299, for 20000 steps, so replacing, erasing and adding again happen
    // often.
    const int32_t key = static_cast<int32_t>(gen() % 600) - 300;
    const auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
    switch (gen() % 4) {
      case 0:
      case 1:
        map.Set(key, step);
        if (it == model.end()) model.emplace_back(key, step);
        else it->second = step;
        break;
      case 2:
        EXPECT_EQ(map.Erase(key), it != model.end());
        if (it != model.end()) model.erase(it);
        break;
      default: {
        const int32_t* found = map.Find(key);
        ASSERT_EQ(found != nullptr, it != model.end()) << step;
        if (found) {
          EXPECT_EQ(*found, it->second);
        }
      }
    }
  }
  // The vectors compare element by element, so this checks the order as well as the content.
  EXPECT_EQ(Items(map), model);
}

}  // namespace
