// The mercenary screen's upgrade pages driven by taps, with the requests read
// back as the bytes they would be sent as and the replies handed to the
// connection as the server frames them: body level, weapon strengthening and
// reform, weapon training and head-shot training.
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "config/DataTableManager.h"
#include "config/HeadShotTrainingConfig.h"
#include "config/Language.h"
#include "config/WeaponConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/mercenary/MercenaryFixture.h"
#include "ui/mercenary/UI_ReformWeapon.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using View = SPUI_Mercenary;
using eng::Object;

constexpr int32_t kCole = 1020;  // body type 3: drug 403
// At, TextAt and Shown put this prefix before their paths, so the tests below name widgets from
// the page's own frame on.
constexpr const char* kPages = "UI_Mercenary/Anchor_Center/FR_Other/";

// Expected texts are looked up by id in the same language table, so a reworded string does not
// break a test.
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

// A weapon row with every field the table requires.
struct WeaponRow {
  // These five members have no default and are given in each row; the ones after them default to
  // an ordinary gun.
  int32_t id, type, attack, inc;
  const char* next;
  int32_t reload = 2;
  int32_t reformItem = 1401;
  // The chance to strengthen from levels 0 to 4, in ten-thousandths: 4500 at level 3 reads as 45%.
  // Level 5 has no entry and reads as 0%.
  const char* ratio = "10000,8000,6000,4500,2000";
  float range = 8.5f;
  int32_t res = 1;
};
// Fields that no test varies are fixed here for all rows. The magazine is 12 throughout, which the
// reform dialog test relies on for its row without a difference. The strings next and ratio go
// into the attributes as they are, so they must not hold quotes or other XML markup.
std::string RowXml(const WeaponRow& w) {
  const int32_t proity = w.type == 2 ? 2 : w.type;
  return "<Item Id=\"" + std::to_string(w.id) + "\" Type=\"" + std::to_string(w.type) + "\" WeaponRes=\"" +
         std::to_string(w.res) + "\" Attack=\"" + std::to_string(w.attack) + "\" AttackInc=\"" + std::to_string(w.inc) +
         "\" AtkFix=\"1.5\" AttackSpeed=\"10\" AttackSpdInc=\"0\" Critical=\"5\" " +
         "CriticalInc=\"1\" AttackRange=\"" + std::to_string(w.range) + "\" Cartridge=\"12\" ReloadTime=\"" +
         std::to_string(w.reload) + "\" AmmoCost=\"1\" AmmoFix=\"1.2\" ProityType=\"" + std::to_string(proity) +
         "\" ExplotionRadius=\"0\" AverageAmount=\"1\" Penetration=\"2\" NextWeapon=\"" + w.next +
         "\" StrItem=\"101\" " + "ReformItem=\"" + std::to_string(w.reformItem) + "\" StrRatio=\"" + w.ratio + "\" />";
}

// The test's weapons, after the shipped ones (the mercenary rows name those).
const WeaponRow kWeapons[] = {
    {201, 1, 10, 2, "202"},
    {202, 1, 20, 2, "203", 2, 1401, "10000,8000,6000,4500,2000", 8.5f, 2},
    // Strengthening adds 12 a level; three candidates, two offered.
    {203, 1, 30, 12, "204|205|206", 2, 1401, "10000,8000,6000,4500,2000", 2.5f, 3},
    {204, 1, 150, 0, ""},                                          // damage above the bar's maximum
    {205, 2, 20, 0, "", 0, 0, "10000,8000,6000,4500,2000", 0.0f},  // a blade: no reload, no range
    {206, 1, 40, 0, ""},
    {207, 1, 30, 0, "204"},  // one candidate only
    {301, 1, 10, 0, "302"},  // a chain that comes back on itself
    {302, 1, 10, 0, "301"},
    {210, 2, 10, 0, "", 0, 0},  // a blade for the body page
    {220, 9, 10, 0, "", 2, 0},  // a type the mastery table has no rows for
};

// The fixture for all the upgrade pages. A test sets up the mercenary with Cole and the bag with
// Give, calls Open to reach a page, taps, compares TakeSent with the expected bytes and hands in
// the answer with Reply. The model must be ready before Open, because the page is drawn from it at
// that point.
class MercenaryUpgradeTest : public MercenaryScreenTest {
 protected:
  // Runs after the base fixture's constructor and before the test body, so the tables are in place
  // before any screen opens.
  MercenaryUpgradeTest() {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    pugi::xml_document shipped;
    shipped.load_file((std::string(MF_ASSETS_DIR) + "/Config/WeaponConfig.xml").c_str());
    std::string xml = "<Items>";
    // The shipped rows are copied as raw text and the test's own are appended, since an override
    // takes the full table. Tests still use shipped weapons such as 101.
    for (pugi::xml_node row : shipped.document_element().children()) {
      std::ostringstream s;
      row.print(s, "", pugi::format_raw);
      xml += s.str();
    }
    for (const WeaponRow& w : kWeapons) xml += RowXml(w);
    OverrideTable<WeaponConfig>(tables, xml + "</Items>");
    // Type 1: levels 1 to 6, the top at 2000.
    OverrideTable<WeaponMasterConfig>(tables, R"(<Items>
        <Item Type="1" level="1" Item="1502" Exp="100" /><Item Type="1" level="2" Item="1502" Exp="200" />
        <Item Type="1" level="3" Item="1502" Exp="400" /><Item Type="1" level="4" Item="1503" Exp="700" />
        <Item Type="1" level="5" Item="1503" Exp="1200" /><Item Type="1" level="6" Item="1503" Exp="2000" />
        <Item Type="2" level="1" Item="1502" Exp="100" /></Items>)");
    // The row used is the one for the level being trained to: from level 2 it is ID 3, which asks
    // for five of item 1602 and four hours.
    OverrideTable<HeadShotTrainingConfig>(tables, R"(<Items><Item ID="1" ItemID="1601" Amount="1" Time="1" />
        <Item ID="2" ItemID="1601" Amount="2" Time="2" /><Item ID="3" ItemID="1602" Amount="5" Time="4" />
        <Item ID="4" ItemID="1602" Amount="6" Time="5" /></Items>)");
    OverrideTuning(tables, R"(<Items><Item Id="29" ParamValue="100" /></Items>)");
    // The bag starts empty, so a test that gives nothing is a test of having nothing.
    PlayerData::Instance()->ItemDic.clear();
  }

