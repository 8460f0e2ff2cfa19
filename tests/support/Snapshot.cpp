/*
 * Saves screen pictures named after the running test and compares pictures with stored golden
 * images. MatchesGolden loads the golden file, has Compare count the pixels that differ, and lets
 * Within judge the result. Environment variables, read afresh at each call, decide whether
 * pictures are kept and whether goldens are rewritten. File errors end up in return values rather
 * than exceptions.
 */
#include "support/Snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace mftest {
namespace {

// An unset variable and one set to nothing both give an empty string, so callers treat them alike.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Takes the widest gap of the four channels, not their sum: differences of 0, 5, 60 and 0 give 60.
int ChannelGap(uint32_t a, uint32_t b) {
  using P = eng::ui::Picture;
  return std::max({std::abs(P::Red(a) - P::Red(b)), std::abs(P::Green(a) - P::Green(b)),
                   std::abs(P::Blue(a) - P::Blue(b)), std::abs(P::Alpha(a) - P::Alpha(b))});
}

}  // namespace

std::string SnapshotPath(const std::string& suffix) {
  const std::string dir = Env("MF_SNAPSHOT_DIR");
  if (dir.empty()) return {};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("outside-a-test");
  // A slash left in the name would be taken as a subfolder.
  std::replace(name.begin(), name.end(), '/', '_');
  return dir + "/" + name + suffix + ".png";
}

bool SnapshotIfAsked(const std::string& suffix, const std::vector<const eng::Object*>& leftOut) {
  const std::string path = SnapshotPath(suffix);
  if (path.empty()) return false;
  std::error_code ec;
  // An error here is not looked at, because the write that follows fails anyway when the folder is
  // missing.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return eng::ui::WriteSnapshot(path, leftOut);
}

std::string PictureDiff::Describe() const {
  if (!sameSize) return "the pictures differ in size";
  return std::to_string(differing) + " of " + std::to_string(total) + " pixels differ (" +
         std::to_string(Share() * 100) + "%), largest channel difference " + std::to_string(largest);
}

PictureDiff Compare(const eng::ui::Picture& actual, const eng::ui::Picture& expected, int channelTolerance) {
  PictureDiff d;
  d.sameSize = actual.width == expected.width && actual.height == expected.height &&
               actual.pixels.size() == expected.pixels.size();
  // Leaves total at 0, for which Share() gives 1.0, so pictures of different size never count as
  // close.
  if (!d.sameSize) return d;
  d.total = actual.pixels.size();
  for (size_t i = 0; i < d.total; ++i) {
    const int gap = ChannelGap(actual.pixels[i], expected.pixels[i]);
    d.largest = std::max(d.largest, gap);
    // A gap equal to the tolerance still passes: with 40, a gap of 40 is the same pixel and 41 a
    // differing one. largest also records gaps within the tolerance.
    if (gap > channelTolerance) ++d.differing;
  }
  return d;
}

bool Within(const PictureDiff& diff, const GoldenTolerance& tolerance) {
  // The limit is inclusive: with a share of 0.01, a picture of 10000 pixels may have 100
  // differing, not 101.
  return diff.sameSize && diff.Share() <= tolerance.share;
}

std::string GoldenPath(const std::string& name) { return std::string(MF_SUPPORT_DATA_DIR) + "/golden/" + name; }

::testing::AssertionResult MatchesGolden(const eng::ui::Picture& actual, const std::string& name,
                                         const GoldenTolerance& tolerance) {
  const std::string path = GoldenPath(name);
  // Comes before the reading, so a golden image that does not exist yet can be created this way.
  // Only the exact value 1 counts.
  if (Env("MF_UPDATE_GOLDEN") == "1") {
    if (std::string why = eng::ui::WritePng(actual, path); !why.empty())
      return ::testing::AssertionFailure() << "cannot write the golden image " << path << ": " << why;
    std::printf("golden image %s written\n", path.c_str());
    return ::testing::AssertionSuccess();
  }
  std::string why;
  const auto golden = eng::ui::ReadPng(path, &why);
  if (!golden)
    return ::testing::AssertionFailure() << "cannot read the golden image " << path << ": " << why
                                         << " (MF_UPDATE_GOLDEN=1 writes it)";
  const PictureDiff diff = Compare(actual, *golden, tolerance.channel);
  if (Within(diff, tolerance)) return ::testing::AssertionSuccess() << diff.Describe();
  auto failure = ::testing::AssertionFailure() << "the picture is not " << name << ": " << diff.Describe();
  if (const std::string dir = Env("MF_SNAPSHOT_DIR"); !dir.empty()) {
    // For map.png this gives map.actual.png; a name without .png is kept whole.
    const std::string out = dir + "/" + name.substr(0, name.rfind(".png")) + ".actual.png";
    // WritePng returns an empty string on success, so the message names the file only when it was
    // written.
    if (eng::ui::WritePng(actual, out).empty()) failure << "; the picture is in " << out;
  } else {
    failure << "; set MF_SNAPSHOT_DIR to keep the picture";
  }
  return failure;
}

}  // namespace mftest
