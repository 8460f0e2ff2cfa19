// Where the start-up update's numbers turn: the maintenance mark of the
// server list and the download queue's percentage between items.
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/UpdateFixture.h"

namespace {

struct MaintenanceCase {
  int slot0;
  bool maintaining;
};
void PrintTo(const MaintenanceCase& c, std::ostream* os) { *os << "slot 0 = " << c.slot0; }

class MaintenanceMarkTest : public mftest::UpdateTest, public ::testing::WithParamInterface<MaintenanceCase> {
 protected:
  MaintenanceMarkTest() { WriteLocal("AssetBundles", ManifestBundle({})); }
};

TEST_P(MaintenanceMarkTest, OnlyASlot0Above100MeansMaintenance) {
  ServeList({{GetParam().slot0, 3, 0}});
  version->Step1_CheckEnv();
  Settle();
  EXPECT_EQ(version->IsMaintaining, GetParam().maintaining);
  // Not in maintenance, the versions match and the check is over.
  EXPECT_EQ(checksDone, GetParam().maintaining ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Slot0, MaintenanceMarkTest,
                         ::testing::Values(MaintenanceCase{0, false}, MaintenanceCase{100, false},
                                           MaintenanceCase{101, true}),
                         [](const ::testing::TestParamInfo<MaintenanceCase>& i) {
                           return "slot0_" + std::to_string(i.param.slot0);
                         });

class DownloadPercentTest : public mftest::UpdateTest {};

// Seven unsized items: the percentage is done x 100 / 7 in integers, which a
// percentage step of 100 / 7 (14 per item) would get wrong from the fourth on.
TEST_F(DownloadPercentTest, SevenUnsizedItemsCountDoneTimes100OverSeven) {
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    ServeRes(n, n);
    downloads->AddDownloadItem(server.Url("/res/Android/") + n, GameDefine::AssetbundlePath() + n, 0);
  }
  downloads->StartDownload();
  std::vector<int> seen;
  ASSERT_TRUE(FramesUntil([&] {
    if (seen.empty() || seen.back() != downloads->CurrentProgress()) seen.push_back(downloads->CurrentProgress());
    return downloads->IsComplete();
  }));
  EXPECT_EQ(seen, (std::vector<int>{0, 14, 28, 42, 57, 71, 85, 100}));
}

}  // namespace
