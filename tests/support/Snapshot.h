#pragma once
// Pictures of the screen in tests, and golden images.
//
// With MF_SNAPSHOT_DIR set, every test whose engine has something on screen
// (an interface camera or a main camera) writes <dir>/<Suite>.<Test>.png
// when it tears down (EngineTest does it), so a screen test can be looked at,
// failing or not:
//   MF_SNAPSHOT_DIR=/tmp/shots build/dev/tests/test_ui_map --gtest_filter='StartScreen*'
// Golden images live in tests/support/data/golden/. MF_UPDATE_GOLDEN=1 makes
// MatchesGolden write the current picture as the golden one instead of
// comparing (look at it before committing it).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/snapshot.h"

namespace mftest {

// <MF_SNAPSHOT_DIR>/<Suite>.<Test><suffix>.png for the running test ('/' of
// parameterised names becomes '_'); empty when the variable is unset.
std::string SnapshotPath(const std::string& suffix = "");
// Writes the screen (without the trees under `leftOut`) to
// SnapshotPath(suffix) when MF_SNAPSHOT_DIR is set, making the folder when
// missing. False when it is unset or the file cannot be written (an error
// line says why).
bool SnapshotIfAsked(const std::string& suffix = "", const std::vector<const eng::Object*>& leftOut = {});

// How two pictures differ.
struct PictureDiff {
  bool sameSize = false;
  size_t differing = 0;  // pixels with a channel apart by more than the tolerance
  size_t total = 0;
  int largest = 0;  // largest channel difference seen
  double Share() const { return total ? static_cast<double>(differing) / static_cast<double>(total) : 1.0; }
  std::string Describe() const;
};
PictureDiff Compare(const eng::ui::Picture& actual, const eng::ui::Picture& expected, int channelTolerance);

// What a golden comparison forgives: font rasterising differs a little
// between machines, a moved or missing widget does not.
struct GoldenTolerance {
  int channel = 40;     // a pixel differs when a channel is apart by more
  double share = 0.01;  // of all pixels that may differ
};
bool Within(const PictureDiff& diff, const GoldenTolerance& tolerance);

// tests/support/data/golden/<name>.
std::string GoldenPath(const std::string& name);
// The picture matches the golden image `name` within the tolerance. On a
// mismatch, with MF_SNAPSHOT_DIR set, the picture is written there as
// <name without .png>.actual.png to look at.
::testing::AssertionResult MatchesGolden(const eng::ui::Picture& actual, const std::string& name,
                                         const GoldenTolerance& tolerance = {});

}  // namespace mftest
