// The screens the client ships, on a running client: every component a
// template names is registered, every screen opens by name with a clean log,
// a template that lacks a part the code looks up says which, hooks reach the
// screen that implements them, and a box outliving its screen is harmless.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DownloadManager.h"
#include "app/GameComponents.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/template.h"
#include "platform/ui/snapshot.h"
#include "support/ScreenFixture.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Upgrade.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const std::string kScreens = std::string(MF_ASSETS_DIR) + "/Resources/UI/UIPerfab";

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

void CollectTypes(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_object()) {
    if (auto it = node.find("components"); it != node.end() && it->is_array())
      for (const auto& c : *it)
        if (c.contains("type")) out.insert(c.at("type").get<std::string>());
    if (auto it = node.find("children"); it != node.end())
      for (const auto& child : *it) CollectTypes(child, out);
  }
}

// Warnings and errors: what a clean run has none of.
std::vector<std::string> Problems(const eng::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.Lines())
    if (l.level != eng::LogLevel::Info) out.push_back(l.text);
  return out;
}

TEST(ShippedTemplates, EveryComponentTypeTheyNameIsRegistered) {
  RegisterGameComponents();
  std::vector<std::string> missing;
  size_t templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(MF_ASSETS_DIR) + "/Resources")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::set<std::string> types;
    CollectTypes(ReadJson(entry.path()), types);
    templates += !types.empty();
    for (const auto& t : types)
      if (!eng::ComponentRegistry::Has(t)) missing.push_back(t + " (" + entry.path().filename().string() + ")");
  }
  EXPECT_GE(templates, 10u) << "the walk found the templates";
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(ShippedTemplates, EveryRegisteredScreenHasOne) {
  const std::vector<std::string> names = screens::Names();
  EXPECT_THAT(names, ::testing::IsSupersetOf({"UI_Loading", "UI_Main", "UI_Message", "UI_MessageBox", "UI_Provision",
                                              "UI_Start", "UI_Upgrade", "UI_WaiteLoading"}));
  for (const auto& name : names) EXPECT_TRUE(fs::exists(kScreens + "/" + name + ".json")) << name;
}

std::vector<std::string> ShippedScreens() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(kScreens))
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ShippedScreenTest : public mftest::ScreenTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedScreenTest, OpensWithACleanLog) {
  const std::string& name = GetParam();
  if (!screens::Find(name)) {
    // A template without a logic class (the interface root) is only built.
    eng::Object* copy = eng::Instantiate(UIManager::uiPfbPath + name, nullptr);
    ASSERT_NE(copy, nullptr);
    Frames(3);
    eng::DestroyImmediate(copy);
  } else {
    // A screen the client opened by itself is built afresh (those hidden
    // instead of closed were built at the start, under the same check).
    ui->DeleteUI(name);
    Frames(1);
    UI_Logic* opened = nullptr;
    ui->AddUI(name, [&](UI_Logic* l) { opened = l; });
    // The story scene hands itself over 1.6 s after it opens.
    for (int i = 0; i < 60 && !opened; ++i) Frames(1);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ui->GetUI(name), opened);
    EXPECT_EQ(opened->ScreenName(), name);
    Frames(3);
  }
  EXPECT_TRUE(Problems(*log).empty()) << ::testing::PrintToString(Problems(*log));
}

INSTANTIATE_TEST_SUITE_P(Templates, ShippedScreenTest, ::testing::ValuesIn(ShippedScreens()),
                         [](const auto& info) { return info.param; });

// A client on a copy of the shipped assets whose screen template lacks one
// node, or one component of a node.
struct TrimCase {
  const char* screen;
  const char* node;       // path below the template's root
  const char* component;  // null: the node goes; else only this component of it
  const char* line;       // the one line the opening logs
};

