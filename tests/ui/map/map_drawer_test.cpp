// The fog over the map's areas on a running client: which area is drawn,
// the drawer's widgets and the mask pictures, the transitions with their
// timings, the tap that uses a piece (loader, request, re-check) and the
// download question of an area whose battle scenes are missing.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/ScenesEffectConfig.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/VersionManager.h"
#include "net/GSNetMgr.h"
#include "platform/application.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_MapDrawer.h"
#include "ui/map/UI_MapLoader.h"

namespace fs = std::filesystem;

namespace {

using State = UI_MapDrawer::EMapAreaState;
using eng::ui::UILabel;
using eng::ui::UIProgressBar;
using eng::ui::UISprite;
using eng::ui::UITexture;

// The area number is appended to this path, so the closing slash has to stay.
constexpr const char* kMask = "UI_Main/Anchor_Center/MapPanel/AreaMask/";
// The item ids run against the area numbers: the higher id belongs to the lower area.
constexpr int32_t kPrisonItem = 302;  // area 2
constexpr int32_t kTownItem = 301;    // area 3

class MapDrawerTest : public mftest::MapTest {
 protected:
  MapDrawerTest() {
    // Districts of both areas have records, so the map draws their buttons.
    for (int32_t id = 3000008; id <= 3000015; ++id) Point(id, EResPointType::Secondary, EResPointStatus::White);
  }
  // Both switches are global, and the download cases change them. Without this they would leak
  // into whichever test runs next.
  ~MapDrawerTest() override {
    GameDefine::UseHotUpgrade = hotUpgrade_;
    GameDefine::UseDownloadScene = downloadScene_;
  }

  // Stores the pieces already used, not those in the bag. At 12 the area is complete.
  void Area(uint8_t area, int32_t used) { PlayerData::Instance()->MapLocation[area] = used; }
  // A count of zero or less removes the entry, so "no pieces" means no item in the bag rather than
  // an item with a count of 0.
  void Pieces(int32_t item, int32_t count) {
    auto& bag = PlayerData::Instance()->ItemDic;
    if (count <= 0) {
      bag.erase(item);
      return;
    }
    bag.insert_or_assign(item, ItemData(item, 1, 0, 255, ""));
    bag.at(item).Count = count;
  }
  // Looks the state up afresh in the open map, so it can be called only after OpenMap has built
  // the drawer logic.
  UI_MapDrawer::MapStateDraw& S(uint8_t area) {
    UI_MapDrawer::MapStateDraw* s = map->mapDraw->State(area);
    EXPECT_NE(s, nullptr) << "area " << int(area);
    return *s;
  }
  eng::Object* Root(int area) { return UI(kMask + std::to_string(area)); }
  UITexture* Mask(int area) { return Root(area)->GetComponent<UITexture>(); }
  // Gives null while the area has no drawer, which the tests use to tell that one was never made
  // or is gone.
  eng::Object* Drawer(int area) { return Root(area)->Find("P/MapPG"); }
  bool Shown(int32_t district) { return map->GetResButton(district)->ActiveSelf(); }
  // Centres the map on the area so a tap reaches its widgets.
  bool TapInArea(int area, eng::Object* target) {
    const eng::Vec3 at = Root(area)->transform().localPosition;
    map->SetCameraPos(at.x, at.y, 0, false);
    // The camera move needs a frame to take effect before the tap is aimed at the target.
    Frames(1);
    return driver.Tap(target);
  }
  // Requests the client holds for the game server, as (id, first u16 of the payload).
  std::vector<std::pair<int, int>> Held() {
    // Gives an empty list as long as there is no game server manager.
    std::vector<std::pair<int, int>> out;
    GSNetMgr* gs = Globals::MNetManager.Get();
    if (!gs) return out;
    for (const auto& msg : gs->sendListTemp) {
      std::vector<uint8_t> frame(64);
      // The low byte comes first: item 302 ends the frame with 0x2E 0x01, and 0x2E | 0x01 << 8
      // gives 302 again. For messages that do not end in a u16 the second number has no meaning of
      // its own.
      const int32_t n = msg->GetPacketBytes(frame, 0);
      // The frame ends with the id and the payload: id 35 carries one u16.
      if (n >= 4) out.emplace_back(msg->m_wMsgId, frame[n - 2] | (frame[n - 1] << 8));
    }
    return out;
  }