  // Makes 1020 the one mercenary owned, so it heads the list and is selected on opening. The
  // returned reference points into MercenaryDic and ends with the next call, which clears it;
  // loops over cases must take it again or use M().
  MercenaryData& Cole(int32_t bodyLv = 4, int32_t weapon = 101, int32_t weaponLv = 0, std::vector<int32_t> used = {},
                      int32_t masteryExp = 0, int32_t headShotLv = 0) {
    PlayerData* p = PlayerData::Instance();
    p->MercenaryDic.clear();
    MercenaryData& m = p->MercenaryDic[kCole];
    m.SetMercenaryData(kCole, weapon, 0, bodyLv, 100000, masteryExp, headShotLv, weaponLv, std::move(used));
    return m;
  }
  // Looks the entry up on each call, so it still works after Cole has rebuilt the dictionary.
  // Subscripting creates a missing entry, so call Cole first.
  MercenaryData& M() { return PlayerData::Instance()->MercenaryDic[kCole]; }
  // Sets the number held and does not add to it: three and then five of an item leaves five. The
  // open page is not told, so a test that gives items later has to refresh it.
  void Give(int32_t id, int32_t count) {
    ItemData item(id, id, 0, 255, "");
    item.Count = count;
    PlayerData::Instance()->ItemDic.insert_or_assign(id, item);
  }
  // Opens the screen, checks that Cole is selected and taps the tab named by the pointer to
  // member. Returns null when the screen did not open, so callers assert on it first.
  UI_Mercenary* Open(Object* View::*tab) {
    UI_Mercenary* screen = TapMercenaryButton();
    if (!screen) return nullptr;
    EXPECT_EQ(screen->selected.ID, kCole);
    (screen->spui->*tab)->SetActive(true);  // scrolled into the column's window
    EXPECT_TRUE(driver.Tap(screen->spui->*tab));
    Frames(1);
    // Drops whatever opening the screen and the page queued, so the next TakeSent holds just what
    // the test itself caused.
    TakeSent();
    return screen;
  }
  Object* At(const std::string& path) const { return UI(kPages + path); }
  std::string TextAt(const std::string& path) const { return Text(kPages + path); }
  // Looks at the whole chain of parents, so an active label on a hidden page counts as not shown.
  // A path that leads nowhere also gives false.
  bool Shown(const std::string& path) const {
    Object* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  // A tap needs an enabled collider on an object that is visible along with its parents. A button
  // can be shown and still fail this, as the reform button does below level 5.
  static bool Clickable(Object* button) {
    auto* box = button ? button->GetComponent<eng::ui::BoxCollider>() : nullptr;
    return box && box->Enabled() && button->ActiveInHierarchy();
  }
  // An object that is missing or has no widget gives the clear colour, which differs from the
  // white, black and grey the tests expect.
  static eng::Color Tint(Object* o) {
    auto* w = o ? o->GetComponent<eng::ui::UIWidget>() : nullptr;
    return w ? w->color : eng::Color::Clear();
  }
  // Each child of the row is one pip, and its OK child is the lit part. The row's level is the
  // number of those that are active.
  static int LitPips(SPUI_LevelPoint* row) {
    int lit = 0;
    for (Object* pip : row->GetObject()->Children())
      if (pip->Find("OK")->ActiveSelf()) ++lit;
    return lit;
  }
  // The level-up flash stands over pip `index` of `row` (shifted half a unit to the right).
  void ExpectFlashOver(SPUI_LevelPoint* row, int index) {
    Object* light = ui->GetUI<UI_Message>()->lightPfb.Get();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->ActiveSelf());
    // Pips are counted from 1 and children from 0, so level 5 is child 4. The x tolerance is wider
    // than the y one to leave room for the sideways shift.
    const eng::Vec3 at = row->GetObject()->Child(static_cast<size_t>(index - 1))->Find("OK")->transform().Position();
    EXPECT_NEAR(light->transform().Position().y, at.y, 1e-4);
    EXPECT_NEAR(light->transform().Position().x, at.x, 0.01);
  }
  // Counts over everything in the played list, not since the last call, so a second level-up in
  // the same test is expected as 2.
  long Played(const std::string& name) const {
    const auto& played = Globals::MSoundManager->played;
    return std::count(played.begin(), played.end(), name);
  }
  // Id and payload of every request queued since the last call, in order.
  std::vector<ByteVec> TakeSent() { return mftest::TakeHeldRequests(); }
  // Begins an expected request with its id; the caller chains the fields in the order they are
  // sent. The ids used below are 6 strengthen, 7 reform, 8 weapon training, 9 body drug, 10 start
  // head-shot training and 11 finish it.
  static Bytes Req(uint16_t id) { return std::move(Bytes().u16(id)); }
  // Hands the payload straight to the connection. The tests read the model and most labels right
  // after it, without a frame in between.
  void Reply(uint16_t id, const Bytes& payload) { DeliverBody(*Globals::MNetManager.Get(), id, payload); }
  // The confirm box's text, then a tap on its confirm button.
  std::string Confirm() {
    // The text is read before the tap, while the box is still open.
    std::string text = Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label");
    auto buttons = BoxButtons();
    EXPECT_EQ(buttons.size(), 2u);
    // The count is checked again before indexing because EXPECT_EQ does not stop the function;
    // with fewer buttons, buttons[1] would be out of range.
    if (buttons.size() == 2) {
      EXPECT_TRUE(driver.Tap(buttons[1]));
    }
    return text;
  }
  // Server time in seconds: the tests subtract 3600 from it to start a training an hour ago.
  uint64_t Now() const { return Globals::MTimeManager->ServerLongTimeNow(); }
};

// ---- Body ----

TEST_F(MercenaryUpgradeTest, TheOwnDrugIsFedAndTheReplyLightsTheNewPip) {
  // Body level 4 with two of the own drug. The reply then brings level 5 and one drug left, so the
  // model, the pips and the hit points all have a change to show.
  Cole(4);
  Give(403, 2);
  UI_Mercenary* screen = Open(&View::BT_Physique);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  EXPECT_EQ(v.LB_Phy_Name->text(), Word(1000203));
  EXPECT_EQ(LitPips(v.SL_Phy_Lv), 4);
  EXPECT_TRUE(Shown("FR_Physique/NotMAX"));
  EXPECT_FALSE(Shown("FR_Physique/MAX"));
  // The own drug in the middle, white; the others black; no arrows.
  for (int32_t drug = 401; drug <= 405; ++drug)
    EXPECT_EQ(Tint(v.FR_Phy_Pan2->Find(std::to_string(drug) + "/Icon")),
              drug == 403 ? eng::Color::White() : eng::Color::Black())
        << drug;
  EXPECT_FALSE(Clickable(v.BT_Phy_Left));
  EXPECT_FALSE(Clickable(v.BT_Phy_Right));
  // The item strip is moved by a spring, so some time passes before its target is read.
  GameSeconds(0.2);
  auto* spring = v.Phy_ItemPanel->GetComponent<eng::ui::SpringPanel>();
  ASSERT_NE(spring, nullptr);
  EXPECT_FLOAT_EQ(spring->target.x, 3 * 75 + 20.15067f);
  EXPECT_FLOAT_EQ(spring->target.y, -106);
  // Hit points 10 + 10 a level: 50 now, 60 next.
  EXPECT_EQ(TextAt("FR_Physique/GD/HP/Val1"), "50");
  EXPECT_EQ(TextAt("FR_Physique/GD/HP/Val2"), "60");

  ASSERT_TRUE(driver.Tap(v.BT_Phy_Use));
  // The request names the mercenary and the drug. The counts left over come back in the reply and
  // are not part of what is sent.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(9).i32(kCole).i32(403))));
  // result, mercenary, drug and its count, the second item and its count, body level, hit points
  Reply(GS2C_BODY_LV_RES, Bytes().i32(0).i32(kCole).i32(403).i32(1).i32(406).i32(0).i32(5).i32(60));
  EXPECT_EQ(M().BodyLv, 5);
  EXPECT_EQ(Played("SoundSwallow"), 1);
  EXPECT_EQ(LitPips(v.SL_Phy_Lv), 5);
  ExpectFlashOver(v.SL_Phy_Lv, 5);
  // What was the next value before the reply is now the current one: the page has redrawn itself
  // without being opened again.
  EXPECT_EQ(TextAt("FR_Physique/GD/HP/Val1"), "60");
}