class TrimmedTemplateTest : public mftest::ClientTest, public ::testing::WithParamInterface<TrimCase> {
 protected:
  TrimmedTemplateTest() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    const std::string file = "Resources/UI/UIPerfab/" + std::string(GetParam().screen) + ".json";
    nlohmann::json doc = nlohmann::json::parse(assets.Read(file));
    Trim(doc, GetParam().node, GetParam().component);
    assets.Write(file, doc.dump(2));
    eng::Application::SetAssetsPath(assets.Str());
    eng::Screen::SetResolution(1280, 720);
    GameDefine::UseHotUpgrade = false;
    GameDefine::UseProvision = false;
  }
  static void Trim(nlohmann::json& node, std::string_view path, const char* component) {
    const size_t slash = path.find('/');
    const std::string part(path.substr(0, slash));
    auto& children = node.at("children");
    auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.at("name") == part; });
    ASSERT_NE(it, children.end()) << "no " << part << " in the shipped template";
    if (slash != std::string_view::npos) return Trim(*it, path.substr(slash + 1), component);
    if (!component) {
      children.erase(it);
      return;
    }
    auto& comps = it->at("components");
    auto c = std::find_if(comps.begin(), comps.end(), [&](const auto& x) { return x.at("type") == component; });
    ASSERT_NE(c, comps.end());
    comps.erase(c);
  }
  mftest::TempDir assets;
};

