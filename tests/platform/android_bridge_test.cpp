// The Android bridge stand-in: recorded plug-in calls and scripted answers.
#include <gmock/gmock.h>

#include "platform/android_bridge.h"
#include "support/EngineFixture.h"

namespace {

constexpr const char* kReceiver = "com.ostrel.nativepush.NPReceiver";

// Every test reaches the bridge through bridge(), which asks for the current one on each call, so
// it still works after a test has replaced the engine.
class AndroidBridgeTest : public mftest::EngineTest {
 protected:
  eng::AndroidBridge& bridge() { return eng::AndroidBridge::Current(); }
};

TEST_F(AndroidBridgeTest, CallsAreRecordedWithTheirArgumentsInOrder) {
  // Runs two frames first, so the frame number checked below can't pass on a default of zero.
  Frames(2);
  eng::Android::CallStatic(kReceiver, "ShowNotification", "com.ostrel.plugin.MainActivity", "Marrowfall",
                           "Gathering at Harbor ends", 3600, false);
  eng::Android::CallStatic(kReceiver, "ClearNotification");
  // One argument of each further Java type: the text form marks a long as 5L and a float as 1.5f,
  // while a double stays plain as 2.25.
  eng::Android::CallStatic("com.example.Tools", "Mixed", int64_t{5}, 1.5f, 2.25, std::string("s"), true);

  const auto& calls = bridge().Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Text(),
            "com.ostrel.nativepush.NPReceiver.ShowNotification(\"com.ostrel.plugin.MainActivity\", \"Marrowfall\", "
            "\"Gathering at Harbor ends\", 3600, false)");
  EXPECT_EQ(calls[0].frame, 2u);
  // The delay travels as a Java int and the flag as a boolean.
  ASSERT_EQ(calls[0].args.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<int32_t>(calls[0].args[3]));
  EXPECT_TRUE(std::holds_alternative<bool>(calls[0].args[4]));
  EXPECT_EQ(calls[1].Text(), "com.ostrel.nativepush.NPReceiver.ClearNotification()");
  EXPECT_EQ(calls[2].Text(), "com.example.Tools.Mixed(5L, 1.5f, 2.25, \"s\", true)");
  EXPECT_EQ(bridge().CallsTo(kReceiver, "ClearNotification").size(), 1u);
  bridge().ClearCalls();
  EXPECT_TRUE(bridge().Calls().empty());
}

TEST_F(AndroidBridgeTest, ResultsAndFailuresAreScripted) {
  // Unscripted methods return void.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(eng::Android::CallStatic(kReceiver, "ClearNotification")));
  bridge().SetResult("com.example.Device", "GetBattery", int32_t{87});
  EXPECT_EQ(eng::Android::As<int32_t>(eng::Android::CallStatic("com.example.Device", "GetBattery")), 87);
  // Asking for the wrong type gives that type's empty value instead of throwing. The scripted
  // result also survives the first read.
  EXPECT_EQ(eng::Android::As<std::string>(eng::Android::CallStatic("com.example.Device", "GetBattery")), "");

  std::vector<std::string> seen;
  // The handler sees the arguments as Java values, so "hi" arrives as a std::string and its text
  // form carries quotes. With no arguments the loop adds nothing and the handler throws, which
  // must reach the caller as the same exception type.
  bridge().SetHandler("com.example.Echo", "Say", [&](const std::vector<eng::JavaValue>& args) -> eng::JavaValue {
    for (const auto& a : args) seen.push_back(eng::JavaValueText(a));
    if (args.empty()) throw eng::JavaException("java.lang.IllegalArgumentException: nothing to say");
    return std::string("said ") + std::get<std::string>(args[0]);
  });
  EXPECT_EQ(eng::Android::As<std::string>(eng::Android::CallStatic("com.example.Echo", "Say", "hi")), "said hi");
  EXPECT_THAT(seen, ::testing::ElementsAre("\"hi\""));
  EXPECT_THROW(eng::Android::CallStatic("com.example.Echo", "Say"), eng::JavaException);

  // Marks the whole class as missing, so a method that was never scripted throws as well.
  bridge().SetMissingClass("com.example.Gone");
  try {
    eng::Android::CallStatic("com.example.Gone", "Anything", 1);
    FAIL() << "expected a Java exception";
  } catch (const eng::JavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.example.Gone");
  }
  // Failed calls are recorded too: the game did make them.
  EXPECT_EQ(bridge().CallsTo("com.example.Gone", "Anything").size(), 1u);
  // Resetting drops the missing-class mark too, and the same call then falls back to returning
  // void.
  bridge().ResetScripts();
  EXPECT_NO_THROW(eng::Android::CallStatic("com.example.Gone", "Anything"));
}

TEST_F(AndroidBridgeTest, EachEngineHasItsOwnJournal) {
  eng::Android::CallStatic(kReceiver, "ClearNotification");
  // The old engine is destroyed before the new one is built. Assigning directly would construct
  // the second engine while the first was still alive.
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  EXPECT_TRUE(bridge().Calls().empty());
}

TEST_F(AndroidBridgeTest, JournalKeepsTheNewestCalls) {
  // Arguments run from 0 to the limit plus 4, so the five oldest calls, 0 to 4, are dropped and
  // the front holds 5. The cast to int makes each argument an int32_t, which std::get needs below.
  for (size_t i = 0; i < eng::AndroidBridge::kJournalLimit + 5; ++i)
    eng::Android::CallStatic(kReceiver, "Ping", static_cast<int>(i));
  ASSERT_EQ(bridge().Calls().size(), eng::AndroidBridge::kJournalLimit);
  EXPECT_EQ(std::get<int32_t>(bridge().Calls().front().args[0]), 5);
}

}  // namespace
