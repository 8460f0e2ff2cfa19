// The tuning-parameter table and its three readers.
#include <gtest/gtest.h>

#include <cmath>

#include "support/HolderFixture.h"

namespace {

class TuningTest : public mftest::HolderTest {
 protected:
  TuningTest() {
    UseAssets();
    WriteTable("ConfigConfig",
               "<Items><Item Id=\"7\" ParamValue=\"1\"/><Item Id=\"7\" ParamValue=\"2.5\"/>"
               "<Item Id=\"8\" ParamValue=\"-2.5\"/><Item Id=\"9\" ParamValue=\"abc\"/><Item Id=\"10\"/>"
               "<Item Id=\"11\" ParamValue=\"\"/><Item Id=\"12\" ParamValue=\"1e12\"/></Items>");
    tables->InitDataTable();
  }
};

TEST_F(TuningTest, ReadersByCase) {
  struct Case {
    int id;
    float f;
    int i;
    std::optional<std::string> s;
  };
  const Case cases[] = {
      {7, 2.5f, 2, "2.5"},        // the later row wins
      {8, -2.5f, -2, "-2.5"},     // toward zero
      {9, 0, 0, "abc"},           // not a number
      {10, 0, 0, std::nullopt},   // no value: null
      {11, 0, 0, ""},             //
      {99, 0.01f, 0, "0.01"},     // missing id
      {12, 1e12f, INT32_MAX, "1e12"},  // beyond int: the nearest limit
  };
  // Every reader answers the ids it cannot read properly, and says so.
  ExpectError("tuning parameter 9 \"abc\" is not a number", 1);
  ExpectError("tuning parameter 10 has no value", 1);
  ExpectError("tuning parameter 11 \"\" is not a number", 1);
  ExpectError("tuning parameter 99 is not in the tuning table", 1);
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(tables->GetFuncPara(c.id), c.f) << c.id;
    EXPECT_EQ(tables->GetFuncParaInt(c.id), c.i) << c.id;
    EXPECT_EQ(tables->GetFuncParaString(c.id), c.s) << c.id;
  }
  EXPECT_EQ(tables->configData->GetElemetByID(99), nullptr);
}

// A parameter the table lacks is said once for the whole run, whichever
// reader asks and however often, and again once the table is loaded anew.
TEST_F(TuningTest, AMissingParameterIsLoggedOncePerLoad) {
  for (int i = 0; i < 3; ++i) {
    tables->GetFuncPara(1803);
    tables->GetFuncParaInt(1803);
    tables->GetFuncParaString(1803);
    tables->GetFuncParaInt(2303);
  }
  EXPECT_EQ(log->Count("tuning parameter 1803 is not in the tuning table: it reads 0.01"), 1);
  EXPECT_EQ(log->Count("tuning parameter 2303 is not in the tuning table"), 1);
  tables->InitDataTable();
  tables->GetFuncParaInt(1803);
  EXPECT_EQ(log->Count("tuning parameter 1803 is not in the tuning table"), 2);
  ExpectError("tuning parameter 1803 is not in the tuning table", 2);
  ExpectError("tuning parameter 2303 is not in the tuning table", 1);
}

TEST_F(TuningTest, BeforeTheTableIsLoadedEveryIdReadsAsMissing) {
  DataTableManager fresh;
  EXPECT_FLOAT_EQ(fresh.GetFuncPara(7), 0.01f);
  EXPECT_EQ(fresh.GetFuncParaInt(7), 0);
  EXPECT_EQ(fresh.GetFuncParaString(7), "0.01");
  EXPECT_EQ(log->Count("tuning parameter 7 read before the tuning table is loaded: it reads 0.01"), 1);
}

TEST_F(TuningTest, LoadAllConfigCachesTheTimeUnit) {
  WriteTable("ConfigConfig", "<Items><Item Id=\"115\" ParamValue=\"30\"/></Items>");
  tables->_mSystemConfig._configs.clear();
  tables->InitDataTable();
  tables->LoadAllConfig();
  EXPECT_FLOAT_EQ(tables->timeUnit, 30.0f);
}

}  // namespace
