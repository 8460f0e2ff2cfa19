// Opening, finding, hiding and closing screens.
#include <gmock/gmock.h>

#include <filesystem>
#include <utility>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/SoundManager.h"
#include "platform/input.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "support/ClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "state/PlayerData.h"
#include "ui/map/UI_Main.h"

namespace {

namespace fs = std::filesystem;

// An ordinary screen: it leaves AwaysExits alone, so DeleteUI destroys it. It counts its lifecycle
// calls so the tests can tell a kept screen from a rebuilt one.
class UI_Panel : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Panel";
  void InitializeUI() override {
    ++inits;
    // Looks itself up while it is still being initialised. AddUI registers a screen only after
    // InitializeUI returns, so this lookup is expected to find nothing.
    registeredDuringInit = Globals::MUIManager->GetUI<UI_Panel>() != nullptr;
  }
  void OnResume() override { ++resumes; }
  int inits = 0;
  int resumes = 0;
  // Starts as true so that the check for false also fails if InitializeUI never ran.
  bool registeredDuringInit = true;
};

// The counterpart of UI_Panel: AwaysExits makes DeleteUI hide the screen and keep its
// registration, and the next AddUI shows the same instance again.
class UI_Layer : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Layer";
  void InitializeUI() override { AwaysExits = true; }
  void OnResume() override { ++resumes; }
  int resumes = 0;
};

// Two screens that want their background blurred, and the depth of their base panel.
class UI_Blurred : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Blurred";
  // Set in the constructor, while UI_BlurredTop sets the flag in InitializeUI. Between them the
  // two screens cover both moments at which a screen may ask for blur.
  UI_Blurred() { NeedBlurEffect = true; }
  void InitializeUI() override {}
};

class UI_BlurredTop : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_BlurredTop";
  void InitializeUI() override { NeedBlurEffect = true; }
};

// The fixture writes no template under this name, so opening it takes the failure path.
class UI_Missing : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Missing";
  void InitializeUI() override {}
};

// Counts the copies of a template that were built and woken.
class WakeCounter : public eng::Component {
 public:
  void Awake() override { ++wakes; }
  // Shared by all instances, because the copies being counted may be gone by the time a test
  // looks. It also outlives a single test, so reset it before counting.
  static inline int wakes = 0;
};

