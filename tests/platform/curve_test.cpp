// Animation curves: eased keys with flat tangents, straight joins of
// two-number keys, and the template form.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "platform/curve.h"

namespace {

using eng::AnimationCurve;

float SlopeAt(const AnimationCurve& c, float t, float h = 1e-3f) {
  return (c.Evaluate(t + h) - c.Evaluate(t - h)) / (2 * h);
}

TEST(AnimationCurve, FlatKeysEaseBetweenAndRestAtTheKeys) {
  // The floating text's alpha: full at 1 s, gone at 3 s.
  const AnimationCurve alpha = AnimationCurve::FromJson(nlohmann::json::parse("[[1, 1, 0, 0], [3, 0, 0, 0]]"));
  EXPECT_FLOAT_EQ(alpha.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(alpha.Evaluate(3), 0);
  EXPECT_FLOAT_EQ(alpha.Evaluate(2), 0.5f);         // symmetric ease
  EXPECT_FLOAT_EQ(alpha.Evaluate(1.5f), 0.84375f);  // slower than the straight line's 0.75 near the start
  EXPECT_FLOAT_EQ(alpha.Evaluate(2.5f), 0.15625f);
  EXPECT_NEAR(SlopeAt(alpha, 1.0f + 1e-3f), 0, 2e-3);  // at rest as it leaves the first key
  EXPECT_NEAR(SlopeAt(alpha, 3.0f - 1e-3f), 0, 2e-3);  // and as it reaches the last
  EXPECT_NEAR(SlopeAt(alpha, 2), -0.75f, 1e-3);        // steepest in the middle: 1.5 x the straight line
  // Outside the keys the end values hold.
  EXPECT_FLOAT_EQ(alpha.Evaluate(0), 1);
  EXPECT_FLOAT_EQ(alpha.Evaluate(10), 0);
  EXPECT_FLOAT_EQ(alpha.Length(), 3);
  const AnimationCurve made = AnimationCurve::EaseInOut(1, 1, 3, 0);
  EXPECT_EQ(made.keys(), alpha.keys());
}

TEST(AnimationCurve, GivenTangentsShapeTheSegment) {
  // Leaving 0 with slope 4 over a span of 1 overshoots before settling on 1.
  const AnimationCurve c({{0, 0, 0, 4}, {1, 1, 0, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);  // 0.5 + 0.125 x 4
  EXPECT_NEAR(SlopeAt(c, 1e-3f), 4, 0.05);
}

TEST(AnimationCurve, TwoNumberKeysJoinInStraightLinesInTimeOrder) {
  const AnimationCurve c = AnimationCurve::FromJson(nlohmann::json::parse("[[1, 1], [0, 0], [2, 5]]"));
  ASSERT_EQ(c.keys().size(), 3u);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 3);
  EXPECT_FLOAT_EQ(c.keys()[1].inTangent, 1);
  EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 4);
  EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 0, 2, 5).Evaluate(1), 2.5f);
}

TEST(AnimationCurve, KeysAddedInAnyOrderAndEmptyCurves) {
  AnimationCurve c;
  EXPECT_TRUE(c.empty());
  EXPECT_FLOAT_EQ(c.Evaluate(3), 0);
  c.AddKey({0.25f, 1});
  c.AddKey({0, 0});
  c.AddKey({0.25f, 2});  // same time: replaced
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 2);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
}

TEST(AnimationCurve, MalformedTemplateDataNamesTheKey) {
  struct Case {
    const char* json;
    const char* says;
  };
  for (const Case& k : {Case{R"({"a": 1})", "array of keys"}, Case{"[[0, 0], [1]]", "curve key 1"},
                        Case{"[[0, 0, 1]]", "curve key 0"}, Case{R"([[0, "x"]])", "curve key 0"}}) {
    try {
      AnimationCurve::FromJson(nlohmann::json::parse(k.json));
      ADD_FAILURE() << k.json;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(k.says)) << k.json;
    }
  }
}

}  // namespace
