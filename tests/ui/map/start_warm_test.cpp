// The start screen's warm-up, which loads the login's tables before Start
// takes a tap, against a pack that lacks one of them.
#include <gmock/gmock.h>

#include <filesystem>

#include "config/ItemConfig.h"
#include "config/RadioConfig.h"
#include "support/HolderFixture.h"
#include "ui/map/UI_Start.h"

namespace {

namespace fs = std::filesystem;

class StartWarmTest : public mftest::HolderTest {
 protected:
  // The shipped tables and language file, without `left`.
  void PackWithout(const std::string& left) {
    fs::copy(fs::path(MF_ASSETS_DIR) / "Config", assets.Path() / "Config", fs::copy_options::recursive);
    fs::remove(assets.Path() / "Config" / (left + ".xml"));
    UseAssets();
  }
};

TEST_F(StartWarmTest, AMissingTableSaysSoOnceAndItsFirstUserFindsItWithoutARead) {
  PackWithout("RadioConfig");
  ExpectError("Load RadioConfig", 1);
  ASSERT_NO_THROW(UI_Start::WarmTheMap());
  // The others are loaded whole.
  const ItemConfig* items = tables->_mSystemConfig.GetConfig<ItemConfig>();
  ASSERT_NE(items, nullptr);
  EXPECT_NE(items->GetConfigElementByID(1), nullptr);
  // The radio's first user: registered, empty, read no second time.
  EXPECT_TRUE(tables->_mSystemConfig._configs.contains("RadioConfig"));
  const RadioConfig* radio = nullptr;
  ASSERT_NO_THROW(radio = tables->GetConfig<RadioConfig>());
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->GetConfigElementByID(1), nullptr);
}

}  // namespace