// Runs a whole client on a temporary copy of the assets, so tests can overwrite or delete
// templates without touching the originals. The templates, the assets path and the GameDefine
// switches all have to be in place before StartClient, which opens the first screens.
class UIManagerTest : public mftest::ClientTest {
 protected:
  UIManagerTest() {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    // The name, position and scale all differ from what an opened screen should have, so the tests
    // can see AddUI replace them: PanelTemplate becomes UI_Panel, and scale 2 becomes 1.
    assets.Write("Resources/UI/UIPerfab/UI_Panel.json",
                 R"({"name": "PanelTemplate", "position": [4, 5, 6], "scale": [2, 2, 2],
                     "children": [{"name": "Anchor_Center", "children": [{"name": "BT_Close"}]}]})");
    assets.Write("Resources/UI/UIPerfab/UI_Layer.json", R"({"name": "UI_Layer"})");
    assets.Write("Resources/UI/UIPerfab/UI_Drama.json", R"({"name": "UI_Drama"})");
    // The nested List panel has a higher depth (12) than the base panel (10), so marking or
    // comparing the wrong panel would show up in the blur test.
    assets.Write("Resources/UI/UIPerfab/UI_Blurred.json", R"({"name": "UI_Blurred",
        "components": [{"type": "UIPanel", "fields": {"depth": 10}}],
        "children": [{"name": "List", "components": [{"type": "UIPanel", "fields": {"depth": 12}}]}]})");
    assets.Write("Resources/UI/UIPerfab/UI_BlurredTop.json", R"({"name": "UI_BlurredTop",
        "components": [{"type": "UIPanel", "fields": {"depth": 20}}]})");
    eng::Application::SetAssetsPath(assets.Str());
    // A quiet start screen: its update check ends at once, no terms.
    GameDefine::UseHotUpgrade = false;
    GameDefine::UseProvision = false;
    StartClient();
    Frames(1);
    ui = Globals::MUIManager.Get();
  }
  mftest::TempDir assets;
  UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, AddUIBuildsTheScreenUnderTheRootAndRegistersItAfterInit) {
  UI_Panel* got = nullptr;
  // No frame is run between this call and the checks: an ordinary screen is built, initialised,
  // registered and handed to the callback before AddUI returns.
  ui->AddUI<UI_Panel>([&](UI_Panel* p) { got = p; });
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(ui->GetUI<UI_Panel>(), got);
  EXPECT_EQ(got->inits, 1);
  EXPECT_FALSE(got->registeredDuringInit);
  eng::Object* obj = got->GetObject();
  EXPECT_EQ(obj->Name(), "UI_Panel");
  EXPECT_EQ(obj->Parent(), Main::UIROOT.Get());
  ASSERT_NE(ui->uicamera(), nullptr) << "the root's interface camera";
  EXPECT_EQ(ui->uicamera()->GetObject(), Main::UIROOT->Find("Camera"));
  EXPECT_EQ(obj->transform().localScale, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(obj->transform().localPosition, (eng::Vec3{0, 0, 0}));
  EXPECT_NE(obj->Find("Anchor_Center/BT_Close"), nullptr);
}

TEST_F(UIManagerTest, OpeningAnOpenScreenKeepsItAsItIsAndStillCallsBack) {
  ui->AddUI<UI_Panel>();
  UI_Panel* panel = ui->GetUI<UI_Panel>();
  // Hidden first, so that a second AddUI that showed or resumed the screen would be noticed.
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
  // The registry holds one entry per name and could not reveal a duplicate, so the copies are
  // counted under the root itself.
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
  // The callback records the resume count it sees. A value of 1 proves that OnResume ran before
  // the callback, and the single list element proves that the callback ran once.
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
  // A weak handle turns false once the object is destroyed, so it can be tested after the screen
  // is gone.
  eng::Weak<eng::Object> obj = ui->GetUI<UI_Panel>()->GetObject();
  ui->DeleteUI<UI_Panel>();
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  // The registration is already gone at this point; the frame lets the destruction of the object
  // finish.
  Frames(1);
  EXPECT_FALSE(obj);
  ui->DeleteUI<UI_Panel>();  // not open: nothing happens
  ui->AddUI<UI_Panel>();
  EXPECT_EQ(ui->GetUI<UI_Panel>()->inits, 1) << "a fresh screen";
  // Closing from the screen's own side must unregister it just as DeleteUI does.
  ui->GetUI<UI_Panel>()->Close();
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
}

TEST_F(UIManagerTest, AMissingTemplateIsLoggedAndNothingIsCalled) {
  ExpectError("didn't find UI_Missing's perfab");
  bool called = false;
  ui->AddUI<UI_Missing>([&](UI_Missing*) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_TRUE(log->Contains("didn't find UI_Missing's perfab"));
  EXPECT_EQ(ui->GetUI<UI_Missing>(), nullptr);
  // GetUI also returns null for an entry whose screen has died, so the map is checked directly: a
  // failed open must not leave even an empty entry.
  EXPECT_EQ(ui->existingUI.count("UI_Missing"), 0u);
}

class UI_Drama : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Drama";
  void InitializeUI() override {}
};

// Replaces the map's OnResume with a plain counter, so resuming it runs none of the map's own
// resume work.
class UI_MainProbe : public UI_Main {
 public:
  void OnResume() override { ++resumes; }
  int resumes = 0;
};

TEST_F(UIManagerTest, TheStoryScreenGetsItsCallbackAfterOnePointSixSeconds) {
  int calls = 0;
  ui->AddUI<UI_Drama>([&](UI_Drama*) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_NE(ui->GetUI<UI_Drama>(), nullptr) << "registered at once";
  // 45 frames make 1.5 s, so a frame is 1/30 s. The 4 frames that follow bring the total to 49,
  // about 1.63 s, just past the 1.6 s delay.
  Frames(45);  // 1.5 s
  EXPECT_EQ(calls, 0);
  Frames(4);
  EXPECT_EQ(calls, 1);
  ui->AddUI<UI_Panel>([&](UI_Panel*) { ++calls; });
  EXPECT_EQ(calls, 2) << "any other screen gets it before AddUI returns";
}

TEST_F(UIManagerTest, DeleteAllKeepsTheLayerTheBoxAndTheOverlay) {
  ui->CreatMessageBox(nullptr, "OK", "x", 0);
  ui->ShowUILoading(true, 0);
  ui->AddUI<UI_Panel>();
  ui->AddUI<UI_Main>();
  ui->DeleteAllUI();
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Main>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_Message>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_MessageBox>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_WaiteLoading>(), nullptr);
  // Exactly the three screens checked above remain, so the start screen opened by the client has
  // gone as well.
  EXPECT_EQ(ui->existingUI.size(), 3u);
}

TEST_F(UIManagerTest, DeleteByObjectUsesItsName) {
  ui->AddUI<UI_Panel>();
  ui->DeleteUI(ui->GetUI<UI_Panel>()->GetObject());
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  // The cast selects the overload taking an object, since DeleteUI also accepts a name. A null
  // object is ignored.
  ui->DeleteUI(static_cast<eng::Object*>(nullptr));
}

TEST_F(UIManagerTest, OnlyUIMainNeedsTheShownMapAndNothingButAlwaysScreens) {
  EXPECT_FALSE(ui->OnlyUIMain()) << "no map screen";
  // A player without the tutorial: its story scene would be one more screen.
  struct NoTutorial {
    // The setting is global and would leak into later tests. Restoring it in a destructor also
    // covers an early return from the test.
    bool was = std::exchange(GameDefine::Setting_UseGuidance, false);
    ~NoTutorial() { GameDefine::Setting_UseGuidance = was; }
  } noTutorial;
  // A refuge with a fighter: showing the map again is no game over.
  PlayerData::Instance()->MercenaryDic[1];
  ui->AddUI<UI_Main>();
  EXPECT_FALSE(ui->OnlyUIMain()) << "the start screen is still open";
  ui->DeleteUI("UI_Start");
  ui->CreatMessageBox(nullptr, "OK", "x", 0);
  // The message layer and the message box are both registered here, yet neither stops the map from
  // counting as the only screen.
  EXPECT_TRUE(ui->OnlyUIMain()) << "always-existing screens do not count, shown or not";
  ui->GetUI<UI_Main>()->Hide(true);
  EXPECT_FALSE(ui->OnlyUIMain()) << "map hidden";
  ui->GetUI<UI_Main>()->Hide(false);
  ui->AddUI<UI_Panel>();
  ui->GetUI<UI_Panel>()->Hide(true);
  // Visibility matters for the map but not for ordinary screens: a registered UI_Panel blocks the
  // result until it is deleted, even while hidden.
  EXPECT_FALSE(ui->OnlyUIMain()) << "a hidden ordinary screen still counts";
  ui->DeleteUI<UI_Panel>();
  EXPECT_TRUE(ui->OnlyUIMain());
}

TEST_F(UIManagerTest, OnlyDriveMapSwitchesTheMapsTapsOff) {
  ui->OnlyDriveMap(true);  // no map: nothing happens
  ui->AddUI<UI_Main>();
  ui->OnlyDriveMap(true);
  EXPECT_FALSE(ui->GetUI<UI_Main>()->resPointEventOilEnabled);
  ui->OnlyDriveMap(false);
  EXPECT_TRUE(ui->GetUI<UI_Main>()->resPointEventOilEnabled);
}

TEST_F(UIManagerTest, ReturnToMainClosesTheScreenAndResumesTheMap) {
  ui->AddUI<UI_Panel>();
  eng::Object* mapObj = eng::CreateObject("UI_Main", Main::UIROOT.Get());
  auto* map = mapObj->AddComponent<UI_MainProbe>();
  // The probe is registered by hand under the map's name, because AddUI would build a regular
  // UI_Main. Lookups go by this key, so it must match exactly for RetrunMain to reach the probe.
  ui->existingUI["UI_Main"] = map;
  // Hidden beforehand, so that the active check below proves the return shows the map again.
  map->Hide(true);
  ui->GetUI<UI_Panel>()->RetrunMain(nullptr);
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  EXPECT_TRUE(mapObj->ActiveSelf());
  EXPECT_EQ(map->resumes, 1);
}

TEST_F(UIManagerTest, CloseMessageBoxDestroysWithoutUnregistering) {
  ui->AddUI<UI_Panel>();
  eng::Weak<eng::Object> obj = ui->GetUI<UI_Panel>()->GetObject();
  ui->GetUI<UI_Panel>()->CloseMessageBox();
  Frames(1);
  EXPECT_FALSE(obj);
  // Unlike Close, this leaves the key in the map. The entry does not keep the screen alive, so the
  // lookup below gives null although the count is 1.
  EXPECT_EQ(ui->existingUI.count("UI_Panel"), 1u);
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr) << "the entry no longer reaches a screen";
}