TEST_P(TrimmedTemplateTest, OpeningLogsOneLineNamingTheScreenAndThePath) {
  ExpectError(GetParam().line, 1);
  StartClient();
  Frames(1);
  UIManager* ui = Globals::MUIManager.Get();
  ASSERT_NE(ui, nullptr);
  ui->AddUI(GetParam().screen);
  Frames(2);
  EXPECT_THAT(Problems(*log), ElementsAre(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimmedTemplateTest,
    ::testing::Values(
        TrimCase{"UI_Start", "Anchor_Center/Start/LB_Version", nullptr,
                 "UI_Start: no object \"Anchor_Center/Start/LB_Version\" in the template"},
        // Two parts are bound from this node: still one line.
        TrimCase{"UI_Start", "Anchor_Center/Start/FR_Loading", nullptr,
                 "UI_Start: no object \"Anchor_Center/Start/FR_Loading\" in the template"},
        TrimCase{"UI_Message", "Anchor_Center/FR_Tip/SP_BG/Label", nullptr,
                 "UI_Message: no object \"Anchor_Center/FR_Tip/SP_BG/Label\" in the template"},
        TrimCase{"UI_MessageBox", "Anchor_Center/FR_MessageBox/Buttons/Button", nullptr,
                 "UI_MessageBox: no object \"Anchor_Center/FR_MessageBox/Buttons/Button\" in the template"},
        TrimCase{"UI_WaiteLoading", "root/2", nullptr, "UI_WaiteLoading: no object \"root/2\" in the template"},
        TrimCase{"UI_Loading", "Anchor_Bottom/Thumb", nullptr,
                 "UI_Loading: no object \"Anchor_Bottom/Thumb\" in the template"},
        TrimCase{"UI_Loading", "Anchor_Bottom/LB_Size", "UILabel",
                 "UI_Loading: \"Anchor_Bottom/LB_Size\" has no eng::ui::UILabel"},
        TrimCase{"UI_Upgrade", "Anchor_Center/Upgrade/ProgressBar", "UIProgressBar",
                 "UI_Upgrade: \"Anchor_Center/Upgrade/ProgressBar\" has no eng::ui::UIProgressBar"},
        TrimCase{"UI_Provision", "Anchor_Center/TG_1", nullptr,
                 "UI_Provision: no object \"Anchor_Center/TG_1\" in the template"},
        TrimCase{"UI_Provision", "Anchor_Center/BT_Cancel", nullptr,
                 "UI_Provision: no object \"Anchor_Center/BT_Cancel\" in the template"}),
    [](const auto& info) {
      std::string n =
          std::string(info.param.screen) + "_" + info.param.node + (info.param.component ? "_component" : "");
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class ScreensByNameTest : public mftest::ScreenTest {};

// A hook that names a screen which does not implement it.
class INotThere {
 public:
  static constexpr const char* ClassName = "UI_Upgrade";
  virtual ~INotThere() = default;
};

TEST_F(ScreensByNameTest, HooksReachTheScreenThatImplementsThemAndSayWhenItDoesNot) {
  ExpectError("UIManager: UI_Upgrade is not a ", 1);
  IUpgradeView* hook = nullptr;
  ui->AddUI<IUpgradeView>([&](IUpgradeView* v) { hook = v; });
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook, static_cast<IUpgradeView*>(ui->GetUI<UI_Upgrade>()));
  EXPECT_EQ(ui->GetUI<IUpgradeView>(), hook);
  EXPECT_EQ(ui->GetUI<ILoadingView>(), nullptr) << "not open";
  bool called = false;
  ui->AddUI<INotThere>([&](INotThere*) { called = true; });
  EXPECT_FALSE(called);
  ASSERT_EQ(Problems(*log).size(), 1u);
  EXPECT_THAT(Problems(*log)[0], ::testing::StartsWith("UIManager: UI_Upgrade is not a "));
  ui->DeleteUI<IUpgradeView>();
  EXPECT_EQ(ui->GetUI<UI_Upgrade>(), nullptr);
}

TEST_F(ScreensByNameTest, AnUnregisteredNameIsLoggedAndNothingIsCalled) {
  ExpectError("UIManager: no screen UI_Nowhere is registered", 1);
  bool called = false;
  ui->AddUI("UI_Nowhere", [&](UI_Logic*) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_THAT(Problems(*log), ElementsAre("UIManager: no screen UI_Nowhere is registered"));
  EXPECT_EQ(ui->GetUI("UI_Nowhere"), nullptr);
}

TEST_F(ScreensByNameTest, ABoxThatOutlivesItsScreenDoesNothingWhenTapped) {
  DownloadManager* dm = Globals::MDownloadManager.Get();
  ASSERT_NE(dm, nullptr);
  ui->AddUI<UI_Upgrade>();
  dm->AllSize = 4096;
  dm->CurrentSize = 1024;
  dm->Error = "timed out";
  ui->GetUI<UI_Upgrade>()->DownloadInGame();
  ASSERT_EQ(BoxButtons().size(), 2u) << "retry or cancel";
  ui->DeleteUI<UI_Upgrade>();
  Frames(1);  // the screen's memory is reclaimed
  log->Clear();
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_TRUE(dm->Error.has_value()) << "the retry did not run";
  EXPECT_EQ(dm->AllSize, 4096);
  EXPECT_TRUE(log->Lines().empty()) << log->Lines().front().text;
  EXPECT_FALSE(ui->GetUI<UI_MessageBox>()->GetObject()->ActiveSelf()) << "the box still closes";
}

}  // namespace

namespace {

// A test's picture shows what it opened: the start screen the client began on
// is left out once another screen is open over it, and kept while it is all
// the test has (a test of the start screen itself).
class ScreenPictureTest : public mftest::ScreenTest {
 protected:
  std::vector<std::string> LeftOutNames() const {
    std::vector<std::string> names;
    for (const eng::Object* o : LeftOutOfPicture()) names.push_back(o->Name());
    return names;
  }
};

TEST_F(ScreenPictureTest, TheScreensTheClientBeganOnAreLeftOutOnceTheTestOpensAnother) {
  ASSERT_NE(UI("UI_Start"), nullptr);
  EXPECT_THAT(LeftOutNames(), ::testing::IsEmpty()) << "only the start screen: it is what the test looks at";
  ui->AddUI("UI_Setting");
  Frames(2);
  ASSERT_NE(UI("UI_Setting"), nullptr);
  EXPECT_THAT(LeftOutNames(), ElementsAre("UI_Start"));
  // Drawn without it, the picture has none of the start screen's labels.
  const eng::ui::Picture all = eng::ui::DrawScreen();
  const eng::ui::Picture shown = eng::ui::DrawScreen(LeftOutOfPicture());
  size_t differing = 0;
  for (size_t i = 0; i < all.pixels.size(); ++i) differing += all.pixels[i] != shown.pixels[i];
  EXPECT_GT(differing, 1000u) << "the start screen was under the settings";
  ui->DeleteUI("UI_Setting");
  Frames(1);
  EXPECT_THAT(LeftOutNames(), ::testing::IsEmpty());
}

}  // namespace
