// Compact list texts ("101,2,5;102,1,5_5000_2") are cut into pieces the
// same way by every reader: empty pieces are kept so a missing field shows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/NumberText.h"

namespace {

struct SplitCase {
  std::string text;
  char sep;
  std::vector<std::string_view> pieces;
};

class ListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(ListSplit, KeepsEveryPiece) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(numtext::Split(c.text, c.sep), c.pieces) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ListSplit,
                         testing::Values(SplitCase{"", ';', {""}}, SplitCase{"a", ';', {"a"}},
                                         SplitCase{"1,2;3,4", ';', {"1,2", "3,4"}}, SplitCase{"a,", ',', {"a", ""}},
                                         SplitCase{",a", ',', {"", "a"}}, SplitCase{"a,,b", ',', {"a", "", "b"}},
                                         SplitCase{";", ';', {"", ""}}));

}  // namespace