TEST_F(UIManagerTest, ClearAllTweenerKillsWithoutCompleting) {
  eng::Object* o = eng::CreateObject("Moving");
  bool completed = false;
  eng::TweenPtr t = eng::Tweens::LocalMoveX(o, 100, 1.0);
  t->OnComplete([&] { completed = true; });
  ui->AddTweener(t);
  // A second tween, so that clearing has to deal with more than one entry.
  ui->AddTweener(eng::Tweens::LocalMoveY(o, 50, 1.0));
  // 5 frames are about 0.17 s of a 1 s move, so the tween is stopped well before its end.
  Frames(5);
  ui->ClearAllTweener();
  EXPECT_TRUE(ui->allTweener.empty());
  const float x = o->transform().localPosition.x;
  // 40 frames are about 1.33 s, more than the tween had left. If it were still running, x would
  // change and the completion callback would fire.
  Frames(40);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(o->transform().localPosition.x, x);
  EXPECT_LT(x, 100);
}

TEST_F(UIManagerTest, LoadPerfabLeavesNothingOpen) {
  // Taken before loading, as the root already holds the client's own screens. An equal count
  // afterwards means the temporary copy was removed.
  const size_t before = Main::UIROOT->ChildCount();
  ui->LoadPerfab<UI_Panel>();
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Panel>(), nullptr);
  EXPECT_EQ(Main::UIROOT->ChildCount(), before);
  // Searches beyond the root, in case a copy was left somewhere else in the scene.
  EXPECT_EQ(eng::FindObject("UI_Panel"), nullptr);
}