// The drugs 401 to 405 form a ring and the own one, 403, starts in the middle. Each refused case
// passes the checks that come before the one it names: the third holds the drug but no medicine,
// the fourth the medicine but no drug. That fixes the order of the checks as well as their texts.
TEST_F(MercenaryUpgradeTest, UseChecksTheModeThenTheConversionMedicineThenTheDrug) {
  struct Case {
    const char* what;
    bool convert;
    int moves;  // arrow taps from the own drug: + right, - left
    int32_t held, medicine;
    int32_t toast;     // 0: the request goes out
    int32_t sent = 0;  // the drug the request names
  };
  const Case cases[] = {
      {"own drug, none held", false, 0, 0, 5, 1000328},
      {"own drug in the middle while converting", true, 0, 2, 0, 1000331},
      {"another drug without the medicine", true, 1, 2, 0, 1000329},
      {"401 with the medicine but none of it", true, -2, 0, 1, 1000330},
      {"401 with both", true, -2, 1, 1, 0, 401},
      {"405 wraps to 401", true, 3, 1, 1, 0, 401},
      {"401 wraps back to 405", true, -3, 1, 1, 0, 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cole(4);
    PlayerData::Instance()->ItemDic.clear();
    // 402 is never given, so its icon can be checked for the grey of a drug that is not held. The
    // own drug is held in all converting cases, so a refusal there can't come from a lack of it.
    for (int32_t drug : {401, 404, 405}) Give(drug, c.held);
    Give(403, c.convert ? 2 : c.held);
    // Without medicine the item is left out of the bag altogether, not put in with a count of
    // zero.
    if (c.medicine) Give(406, c.medicine);
    UI_Mercenary* screen = Open(&View::BT_Physique);
    ASSERT_NE(screen, nullptr);
    View& v = *screen->spui;
    if (c.convert) {
      // Switching conversion on reverses the tints: the own drug, white before, turns black, and
      // the others are no longer black.
      ASSERT_TRUE(driver.Tap(v.TG_Phy));
      EXPECT_TRUE(v.TG_Phy->Find("S")->ActiveSelf());
      EXPECT_EQ(Tint(v.FR_Phy_Pan2->Find("403/Icon")), eng::Color::Black());
      EXPECT_EQ(Tint(v.FR_Phy_Pan2->Find("402/Icon")), eng::Color::FromBytes(128, 128, 128, 255));  // none held
    }
    // From 403, three taps to the right pass 404 and 405 and land on 401; three to the left pass
    // 402 and 401 and land on 405.
    for (int i = 0; i < std::abs(c.moves); ++i) ASSERT_TRUE(driver.Tap(c.moves > 0 ? v.BT_Phy_Right : v.BT_Phy_Left));
    ASSERT_TRUE(driver.Tap(v.BT_Phy_Use));
    if (c.toast) {
      // A refusal gives one toast and no request, and a request goes out without a toast. Checking
      // both sides catches a path that warns and sends anyway.
      EXPECT_THAT(Toasts(), ElementsAre(Word(c.toast)));
      EXPECT_THAT(TakeSent(), IsEmpty());
    } else {
      EXPECT_THAT(Toasts(), IsEmpty());
      EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(9).i32(kCole).i32(c.sent))));
    }
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    // Toasts outlive the screen, so the wait keeps this one from being counted in the next case.
    GameSeconds(3);  // the toasts go
  }
}

