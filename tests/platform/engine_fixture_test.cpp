// The engine fixture's log rule: an error line a test did not declare fails
// it, and a declared one that never comes fails it too.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/object.h"
#include "support/EngineFixture.h"

namespace {

using mftest::ExpectedError;
using Line = eng::LogCapture::Line;
constexpr auto kError = eng::LogLevel::Error;
constexpr auto kWarning = eng::LogLevel::Warning;
constexpr auto kInfo = eng::LogLevel::Info;
// Met by one matching error line or by more, where a plain number must be matched exactly: two
// "refused" lines satisfy kAny, but two "dropped" lines against a count of 1 are a problem.
constexpr int kAny = ExpectedError::kAtLeastOnce;

// One direct call of ErrorLogProblems: captured lines and declarations go in, wanted problems come
// out. Nothing is logged, so failing combinations can be tried without failing the test that runs
// them.
struct ProblemCase {
  const char* name;
  std::vector<Line> lines;
  std::vector<ExpectedError> expected;
  // Whether declarations are to be judged yet. When false, an unmet one is no problem but an
  // undeclared error still is: the "never" case wants just "real fault".
  bool due;
  // One fragment per problem wanted, in order.
  std::vector<std::string> problems;
};

TEST(ErrorLogProblems, FindsUnexpectedLinesAndUnmetExpectations) {
  const ProblemCase cases[] = {
      {"quiet log", {}, {}, true, {}},
      {"warnings and info are never failures",
       {{kWarning, "slow frame"}, {kInfo, "error in the name only"}}, {}, true, {}},
      {"an undeclared error, quoted in full",
       {{kError, "Config/Item.xml: row 3: no column id"}}, {}, true,
       {"1 unexpected error line (ExpectError declares one the test provokes):\n  Config/Item.xml: row 3: no column id"}},
      {"only the undeclared lines are listed, each on its own line",
       {{kError, "first fault"}, {kError, "request refused: 403"}, {kError, "second fault"}},
       {{"refused", kAny}}, true,
       {"2 unexpected error lines (ExpectError declares one the test provokes):\n  first fault\n  second fault"}},
      {"a declared error met twice", {{kError, "request refused"}, {kError, "refused again"}},
       {{"refused", kAny}}, true, {}},
      {"a declaration never met", {}, {{"missing bundle", kAny}}, true,
       {"expected at least one error line containing \"missing bundle\", got 0"}},
      {"an exact count short by one", {{kError, "dropped id 7"}}, {{"dropped", 2}}, true,
       {"expected exactly 2 error lines containing \"dropped\", got 1"}},
      {"an exact count exceeded", {{kError, "dropped id 7"}, {kError, "dropped id 9"}}, {{"dropped", 1}}, true,
       {"expected exactly 1 error line containing \"dropped\", got 2"}},
      {"an exact count met", {{kError, "dropped id 7"}, {kError, "dropped id 9"}}, {{"dropped", 2}}, true, {}},
      {"a warning does not meet an error declaration", {{kWarning, "request refused"}}, {{"refused", kAny}}, true,
       {"containing \"refused\", got 0"}},
      {"one line may meet two declarations", {{kError, "bundle a.ab refused"}}, {{"a.ab", kAny}, {"refused", kAny}},
       true, {}},
      {"declarations not due are not checked, lines still are", {{kError, "real fault"}}, {{"never", kAny}}, false,
       {"real fault"}},
      {"an empty fragment excuses nothing", {{kError, "anything"}}, {{"", kAny}}, true,
       {"anything", "ExpectError with an empty fragment"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = mftest::ErrorLogProblems(c.lines, c.expected, c.due);
    // The count is compared first and fatally, because the loop below indexes the wanted fragments
    // by the position of each problem found. It also catches extra problems, which a search for
    // fragments alone would miss.
    ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i) EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos)
        << problems[i];
  }
}

// Logs an error when it is destroyed, as a manager might at engine shutdown.
class ComplainsAtShutdown : public eng::Component {
 public:
  void OnDestroy() override { eng::Log::Error("lost the save at shutdown"); }
};

using EngineFixtureTest = mftest::EngineTest;

TEST_F(EngineFixtureTest, UndeclaredErrorFailsTheTest) {
  eng::Log::Error("cannot open Config/Item.xml");
  // The macro intercepts what the check reports and requires exactly one non-fatal failure holding
  // this text. Calling the check inside it keeps the expected failure from counting against this
  // test.
  EXPECT_NONFATAL_FAILURE(ShutDownAndCheckLog(), "cannot open Config/Item.xml");
}

TEST_F(EngineFixtureTest, DeclaredErrorAndWarningsPass) {
  ExpectError("refused");
  // The declared fragment need only occur somewhere in the line.
  eng::Log::Error("request refused: 403");
  eng::Log::Warning("a warning never fails a test");
  EXPECT_TRUE(log->Contains("refused"));  // the lines stay readable
}

TEST_F(EngineFixtureTest, DeclarationNeverMetFailsTheTest) {
  ExpectError("missing bundle");
  eng::Log::Warning("missing bundle");  // not an error line
  EXPECT_NONFATAL_FAILURE(ShutDownAndCheckLog(), "missing bundle");
}

TEST_F(EngineFixtureTest, ErrorLoggedWhileTheEngineShutsDownIsCaught) {
  engine->CreateObject("holder")->AddComponent<ComplainsAtShutdown>();
  Frames(1);
  // The error must not be there yet after a whole frame; otherwise the next line would not prove
  // that the log is judged after the component's OnDestroy has run.
  EXPECT_FALSE(log->Contains("lost the save"));
  EXPECT_NONFATAL_FAILURE(ShutDownAndCheckLog(), "lost the save at shutdown");
}

TEST_F(EngineFixtureTest, ClearingTheCaptureHidesNoError) {
  eng::Log::Error("fault before the clear");
  // The check still has to count what was logged before this call, or a clear would silently
  // excuse an undeclared error.
  log->Clear();
  EXPECT_NONFATAL_FAILURE(ShutDownAndCheckLog(), "fault before the clear");
}

// A fixture whose set-up always provokes a known line declares it itself.
class ProvokingFixture : public mftest::EngineTest {
 protected:
  // Runs after the EngineTest constructor and before the test body, so the base can already take
  // the declaration, and the line is logged before the test itself could declare it.
  ProvokingFixture() {
    ExpectError("no language file");
    eng::Log::Error("no language file for XX");
  }
};

TEST_F(ProvokingFixture, DeclarationFromTheFixtureCoversItsSetUp) {
  EXPECT_TRUE(log->Contains("no language file"));
}

}  // namespace