TEST_F(UIManagerTest, LoadChildrenPanelWarmsTheMercenaryTemplateAndOpensNothing) {
  // Overwrites the copied template with a minimal one. The cache must then be cleared, or the
  // version loaded at start would be used instead.
  assets.Write("Resources/UI/UIPerfab/UI_Mercenary.json",
               R"({"name": "UI_Mercenary", "children": [{"name": "Anchor_Center"}]})");
  // The start screen warmed the shipped one.
  eng::Resources::ClearTemplateCache();
  const size_t before = Main::UIROOT->ChildCount();
  ui->LoadChildrenPanel();
  Frames(1);
  EXPECT_EQ(ui->GetUI("UI_Mercenary"), nullptr);
  EXPECT_EQ(eng::FindObject("UI_Mercenary"), nullptr);
  EXPECT_EQ(Main::UIROOT->ChildCount(), before);
  // Warm: the template is served from the cache once its file is gone.
  fs::remove(assets.Path() / "Resources/UI/UIPerfab/UI_Mercenary.json");
  EXPECT_NE(eng::Resources::LoadTemplate("UI/UIPerfab/UI_Mercenary"), nullptr);
}

// A cached template has been built before: warming it again builds nothing.
TEST_F(UIManagerTest, LoadPerfabOfACachedTemplateBuildsNoSecondCopy) {
  // Makes the type name in the JSON below resolve to WakeCounter, so this has to come before the
  // template is built.
  eng::ComponentRegistry::Register<WakeCounter>("WakeCounter");
  assets.Write("Resources/UI/UIPerfab/UI_Mercenary.json",
               R"({"name": "UI_Mercenary", "components": [{"type": "WakeCounter"}]})");
  eng::Resources::ClearTemplateCache();  // the start screen warmed the shipped one
  WakeCounter::wakes = 0;
  ui->LoadChildrenPanel();
  // Warming builds one copy, which wakes once. The next two calls, one of them by name, find the
  // template cached and leave the count at 1; only clearing the cache raises it to 2.
  EXPECT_EQ(WakeCounter::wakes, 1);
  ui->LoadChildrenPanel();
  ui->LoadPerfab("UI_Mercenary");
  EXPECT_EQ(WakeCounter::wakes, 1);
  eng::Resources::ClearTemplateCache();
  ui->LoadChildrenPanel();
  EXPECT_EQ(WakeCounter::wakes, 2) << "a dropped cache is warmed again";
}