// The blade 210 has 0 in the shooting row and its full attack in the melee row. The gun 101 has
// its attack in the shooting row and a tenth of its melee attack in the other: 50 reads as 5.
TEST_F(MercenaryUpgradeTest, ABladeShootsNothingAndAGunsMeleeRowShowsTenths) {
  for (int32_t weapon : {210, 101}) {
    SCOPED_TRACE(weapon);
    MercenaryData& m = Cole(4, weapon);
    UI_Mercenary* screen = Open(&View::BT_Physique);
    ASSERT_NE(screen, nullptr);
    if (weapon == 210) {
      EXPECT_EQ(TextAt("FR_Physique/GD/ST/Val1"), "0");
      EXPECT_EQ(TextAt("FR_Physique/GD/ST/Val2"), "0");
      EXPECT_EQ(TextAt("FR_Physique/GD/AT/Val1"), std::to_string(m.Attack()));
    } else {
      EXPECT_EQ(m.MeleeAttack(), 50);
      EXPECT_EQ(TextAt("FR_Physique/GD/AT/Val1"), "5");
      EXPECT_EQ(TextAt("FR_Physique/GD/AT/Val2"), "6");
      EXPECT_EQ(TextAt("FR_Physique/GD/ST/Val1"), std::to_string(m.Attack()));
    }
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

// Level 10 is the top, with 10 + 10 x 10 = 110 hit points. The values move into the MAX frame, and
// the list that compares now with next is hidden.
TEST_F(MercenaryUpgradeTest, TheTopBodyLevelShowsOnlyTheBarsAndItsValues) {
  Cole(10);
  Give(403, 2);
  UI_Mercenary* screen = Open(&View::BT_Physique);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Shown("FR_Physique/MAX"));
  EXPECT_FALSE(Shown("FR_Physique/NotMAX"));
  EXPECT_FALSE(Shown("FR_Physique/GD"));
  EXPECT_EQ(TextAt("FR_Physique/MAX/GD/HP/Val1"), "110");
  EXPECT_EQ(TextAt("FR_Physique/MAX/GD/DG/Name1"), Word(1000117));
  // A tap can't reach a hidden button, so the handler is called directly. It has to refuse by
  // itself even though the drug is held.
  screen->ClickPhyUp(nullptr);  // the hidden button, reached anyway
  EXPECT_THAT(TakeSent(), IsEmpty());
}

// ---- Weapon ----

TEST_F(MercenaryUpgradeTest, LevelThreeReadsItsChanceAndStrengthensWhileTheReformWaitsBlack) {
  // Weapon 203 at level 3 of 5. The reform item is in the bag, so the level alone keeps the reform
  // button black and dead.
  MercenaryData& m = Cole(4, 203, 3);
  Give(101, 2);
  Give(1401, 1);
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  // Level 3 takes the fourth entry of the ratio list, 4500 of 10000, which is 45%.
  EXPECT_EQ(v.LB_WP_Tip->text(), Word(1000300) + " 45%");
  EXPECT_TRUE(Clickable(v.BT_WP_Strengthen));
  // Two held, one needed.
  EXPECT_EQ(v.LB_WP_Parts->text(), "2/1");
  ASSERT_NE(v.BT_WP_Reform, nullptr);
  EXPECT_TRUE(v.BT_WP_Reform->ActiveInHierarchy());
  EXPECT_FALSE(Clickable(v.BT_WP_Reform));
  EXPECT_EQ(Tint(v.BT_WP_Reform), eng::Color::Black());
  EXPECT_EQ(LitPips(v.SL_WP_Level), 3);
  EXPECT_EQ(v.LB_WP_DMG->text(), std::to_string(m.weapon->Attack()));
  EXPECT_EQ(TextAt("FR_Weapon/GD/Distance/Val"), "2.50");
  EXPECT_EQ(TextAt("FR_Weapon/GD/Reload/Name"), Word(1000129));
  ASSERT_TRUE(driver.Tap(v.BT_WP_Strengthen));
  // The request carries just the mercenary; neither weapon nor item is named.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(6).i32(kCole))));
}

TEST_F(MercenaryUpgradeTest, ChancesReadAsWholePercentsAndARangeOfZeroAsZero) {
  struct Case {
    int32_t weapon, level;
    const char* tip;
    const char* range;
  };
  // Level 1 reads the second entry, 8000, as 80%, and level 0 the first as 100%. Level 5 is past
  // the end of the five entries and gives 0%. A range of 2.5 has two decimals, while zero is a
  // bare 0 and not 0.00.
  const Case cases[] = {
      {203, 3, " 45%", "2.50"}, {203, 1, " 80%", "2.50"}, {203, 5, " 0%", "2.50"}, {205, 0, " 100%", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    Cole(4, c.weapon, c.level);
    UI_Mercenary* screen = Open(&View::BT_Weapon);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->spui->LB_WP_Tip->text(), Word(1000300) + c.tip);
    EXPECT_EQ(TextAt("FR_Weapon/GD/Distance/Val"), c.range);
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryUpgradeTest, StrengtheningWithoutAnItemToastsAndSendsNothing) {
  Cole(4, 203, 3);
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_WP_Strengthen));
  // The button stays active without the item; the refusal comes from the tap.
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000326)));
  EXPECT_THAT(TakeSent(), IsEmpty());
}

TEST_F(MercenaryUpgradeTest, ASuccessFloatsTheGainForTwoSecondsAndAFailureSaysSo) {
  Cole(4, 203, 3);
  Give(101, 2);
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  // Each gain is a copy of the LB_AttackAdd label placed beside it. Copies are found by the start
  // of their name, and the template itself is left out and must stay hidden.
  auto gains = [&] {
    std::vector<std::string> out;
    for (Object* o : v.LB_AttackAdd->Parent()->Children())
      if (o != v.LB_AttackAdd && o->Name().find("LB_AttackAdd") == 0 && o->ActiveSelf()) out.push_back(LabelOf(o));
    return out;
  };
  // result, mercenary, weapon, level
  Reply(GS2C_STRENGTHEN_WEAPON_RES, Bytes().i32(0).i32(kCole).i32(203).u16(4));
  EXPECT_EQ(Played("SoundEnhanceWeaponSuccess"), 1);
  // Weapon 203 gains 12 attack a level, so going from 3 to 4 floats +12.
  EXPECT_EQ(gains(), std::vector<std::string>{"+12"});
  EXPECT_FALSE(v.LB_AttackAdd->ActiveSelf());
  EXPECT_TRUE(v.WP_Effect->ActiveSelf());
  EXPECT_EQ(LitPips(v.SL_WP_Level), 4);
  ExpectFlashOver(v.SL_WP_Level, 4);
  // The two waits stand on either side of the two seconds: after 1.9 the label is still there,
  // after 2.1 it is gone. The failure below needs that empty start to show that it floats nothing.
  GameSeconds(1.9);
  EXPECT_EQ(gains().size(), 1u);
  GameSeconds(0.2);
  EXPECT_THAT(gains(), IsEmpty());

  // Any result but 0 would do as a refusal here. The weapon stays at the level 4 it had reached.
  Reply(GS2C_STRENGTHEN_WEAPON_RES, Bytes().i32(517).i32(kCole).i32(203).u16(4));
  EXPECT_EQ(Played("SoundEnhanceWeaponFail"), 1);
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000325)));
  EXPECT_EQ(M().weapon->Level, 4);
  EXPECT_THAT(gains(), IsEmpty());
}

// Slots fill from Weapon3 down to Weapon0: the used 201 and 202, then the current 203, then what
// comes next. Used ones carry NO, the current one has the button, and the next one has the lock.
TEST_F(MercenaryUpgradeTest, TheLineShowsUsedWeaponsThenTheCurrentOneThenTheNext) {
  Cole(4, 203, 3, {201, 202});
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  auto slot = [&](int n) { return At("FR_Weapon/SV_Weapon/GD/Weapon" + std::to_string(n)); };
  for (int n : {3, 2}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(slot(n)->Find("NO")->ActiveSelf());
    EXPECT_FALSE(slot(n)->Find("Lock")->ActiveSelf());
    EXPECT_FALSE(slot(n)->Find("BT_OK")->ActiveSelf());
    EXPECT_EQ(Tint(slot(n)->Find("SP_BG")), eng::Color::Black());
    EXPECT_EQ(Tint(slot(n)->Find("weapon_Icon")), eng::Color::Black());
  }
  EXPECT_FALSE(slot(1)->Find("NO")->ActiveSelf());
  EXPECT_FALSE(slot(1)->Find("Lock")->ActiveSelf());
  EXPECT_TRUE(slot(1)->Find("BT_OK")->ActiveSelf());
  EXPECT_EQ(Tint(slot(1)->Find("weapon_Icon")), eng::Color::White());
  // BT_WP_Reform has no fixed place. It is set to the button in whichever slot holds the current
  // weapon, so it must be read again after a refresh that moves the weapon.
  EXPECT_EQ(screen->spui->BT_WP_Reform, slot(1)->Find("BT_OK"));
  EXPECT_TRUE(slot(0)->Find("Lock")->ActiveSelf());
  EXPECT_FALSE(slot(0)->Find("NO")->ActiveSelf());
  EXPECT_EQ(Tint(slot(0)->Find("weapon_Icon")), eng::Color::FromBytes(0, 0, 1, 112));
  // 203 names three candidates, and the line follows the first of them, 204, which names no
  // further weapon.
  EXPECT_EQ(screen->NextWeaponList, (std::vector<int32_t>{204}));
}

