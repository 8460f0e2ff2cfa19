// Whether a folder holds a file, kept between questions while nothing on its
// path changes: every answer is checked against a status call of the whole
// path, on real folders changed between questions by this process, by
// another one, and by removing and making folders on the path again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "support/EngineFixture.h"
#include "support/OtherProcess.h"

namespace {

namespace fs = std::filesystem;

bool StatSays(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Touch(const fs::path& file, const std::string& text = "x") { std::ofstream(file) << text; }

using mftest::FromAnotherProcess;

class FileLookTest : public ::testing::Test {
 protected:
  // Asks about each name in `folder` and compares with a status call.
  // `topSize`: the watches start at the folder its first bytes name ("/" by default).
  void ExpectAsStatus(const std::string& folder, const std::string& step, size_t topSize = 1) {
    for (const char* name : {"a.ab", "b.ab", "c.ab"}) {
      const std::string file = folder + "/" + name;
      EXPECT_EQ(look.IsRegularFile(file.c_str(), folder.size(), topSize), StatSays(file)) << step << ": " << name;
    }
  }

  mftest::TempDir root;
  eng::FileLook look;
};

TEST_F(FileLookTest, AnswersAsAStatusCallAfterEveryChangeOnThePath) {
  const fs::path top = root.Path() / "data";
  const fs::path dir = top / "ABs";
  const std::string folder = dir.string();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool watchable = true;
  };
  // Watching a folder takes the right to read it, which root keeps.
  const bool root_user = ::geteuid() == 0;
  const std::vector<Step> steps = {
      {"no folder yet", [] {}},
      {"folder above made", [&] { fs::create_directory(top); }},
      {"folder made", [&] { fs::create_directory(dir); }},
      {"file written", [&] { Touch(dir / "a.ab"); }},
      {"file written again", [&] { Touch(dir / "a.ab", "longer text"); }},
      {"second file renamed in", [&] { Touch(top / "tmp"), fs::rename(top / "tmp", dir / "b.ab"); }},
      {"first file removed", [&] { fs::remove(dir / "a.ab"); }},
      {"a folder of a file's name", [&] { fs::create_directory(dir / "c.ab"); }},
      {"that folder removed, a file in its place", [&] { fs::remove(dir / "c.ab"), Touch(dir / "c.ab"); }},
      {"second file renamed out", [&] { fs::rename(dir / "b.ab", top / "b.ab"); }},
      {"another process writes", [&] { FromAnotherProcess([&] { Touch(dir / "a.ab"); }); }},
      {"another process removes", [&] { FromAnotherProcess([&] { fs::remove(dir / "c.ab"); }); }},
      {"folder removed", [&] { fs::remove_all(dir); }},
      {"folder made again, empty", [&] { fs::create_directory(dir); }},
      {"folder removed and made again with a file",
       [&] { fs::remove_all(dir), fs::create_directory(dir), Touch(dir / "b.ab"); }},
      {"folder above renamed away", [&] { fs::rename(top, root.Path() / "old"); }},
      {"another folder above put in its place, with the file",
       [&] { fs::create_directories(dir), Touch(dir / "c.ab"); }},
      {"folder above swapped back by another process", [&] {
         FromAnotherProcess([&] {
           fs::rename(top, root.Path() / "newer");
           fs::rename(root.Path() / "old", top);
         });
       }},
      {"folder's rights taken away", [&] { fs::permissions(dir, fs::perms::none); }, root_user},
      {"folder's rights given back", [&] { fs::permissions(dir, fs::perms::owner_all); }},
  };
  for (const Step& s : steps) {
    s.change();
    ExpectAsStatus(folder, s.what);
    EXPECT_EQ(look.Watching(), s.watchable) << s.what;
    // Nothing changed since: answered without a status call.
    const uint64_t calls = look.StatusCalls();
    ExpectAsStatus(folder, std::string(s.what) + ", asked again");
    EXPECT_EQ(look.StatusCalls(), calls) << s.what;
  }
}

// Watched from a top folder down, nothing above it is watched: one watch
// for the top folder, one for the folder once it is there. The top folder's
// own removal or move is still seen; with no top folder every question is a
// status call.
TEST_F(FileLookTest, FromATopFolderOnlyItAndTheFoldersBelowAreWatched) {
  const fs::path top = root.Path() / "data";
  const fs::path dir = top / "ABs";
  const std::string folder = dir.string();
  const size_t topSize = top.string().size();
  fs::create_directory(top);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool watching;
    size_t watches;
  };
  const std::vector<Step> steps = {
      {"no folder yet", [] {}, true, 1},
      {"folder made", [&] { fs::create_directory(dir); }, true, 2},
      {"file written", [&] { Touch(dir / "a.ab"); }, true, 2},
      {"another process writes", [&] { FromAnotherProcess([&] { Touch(dir / "b.ab"); }); }, true, 2},
      {"another process removes", [&] { FromAnotherProcess([&] { fs::remove(dir / "a.ab"); }); }, true, 2},
      {"top folder removed and made again with a file",
       [&] { fs::remove_all(top), fs::create_directories(dir), Touch(dir / "c.ab"); }, true, 2},
      {"top folder renamed away", [&] { fs::rename(top, root.Path() / "old"); }, false, 0},
      {"another top folder put in its place, with a file",
       [&] { fs::create_directories(dir), Touch(dir / "a.ab"); }, false, 0},
  };
  for (const Step& s : steps) {
    s.change();
    ExpectAsStatus(folder, s.what, topSize);
    EXPECT_EQ(look.Watching(), s.watching) << s.what;
    EXPECT_EQ(look.Watches(), s.watches) << s.what;
    const uint64_t calls = look.StatusCalls();
    ExpectAsStatus(folder, std::string(s.what) + ", asked again", topSize);
    if (s.watching) {
      EXPECT_EQ(look.StatusCalls(), calls) << s.what;
    }
  }
}