TEST_F(UIManagerTest, LoadPerfabOfAMissingTemplateSaysSo) {
  fs::remove(assets.Path() / "Resources/UI/UIPerfab/UI_Mercenary.json");
  // Removing the file is not enough: a cached template would still be found and no error would be
  // logged.
  eng::Resources::ClearTemplateCache();  // the start screen warmed it
  ExpectError("didn't find UI_Mercenary's perfab", 1);
  ui->LoadChildrenPanel();
  EXPECT_EQ(eng::FindObject("UI_Mercenary"), nullptr);
}

TEST_F(UIManagerTest, ScreensAskingForBlurMarkTheirBasePanelAndTheTopOneIsNamed) {
  ui->AddUI<UI_Panel>();
  EXPECT_EQ(ui->BlurringScreen(), nullptr);
  UI_Blurred* below = nullptr;
  ui->AddUI<UI_Blurred>([&](UI_Blurred* s) { below = s; });
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(ui->BlurringScreen(), below);
  eng::Object* screen = below->GetObject();
  EXPECT_TRUE(screen->GetComponent<eng::ui::UIPanel>()->blurBehind);
  EXPECT_FALSE(screen->Find("List")->GetComponent<eng::ui::UIPanel>()->blurBehind);  // only the base panel
  // A screen that sets the flag in InitializeUI counts the same; the higher base panel wins.
  UI_BlurredTop* top = nullptr;
  ui->AddUI<UI_BlurredTop>([&](UI_BlurredTop* s) { top = s; });
  // Base depth 20 beats base depth 10, so the top screen is named while the lower one stays
  // marked.
  EXPECT_EQ(ui->BlurringScreen(), top);
  EXPECT_TRUE(top->GetObject()->GetComponent<eng::ui::UIPanel>()->blurBehind);
  top->Hide(true);
  EXPECT_EQ(ui->BlurringScreen(), below);
  ui->DeleteUI<UI_Blurred>();
  // The top screen is still registered but hidden, and the lower one is deleted. A hidden screen
  // is not named even when it is the only one left asking for blur.
  EXPECT_EQ(ui->BlurringScreen(), nullptr);
}

// Click sound: a release closer than 1 pixel to its press.
struct ClickCase {
  // Horizontal distance in pixels between press and release, used for both the mouse and the
  // touch.
  float dx;
  bool sounds;
};
class ClickSoundTest : public UIManagerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickSoundTest, MouseAndTouch) {
  auto* sound = Globals::MSoundManager.Get();
  ASSERT_NE(sound, nullptr);
  // Counts every click sound played so far and is never reset, so a sounding case expects 1 after
  // the mouse and 2 after the touch.
  auto count = [&] { return std::count(sound->played.begin(), sound->played.end(), "SoundButton"); };
  eng::Input::MoveMouse({200, 300});
  Frames(1);
  eng::Input::PressMouse();
  Frames(1);
  // The pointer moves in a frame of its own while the button is held, so the release happens at
  // the new position.
  eng::Input::MoveMouse({200 + GetParam().dx, 300});
  Frames(1);
  eng::Input::ReleaseMouse();
  Frames(1);
  EXPECT_EQ(count(), GetParam().sounds ? 1 : 0) << "mouse";
  eng::Input::BeginTouch(3, {500, 100});
  Frames(1);
  // The same touch id ends the touch, and the end position alone carries the movement.
  eng::Input::EndTouch(3, {500 + GetParam().dx, 100});
  Frames(1);
  EXPECT_EQ(count(), GetParam().sounds ? 2 : 0) << "touch";
}

// The limit is exclusive: 0 and 0.5 sound, exactly 1 does not, and 30 stands for a clear drag.
INSTANTIATE_TEST_SUITE_P(Distances, ClickSoundTest,
                         ::testing::Values(ClickCase{0, true}, ClickCase{0.5f, true}, ClickCase{1, false},
                                           ClickCase{30, false}));