TEST_F(MercenaryUpgradeTest, ALineThatComesBackOnItselfEndsAndALongLineKeepsTheCurrentWeapon) {
  struct Case {
    const char* what;
    int32_t weapon;
    std::vector<int32_t> used;
    std::vector<int32_t> next;
    std::vector<bool> slots;  // Weapon3 .. Weapon0 shown
    int nowSlot;
  };
  // 301 leads to 302 and back to 301, so the walk stops with just 302 in the list. 201 leads
  // through 202 and 203 to 204, which with itself fills the four slots. Five used weapons and the
  // current one make six for four slots, so older ones give way and the current one stays in
  // Weapon0.
  const Case cases[] = {
      {"a cycle", 301, {}, {302}, {true, true, false, false}, 3},
      {"from the start", 201, {}, {202, 203, 204}, {true, true, true, true}, 3},
      {"five used weapons", 204, {101, 102, 201, 202, 203}, {}, {true, true, true, true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cole(4, c.weapon, 0, c.used);
    UI_Mercenary* screen = Open(&View::BT_Weapon);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->NextWeaponList, c.next);
    for (int n = 3; n >= 0; --n)
      EXPECT_EQ(Shown("FR_Weapon/SV_Weapon/GD/Weapon" + std::to_string(n)), c.slots[static_cast<size_t>(3 - n)]) << n;
    EXPECT_EQ(screen->spui->BT_WP_Reform, At("FR_Weapon/SV_Weapon/GD/Weapon" + std::to_string(c.nowSlot) + "/BT_OK"));
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

// Level 5 ends the strengthening: its button and chance text go away and the reform button comes
// alive. The test then follows the reform through the dialog, a refused reply and an accepted one.
TEST_F(MercenaryUpgradeTest, AtLevelFiveTheReformDialogComparesTwoCandidatesAndReformsOnATap) {
  MercenaryData& m = Cole(4, 203, 5);
  Give(1401, 1);
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  EXPECT_FALSE(v.BT_WP_Strengthen->ActiveSelf());
  EXPECT_FALSE(v.LB_WP_Tip->GetObject()->ActiveSelf());
  ASSERT_TRUE(Clickable(v.BT_WP_Reform));
  // A second refresh leaves one reform handler on the button.
  screen->RefreshWeaponUI();
  // Refreshing sets the handler again. Were it added each time, the count here would be 2 and a
  // tap would run it twice.
  EXPECT_EQ(eng::ui::UIEventListener::Get(v.BT_WP_Reform)->onClick.Count(), 1u);
  ASSERT_TRUE(driver.Tap(v.BT_WP_Reform));
  Frames(1);
  auto* dialog = ui->GetUI<UI_ReformWeapon>();
  ASSERT_NE(dialog, nullptr);
  Object* cards = dialog->spui->FR_Cwp->Parent();
  std::vector<std::string> names;
  for (Object* card : cards->Children())
    if (card->ActiveSelf()) names.push_back(card->Name());
  // 203 names 204, 205 and 206; the first two get cards, placed evenly on both sides of the
  // middle.
  EXPECT_EQ(names, (std::vector<std::string>{"204", "205"}));
  EXPECT_FLOAT_EQ(cards->Find("204")->transform().localPosition.x, -168);
  EXPECT_FLOAT_EQ(cards->Find("205")->transform().localPosition.x, 168);
  // Rows in the dialog's order: damage, speed, critical, range, ammunition, magazine, reload.
  auto row = [&](const char* card, size_t i) {
    std::vector<Object*> rows;
    // Hidden rows are skipped so that the index follows what the player sees. The at call throws
    // on a short list instead of reading past its end.
    for (Object* r : cards->Find(card)->Find("GD_SL")->Children())
      if (r->ActiveSelf()) rows.push_back(r);
    EXPECT_EQ(rows.size(), 7u);
    return rows.at(i);
  };
  auto text = [&](Object* o, const char* child) { return LabelOf(o->Find(child)); };
  auto width = [](Object* o, const char* bar) { return o->Find(bar)->GetComponent<eng::ui::UIWidget>()->Width(); };
  auto sprite = [](Object* o, const char* s) { return o->Find(s)->GetComponent<eng::ui::UISprite>()->spriteName(); };
  // Damage 150 against 90 at level 5 (30 + 5 x 12), the bar's maximum 100.
  Object* dmg = row("204", 0);
  EXPECT_EQ(text(dmg, "Name"), Word(1000114));
  EXPECT_TRUE(dmg->Find("Flag")->ActiveSelf());
  EXPECT_EQ(sprite(dmg, "Flag"), "ar_up");
  EXPECT_EQ(text(dmg, "Add"), "60");
  EXPECT_EQ(text(dmg, "Val"), "150");
  // S is the longer bar and F the shorter. 150 is held at the maximum of 100 and fills the 69
  // units; the current 90 takes 0.9 x 69 = 62.1, cut to 62.
  EXPECT_EQ(width(dmg, "S"), 69);
  EXPECT_EQ(width(dmg, "F"), 62);
  EXPECT_EQ(sprite(dmg, "S"), "zengzhang");
  // A lower damage: the current weapon's bar is the longer one.
  Object* lower = row("205", 0);
  EXPECT_EQ(sprite(lower, "Flag"), "ar_down");
  EXPECT_EQ(text(lower, "Add"), "70");
  // Now S is the current weapon's 90 at 62 units, and F the candidate's 20: 0.2 x 69 = 13.8, cut
  // to 13. Add shows the size of the difference, 90 - 20 = 70, and the arrow gives its direction.
  EXPECT_EQ(width(lower, "S"), 62);
  EXPECT_EQ(width(lower, "F"), 13);
  EXPECT_EQ(sprite(lower, "S"), "jianshao");
  // The same magazine: no flag, no difference, equal bars.
  Object* clip = row("204", 5);
  EXPECT_FALSE(clip->Find("Flag")->ActiveSelf());
  // Both magazines hold 12. A difference of zero leaves the text empty and not 0, and S keeps the
  // sprite used for a loss, since nothing was gained.
  EXPECT_EQ(text(clip, "Add"), "");
  EXPECT_EQ(width(clip, "S"), width(clip, "F"));
  EXPECT_EQ(sprite(clip, "S"), "jianshao");
  // Range 8.5 against 2.5; a blade's 0 reads 0; each card's reload is its own.
  EXPECT_EQ(text(row("204", 3), "Val"), "8.50");
  EXPECT_EQ(text(row("204", 3), "Add"), "6.00");
  EXPECT_EQ(text(row("205", 3), "Val"), "0");
  // The text is half a second above the row's reload value: 2 reads as 2.50 and the blade's 0 as
  // 0.50.
  EXPECT_EQ(text(row("204", 6), "Val"), "2.50");
  EXPECT_EQ(text(row("205", 6), "Val"), "0.50");
  EXPECT_EQ(text(row("204", 6), "Name"), Word(1000129));

  // The card holds a child that bears the same id, and that inner object takes the tap.
  ASSERT_TRUE(driver.Tap(cards->Find("205")->Find("205")));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(7).i32(kCole).i32(205))));
  // A refused reply leaves the dialog open.
  ExpectError("0001");  // the client state logs the result code
  Reply(GS2C_REFORM_WEAPON_RES, Bytes().i32(1).i32(kCole).i32(205));
  Frames(1);
  EXPECT_NE(ui->GetUI<UI_ReformWeapon>(), nullptr);
  // The same reply with result 0 closes the dialog, changes the weapon and plays the melee sound,
  // as 205 is a blade.
  Reply(GS2C_REFORM_WEAPON_RES, Bytes().i32(0).i32(kCole).i32(205));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_ReformWeapon>(), nullptr);
  EXPECT_EQ(m.weapon->ID, 205);
  EXPECT_EQ(Played("SoundReformMeleeWeapon"), 1);
  EXPECT_EQ(v.LB_WP_Name->text(), m.weapon->Name());
  // The reformed weapon 203 joins the used ones in Weapon3, which moves the current weapon, and
  // with it the button, to Weapon2.
  EXPECT_EQ(screen->spui->BT_WP_Reform, At("FR_Weapon/SV_Weapon/GD/Weapon2/BT_OK"));
}

