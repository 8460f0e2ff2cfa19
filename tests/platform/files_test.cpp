// Bounded whole-file reads, the write that replaces a file in one step, and
// the writer thread that does those writes off the frame.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/files.h"
#include "support/EngineFixture.h"
#include "support/HeldWriter.h"

namespace {

namespace fs = std::filesystem;
using eng::files::ReadStatus;

class FilesTest : public mftest::EngineTest {};

// The file as it stands on disk, past any queued write.
std::string OnDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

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

// Writes queued while the writer is busy: a read sees the newest content at
// once, a later write of a path replaces one still waiting (one write, two
// syncs, however many were queued), and a flush leaves every file on disk.
TEST_F(FilesTest, QueuedWritesReadAtOnceSupersedeWhatWaitsAndReachTheDiskOnFlush) {
  ExpectError(mftest::HeldWriter::kError, 1);
  const std::string a = data.Str() + "/a/record", b = data.Str() + "/b";
  data.Write("b", "old b");
  uint64_t before = 0;
  {
    mftest::HeldWriter held(data.Str());
    before = eng::files::SyncCount();
    for (const char* content : {"1", "22", "333"}) eng::files::QueueWriteAtomic(a, content, "a: ");
    eng::files::QueueWriteAtomic(b, "new b", "b: ");
    EXPECT_EQ(eng::files::PendingContent(a), "333");
    EXPECT_EQ(eng::files::PendingContent(data.Str() + "/./a//record"), "333") << "the same file by another spelling";
    const auto read = eng::files::ReadBounded(a, 3);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, "333");
    EXPECT_EQ(eng::files::ReadBounded(a, 2).status, ReadStatus::TooLarge) << "the bound holds for queued content";
    EXPECT_EQ(eng::files::ReadBounded(b, 100).bytes, "new b");
    EXPECT_EQ(OnDisk(b), "old b") << "nothing written while the writer is held";
    held.Release();
    eng::files::FlushPendingWrites();
    EXPECT_EQ(OnDisk(a), "333");
    EXPECT_EQ(OnDisk(b), "new b");
    EXPECT_EQ(eng::files::SyncCount() - before, 5u)
        << "the held write's failed sync, then one write of each path, each with its folder's sync";
  }
  EXPECT_FALSE(eng::files::PendingContent(a));
  EXPECT_FALSE(fs::exists(a + ".tmp"));
}

// A failure is logged by the writer with the caller's text and the reason;
// the old file stays and nothing reads as pending afterwards.
TEST_F(FilesTest, AQueuedWriteThatFailsIsLoggedWithTheCallersText) {
  ExpectError("Could not keep the record: cannot create " + data.Str() + "/f.part", 1);
  data.Write("f", "old");
  fs::create_directory(data.Path() / "f.part");
  eng::files::QueueWriteAtomic(data.Str() + "/f", "new", "Could not keep the record: ", eng::LogLevel::Error, ".part");
  eng::files::FlushPendingWrites();
  EXPECT_EQ(OnDisk(data.Str() + "/f"), "old");
  EXPECT_FALSE(eng::files::PendingContent(data.Str() + "/f"));
  EXPECT_EQ(eng::files::ReadBounded(data.Str() + "/f", 10).bytes, "old");
}

// An engine that shuts down waits for what is queued, even behind a busy
// writer; a wait for one path returns with that path on disk.
TEST_F(FilesTest, EngineShutdownAndAWaitForOnePathLeaveTheWritesOnDisk) {
  ExpectError(mftest::HeldWriter::kError, 1);
  const std::string first = data.Str() + "/first", second = data.Str() + "/second";
  {
    mftest::HeldWriter held(data.Str());
    auto inner = std::make_unique<eng::Engine>();
    eng::files::QueueWriteAtomic(first, "written before the exit", "first: ");
    // The writer goes on only a while after the shutdown has begun.
    held.ReleaseAfter(std::chrono::milliseconds(100));
    inner.reset();
    EXPECT_EQ(OnDisk(first), "written before the exit");
  }
  eng::files::QueueWriteAtomic(second, "waited for", "second: ");
  eng::files::WaitForPendingWrite(second);
  EXPECT_EQ(OnDisk(second), "waited for");
}

// A direct write of a path with a write still queued waits for it, so the
// queued one cannot land afterwards and undo it.
TEST_F(FilesTest, ADirectWriteComesAfterTheQueuedWriteOfItsPath) {
  ExpectError(mftest::HeldWriter::kError, 1);
  const std::string path = data.Str() + "/settings";
  {
    mftest::HeldWriter held(data.Str());
    eng::files::QueueWriteAtomic(path, "queued", "settings: ");
    held.ReleaseAfter(std::chrono::milliseconds(50));
    ASSERT_TRUE(eng::files::WriteAtomic(path, "direct"));
    EXPECT_FALSE(eng::files::PendingContent(path)) << "the queued write ran first";
  }
  eng::files::FlushPendingWrites();
  EXPECT_EQ(OnDisk(path), "direct");
}

// A tracked write tells its caller when it has landed and why it failed,
// with no log line of its own; a write that takes the place of another
// answers for both, and keeps the log line of an untracked one it replaces.
TEST_F(FilesTest, ATrackedWriteSaysWhenItLandedAndWhyItFailed) {
  ExpectError(mftest::HeldWriter::kError, 1);
  ExpectError("record: cannot create " + data.Str() + "/record.part", 1);
  const std::string bundle = data.Str() + "/bundle", record = data.Str() + "/record";
  data.Write("record", "old record");
  fs::create_directory(record + ".part");
  std::shared_ptr<const eng::files::WriteOutcome> first, second, replacing;
  {
    mftest::HeldWriter held(data.Str());
    first = eng::files::QueueWriteAtomicTracked(bundle, "first", ".part");
    second = eng::files::QueueWriteAtomicTracked(bundle, "second", ".part");
    eng::files::QueueWriteAtomic(record, "untracked", "record: ", eng::LogLevel::Error, ".part");
    replacing = eng::files::QueueWriteAtomicTracked(record, "tracked", ".part");
    EXPECT_FALSE(first->Done());
    EXPECT_FALSE(second->Done());
    EXPECT_EQ(eng::files::ReadBounded(bundle, 10).bytes, "second");
    EXPECT_FALSE(fs::exists(bundle)) << "nothing written while the writer is held";
    held.Release();
    eng::files::WaitForPendingWrite(bundle);
    EXPECT_TRUE(first->Ok());
    EXPECT_TRUE(second->Ok());
    EXPECT_EQ(OnDisk(bundle), "second");
  }
  ASSERT_TRUE(replacing->Done());
  EXPECT_FALSE(replacing->Ok());
  EXPECT_EQ(replacing->error, "cannot create " + record + ".part: Is a directory");
  EXPECT_EQ(OnDisk(record), "old record");

  // Failing on its own, a tracked write logs nothing: its caller tells.
  fs::create_directory(bundle + ".part");
  const auto failed = eng::files::QueueWriteAtomicTracked(bundle, "lost", ".part");
  eng::files::WaitForPendingWrite(bundle);
  ASSERT_TRUE(failed->Done());
  EXPECT_THAT(failed->error, ::testing::HasSubstr("cannot create " + bundle + ".part"));
  EXPECT_EQ(OnDisk(bundle), "second");
  EXPECT_EQ(log->Count("cannot create " + bundle), 0);
}

}  // namespace
