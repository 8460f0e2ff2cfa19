// Bounded whole-file reads and the write that replaces a file in one step.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using eng::files::ReadStatus;

class FilesTest : public mftest::EngineTest {};

TEST_F(FilesTest, ReadsUpToTheBoundAndRefusesLargerFilesUnread) {
  struct Case {
    std::string content;
    size_t limit;
    ReadStatus status;
  };
  for (const Case& c : {Case{"", 0, ReadStatus::Ok}, Case{"abc", 3, ReadStatus::Ok}, Case{"abcd", 3, ReadStatus::TooLarge},
                        Case{std::string(100000, 'x'), 100000, ReadStatus::Ok}}) {
    data.Write("f", c.content);
    const auto r = eng::files::ReadBounded(data.Str() + "/f", c.limit);
    EXPECT_EQ(r.status, c.status) << c.content.size() << " bytes, bound " << c.limit;
    if (c.status == ReadStatus::Ok) {
      EXPECT_EQ(r.bytes, c.content);
    } else {
      EXPECT_TRUE(r.bytes.empty());
    }
  }
}

TEST_F(FilesTest, AHugeSparseFileIsRefusedWithoutReadingIt) {
  const std::string path = data.Str() + "/big";
  { std::ofstream(path, std::ios::binary) << "x"; }
  fs::resize_file(path, 256ull << 20);  // sparse: no disk, but a read would take 256 MB
  const auto r = eng::files::ReadBounded(path, 4096);
  EXPECT_EQ(r.status, ReadStatus::TooLarge);
  EXPECT_THAT(r.error, ::testing::HasSubstr("268435456 bytes"));
}

TEST_F(FilesTest, MissingFoldersAndOtherFailuresAreTold) {
  EXPECT_EQ(eng::files::ReadBounded(data.Str() + "/none", 10).status, ReadStatus::Missing);
  fs::create_directory(data.Path() / "dir");
  const auto r = eng::files::ReadBounded(data.Str() + "/dir", 10);
  EXPECT_EQ(r.status, ReadStatus::Failed);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(FilesTest, WriteReplacesTheFileAndMakesItsFolder) {
  const std::string path = data.Str() + "/sub/deeper/f.json";
  ASSERT_TRUE(eng::files::WriteAtomic(path, "one"));
  ASSERT_TRUE(eng::files::WriteAtomic(path, "two"));
  EXPECT_EQ(data.Read("sub/deeper/f.json"), "two");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// A write syncs the file and its folder unless a scratch process (a fuzz
// target) switched that off; either way the file is replaced whole.
TEST_F(FilesTest, WritesSyncUnlessSwitchedOffAndReplaceTheFileEitherWay) {
  const std::string path = data.Str() + "/f";
  uint64_t before = eng::files::SyncCount();
  ASSERT_TRUE(eng::files::WriteAtomic(path, "synced"));
  EXPECT_EQ(eng::files::SyncCount() - before, 2u) << "the file, then its folder";
  eng::files::SetSyncWrites(false);
  before = eng::files::SyncCount();
  const bool written = eng::files::WriteAtomic(path, "scratch");
  eng::files::SetSyncWrites(true);
  ASSERT_TRUE(written);
  EXPECT_EQ(eng::files::SyncCount(), before);
  EXPECT_EQ(data.Read("f"), "scratch");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  data.Write("f", "old");
  std::string error;
  // The target is a non-empty folder: the rename fails after the data is written.
  fs::create_directories(data.Path() / "g" / "inside");
  EXPECT_FALSE(eng::files::WriteAtomic(data.Str() + "/g", "new", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot replace"));
  EXPECT_FALSE(fs::exists(data.Str() + "/g.tmp")) << "the temporary file is removed";
  // The temporary name is taken by a folder: nothing is written, nothing removed.
  fs::create_directory(data.Path() / "f.tmp");
  EXPECT_FALSE(eng::files::WriteAtomic(data.Str() + "/f", "new", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot create"));
  EXPECT_EQ(data.Read("f"), "old");
  EXPECT_TRUE(fs::is_directory(data.Path() / "f.tmp"));
}

}  // namespace