// 207 names 204 alone. A single card stands in the middle at x = 0 and not at one of the two side
// places.
TEST_F(MercenaryUpgradeTest, AWeaponNamingOneCandidateShowsOneCard) {
  Cole(4, 207, 5);
  Give(1401, 1);
  UI_Mercenary* screen = Open(&View::BT_Weapon);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_WP_Reform));
  Frames(1);
  auto* dialog = ui->GetUI<UI_ReformWeapon>();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> names;
  for (Object* card : dialog->spui->FR_Cwp->Parent()->Children())
    if (card->ActiveSelf()) names.push_back(card->Name());
  EXPECT_EQ(names, std::vector<std::string>{"204"});
  EXPECT_FLOAT_EQ(dialog->spui->FR_Cwp->Parent()->Find("204")->transform().localPosition.x, 0);
}

// ---- Weapon training ----

TEST_F(MercenaryUpgradeTest, TheExperienceBarShowsTheWayThroughTheLevelAndOneItemIsFed) {
  // 450 lies between the 400 of level 3 and the 700 of level 4, so the bar shows 450 - 400 = 50 of
  // 700 - 400 = 300.
  MercenaryData& m = Cole(4, 101, 0, {}, 450);
  ASSERT_EQ(m.WeaponMasterLv, 3);
  Give(1503, 7);
  UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  EXPECT_TRUE(Shown("FR_WeaponTrain/NotMAX"));
  EXPECT_FALSE(Shown("FR_WeaponTrain/MAX"));
  EXPECT_EQ(v.LB_WPM_Exp->text(), "50/300");
  EXPECT_FLOAT_EQ(v.SL_WPM_Exp->value(), 50.0f / 300.0f);
  EXPECT_EQ(v.LB_WPM_Count->text(), "7");
  // The item comes from the row of the level being trained to: level 4 asks for 1503, where level
  // 3 has 1502. The button is named after the item.
  EXPECT_EQ(v.BT_WPM_ITEM_TIP->Name(), "1503");
  EXPECT_EQ(LitPips(v.SL_WPM_Lv), 3);
  EXPECT_EQ(TextAt("FR_WeaponTrain/NotMAX/GD/AT/Val1"), HelpUtil::FormatPercent(m.WeaponAttackPercent()));
  EXPECT_EQ(TextAt("FR_WeaponTrain/NotMAX/GD/AT/Val2"), HelpUtil::FormatPercent(m.NextWeaponAttackPercent()));
  ASSERT_TRUE(driver.Tap(v.BT_WPM_ONE));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(8).i32(kCole).i32(1503).i32(1))));
}

// The name shows while the item is held down, here for 0.6 seconds, and goes with the release. A
// plain tap would press and release too soon to check this.
TEST_F(MercenaryUpgradeTest, HoldingTheTrainingItemNamesIt) {
  Cole(4, 101, 0, {}, 450);
  Give(1503, 7);
  UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
  ASSERT_NE(screen, nullptr);
  Object* tip = ui->GetUI<UI_Message>()->spui->Tip;
  ASSERT_TRUE(driver.Press(screen->spui->BT_WPM_ITEM_TIP));
  GameSeconds(0.6);
  ASSERT_TRUE(tip->ActiveSelf());
  EXPECT_EQ(LabelOf(tip), "Assault manual");
  driver.Release();
  Frames(1);
  EXPECT_FALSE(tip->ActiveSelf());
}

// From 450 the top at 2000 is 1550 away, which takes 16 manuals. With 40 held 16 are sent, and
// with 7 held all 7.
TEST_F(MercenaryUpgradeTest, FeedingAllAsksFirstAndFeedsWhatTheTopLevelNeedsCappedByWhatIsHeld) {
  for (const auto& [held, sent] : {std::pair{7, 7}, std::pair{40, 16}}) {
    SCOPED_TRACE(held);
    Cole(4, 101, 0, {}, 450);
    Give(1503, held);
    UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.Tap(screen->spui->BT_WPM_ALL));
    // Nothing may go out before the box is confirmed.
    EXPECT_THAT(TakeSent(), IsEmpty());
    EXPECT_EQ(Confirm(), Word(1000313));
    EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(8).i32(kCole).i32(1503).i32(sent))));
    // The flag stays set once the request is out; the handling of the reply depends on it when the
    // level rises.
    EXPECT_TRUE(screen->_useAll);
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

