// Key-value store, application services, randomness and the log.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/application.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "support/EngineFixture.h"
#include "support/HeldWriter.h"

namespace {

// Exercises the key-value store, the persistent folder, the device identifier, URL opening, the
// realtime loop, randomness and the log through a live engine. The tests share the fixture's
// engine, its data folder and its log capture, and plant or inspect files in that folder directly
// to check what is on disk. Tests that imitate a restart destroy the engine, build another and
// point it at the same folder before asking it for anything. Saves and identifier writes can land
// later than the call that made them, so several tests flush or wait before looking at the files.
class ServicesTest : public mftest::EngineTest {};

TEST_F(ServicesTest, PrefsSurviveReopenWithTypes) {
  const std::string file = data.Str() + "/store.json";
  {
    eng::PrefsStore s(file);
    s.SetInt("MapCameraX", -12);
    s.SetFloat("Volume", 0.25f);
    s.SetString("1234GUIDANCE", "7");
    // Set and then deleted before the save, so neither the file nor the reopened store may still
    // carry the key.
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
  }
  eng::files::FlushPendingWrites();  // the writer may be between its two names
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  eng::PrefsStore s(file);
  EXPECT_EQ(s.GetInt("MapCameraX"), -12);
  EXPECT_FLOAT_EQ(s.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(s.GetString("1234GUIDANCE"), "7");
  EXPECT_FALSE(s.HasKey("gone"));
  // Missing keys and keys of another type read as empty values.
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetString("missing"), "");
  EXPECT_EQ(s.GetInt("Volume"), 0);
  EXPECT_EQ(s.GetInt("missing", 5), 5);
}

TEST_F(ServicesTest, CorruptPrefsFileIsLoggedAndIgnored) {
  // The damage comes after a well-formed entry. The value 4 is readable, yet it must not be kept:
  // a file that fails to parse counts as empty.
  data.Write("store.json", "{\"MapCameraX\": 4, trailing garbage");
  eng::PrefsStore s(data.Str() + "/store.json");
  EXPECT_FALSE(s.HasKey("MapCameraX"));
  EXPECT_TRUE(log->Contains("is corrupt"));
  s.SetInt("MapCameraX", 9);
  ASSERT_TRUE(s.Save());
  // Nothing is flushed between the save and this reopen, so the new store must see 9 even if the
  // write is still pending. It also shows that a corrupt file does not block later saves.
  eng::PrefsStore again(data.Str() + "/store.json");
  EXPECT_EQ(again.GetInt("MapCameraX"), 9);
}

TEST_F(ServicesTest, NonFiniteFloatsAreSavedAsNumbersThatReadBack) {
  const std::string file = data.Str() + "/store.json";
  {
    eng::PrefsStore s(file);
    s.SetInt("step", 4);
    // JSON has no way to write infinities or NaN. The store turns the infinities into the largest
    // finite float of the same sign, and NaN into 0.
    s.SetFloat("far", std::numeric_limits<float>::infinity());
    s.SetFloat("near", -std::numeric_limits<float>::infinity());
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.SetString("name", std::string("ab\xff", 3));  // not UTF-8: saved all the same
    ASSERT_TRUE(s.Save());
  }
  // A null in the file would be dropped on the next load, losing the key, so the text itself is
  // searched for one.
  EXPECT_EQ(data.Read("store.json").find("null"), std::string::npos);
  eng::PrefsStore again(file);
  EXPECT_EQ(again.GetInt("step"), 4);
  EXPECT_EQ(again.GetFloat("far"), std::numeric_limits<float>::max());
  EXPECT_EQ(again.GetFloat("near"), -std::numeric_limits<float>::max());
  // The fallback of 1 tells the two cases apart: a missing key would give 1, while the saved NaN
  // gives 0.
  EXPECT_EQ(again.GetFloat("nan", 1.0f), 0.0f);
  // The lone byte 0xFF is not valid UTF-8 and comes back as the replacement character U+FFFD,
  // whose encoding is EF BF BD.
  EXPECT_EQ(again.GetString("name"), "ab\xEF\xBF\xBD");
  EXPECT_FALSE(log->Contains("dropped"));
}

TEST_F(ServicesTest, PrefsValuesTheStoreCannotHoldAreDroppedAndTheOthersKept) {
  // The file parses, but five values have no place in the store: a null, a list, 1e39 (above the
  // float maximum of about 3.4e38), 4294967296 (2^32) and -3000000000 (below the 32-bit minimum of
  // -2147483648).
  data.Write("store.json", R"({"step": 4, "old": null, "big": 1e39, "long": 4294967296, "neg": -3000000000,
                              "list": [1], "x": 0.25, "name": "n"})");
  eng::PrefsStore s(data.Str() + "/store.json");
  EXPECT_EQ(s.GetInt("step"), 4);
  EXPECT_EQ(s.GetFloat("x"), 0.25f);
  EXPECT_EQ(s.GetString("name"), "n");
  for (const char* key : {"old", "big", "long", "neg", "list"}) EXPECT_FALSE(s.HasKey(key)) << key;
  // One line reports the five keys together, in alphabetical order and not in the order of the
  // file.
  EXPECT_EQ(log->Count("dropped values it cannot hold: 'big', 'list', 'long', 'neg', 'old'"), 1);
  EXPECT_FALSE(log->Contains("is corrupt"));
}