 private:
  // These copies are taken while the fixture is being built, before a test body can change the
  // switches.
  bool hotUpgrade_ = GameDefine::UseHotUpgrade;
  bool downloadScene_ = GameDefine::UseDownloadScene;
};

// ---- Which area is drawn ----

TEST_F(MapDrawerTest, OnlyTheLowestIncompleteAreaIsDrawnEvenWithPiecesForTheOther) {
  // Both areas are incomplete, and area 3 even has more pieces waiting. The lower number must win
  // all the same.
  Area(2, 3);
  Area(3, 0);
  Pieces(kPrisonItem, 1);
  Pieces(kTownItem, 4);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_NE(map->mapDraw, nullptr);
  EXPECT_EQ(S(2).CurrentState(), State::Drawing);
  EXPECT_EQ(S(3).CurrentState(), State::UnDraw);
  // The pieces of the area that is not drawn are still counted, ready for its turn.
  EXPECT_EQ(S(3).havePice, 4);
  // Under fog, both areas' districts are hidden; only area 2 has a drawer.
  for (int32_t id : {3000008, 3000011, 3000012, 3000015}) EXPECT_FALSE(Shown(id)) << id;
  EXPECT_TRUE(Mask(2)->Enabled());
  EXPECT_TRUE(Mask(3)->Enabled());
  ASSERT_NE(Drawer(2), nullptr);
  EXPECT_EQ(Drawer(3), nullptr);
  // The button is the drawer's first child and carries the area number as its name.
  EXPECT_EQ(S(2).BT_Drewer.Get(), Drawer(2)->Children().front());
  EXPECT_EQ(S(2).BT_Drewer.Get()->Name(), "2");
  EXPECT_FLOAT_EQ(Drawer(2)->Find("ProgressBar")->GetComponent<UIProgressBar>()->value(), 3.0f / 12);
  // The second bar only shows progress before a gain, so it is empty on a drawer that has just
  // been made.
  EXPECT_EQ(Drawer(2)->Find("ProgressBar/back")->GetComponent<UISprite>()->fillAmount(), 0);
  EXPECT_EQ(Drawer(2)->Find("LB")->GetComponent<UILabel>()->text(), "1");
  EXPECT_FALSE(Root(2)->Find("P")->GetComponent<UISprite>()->Enabled()) << "no download icon";
}

struct CompleteCase {
  const char* name;
  bool hotUpgrade, downloadScene;
  // When this is set, the test puts a file in place of the bundle before the map opens. The last
  // field is compared only when the area is expected to wait.
  bool harbourOnDisk;  // the bundle of district 3000003's scene
  State expected;
  int64_t stillToFetch;
};

class CompleteAreas : public MapDrawerTest, public ::testing::WithParamInterface<CompleteCase> {};

// Area 2 has two scenes (districts 3000003 and 3000004), 700 and 300 bytes.
TEST_P(CompleteAreas, OpenOrWaitForTheirScenes) {
  const CompleteCase& c = GetParam();
  // The switches, the scene table, the sizes and the file all have to be in place before OpenMap,
  // because the state of a complete area is decided as the map is drawn.
  GameDefine::UseHotUpgrade = c.hotUpgrade;
  GameDefine::UseDownloadScene = c.downloadScene;
  mftest::OverrideTable<ScenesEffectConfig>(Globals::MDataTableManager.Get(), R"(<Items>
    <Item Id="300000301" SceneName="stage_harbour" FogColor="C8D2E6FF" FogStartDis="10" FogEndDis="120" MatColor="Ground,E6E0D2FF" />
    <Item Id="300000401" SceneName="stage_dock" FogColor="C8D2E6FF" FogStartDis="10" FogEndDis="120" MatColor="Ground,E6E0D2FF" />
  </Items>)");
  // Sizes are listed under the bundle's file name, and together they make the 1000 bytes of the
  // question.
  Globals::MVersionManager->FileSize.Set("stage_harbour.ab", 700);
  Globals::MVersionManager->FileSize.Set("stage_dock.ab", 300);
  if (c.harbourOnDisk) {
    fs::create_directories(GameDefine::AssetbundlePath());
    // The file holds six bytes and not 700. The area still counts only the 300 of the other scene,
    // so it is the presence of the file that matters and not its length.
    std::ofstream(GameDefine::AssetbundlePath() + "stage_harbour.ab") << "bundle";
  }
  Area(2, 12);
  Area(3, 12);
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_EQ(S(2).CurrentState(), c.expected);
  EXPECT_EQ(S(3).CurrentState(), State::Open) << "no scene of area 3 is known";
  const bool waiting = c.expected == State::UnDownload;
  if (waiting) {
    EXPECT_EQ(S(2).downloadSize, c.stillToFetch);
  }
  // An area waiting for its scenes keeps its districts hidden, though its fog is already off and
  // it has no drawer. The icon on "P" stands in for them and takes the tap.
  EXPECT_EQ(Shown(3000008), !waiting);
  EXPECT_TRUE(Shown(3000012));
  EXPECT_FALSE(Mask(2)->Enabled());
  EXPECT_EQ(Root(2)->Find("P")->GetComponent<UISprite>()->Enabled(), waiting);
  EXPECT_EQ(Drawer(2), nullptr);
  if (!waiting) return;

  // The question counts every scene of the area, those on the device too.
  eng::Application::SetInternetReachability(eng::NetworkReachability::ViaCarrierDataNetwork);
  ASSERT_TRUE(TapInArea(2, Root(2)->Find("P")));
  const std::string word3 = Language::Instance.GetWord(1003903), word4 = Language::Instance.GetWord(1003904);
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"),
            Language::Instance.GetWord(1003905) + "\n" + word3 + "1000Bytes" + "\n[FF0000FF]" + word4 + "[-]");
}

