// The download screen's label and bar, and the terms screen's tabs and answers.
#include <gmock/gmock.h>

#include <filesystem>

#include "config/Language.h"
#include "core/DownloadManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "platform/application.h"
#include "platform/resources.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Upgrade.h"

namespace {

// The tail is what follows the language word. The present size comes first here, while FormatSize
// takes the total first.
struct SizeCase {
  int64_t now, all;
  const char* tail;
};
class UpgradeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(UpgradeSizeTest, FormatsInTheUnitOfTheTotal) {
  // The buffer starts with old text to show that it is replaced and not added to. The result comes
  // back both as the return value and in the buffer.
  std::string sb = "left over";
  EXPECT_EQ(UI_Upgrade::FormatSize(GetParam().all, GetParam().now, sb),
            Language::Instance.GetWord(1003908) + GetParam().tail);
  EXPECT_EQ(sb, Language::Instance.GetWord(1003908) + GetParam().tail);
}

// The total picks the unit for both numbers: 1023 stays in bytes, 2048 and 1048575 are in KB,
// 1048576 is in M. KB are cut to whole numbers, so 512 shows as 0KB and 1048575 as 1023KB. M have
// one decimal: 1310720 / 1048576 = 1.25 shows as 1.3, and 3.25 as 3.3.
INSTANTIATE_TEST_SUITE_P(Sizes, UpgradeSizeTest,
                         ::testing::Values(SizeCase{5767168, 20971520, "(5.5M/20.0M)"},
                                           SizeCase{1023, 1023, "(1023Bytes/1023Bytes)"},
                                           SizeCase{512, 2048, "(0KB/2KB)"}, SizeCase{1048576, 1048576, "(1.0M/1.0M)"},
                                           SizeCase{0, 1048575, "(0KB/1023KB)"},
                                           // Halves round away from zero, as every size the client shows.
                                           SizeCase{1310720, 1310720, "(1.3M/1.3M)"},
                                           SizeCase{0, 3407872, "(0.0M/3.3M)"}));

class UpgradeScreenTest : public mftest::ScreenTest {};

TEST_F(UpgradeScreenTest, TheUpdateCheckDrivesLabelAndBar) {
  ui->AddUI<UI_Upgrade>([](UI_Upgrade* u) { u->UI_ShowInitializing(); });
  UI_Upgrade* u = ui->GetUI<UI_Upgrade>();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(Text("UI_Upgrade/Anchor_Center/Upgrade/LB"), "Initializing...");
  EXPECT_EQ(u->PB_Upgrade->value(), 0);
  u->UI_ShowDownloading();
  EXPECT_EQ(Text("UI_Upgrade/Anchor_Center/Upgrade/LB"), Language::Instance.GetWord(1003908));
  u->UI_ShowProgress(0.25f);
  EXPECT_FLOAT_EQ(u->PB_Upgrade->value(), 0.25f);
  // ShowSize takes the present size first and the total second, the reverse of FormatSize.
  u->ShowSize(5767168, 20971520);
  EXPECT_EQ(Text("UI_Upgrade/Anchor_Center/Upgrade/LB"), Language::Instance.GetWord(1003908) + "(5.5M/20.0M)");
  u->ShowSize(1310720, 2621440);
  EXPECT_EQ(Text("UI_Upgrade/Anchor_Center/Upgrade/LB"), Language::Instance.GetWord(1003908) + "(1.3M/2.5M)");
  ui->DeleteUI<UI_Upgrade>();
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
}

// The map's district download, followed frame by frame.
class InGameDownloadTest : public mftest::ScreenTest {
 protected:
  // The override counts the returns to the map and keeps the real resume work from running.
  class UI_MainProbe : public UI_Main {
   public:
    void OnResume() override { ++resumes; }
    int resumes = 0;
  };
  InGameDownloadTest() {
    eng::Object* mapObj = eng::CreateObject("UI_Main", Main::UIROOT.Get());
    map = mapObj->AddComponent<UI_MainProbe>();
    // The manager finds screens by name in this table, so the probe stands in for the map without
    // being loaded. It starts hidden, so that being shown again is a visible result.
    ui->existingUI["UI_Main"] = map;
    map->Hide(true);
    dm = Globals::MDownloadManager.Get();
    ui->AddUI<UI_Upgrade>();
    screen = ui->GetUI<UI_Upgrade>();
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (eng::Object* b : BoxButtons()) out.push_back(LabelOf(b->Find("Label")));
    return out;
  }
  UI_MainProbe* map = nullptr;
  DownloadManager* dm = nullptr;
  UI_Upgrade* screen = nullptr;
};

TEST_F(InGameDownloadTest, AnEmptyDownloadGoesStraightBackToTheMap) {
  ASSERT_NE(dm, nullptr);
  // The total is still 0, so there is nothing to wait for and the screen closes inside this call,
  // before any frame and without dividing by the total.
  screen->DownloadInGame();
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  EXPECT_EQ(map->resumes, 1);
}

TEST_F(InGameDownloadTest, ProgressIsShownEachFrameUntilComplete) {
  dm->AllSize = 2048;
  dm->CurrentSize = 512;
  screen->DownloadInGame();
  // The first values are shown by the call itself: 512 / 2048 = 0.25. Later ones are picked up
  // once a frame.
  EXPECT_FLOAT_EQ(screen->PB_Upgrade->value(), 0.25f);
  EXPECT_EQ(Text("UI_Upgrade/Anchor_Center/Upgrade/LB"), Language::Instance.GetWord(1003908) + "(0KB/2KB)");
  dm->CurrentSize = 1536;
  Frames(1);
  EXPECT_FLOAT_EQ(screen->PB_Upgrade->value(), 0.75f);
  // The download counts as complete when the present size reaches the total, and the next frame
  // closes the screen.
  dm->CurrentSize = 2048;
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
  EXPECT_EQ(map->resumes, 1);
}

TEST_F(InGameDownloadTest, AnErrorAsksAndRetryResumesTheSameDownload) {
  dm->AllSize = 4096;
  dm->CurrentSize = 1024;
  // The error is optional text, and its presence alone stops the progress and brings up the
  // question, here within the call that follows.
  dm->Error = "timed out";
  screen->DownloadInGame();
  ASSERT_TRUE(ui->GetUI<UI_MessageBox>() && ui->GetUI<UI_MessageBox>()->GetObject()->ActiveSelf());
  EXPECT_EQ(ui->GetUI<UI_MessageBox>()->skin, 1);
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), Language::Instance.GetWord(1004009));
  EXPECT_THAT(Labels(),
              ::testing::ElementsAre(Language::Instance.GetWord(1004008), Language::Instance.GetWord(1004002)));
  // Retry is the second button. It clears the error and leaves the sizes, so the screen goes on
  // following the same download until 4096 of 4096.
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_FALSE(dm->Error.has_value());
  dm->CurrentSize = 4096;
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
  EXPECT_EQ(dm->AllSize, 4096) << "the queue was kept";
}