TEST_F(ServicesTest, APrefsFileLargerThanTheBoundIsIgnoredUnread) {
  // The string alone is kFileLimit characters long, and the key, quotes and braces add 9 bytes.
  // The text is valid JSON, so its size is the sole ground for refusing it.
  data.Write("store.json", "{\"a\": \"" + std::string(eng::PrefsStore::kFileLimit, 'a') + "\"}");
  eng::PrefsStore s(data.Str() + "/store.json");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_TRUE(log->Contains("is corrupt"));
  EXPECT_TRUE(log->Contains("more than"));
}

TEST_F(ServicesTest, PlayerPrefsLiveInThePersistentFolderAndSaveAtShutdown) {
  eng::PlayerPrefs::SetInt("MapCameraY", 3);
  // Reset before building the next engine: a plain assignment would construct the new one while
  // the old one is still alive, before its save at shutdown. No Save is called here, so the value
  // must reach the file through that shutdown.
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  eng::Application::SetPersistentDataPath(data.Str());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("MapCameraY"), 3);
}

TEST_F(ServicesTest, OpenUrlTakesOnlyWebAddresses) {
  std::vector<std::string> opened;
  // Records the addresses instead of opening them, so the test can also see that refused ones do
  // not get this far.
  engine->app().urlOpener = [&](const std::string& u) { opened.push_back(u); };
  EXPECT_TRUE(eng::Application::OpenURL("https://example.org/terms"));
  // The scheme is matched without regard to case.
  EXPECT_TRUE(eng::Application::OpenURL("HTTP://example.org/"));
  EXPECT_FALSE(eng::Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(eng::Application::OpenURL("javascript:alert(1)"));
  // A web scheme with nothing after it is refused too.
  EXPECT_FALSE(eng::Application::OpenURL("https://"));
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ServicesTest, DeviceIdentifierIsStableAcrossEngines) {
  const std::string id = eng::Application::DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  eng::Application::SetPersistentDataPath(data.Str());
  EXPECT_EQ(eng::Application::DeviceUniqueIdentifier(), id);
}

// A damaged identifier is replaced, said in the log (the player logs in as
// someone new), and kept aside; the new one is stored whole.
TEST_F(ServicesTest, ADamagedDeviceIdentifierIsReplacedLoudlyAndKeptAside) {
  struct Case {
    const char* name;
    std::string content;
  };
  // The cases cover no content, whitespace, binary bytes, half the length, the right length with
  // wrong characters, and far too long.
  for (const Case& c : {Case{"empty", ""}, Case{"blank", " \n"}, Case{"random", "\x01\x9c garbage"},
                        Case{"short", "0123456789abcdef"}, Case{"not hex", std::string(32, 'z')},
                        Case{"oversized", std::string(8192, 'a')}}) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so the count of 1 below is not disturbed by the cases before
    // it.
    eng::LogCapture cap;
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    eng::Application::SetPersistentDataPath(data.Str());
    // Planted after the folder is set but before the first request, which is when the identifier
    // is read.
    data.Write("device_id", c.content);
    const std::string id = eng::Application::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(cap.Count("is damaged"), 1);
    EXPECT_TRUE(cap.Contains("new account"));
    EXPECT_EQ(data.Read("device_id"), id + "\n");
    // The damaged content is kept byte for byte, even when it is empty or 8192 characters long.
    EXPECT_EQ(data.Read("device_id.damaged"), c.content);
    EXPECT_FALSE(std::filesystem::exists(data.Str() + "/device_id.tmp"));
  }
}