// A folder other than the one asked about before is looked at anew, and a
// path that cannot be watched whole is asked about every time, with the
// same answers.
TEST_F(FileLookTest, OtherFoldersAndPathsItCannotWatchAnswerTheSame) {
  const fs::path real = root.Path() / "real";
  fs::create_directories(real / "ABs");
  Touch(real / "ABs" / "a.ab");
  fs::create_directory_symlink(real, root.Path() / "link");
  fs::create_directories(root.Path() / "other");
  Touch(root.Path() / "other" / "b.ab");
  struct Case {
    std::string folder;
    bool watched;
  };
  for (const Case& c : {Case{(real / "ABs").string(), true}, Case{(root.Path() / "link/ABs").string(), false},
                        Case{(root.Path() / "other").string(), true}, Case{root.Str() + "//real///ABs", true},
                        Case{root.Str() + "/other/../real/ABs", false}, Case{root.Str() + "/./real/ABs", false}}) {
    ExpectAsStatus(c.folder, c.folder);
    EXPECT_EQ(look.Watching(), c.watched) << c.folder;
    const uint64_t calls = look.StatusCalls();
    Touch(real / "ABs" / "b.ab");
    fs::remove(real / "ABs" / "a.ab");
    ExpectAsStatus(c.folder, c.folder + ", changed");
    Touch(real / "ABs" / "a.ab");
    fs::remove(real / "ABs" / "b.ab");
    ExpectAsStatus(c.folder, c.folder + ", changed back");
    if (!c.watched) {
      EXPECT_EQ(look.StatusCalls(), calls + 6) << c.folder;  // every question
    }
  }
  // A relative folder depends on the working folder: never kept.
  const fs::path cwd = fs::current_path();
  fs::current_path(real);
  ExpectAsStatus("ABs", "relative");
  EXPECT_FALSE(look.Watching());
  fs::current_path(cwd);
}

}  // namespace
