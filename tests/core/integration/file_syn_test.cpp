// File operations on a real folder.
#include <gmock/gmock.h>

#include <filesystem>

#include "core/FileSyn.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Walks one folder and one file through create, query, emptying and delete on a real disk, so each
// step depends on what the step before it left behind.
TEST(FileSynTest, FilesAndFoldersAreTold) {
  mftest::TempDir dir;
  const std::string folder = dir.Str() + "/42/Chat";
  const std::string file = folder + "/ma";
  FileSyn::CreateDirectory(folder);
  FileSyn::CreateDirectory(folder);  // already there: fine
  EXPECT_TRUE(FileSyn::DirectoryExists(folder));
  EXPECT_FALSE(FileSyn::FileExists(folder));
  dir.Write("42/Chat/ma", "old records");
  EXPECT_TRUE(FileSyn::FileExists(file));
  EXPECT_FALSE(FileSyn::DirectoryExists(file));
  // CreateFile on an existing file empties it: the 11 bytes of "old records" written above become
  // size 0.
  FileSyn::CreateFile(file);
  EXPECT_EQ(fs::file_size(file), 0u);
  FileSyn::DeleteFile(file);
  EXPECT_FALSE(FileSyn::FileExists(file));
  FileSyn::DeleteFile(file);  // gone already: nothing happens
}

TEST(FileSynTest, DeleteDirectoryRemovesNestedContent) {
  mftest::TempDir dir;
  dir.Write("7/Chat/firends", "x");
  dir.Write("7/Chat/p2p/1001", "y");
  // The whole tree goes, files two folders down included, while the folder that holds "7" stays.
  FileSyn::DeleteDirectory(dir.Str() + "/7");
  EXPECT_FALSE(FileSyn::DirectoryExists(dir.Str() + "/7"));
  EXPECT_TRUE(FileSyn::DirectoryExists(dir.Str()));
}

TEST(FileSynTest, FailuresReachTheCaller) {
  mftest::TempDir dir;
  dir.Write("plain", "a file where a folder should be");
  // "plain" is a file, so no folder can be made beneath it.
  EXPECT_THROW(FileSyn::CreateDirectory(dir.Str() + "/plain/Chat"), fs::filesystem_error);
  EXPECT_THROW(FileSyn::CreateFile(dir.Str() + "/missing/folder/file"), fs::filesystem_error);
  EXPECT_THROW(FileSyn::DeleteDirectory(dir.Str() + "/plain"), fs::filesystem_error);
  // The temporary folder is no file and still holds "plain", so the call must throw and leave the
  // content in place.
  EXPECT_THROW(FileSyn::DeleteFile(dir.Str()), fs::filesystem_error);
  EXPECT_TRUE(FileSyn::FileExists(dir.Str() + "/plain"));
}

}  // namespace