TEST_F(ServicesTest, AGoodDeviceIdentifierIsTakenAsStoredAndAMissingOneQuietly) {
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
  // Surrounding spaces and the line end are trimmed, but the upper case stays, although new
  // identifiers are made in lower case. Changing the case would change who the player is.
  data.Write("device_id", "  " + upper + "\r\n");
  EXPECT_EQ(eng::Application::DeviceUniqueIdentifier(), upper);
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  eng::Application::SetPersistentDataPath(data.Str());
  // A missing file is an ordinary first run: a new identifier is made, with no damage message and
  // no copy put aside.
  std::filesystem::remove(data.Str() + "/device_id");
  EXPECT_NE(eng::Application::DeviceUniqueIdentifier(), upper);
  EXPECT_FALSE(log->Contains("is damaged"));
  EXPECT_FALSE(std::filesystem::exists(data.Str() + "/device_id.damaged"));
}

// The identifier is written off the frame: read again before it lands (a
// new engine in the same run) it is the same one, and the file holds it after.
TEST_F(ServicesTest, TheDeviceIdentifierReadsTheSameBeforeItsWriteLands) {
  ExpectError(mftest::HeldWriter::kError, 1);
  std::string id;
  {
    mftest::HeldWriter held(data.Str());
    id = eng::Application::DeviceUniqueIdentifier();
    EXPECT_FALSE(std::filesystem::exists(data.Str() + "/device_id")) << "nothing written while the writer is held";
    auto inner = std::make_unique<eng::Engine>();
    eng::Application::SetPersistentDataPath(data.Str());
    // With no file on disk yet, the second engine has to get the identifier from the pending
    // write. Making another one here would give two identities in one run.
    EXPECT_EQ(eng::Application::DeviceUniqueIdentifier(), id);
    // Scheduled before the reset because the reset blocks until the writer is done. The other way
    // round, this thread would wait for a writer that nobody is left to release.
    held.ReleaseAfter(std::chrono::milliseconds(20));
    inner.reset();  // waits for the writer
  }
  EXPECT_EQ(data.Read("device_id"), id + "\n");
}

TEST_F(ServicesTest, ADeviceIdentifierThatCannotBeStoredIsToldOnce) {
  // A directory occupying the temporary name makes the creation of the file fail.
  std::filesystem::create_directory(data.Str() + "/device_id.tmp");
  const std::string id = eng::Application::DeviceUniqueIdentifier();
  // The write fails off the frame, so the message can be counted once the writer has finished.
  eng::files::FlushPendingWrites();
  EXPECT_EQ(log->Count("Could not store the device identifier: cannot create " + data.Str() + "/device_id.tmp"), 1);
  EXPECT_EQ(eng::Application::DeviceUniqueIdentifier(), id) << "the run keeps it";
}