INSTANTIATE_TEST_SUITE_P(
    MapDrawer, CompleteAreas,
    ::testing::Values(CompleteCase{"NoBuildSwitches", false, false, false, State::Open, 0},
                      CompleteCase{"OnlyHotUpgrade", true, false, false, State::Open, 0},
                      CompleteCase{"OnDemandAllMissing", true, true, false, State::UnDownload, 1000},
                      CompleteCase{"OnDemandOneMissing", true, true, true, State::UnDownload, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The drawer's pictures ----

TEST_F(MapDrawerTest, TheMaskShowsOnePicturePerTwoPiecesUsed) {
  struct Case {
    uint8_t area;
    int32_t used;
    const char* texture;
  };
  // The picture number is the used pieces halved, cut, plus one: 0 and 1 give 01, 3 gives 1 + 1 =
  // 02 and 11 gives 5 + 1 = 06.
  const Case cases[] = {{3, 0, "ditu_xiaozhen_01"}, {3, 1, "ditu_xiaozhen_01"}, {3, 3, "ditu_xiaozhen_02"},
                        {2, 11, "ditu_jianyu_06"}};
  for (const Case& c : cases)
    EXPECT_EQ(SPUI_Main::MaskTexture(c.area, c.used), std::string("UI/UIAtlas/UITextrue/MapMask/") + c.texture);
  // An area without fog pictures yields an empty name instead of a path to nothing.
  EXPECT_EQ(SPUI_Main::MaskTexture(1, 3), "");
  // On the map, through the drawer: area 3 drawn with 3 pieces, then with 1.
  Area(3, 3);
  Pieces(kTownItem, 1);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_NE(Mask(3)->texture(), nullptr) << "the picture ships with the client";
  EXPECT_EQ(Mask(3)->mainTexture, "UI/UIAtlas/UITextrue/MapMask/ditu_xiaozhen_02");
  Area(3, 4);
  map->FreshMapOpen();
  // Four used pieces give 4 / 2 + 1 = 3, so this one piece moves the mask on to its third picture.
  EXPECT_EQ(Mask(3)->mainTexture, "UI/UIAtlas/UITextrue/MapMask/ditu_xiaozhen_03");
  EXPECT_TRUE(Mask(3)->Enabled());
}

TEST_F(MapDrawerTest, PiecesLeftPaintTheIconAndCount) {
  struct Case {
    int32_t rest;
    eng::Color sprite, label;
  };
  const Case cases[] = {{0, eng::Color::Black(), SPUI_Main::kDrawerLabelEmpty},
                        {1, eng::Color::White(), SPUI_Main::kDrawerLabel},
                        {7, eng::Color::White(), SPUI_Main::kDrawerLabel}};
  Area(2, 5);
  ASSERT_NE(OpenMap(), nullptr);
  for (const Case& c : cases) {
    // Both on creation and on a refresh.
    map->spui->CreateDrawer(2, 5, 12, c.rest);
    // Has to be fetched again in each round, because the call above makes a new drawer each time.
    eng::Object* drawer = map->spui->MapDrawer.Get();
    ASSERT_NE(drawer, nullptr);
    eng::Object* bt = drawer->Children().front();
    EXPECT_EQ(bt->GetComponent<UISprite>()->color, c.sprite) << c.rest;
    EXPECT_EQ(bt->Find("Label")->GetComponent<UILabel>()->color, c.label) << c.rest;
    // First refreshes to the opposite, three pieces for an empty drawer and none for a filled one.
    // The refresh after it then has to bring the colours back itself and cannot pass on what
    // creation left behind.
    map->spui->FreshDrawer(2, 5, 12, c.rest == 0 ? 3 : 0, false);
    EXPECT_EQ(bt->GetComponent<UISprite>()->color, c.rest == 0 ? eng::Color::White() : eng::Color::Black());
    map->spui->FreshDrawer(2, 5, 12, c.rest, false);
    EXPECT_EQ(bt->GetComponent<UISprite>()->color, c.sprite) << c.rest;
    EXPECT_EQ(drawer->Find("LB")->GetComponent<UILabel>()->text(), std::to_string(c.rest));
  }
}

// ---- Transitions ----

TEST_F(MapDrawerTest, TheLastPieceOpensTheAreaAnimatedAndStartsTheNext) {
  Area(2, 11);
  Area(3, 0);
  Pieces(kTownItem, 2);
  ASSERT_NE(OpenMap(), nullptr);
  // Kept to prove later that the same object is still there while area 3 already has its own
  // drawer.
  eng::Object* old = Drawer(2);
  ASSERT_NE(old, nullptr);
  // The button's colour before the fade, which the reveal has to reach again at its end.
  const eng::Color own = map->GetResButton(3000009)->GetComponent<UISprite>()->color;

  Area(2, 12);
  map->FreshMapOpen();
  EXPECT_EQ(S(2).CurrentState(), State::Open);
  EXPECT_EQ(S(3).CurrentState(), State::Drawing);
  EXPECT_FALSE(Mask(2)->Enabled()) << "the last piece switches the mask off";
  ASSERT_NE(Drawer(3), nullptr) << "area 3's drawer is made at once";
  EXPECT_EQ(Drawer(3)->Find("LB")->GetComponent<UILabel>()->text(), "2");
  // The view now refers to the new drawer, while the old one still hangs under area 2. A refresh
  // therefore reaches area 3 and not the drawer that is about to go.
  EXPECT_EQ(map->spui->MapDrawer.Get(), Drawer(3));
  EXPECT_EQ(Drawer(2), old) << "the old drawer stays while its fade waits";
  EXPECT_FALSE(Shown(3000009));

  // The clock stands at 1.1 s: the drawer's wait is over, the buttons' wait of 1.2 s is not.
  GameSeconds(1.1);
  EXPECT_EQ(Drawer(2), nullptr) << "gone when its fade starts";
  EXPECT_FALSE(Shown(3000009)) << "buttons wait 1.2 s";
  // At 1.3 s the reveal has been running for about 0.1 s, so the buttons are active but nearly
  // transparent.
  GameSeconds(0.2);
  ASSERT_TRUE(Shown(3000009));
  auto* sprite = map->GetResButton(3000009)->GetComponent<UISprite>();
  EXPECT_LT(sprite->color.a, 0.3f) << "fading in from transparent";
  // At 2.4 s the fade has finished. Area 2's four districts are visible, and those of area 3 stay
  // hidden because that area is still being drawn.
  GameSeconds(1.1);
  EXPECT_EQ(sprite->color, own);
  for (int32_t id = 3000008; id <= 3000011; ++id) EXPECT_TRUE(Shown(id)) << id;
  for (int32_t id = 3000012; id <= 3000015; ++id) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(MapDrawerTest, ShowingTheMapAgainChecksTheFogAgain) {
  Area(2, 11);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_EQ(S(2).CurrentState(), State::Drawing);
  map->EnableMain(false);
  Area(2, 12);  // the last piece was used while the map was hidden
  // No refresh is called by hand here: showing the map has to compare the model with the drawn
  // state by itself.
  map->EnableMain(true);
  EXPECT_EQ(S(2).CurrentState(), State::Open);
  EXPECT_FALSE(Mask(2)->Enabled());
}

TEST_F(MapDrawerTest, OpenAgainOnlySetsTheStillPicture) {
  Area(2, 12);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_EQ(S(2).CurrentState(), State::Open);
  // Hidden by hand, so that a repeated Open which did nothing at all would fail the check below.
  map->GetResButton(3000010)->SetActive(false);
  S(2).FreshState(State::Open);
  EXPECT_TRUE(Shown(3000010)) << "at once, no reveal";
  EXPECT_EQ(map->GetResButton(3000010)->GetComponent<UISprite>()->color.a, 1);
}

TEST_F(MapDrawerTest, AnUnchangedCountRefreshesWithoutTheGainFlash) {
  Area(2, 4);
  Pieces(kPrisonItem, 3);
  ASSERT_NE(OpenMap(), nullptr);
  auto* fore = Drawer(2)->Find("ProgressBar/Foreground")->GetComponent<UISprite>();
  auto* back = Drawer(2)->Find("ProgressBar/back")->GetComponent<UISprite>();
  // Only the bag changes, the used count stays at 4. The label has to follow, but there is no
  // progress to celebrate.
  Pieces(kPrisonItem, 2);
  map->FreshMapOpen();
  EXPECT_EQ(back->fillAmount(), 0);
  EXPECT_EQ(fore->color, eng::Color::White());
  EXPECT_EQ(Drawer(2)->Find("LB")->GetComponent<UILabel>()->text(), "2");

  // Now the used count rises from 4 to 5. The back bar holds 4 / 12 and the front bar 5 / 12, so
  // the strip between them is the piece just gained.
  Area(2, 5);
  map->FreshMapOpen();
  EXPECT_FLOAT_EQ(back->fillAmount(), 4.0f / 12) << "the old progress stays behind";
  EXPECT_FLOAT_EQ(fore->fillAmount(), 5.0f / 12);
  EXPECT_LT(fore->color.b, 0.1f) << "flashes yellow";
  // By then the flash is over and both bars have the same colour again.
  GameSeconds(1.1);
  EXPECT_EQ(fore->color, back->color);
}

// ---- Using a piece ----

TEST_F(MapDrawerTest, ATapWithPiecesPlaysTheLoaderSendsTheRequestAndRechecks) {
  Area(2, 3);
  Pieces(kPrisonItem, 2);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_TRUE(TapInArea(2, S(2).BT_Drewer.Get()));
  auto* loader = ui->GetUI<UI_MapLoader>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->location(), 2);
  // The request names the piece by its item id. Others may be waiting in the list too, so this
  // asks only that it is among them.
  EXPECT_THAT(Held(), ::testing::Contains(std::pair<int, int>(35, kPrisonItem)));

  // The reply lands while the loader plays.
  Area(2, 4);
  // The model is changed directly in place of a server reply. The drawer keeps showing the old
  // count until the loader has ended.
  Pieces(kPrisonItem, 1);
  GameSeconds(1.5);
  ASSERT_NE(ui->GetUI<UI_MapLoader>(), nullptr);
  EXPECT_GT(loader->SL->value(), 0.3f);
  EXPECT_LT(loader->SL->value(), 0.6f);
  EXPECT_EQ(Drawer(2)->Find("LB")->GetComponent<UILabel>()->text(), "2") << "not before the loader ends";
  // After 3.5 s in all the loader has closed itself. The test asks for no refresh, so the new
  // count and progress below come from the check made at the loader's end.
  GameSeconds(2.0);
  EXPECT_EQ(ui->GetUI<UI_MapLoader>(), nullptr);
  EXPECT_EQ(S(2).usedPice(), 4);
  EXPECT_EQ(Drawer(2)->Find("LB")->GetComponent<UILabel>()->text(), "1");
  EXPECT_FLOAT_EQ(Drawer(2)->Find("ProgressBar")->GetComponent<UIProgressBar>()->value(), 4.0f / 12);
}

TEST_F(MapDrawerTest, ATapWithoutPiecesDoesNothing) {
  Area(2, 3);
  Pieces(kPrisonItem, 0);
  ASSERT_NE(OpenMap(), nullptr);
  // Opening the map may leave requests of its own in the list, so the tap is judged by comparing
  // with this copy and not with an empty list.
  const auto before = Held();
  // The tap does land on the button. It is the missing piece that stops it, not a disabled widget.
  ASSERT_TRUE(TapInArea(2, S(2).BT_Drewer.Get()));
  Frames(2);
  EXPECT_EQ(ui->GetUI<UI_MapLoader>(), nullptr);
  EXPECT_EQ(Held(), before);
}

TEST_F(MapDrawerTest, ALockedMapTakesNoTapOnTheDrawerUntilUnlocked) {
  Area(2, 3);
  Pieces(kPrisonItem, 2);
  ASSERT_NE(OpenMap(), nullptr);
  ui->OnlyDriveMap(true);
  const auto before = Held();
  // Whether the tap lands is left open, since only its effects count: no loader and no new
  // request.
  TapInArea(2, S(2).BT_Drewer.Get());
  Frames(2);
  EXPECT_EQ(ui->GetUI<UI_MapLoader>(), nullptr) << "the tide's lock covers the drawer";
  EXPECT_EQ(Held(), before);
  ui->OnlyDriveMap(false);
  // The same tap works after unlocking, which shows that the lock held it back and not the setup.
  ASSERT_TRUE(TapInArea(2, S(2).BT_Drewer.Get()));
  EXPECT_NE(ui->GetUI<UI_MapLoader>(), nullptr);
}

}  // namespace