// The count is the whole part of the missing experience over the gain per item, plus one. 1550 /
// 100 gives 15 + 1 = 16, and an exact 1600 / 100 still gives 17. At or beyond the top the result
// is 1, it never exceeds what is held, and a gain of 0 gives all that is held instead of dividing
// by it.
TEST(MercenaryFeedAll, CountCases) {
  const struct {
    int32_t held, top, exp;
    float per;
    int32_t count;
  } cases[] = {{7, 2000, 450, 100, 7},   {40, 2000, 450, 100, 16}, {40, 2000, 400, 100, 17},
               {40, 2000, 2000, 100, 1}, {40, 2000, 450, 0, 40},   {3, 2000, 2500, 100, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(UI_Mercenary::FeedAllCount(c.held, c.top, c.exp, c.per), c.count)
        << c.held << " " << c.exp << " " << c.per;
}

TEST_F(MercenaryUpgradeTest, WithoutATrainingItemBothButtonsToastAndSendNothing) {
  Cole(4, 101, 0, {}, 450);
  UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_WPM_ONE));
  ASSERT_TRUE(driver.Tap(screen->spui->BT_WPM_ALL));
  // Both taps are refused in the same way, and the feed-all button does so before it would ask, so
  // no box opens.
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000327), Word(1000327)));
  EXPECT_THAT(BoxButtons(), IsEmpty());
  EXPECT_THAT(TakeSent(), IsEmpty());
}

TEST_F(MercenaryUpgradeTest, AWeaponTypeWithoutMasteryRowsAndTheTopRowShowTheMaximum) {
  // 220 is of type 9, which has no mastery rows, and 2500 is past the last row at 2000. In both
  // cases there is no next level to show, so the page falls back to the maximum.
  for (const auto& [weapon, exp] : {std::pair{220, 0}, std::pair{101, 2500}}) {
    SCOPED_TRACE(weapon);
    Cole(4, weapon, 0, {}, exp);
    UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown("FR_WeaponTrain/MAX"));
    EXPECT_FALSE(Shown("FR_WeaponTrain/NotMAX"));
    EXPECT_EQ(TextAt("FR_WeaponTrain/MAX/GD/CR/Name1"), Word(1000118));
    EXPECT_EQ(TextAt("FR_WeaponTrain/MAX/GD/CR/Val1"), HelpUtil::FormatPercent(M().CritlcalValuePercent()));
    // Called directly, the handler neither asks nor sends, although the button that guards it is
    // out of reach.
    screen->WeaponMaterAll(nullptr);  // the hidden button, reached anyway
    EXPECT_THAT(BoxButtons(), IsEmpty());
    EXPECT_THAT(TakeSent(), IsEmpty());
    ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
    Frames(1);
  }
}

TEST_F(MercenaryUpgradeTest, AMasteryReplyThatRaisesTheLevelPlaysFlashesAndBlocksClicksForAMoment) {
  Cole(4, 101, 0, {}, 450);
  Give(1503, 7);
  UI_Mercenary* screen = Open(&View::BT_WeaponTrain);
  ASSERT_NE(screen, nullptr);
  Object* mask = ui->GetUI<UI_Message>()->spui->Mask;
  // result, mercenary, item, left, experience
  Reply(GS2C_WEAPON_MASTER_RES, Bytes().i32(0).i32(kCole).i32(1503).i32(6).i32(700));
  // 700 is exactly the threshold of level 4, so reaching the value is enough. The new bar then
  // starts at 0 of 1200 - 700 = 500.
  EXPECT_EQ(M().WeaponMasterLv, 4);
  EXPECT_EQ(Played("SoundLecelUp"), 1);
  EXPECT_TRUE(mask->ActiveSelf());
  ExpectFlashOver(screen->spui->SL_WPM_Lv, 4);
  EXPECT_EQ(screen->spui->LB_WPM_Exp->text(), "0/500");
  // The mask covers the screen while the flash plays; after 0.75 seconds clicks get through again.
  GameSeconds(0.75);
  EXPECT_FALSE(mask->ActiveSelf());
  // No level gained: the mask comes down at once, and after a feed-all no level-up raises it.
  ui->GetUI<UI_Message>()->ShowMask(true);
  // The mask was raised by hand just before, so that lowering it can be seen. 800 is still within
  // level 4: 800 - 700 = 100 of 500.
  Reply(GS2C_WEAPON_MASTER_RES, Bytes().i32(0).i32(kCole).i32(1503).i32(5).i32(800));
  EXPECT_FALSE(mask->ActiveSelf());
  EXPECT_EQ(screen->spui->LB_WPM_Exp->text(), "100/500");
  screen->_useAll = true;
  // 1200 reaches level 5, so the sound count goes to 2. With _useAll set the same rise leaves the
  // mask down.
  Reply(GS2C_WEAPON_MASTER_RES, Bytes().i32(0).i32(kCole).i32(1503).i32(4).i32(1200));
  EXPECT_EQ(Played("SoundLecelUp"), 2);
  EXPECT_FALSE(mask->ActiveSelf());
}

// ---- Head shot ----

TEST_F(MercenaryUpgradeTest, TooFewItemsShowRedAndTheStartToasts) {
  // Head-shot level 2 trains with row 3: four hours and five of item 1602. Three held is too few,
  // so the count is red, but the button stays active and explains itself with a toast.
  Cole(4, 101, 0, {}, 0, 2);
  Give(1602, 3);
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  EXPECT_TRUE(Shown("FR_HeadShot/FR_Start"));
  EXPECT_FALSE(Shown("FR_HeadShot/FR_Runing"));
  EXPECT_FALSE(Shown("FR_HeadShot/FR_Max"));
  // The duration is passed as hours, minutes and seconds.
  EXPECT_EQ(v.LB_HS_Info->text(), FormatText(Word(1000304), {"4", "0", "0"}));
  EXPECT_EQ(v.LB_HS_ItemCount->text(), "[FF0000]3[-]/5");
  EXPECT_EQ(v.LB_HS_Val1->text(), std::to_string(M().HeadShotValue()));
  EXPECT_EQ(v.LB_HS_Val2->text(), std::to_string(M().NextHeadShotValue()));
  EXPECT_EQ(LitPips(v.SL_HS_Level), 2);
  ASSERT_TRUE(driver.Tap(v.BT_HS_StartUpgrad));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000323)));
  EXPECT_THAT(TakeSent(), IsEmpty());
  Give(1602, 5);
  // Give changes the model alone, so the label needs this redraw before it can read 5/5.
  screen->RefreshHeadShotUI();
  EXPECT_EQ(v.LB_HS_ItemCount->text(), "5/5");
}

TEST_F(MercenaryUpgradeTest, AStartedTrainingCountsDownFromTheFullDurationAndPricesIt) {
  Cole(4, 101, 0, {}, 0, 2);
  Give(1602, 5);
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  ASSERT_TRUE(driver.Tap(v.BT_HS_StartUpgrad));
  // Starting sends just the mercenary. The start time, duration and items left are taken from the
  // reply.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(10).i32(kCole))));
  // result, mercenary, start time, duration, item, left
  Reply(GS2C_HEAD_SHOT_RES, Bytes().i32(0).i32(kCole).i64(static_cast<int64_t>(Now())).i32(4 * 3600).i32(1602).i32(0));
  EXPECT_TRUE(Shown("FR_HeadShot/FR_Runing"));
  EXPECT_FALSE(Shown("FR_HeadShot/FR_Start"));
  EXPECT_EQ(v.LB_HS_Time->text(), FormatText(Word(1000305) + " ", {"04:00:00"}));
  // The training starts at the present server time, so no part of the four hours has passed.
  EXPECT_FLOAT_EQ(v.SL_HS_Time->value(), 0);
  // The oil price is written by a routine, so a frame passes before it is read.
  Frames(1);
  EXPECT_EQ(v.LB_HS_NeedOil->text(), std::to_string(HelpUtil::CD2Oil(4 * 3600, screen->c1, screen->c2)));
  EXPECT_EQ(PlayerData::Instance()->GetItemNum(1602), 0);
}