TEST_F(ServicesTest, QuitEndsTheRealtimeLoop) {
  struct Quitter : eng::Component {
    void Update() override {
      if (eng::Time::FrameCount() == 3) eng::Application::Quit();
    }
  };
  engine->CreateObject("q")->AddComponent<Quitter>();
  engine->RunRealtime(100, 0);
  // Quit was asked for during frame 3, and the count is still 3 afterwards: no further frame
  // begins.
  EXPECT_EQ(eng::Time::FrameCount(), 3u);
}

TEST_F(ServicesTest, TheBetweenFramesCallbackRunsOutsideEachFrameAndCanEndTheLoop) {
  struct Counter : eng::Component {
    void Update() override { ++updates; }
    int updates = 0;
  };
  auto* counter = engine->CreateObject("c")->AddComponent<Counter>();
  std::vector<uint64_t> seen;
  engine->RunRealtime(100, 0, [&] {
    seen.push_back(eng::Time::FrameCount());
    // Outside a frame: stepping more frames here is allowed.
    if (seen.size() == 2) engine->StepFrames(2, 1.0 / 30);
    return seen.size() < 4;
  });
  // The callback sees frames 1 and 2, then steps frames 3 and 4 itself, so the loop goes on with 5
  // and 6. The fourth entry makes it return false and ends the loop.
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 5, 6}));
  EXPECT_EQ(counter->updates, 6);
}

// A scripted source that hands out 0, 1 and the largest 32-bit value in a cycle. Seeding ignores
// the seed and goes back to the start, so InitState works as a rewind in the test below.
class FixedSource : public eng::RandomSource {
 public:
  void Seed(uint32_t) override { i = 0; }
  uint32_t Next() override { return values[i++ % values.size()]; }
  std::vector<uint32_t> values{0, 1, 4294967295u};
  size_t i = 0;
};

TEST_F(ServicesTest, RandomRangesAndInjection) {
  engine->SetRandomSource(std::make_unique<FixedSource>());
  EXPECT_EQ(eng::Random::Range(3, 6), 3);
  EXPECT_EQ(eng::Random::Range(3, 6), 4);
  // 4294967295 is divisible by 3, so the remainder is 0 and the result is 3, the bottom of the
  // range.
  EXPECT_EQ(eng::Random::Range(3, 6), 3 + static_cast<int>(4294967295u % 3));
  // An empty integer range gives its lower bound.
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  // Rewinds to the value 0, whether or not the empty range above used up a draw.
  eng::Random::InitState(1);
  EXPECT_FLOAT_EQ(eng::Random::Range(2.0f, 4.0f), 2.0f);
  eng::Random::InitState(1);
  // Two draws step past 0 and 1, so the range below gets the largest value and must reach its top.
  eng::Random::Value();
  eng::Random::Value();
  EXPECT_FLOAT_EQ(eng::Random::Range(2.0f, 4.0f), 4.0f);  // the top is inclusive

  engine->SetRandomSource(nullptr);  // back to the seedable default
  eng::Random::InitState(42);
  const int a = eng::Random::Range(0, 1000);
  eng::Random::InitState(42);
  EXPECT_EQ(eng::Random::Range(0, 1000), a);
  // Integer ranges exclude the top, unlike float ranges. The negative lower bound checks that the
  // unsigned draw is not mixed wrongly with a signed offset.
  for (int i = 0; i < 1000; ++i) {
    const int r = eng::Random::Range(-3, 3);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 3);
  }
}

TEST_F(ServicesTest, LogSinkCapturesLevels) {
  ExpectError("second");
  eng::Log::Warning("SendMsg Error");
  eng::Log::Error("second");
  // Stops the test before the indexing below if a line is missing, and shows that nothing else was
  // logged.
  ASSERT_EQ(log->Lines().size(), 2u);
  EXPECT_EQ(log->Lines()[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(log->Lines()[1].level, eng::LogLevel::Error);
  EXPECT_EQ(log->Count("SendMsg"), 1);
}

}  // namespace