TEST_F(InGameDownloadTest, CancelDropsTheQueueAndReturnsToTheMap) {
  dm->AllSize = 4096;
  dm->Error = "gone";
  screen->DownloadInGame();
  // The first button gives up. The total goes back to 0, so nothing of this download is left
  // waiting when the map returns.
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_EQ(dm->AllSize, 0);
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
  EXPECT_EQ(map->resumes, 1);
}

class ProvisionTest : public mftest::ScreenTest {
 protected:
  ProvisionTest() {
    ui->AddUI<UI_Provision>();
    Frames(1);  // set-up happens when the screen starts
    screen = ui->GetUI<UI_Provision>();
  }
  // A file that can't be read gives an empty string. The first test therefore also checks that the
  // document has text, or two empty strings would pass as equal.
  static std::string Doc(const char* n) {
    std::string s;
    eng::Resources::ReadFile(std::string(MF_ASSETS_DIR) + "/Provision/TW/" + n + ".txt", s);
    return s;
  }
  UI_Provision* screen = nullptr;
};

TEST_F(ProvisionTest, OpensOnTheFirstTabWithItsLabels) {
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->TG1->value());
  EXPECT_FALSE(screen->TG2->value());
  EXPECT_EQ(screen->LB->text(), Doc("1"));
  EXPECT_FALSE(Doc("1").empty());
  EXPECT_EQ(Text("UI_Provision/Anchor_Center/BT_OK"), Language::Instance.GetWord(1004703));
  EXPECT_EQ(Text("UI_Provision/Anchor_Center/BT_Cancel"), Language::Instance.GetWord(1004704));
  EXPECT_EQ(Text("UI_Provision/Anchor_Center/TG_1/Label"), Language::Instance.GetWord(1004701));
  EXPECT_EQ(Text("UI_Provision/Anchor_Center/TG_2/Label"), Language::Instance.GetWord(1004702));
}

TEST_F(ProvisionTest, TheSecondTabMovesTheFirstLabelDownAndShowsItsDocumentFromTheTop) {
  eng::Object* panel = UI("UI_Provision/Anchor_Center/Panel");
  const float top = panel->transform().localPosition.y;
  panel->GetComponent<eng::ui::UIScrollView>()->MoveRelative({0, 150, 0});  // scrolled down
  // This makes sure the panel really moved, since otherwise the check for the top at the end would
  // prove nothing.
  ASSERT_NE(panel->transform().localPosition.y, top);
  ASSERT_TRUE(driver.Tap(UI("UI_Provision/Anchor_Center/TG_2")));
  EXPECT_TRUE(screen->TG2->value());
  EXPECT_FALSE(screen->TG1->value()) << "the tabs act as a pair";
  // The label of the tab that is not chosen sits 6 lower, and that of the chosen tab is at 0. Both
  // have to move on a change.
  EXPECT_EQ(UI("UI_Provision/Anchor_Center/TG_1/Label")->transform().localPosition, (eng::Vec3{0, -6, 0}));
  EXPECT_EQ(UI("UI_Provision/Anchor_Center/TG_2/Label")->transform().localPosition, (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(screen->LB->text(), Doc("2"));
  EXPECT_NEAR(panel->transform().localPosition.y, top, 1e-3) << "back at the top";
}

TEST_F(ProvisionTest, AgreeingIsStoredAndTheScreenCloses) {
  ASSERT_FALSE(GameDefine::PushSetting_Agreement());
  ASSERT_TRUE(driver.Tap(UI("UI_Provision/Anchor_Center/BT_OK")));
  EXPECT_EQ(ui->GetUI<UI_Provision>(), nullptr);
  // The value in memory is set back to false first, so the true read afterwards can come only from
  // the file.
  GameDefine::PushSetting_Agreement(false);
  GameDefine::ReadConfigFile();
  EXPECT_TRUE(GameDefine::PushSetting_Agreement()) << "read back from the settings file";
  EXPECT_FALSE(eng::Application::QuitRequested());
}

TEST_F(ProvisionTest, DecliningQuits) {
  ASSERT_TRUE(driver.Tap(UI("UI_Provision/Anchor_Center/BT_Cancel")));
  // The quit is only recorded as a request, which lets the test go on and check that declining
  // stored no agreement.
  EXPECT_TRUE(eng::Application::QuitRequested());
  EXPECT_FALSE(GameDefine::PushSetting_Agreement());
}

}  // namespace
