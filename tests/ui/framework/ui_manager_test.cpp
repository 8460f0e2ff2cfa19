// Opening, finding, hiding and closing screens.
#include <gmock/gmock.h>

#include <filesystem>

#include "core/Globals.h"
#include "core/Main.h"
#include "support/ClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace {

namespace fs = std::filesystem;

class UI_Panel : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Panel";
  void InitializeUI() override {
    ++inits;
    registeredDuringInit = Globals::MUIManager->GetUI<UI_Panel>() != nullptr;
  }
  void OnResume() override { ++resumes; }
  int inits = 0;
  int resumes = 0;
  bool registeredDuringInit = true;
};

class UI_Layer : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Layer";
  void InitializeUI() override { AwaysExits = true; }
  void OnResume() override { ++resumes; }
  int resumes = 0;
};

class UI_Missing : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Missing";
  void InitializeUI() override {}
};

class UIManagerTest : public mftest::ClientTest {
 protected:
  UIManagerTest() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    assets.Write("Resources/UI/UIPerfab/UI_Panel.json",
                 R"({"name": "PanelTemplate", "position": [4, 5, 6], "scale": [2, 2, 2],
                     "children": [{"name": "Anchor_Center", "children": [{"name": "BT_Close"}]}]})");
    assets.Write("Resources/UI/UIPerfab/UI_Layer.json", R"({"name": "UI_Layer"})");
    eng::Application::SetAssetsPath(assets.Str());
    StartClient();
    Frames(1);
    ui = Globals::MUIManager.Get();
  }
  mftest::TempDir assets;
  UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, AddUIBuildsTheScreenUnderTheRootAndRegistersItAfterInit) {
  UI_Panel* got = nullptr;
  ui->AddUI<UI_Panel>([&](UI_Panel* p) { got = p; });
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(ui->GetUI<UI_Panel>(), got);
  EXPECT_EQ(got->inits, 1);
  EXPECT_FALSE(got->registeredDuringInit);
  eng::Object* obj = got->GetObject();
  EXPECT_EQ(obj->Name(), "UI_Panel");
  EXPECT_EQ(obj->Parent(), Main::UIROOT.Get());
  EXPECT_EQ(obj->transform().localScale, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(obj->transform().localPosition, (eng::Vec3{0, 0, 0}));
  EXPECT_NE(obj->Find("Anchor_Center/BT_Close"), nullptr);
}

TEST_F(UIManagerTest, OpeningAnOpenScreenKeepsItAsItIsAndStillCallsBack) {
  ui->AddUI<UI_Panel>();
  UI_Panel* panel = ui->GetUI<UI_Panel>();
  panel->Hide(true);
  int callbacks = 0;
  ui->AddUI<UI_Panel>([&](UI_Panel* p) {
    ++callbacks;
    EXPECT_EQ(p, panel);
  });
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(panel->GetObject()->ActiveSelf()) << "still hidden";
  EXPECT_EQ(panel->inits, 1);
  EXPECT_EQ(panel->resumes, 0);
  size_t panels = 0;
  for (eng::Object* child : Main::UIROOT->Children()) panels += child->Name() == "UI_Panel";
  EXPECT_EQ(panels, 1u);
}

TEST_F(UIManagerTest, AnAlwaysExistingScreenIsHiddenByDeleteAndShownByAdd) {
  ui->AddUI<UI_Layer>();
  UI_Layer* layer = ui->GetUI<UI_Layer>();
  ui->DeleteUI<UI_Layer>();
  EXPECT_EQ(ui->GetUI<UI_Layer>(), layer);
  EXPECT_FALSE(layer->GetObject()->ActiveSelf());
  std::vector<std::string> order;
  ui->AddUI<UI_Layer>([&](UI_Layer* l) { order.push_back("callback, resumes=" + std::to_string(l->resumes)); });
  EXPECT_TRUE(layer->GetObject()->ActiveSelf());
  EXPECT_THAT(order, ::testing::ElementsAre("callback, resumes=1"));
  // The message layer opened by the manager's start is one of these.
  UI_Message* messages = ui->GetUI<UI_Message>();
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(messages->AwaysExits);
}

TEST_F(UIManagerTest, DeleteClosesAndUnregistersOtherScreens) {
  ui->AddUI<UI_Panel>();
  eng::Weak<eng::Object> obj = ui->GetUI<UI_Panel>()->GetObject();
  ui->DeleteUI<UI_Panel>();
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  Frames(1);
  EXPECT_FALSE(obj);
  ui->DeleteUI<UI_Panel>();  // not open: nothing happens
  ui->AddUI<UI_Panel>();
  EXPECT_EQ(ui->GetUI<UI_Panel>()->inits, 1) << "a fresh screen";
  ui->GetUI<UI_Panel>()->Close();
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
}

TEST_F(UIManagerTest, AMissingTemplateIsLoggedAndNothingIsCalled) {
  bool called = false;
  ui->AddUI<UI_Missing>([&](UI_Missing*) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_TRUE(log->Contains("didn't find UI_Missing's perfab"));
  EXPECT_EQ(ui->GetUI<UI_Missing>(), nullptr);
  EXPECT_EQ(ui->existingUI.count("UI_Missing"), 0u);
}

}  // namespace