// Long-press tips of item icons.
class TipsTest : public UIManagerTest {
 protected:
  // Builds an icon with a collider that a press can hit and forwards both press and release to
  // PressGameObj, as the down flag tells the two apart. The object's name, "1", goes with the item
  // whose tip reads "Money".
  TipsTest() {
    icon = eng::CreateObject("1", Main::UIROOT.Get());
    icon->SetLayer(5);
    icon->AddComponent<eng::ui::BoxCollider>()->size = {80, 80, 0};
    eng::ui::UIEventListener::Get(icon)->onPress.Add(
        [this](eng::Object* go, bool down) { ui->PressGameObj(go, down); });
  }
  bool TipShown() const {
    // A tip that cannot be found counts as not shown, so this can be asked at any time.
    eng::Object* tip = Main::UIROOT->Find("UI_Message/Anchor_Center/FR_Tip");
    return tip && tip->ActiveSelf();
  }
  std::string TipText() const {
    // Follows the path without checks, so call it only once the tip is known to be up.
    return Main::UIROOT->Find("UI_Message/Anchor_Center/FR_Tip/SP_BG/Label")->GetComponent<eng::ui::UILabel>()->text();
  }
  eng::Object* icon = nullptr;
  // Needs the engine, which exists by now because the base fixture's constructor has already
  // started the client.
  eng::ui::UIDriver driver{*engine};
};

TEST_F(TipsTest, AHoldOfHalfASecondShowsTheItemNameUntilRelease) {
  ASSERT_TRUE(driver.Press(icon));
  // 17 frames are about 0.57 s, just over the half second a hold needs.
  Frames(17);
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(TipText(), "Money");
  Frames(10);
  EXPECT_TRUE(TipShown());
  driver.Release();
  // No frame is run after the release: the tip has to disappear within the release itself.
  EXPECT_FALSE(TipShown());
}

TEST_F(TipsTest, ASignInPrizeTipNamesTheRowOfTheIconsParent) {
  // The prize is called "Icon", so the row can only come from its parent "2". PressGameObj, by
  // contrast, is tested with an icon that carries the number itself.
  eng::Object* day = eng::CreateObject("2", Main::UIROOT.Get());
  eng::Object* prize = eng::CreateObject("Icon", day);
  prize->SetLayer(5);
  // Moved 300 aside so that its 80-wide collider does not overlap the fixture's icon and the press
  // lands on the prize.
  prize->transform().localPosition = {300, 0, 0};
  prize->AddComponent<eng::ui::BoxCollider>()->size = {80, 80, 0};
  eng::ui::UIEventListener::Get(prize)->onPress.Add(
      [this](eng::Object* go, bool down) { ui->PressSginGameObj(go, down); });
  ASSERT_TRUE(driver.Press(prize));
  Frames(17);
  ASSERT_TRUE(TipShown());
  EXPECT_EQ(TipText(), "Ammunition box");
  driver.Release();
  EXPECT_FALSE(TipShown());
}

TEST_F(TipsTest, AShortPressShowsNothing) {
  ASSERT_TRUE(driver.Press(icon));
  // 12 frames are 0.4 s, short of the half second.
  Frames(12);
  driver.Release();
  // Waits well past the moment the tip would have appeared, to prove that the release cancelled
  // the pending wait and did not merely come before it.
  Frames(20);
  EXPECT_FALSE(TipShown());
}

TEST_F(TipsTest, MovingTheIconEndsTheTip) {
  ASSERT_TRUE(driver.Press(icon));
  Frames(5);
  icon->transform().SetPosition(icon->transform().Position() + eng::Vec3{0.1f, 0, 0});
  // 25 frames, about 0.83 s, have passed since the press, so only the movement can have kept the
  // tip away.
  Frames(20);
  EXPECT_FALSE(TipShown()) << "moved during the wait";
  driver.Release();
  // A new press starts a new wait from the icon's present position, so the earlier move no longer
  // counts against it.
  ASSERT_TRUE(driver.Press(icon));
  Frames(20);
  ASSERT_TRUE(TipShown());
  // This time the icon moves vertically and with the tip already up. One frame is enough to hide
  // it, with the press still held.
  icon->transform().SetPosition(icon->transform().Position() + eng::Vec3{0, 0.11f, 0});
  Frames(1);
  EXPECT_FALSE(TipShown()) << "moved while shown";
}

}  // namespace