TEST_F(MercenaryUpgradeTest, ATrainingStartedAnHourAgoOfFourHoursHasThreeLeftAndAQuarterDone) {
  MercenaryData& m = Cole(4, 101, 0, {}, 0, 2);
  // Set before the page opens, so the page finds a training under way. One hour of four is gone:
  // 3600 / 14400 = 0.25, with 10800 seconds left.
  m.StartHeadShotTrain = static_cast<int64_t>(Now()) - 3600;
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  EXPECT_TRUE(Shown("FR_HeadShot/FR_Runing"));
  EXPECT_EQ(v.LB_HS_Time->text(), FormatText(Word(1000305) + " ", {"03:00:00"}));
  EXPECT_FLOAT_EQ(v.SL_HS_Time->value(), 0.25f);
  EXPECT_EQ(v.LB_HS_RunVal->text(), std::to_string(m.HeadShotValue()));
  const int32_t price = HelpUtil::CD2Oil(3 * 3600, screen->c1, screen->c2);
  EXPECT_EQ(v.LB_HS_NeedOil->text(), std::to_string(price));
  // The countdown runs on the game clock; the price follows the server's.
  GameSeconds(2.05);
  EXPECT_EQ(v.LB_HS_Time->text(), FormatText(Word(1000305) + " ", {"02:59:58"}));
  // Moves the server clock ten minutes on without game time passing. The expected price is that of
  // 10800 - 600 = 10200 seconds.
  clock->utc += 600;
  Frames(2);
  EXPECT_EQ(v.LB_HS_NeedOil->text(), std::to_string(HelpUtil::CD2Oil(3 * 3600 - 600, screen->c1, screen->c2)));
  // One price routine at a time: a redraw ends the one before it.
  const eng::RoutineHandle first = screen->headShotOilCost;
  screen->RefreshHeadShotUI();
  EXPECT_FALSE(screen->IsRoutineRunning(first));
  EXPECT_TRUE(screen->IsRoutineRunning(screen->headShotOilCost));
}

TEST_F(MercenaryUpgradeTest, FinishingNowNeedsTheOilThenAsksAndTheReplyRaisesTheLevel) {
  MercenaryData& m = Cole(4, 101, 0, {}, 0, 2);
  m.StartHeadShotTrain = static_cast<int64_t>(Now()) - 3600;
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  View& v = *screen->spui;
  const int32_t price = HelpUtil::CD2Oil(3 * 3600, screen->c1, screen->c2);
  ASSERT_GT(price, 0);
  // One below the price and then exactly the price: the first is refused before the box opens, the
  // second is enough.
  basic.Oil(price - 1);
  ASSERT_TRUE(driver.Tap(v.BT_HS_Upgrad));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000041)));
  EXPECT_THAT(BoxButtons(), IsEmpty());
  basic.Oil(price);
  ASSERT_TRUE(driver.Tap(v.BT_HS_Upgrad));
  EXPECT_EQ(Confirm(), FormatText(Word(1000324), {std::to_string(price)}));
  // The oil is not taken off when the request goes out. The reply sets both the new level and the
  // oil that is left.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(11).i32(kCole).u16(1))));
  // result, mercenary, head-shot level, oil left
  Reply(GS2C_HEAD_SHOT_COMPELETE_RES, Bytes().i32(0).i32(kCole).i32(3).i32(5));
  EXPECT_EQ(m.HeadShotLv, 3);
  // Zero stands for no training under way, which is why the page goes back to the start frame.
  EXPECT_EQ(m.StartHeadShotTrain, 0);
  EXPECT_EQ(basic.Oil(), 5);
  EXPECT_EQ(Played("SoundLecelUp"), 1);
  EXPECT_TRUE(Shown("FR_HeadShot/FR_Start"));
  EXPECT_EQ(LitPips(v.SL_HS_Level), 3);
  ExpectFlashOver(v.SL_HS_Level, 3);
  // The main screen's own oil label follows the same reply, not just the mercenary page.
  EXPECT_EQ(Text("UI_Main/Anchor_Center/GD/TA_Oil/LB_Num"), "5");
}

TEST_F(MercenaryUpgradeTest, ARunOutTrainingPricesNothingAndStillAsks) {
  MercenaryData& m = Cole(4, 101, 0, {}, 0, 2);
  // Five hours into a four-hour training. The time left stops at zero and the bar at 1, so neither
  // runs past its end.
  m.StartHeadShotTrain = static_cast<int64_t>(Now()) - 5 * 3600;
  PlayerData::Instance()->BasicData.Oil(0);
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->spui->LB_HS_Time->text(), FormatText(Word(1000305) + " ", {"00:00:00"}));
  EXPECT_FLOAT_EQ(screen->spui->SL_HS_Time->value(), 1);
  // With no time left there is no price to keep up to date, so the routine isn't running. The
  // price of 0 is covered even by an empty oil store, and the confirm box is still shown.
  EXPECT_FALSE(screen->IsRoutineRunning(screen->headShotOilCost));
  ASSERT_TRUE(driver.Tap(screen->spui->BT_HS_Upgrad));
  EXPECT_EQ(Confirm(), FormatText(Word(1000324), {"0"}));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(11).i32(kCole).u16(1))));
}

TEST_F(MercenaryUpgradeTest, TheTopHeadShotLevelShowsItsValueAndRefusesToStart) {
  MercenaryData& m = Cole(4, 101, 0, {}, 0, 10);
  UI_Mercenary* screen = Open(&View::BT_HeadShot);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Shown("FR_HeadShot/FR_Max"));
  EXPECT_FALSE(Shown("FR_HeadShot/FR_Start"));
  EXPECT_FALSE(Shown("FR_HeadShot/FR_Runing"));
  EXPECT_EQ(screen->spui->LB_HS_MaxVal->text(), std::to_string(m.HeadShotValue()));
  // The start button's frame is hidden at level 10, so the handler is called directly. It answers
  // with the toast for the top level, not the one for missing items, although the bag is empty.
  screen->UpgreadHeadShot(nullptr);  // the hidden button, reached anyway
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000322)));
  EXPECT_THAT(TakeSent(), IsEmpty());
}

}  // namespace
}  // namespace mftest
