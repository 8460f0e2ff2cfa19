// Formation editing in a paused battle: slot markers, barred slots, taps from
// the main camera, the hero chooser, saved formations and the group effects.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/Battle.h"
#include "battle/MonsterManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Hero.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui/core.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Logic.h"

namespace {

// The chooser as the display runs it: entries named by mercenary id, and a slide
// that ends when the test says so.
class ChooserFight : public mftest::RecordingFightView {
 public:
  // Keeps what is to run at the end of a slide until EndSlide() calls it, so a test can act while
  // the panel is still moving. A later callback replaces the earlier one.
  void MercenaryPanelCallback(std::function<void()> cb) override { slid = std::move(cb); }
  // The shown state flips at the request, not at the end of the slide. The request is also logged
  // in order, so a repeated one that should have been ignored shows up in `slides`.
  void ShowMercenaryPanel(bool show) override {
    shown = show;
    slides.push_back(show);
  }
  bool ShowPanel() const override { return shown; }
  std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>& team, int32_t cur) override {
    listTeam = team;
    current = cur;
    std::vector<eng::Object*> out;
    for (int32_t id : offered) {
      // An entry is created the first time its id is offered and reused afterwards, so the
      // pointers in `entries` stay the same from one opening of the chooser to the next.
      eng::Object*& e = entries[id];
      if (!e) e = eng::CreateObject(std::to_string(id), GetObject());
      out.push_back(e);
    }
    return out;
  }
  // The slide ends, as the display reports it.
  void EndSlide() {
    if (slid) slid();
  }
  // Calls the entry's click handler directly, without any mouse input. The chooser must have been
  // filled before, because at() throws for an id that has no entry yet.
  void Pick(int32_t id) { eng::ui::UIEventListener::Get(entries.at(id))->onClick(entries.at(id)); }

  std::function<void()> slid;
  bool shown = false;
  std::vector<bool> slides;
  std::vector<int32_t> offered{1001, 1002, 1003, 1020};
  std::map<int32_t, eng::Object*> entries;
  std::vector<int32_t> listTeam;
  // Starts at a value that is neither a mercenary id nor the -1 passed for an empty slot, so a
  // list that was never requested cannot pass for one that was.
  int32_t current = -2;
};

// Searches depth first and tests a child before its descendants. The object passed in is not
// tested itself, and the result is null when no name below it starts with the prefix.
eng::Object* FindUnder(eng::Object* o, const std::string& prefix) {
  for (eng::Object* c : o->Children()) {
    if (c->Name().rfind(prefix, 0) == 0) return c;
    if (eng::Object* d = FindUnder(c, prefix)) return d;
  }
  return nullptr;
}

// Each test starts with heroes 1001, 1002 and 1020 in slots 0 to 2, slots 3 and 4 empty, and one
// zombie on the field. 1003 is owned but not fielded, which makes it the newcomer in the tests.
class FormationTest : public mftest::BattleTest {
 protected:
  FormationTest() {
    eng::Object* fightObj = engine->CreateObject("UI_Fight");
    fight = fightObj->AddComponent<ChooserFight>();
    // Registered before InitBattle() below, so the fight display is already known to the UI when
    // the battle starts.
    ui->existingUI["UI_Fight"] = fight;
    PlayerData* player = PlayerData::Instance();
    player->MercenaryDic.clear();
    for (int32_t id : {1001, 1002, 1003, 1020}) Mercenary(id);
    // A 0 stands for an empty slot. The chooser empties a slot by erasing its entry instead, so
    // tests have to accept both forms.
    player->BattleTeam = {{0, 1001}, {1, 1002}, {2, 1020}, {3, 0}, {4, 0}};
    // The index is the slot. Against the starting team, 1001 moves from slot 0 to 2, 1002 stays in
    // slot 1, 1003 is new in slot 0 and 1020 drops out.
    player->Teams[1] = {1003, 1002, 1001, 0, 0};
    cam = engine->CreateObject("BattleCam")->AddComponent<CameraMove>();

    lanes = fightLogic->AddComponent<MonsterManager>();
    battleCtl = fightLogic->AddComponent<Battle>();
    battle->RestBattleParams();
    battle->MBattle = battleCtl;
    battle->MMonsterManager = lanes;
    auto plan = std::make_shared<NormalStageData>();
    NormalStageData::MonsterWave wave;
    wave.id = 1;
    NormalStageData::MonsterItem item;
    item.monterID = 101;
    item.path = 1;
    item.postion = NormalStageData::LinePos(1);
    wave.monsters.push_back(item);
    plan->allMonster.monsterWaves.push_back(wave);
    // One state byte for each monster of the plan, so this has to agree with the single item in
    // the wave and with MonsterNum.
    plan->monsterState.push_back(1);
    plan->MonsterNum = 1;
    plan->_time = 60000;
    battle->MStageData = plan;
    battleCtl->InitBattle();
    Step();  // the zombie comes at once
  }
  // PlayerData is a singleton that outlives the test, so what a test did to the mercenaries, the
  // team and the saved formations is wiped here before the next one.
  ~FormationTest() override {
    PlayerData::Instance()->MercenaryDic.clear();
    PlayerData::Instance()->BattleTeam.clear();
    PlayerData::Instance()->Teams = {};
  }

  // Adds the mercenary, or resets it, with weapon 101, 100 experience and 10 hit points. It is
  // made ACTIVE because the chooser refuses the other states tried below. A test may call it
  // mid-battle to grant a further mercenary.
  void Mercenary(int32_t id) {
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, 101, 100, 1, 10, 0, 0, 0, {});
    m.MercenaryStates = EMercenaryStates::ACTIVE;
  }
  eng::Object* Marker(int32_t slot) { return battleCtl->posList[slot].Get(); }
  // Reads the child's own switch, not whether it can be seen: a child can be on while its marker
  // is hidden. A missing child counts as off.
  bool On(int32_t slot, const char* child) {
    eng::Object* c = Marker(slot)->Find(child);
    return c && c->ActiveSelf();
  }
  // Looks up with find() so that asking adds no entry. Null means either that the slot has no
  // entry or that its hero has been destroyed, which takes a Step() to show.
  Hero* HeroAt(int32_t slot) {
    auto it = battleCtl->mercenarys.find(slot);
    return it == battleCtl->mercenarys.end() ? nullptr : it->second.Get();
  }
  // This is the live map, so Team()[slot] inserts a 0 for a slot that was erased. Check count()
  // before indexing when the test is about the entry being gone.
  std::map<int32_t, int32_t>& Team() { return PlayerData::Instance()->BattleTeam; }
  // Moves the front zombie along x alone, so it keeps its lane. The ASSERT leaves this helper, not
  // the calling test. Call it right before Edit(), since a running battle lets the zombie walk on.
  void PlaceFrontZombie(float x) {
    Monster* z = lanes->FindFirstZombie();
    ASSERT_NE(z, nullptr);
    eng::Vec3 p = z->GetObject()->transform().Position();
    p.x = x;
    z->GetObject()->transform().SetPosition(p);
  }
  void Edit() {
    fight->EClicksetformation();
    Step();
  }
  // Taps slot `slot` in the chooser's flow: the marker tap, then the slide in.
  void OpenChooser(int32_t slot) {
    // Enters behind the input handling, so neither the camera ray nor the length of the press
    // plays a part here. The tap test covers those.
    battleCtl->ClickPosition(Marker(slot));
    fight->EndSlide();
  }
  // For picks that are accepted and close the chooser. A test that expects a refusal calls
  // fight->Pick() instead, because ending a slide would blur whether one had been asked for.
  void Pick(int32_t id) {
    fight->Pick(id);
    fight->EndSlide();  // the slide out ends
    Step();             // destroyed heroes go
  }

  // Borrowed pointers: the components belong to their engine objects, and the fixture never
  // deletes them.
  ChooserFight* fight = nullptr;
  CameraMove* cam = nullptr;
  MonsterManager* lanes = nullptr;
  Battle* battleCtl = nullptr;
};

// ---- Markers and barred slots ------------------------------------------------

TEST_F(FormationTest, MarkersAreBuiltHiddenWithTheirTriggerBoxes) {
  for (int32_t i = 0; i < 5; ++i) {
    eng::Object* m = Marker(i);
    ASSERT_NE(m, nullptr);
    // The name is the slot number in decimal, so a marker can be told from its object alone.
    EXPECT_EQ(m->Name(), std::to_string(i));
    EXPECT_FALSE(m->ActiveSelf());
    EXPECT_NEAR(m->transform().Position().x, NormalStageData::McyPos(i).x, 1e-5);
    eng::Object* flat = m->Find("Collider");
    eng::Object* body = m->Find("ColliderBody");
    ASSERT_TRUE(flat && body);
    EXPECT_EQ(flat->Tag(), "UI3D");
    EXPECT_FALSE(flat->ActiveSelf());
    EXPECT_FLOAT_EQ(flat->transform().localEulerAngles.x, 20);
    auto* box = flat->GetComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(box->size.x, 1.83f);
    EXPECT_FLOAT_EQ(body->transform().localPosition.y, 1.21f);
    EXPECT_FLOAT_EQ(body->GetComponent<eng::BoxCollider>()->size.y, 2.5f);
  }
}

// `usable` has one entry per slot, 0 to 4. Zombies advance towards smaller x, so a front zombie is
// past a line once its x is below it.
struct BarCase {
  const char* name;
  float x;  // front zombie
  std::vector<bool> usable;
};

TEST_F(FormationTest, SlotsTheZombiesReachedAreBarredAndSwitchedFormationsLeaveThemEmpty) {
  const BarCase cases[] = {
      {"none past the front line", NormalStageData::FLine + 1, {true, true, true, true, true}},
      {"past the front line", NormalStageData::FLine - 0.1f, {false, false, true, true, true}},
      {"past the middle line", NormalStageData::MLine - 0.1f, {false, false, false, true, true}},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Placed anew for each case, because the confirm at the end of the previous one let the battle
    // run for a frame.
    PlaceFrontZombie(c.x);
    Edit();
    for (int32_t slot = 0; slot < 5; ++slot) {
      EXPECT_TRUE(Marker(slot)->ActiveSelf()) << slot;
      EXPECT_EQ(On(slot, "cannot"), !c.usable[slot]) << slot;
      EXPECT_EQ(On(slot, "can"), c.usable[slot]) << slot;
      EXPECT_EQ(On(slot, "Collider"), c.usable[slot]) << slot;
      // The body box needs a usable slot that also holds a hero. Past the front line that leaves
      // slot 2 alone; past the middle line no slot has it, since 0 to 2 are barred and 3 and 4 are
      // empty.
      const bool held = Team()[slot] != 0;
      EXPECT_EQ(On(slot, "ColliderBody"), c.usable[slot] && held) << slot;
    }
    fight->EClicksetformationok();
    Step();
    EXPECT_FALSE(Marker(0)->ActiveSelf());
    // Confirming also resets the children under the hidden marker. The last two cases prove it, as
    // slot 0 was barred in them.
    EXPECT_TRUE(On(0, "can"));
    EXPECT_FALSE(On(0, "cannot"));
  }
  PlaceFrontZombie(NormalStageData::MLine - 0.1f);
  Edit();
  fight->EChooseFormation(1);  // 1003, 1002, 1001 in slots 0..2
  Step();
  // All three places the formation fills are barred here, so the whole team ends up empty, and the
  // heroes who stood there leave the field too.
  EXPECT_EQ(Team()[0], 0);
  EXPECT_EQ(Team()[1], 0);
  EXPECT_EQ(Team()[2], 0);
  for (int32_t slot : {0, 1, 2}) EXPECT_EQ(HeroAt(slot), nullptr) << slot;
}

// ---- Taps -----------------------------------------------------------------

TEST_F(FormationTest, OnlyAShortPressOnAMarkerIsATap) {
  eng::Object* camObj = engine->CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  const eng::Vec3 station = NormalStageData::McyPos(3);
  // The camera hangs 10 above slot 3 and looks straight down, so the ray through the middle of the
  // screen meets that slot's marker.
  camObj->transform().localPosition = {station.x, station.y + 10, station.z};
  camObj->transform().localEulerAngles = {90, 0, 0};
  camObj->AddComponent<eng::Camera>()->orthographic = false;
  Edit();
  eng::Input::MoveMouse({static_cast<float>(eng::Screen::Width()) / 2, static_cast<float>(eng::Screen::Height()) / 2});
  Step();

  struct Case {
    double held;
    bool tap;
  };
  // The window for a tap is open at both ends: 0.1 counts, 0.2 is already too long, and a press of
  // no length does not count either.
  for (Case c : {Case{0.1, true}, Case{0.2, false}, Case{0.3, false}, Case{0.0, false}}) {
    SCOPED_TRACE(c.held);
    fight->slides.clear();
    eng::Input::PressMouse(0);
    Step();
    eng::Input::ReleaseMouse(0);
    engine->Step(c.held);  // the release lands in a frame this long
    EXPECT_EQ(fight->slides, c.tap ? std::vector<bool>{true} : std::vector<bool>{}) << "slot 3's chooser";
    if (c.tap) {
      EXPECT_EQ(fight->current, -1) << "slot 3 is empty";
      // The arrow hangs on the tapped marker, at 1.5 over an empty slot. Over a slot with a hero
      // it sits at 3.3, as the next test checks.
      ASSERT_TRUE(battleCtl->arr.Get() && battleCtl->arr.Get()->Parent() == Marker(3));
      EXPECT_FLOAT_EQ(battleCtl->arr.Get()->transform().localPosition.y, 1.5f);
      EXPECT_TRUE(battleCtl->arr.Get()->ActiveSelf());
      fight->EndSlide();
      // This flag follows the end of the slide, unlike the view's `shown`, which is set with the
      // request.
      EXPECT_TRUE(battleCtl->MercenarPanelShow);
      // A tap on the marker again while the chooser is up asks for nothing.
      eng::Input::PressMouse(0);
      Step();
      eng::Input::ReleaseMouse(0);
      Step();
      EXPECT_EQ(fight->slides, (std::vector<bool>{true}));
      // A tap on empty ground closes it.
      eng::Input::MoveMouse({1, 1});
      Step();
      eng::Input::PressMouse(0);
      Step();
      eng::Input::ReleaseMouse(0);
      Step();
      EXPECT_EQ(fight->slides, (std::vector<bool>{true, false}));
      fight->EndSlide();
      EXPECT_FALSE(battleCtl->MercenarPanelShow);
      // Back over marker 3 for the remaining cases. Left in the corner, the longer presses would
      // miss the marker and prove nothing about their length.
      eng::Input::MoveMouse({static_cast<float>(eng::Screen::Width()) / 2, static_cast<float>(eng::Screen::Height()) / 2});
      Step();
    }
  }
}

// ---- The chooser ----------------------------------------------------------

TEST_F(FormationTest, TakingTheOwnHeroOutEmptiesTheSlotAndKeepsItsRecord) {
  Edit();
  OpenChooser(0);
  EXPECT_EQ(fight->current, 1001);
  ASSERT_NE(battleCtl->arr.Get(), nullptr);
  EXPECT_FLOAT_EQ(battleCtl->arr.Get()->transform().localPosition.y, 3.3f) << "above the slot's hero";
  // The list comes in slot order with 0 for the empty slots, so its five places line up with the
  // markers.
  EXPECT_EQ(fight->listTeam, (std::vector<int32_t>{1001, 1002, 1020, 0, 0}));
  Pick(1001);
  // The entry is erased, not set to 0.
  EXPECT_EQ(Team().count(0), 0u);
  EXPECT_EQ(HeroAt(0), nullptr);
  EXPECT_FALSE(On(0, "ColliderBody"));
  EXPECT_TRUE(On(0, "noMercenary"));
  EXPECT_NE(battleCtl->fightedDic.Find(1001), nullptr) << "the record is still reported";
  EXPECT_EQ(fight->slides, (std::vector<bool>{true, false}));
  EXPECT_GT(lanes->hero1020Share, 0) << "the chooser leaves 1020's share alone";
}

TEST_F(FormationTest, SwappingTwoSlotsSwapsTeamEntriesHeroesAndPlaces) {
  Edit();
  Hero* a = HeroAt(0);
  Hero* b = HeroAt(1);
  // Both places are noted before the swap, because the heroes themselves move.
  const eng::Vec3 pa = a->GetObject()->transform().Position();
  const eng::Vec3 pb = b->GetObject()->transform().Position();
  OpenChooser(0);
  Pick(1002);
  EXPECT_EQ(Team()[0], 1002);
  EXPECT_EQ(Team()[1], 1001);
  // The same two objects change slots; neither hero is destroyed and made again. Slot 0 held 1001
  // and picked 1002 from slot 1, so 1001 goes to slot 1 in exchange.
  EXPECT_EQ(HeroAt(0), b);
  EXPECT_EQ(HeroAt(1), a);
  EXPECT_EQ(a->pos(), 1);
  EXPECT_EQ(b->pos(), 0);
  EXPECT_NEAR(a->GetObject()->transform().Position().x, pb.x, 1e-5);
  EXPECT_NEAR(b->GetObject()->transform().Position().x, pa.x, 1e-5);
}

TEST_F(FormationTest, PuttingInAHeroFromAnotherSlotMovesItAndANewOneIsSpawned) {
  Edit();
  Hero* b = HeroAt(1);
  OpenChooser(3);
  Pick(1002);
  // Slot 3 was empty, so there is nothing to trade back: slot 1 loses its entry and its marker
  // shows the empty sign.
  EXPECT_EQ(Team().count(1), 0u);
  EXPECT_EQ(Team()[3], 1002);
  EXPECT_EQ(HeroAt(3), b);
  EXPECT_EQ(HeroAt(1), nullptr);
  EXPECT_EQ(b->pos(), 3);
  EXPECT_NEAR(b->GetObject()->transform().Position().x, NormalStageData::McyPos(3).x, 1e-5);
  EXPECT_TRUE(On(3, "ColliderBody"));
  EXPECT_FALSE(On(3, "noMercenary"));
  EXPECT_TRUE(On(1, "noMercenary"));

  OpenChooser(0);
  Pick(1003);  // not in the team: replaces 1001
  EXPECT_EQ(Team()[0], 1003);
  ASSERT_NE(HeroAt(0), nullptr);
  // A hero object is named after its mercenary id, which tells the newly spawned 1003 from the
  // 1001 it replaced.
  EXPECT_EQ(HeroAt(0)->GetObject()->Name(), "1003");
  EXPECT_EQ(HeroAt(0)->pos(), 0);
}

TEST_F(FormationTest, BusyOrFallenMercenaryIsRefusedAndTheChooserStaysOpen) {
  Edit();
  // The last: active, but with no hit points it could never fall.
  for (EMercenaryStates s : {EMercenaryStates::DYING, EMercenaryStates::GATHER, EMercenaryStates::RECOVER,
                             EMercenaryStates::TRAIN, EMercenaryStates::ACTIVE}) {
    PlayerData::Instance()->MercenaryDic[1003].MercenaryStates = s;
    // Hit points stay at 10 for the busy states and drop to 0 for ACTIVE, so each round has
    // exactly one reason to refuse the pick.
    PlayerData::Instance()->MercenaryDic[1003].HP(s == EMercenaryStates::ACTIVE ? 0 : 10);
    fight->slides.clear();
    OpenChooser(4);
    fight->Pick(1003);
    EXPECT_EQ(Team()[4], 0);
    EXPECT_EQ(fight->slides, (std::vector<bool>{true})) << "still open";
    fight->shown = false;  // a click with the chooser closed is ignored too
    // Made eligible again, so the closed chooser is the one thing left that can stop this second
    // pick.
    PlayerData::Instance()->MercenaryDic[1003].MercenaryStates = EMercenaryStates::ACTIVE;
    PlayerData::Instance()->MercenaryDic[1003].HP(10);
    fight->Pick(1003);
    EXPECT_EQ(Team()[4], 0);
    // Puts the view back to open and then closes it properly through the battle, so that the next
    // round's marker tap meets a closed chooser.
    fight->shown = true;
    battleCtl->ShowMercenaryPanel(false, Marker(4), nullptr);
    fight->EndSlide();
  }
}

TEST_F(FormationTest, HideRequestsWhileAHideSlidesAreIgnored) {
  Edit();
  OpenChooser(0);
  battleCtl->ShowMercenaryPanel(false, Marker(0), nullptr);
  EXPECT_TRUE(battleCtl->clickEmpty);
  // While the hide is still sliding, a show for another marker is dropped just like a second hide.
  // `slides` therefore stays at one show and one hide.
  battleCtl->ShowMercenaryPanel(true, Marker(1), nullptr);
  battleCtl->ShowMercenaryPanel(false, Marker(1), nullptr);
  EXPECT_EQ(fight->slides, (std::vector<bool>{true, false}));
  // Locks the camera by hand, so the check after EndSlide() proves that closing the chooser frees
  // it.
  cam->canMove(false);
  fight->EndSlide();
  EXPECT_FALSE(battleCtl->clickEmpty);
  EXPECT_FALSE(battleCtl->MercenarPanelShow);
  EXPECT_TRUE(cam->canMove()) << "the chooser has just closed";
  OpenChooser(1);
  EXPECT_FALSE(cam->canMove());
  EXPECT_FALSE(cam->down);
}

// ---- Saved formations and the end ---------------------------------------------

TEST_F(FormationTest, ASavedFormationFieldsEachMercenaryOnceAndNoneWithoutHitPoints) {
  PlayerData* player = PlayerData::Instance();
  // 1001 is named twice and 1003 has no hit points. The first slot naming 1001 keeps it, slots 2
  // and 3 become 0, and two heroes remain of the four names.
  player->Teams[2] = {1001, 1002, 1001, 1003, 0};
  player->MercenaryDic[1003].HP(0);
  Hero* kept = HeroAt(0);
  fight->EChooseFormation(2);
  Step();
  EXPECT_EQ(Team(), (std::map<int32_t, int32_t>{{0, 1001}, {1, 1002}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(HeroAt(0), kept);
  EXPECT_EQ(HeroAt(2), nullptr) << "1001 stands in slot 0 only";
  EXPECT_EQ(HeroAt(3), nullptr) << "1003 has no hit points";
  // The map can still hold entries whose hero is gone, so the live ones are counted instead of
  // taking its size.
  int live = 0;
  for (auto& [slot, weak] : battleCtl->mercenarys) live += weak.Get() ? 1 : 0;
  EXPECT_EQ(live, 2);
  EXPECT_TRUE(log->Contains("mercenary 1001 is named in slots 0 and 2; it fights in slot 0 only"));
  EXPECT_TRUE(log->Contains("mercenary 1003 is active with no hit points; it stays out of slot 3"));
}

// After a confirmed escape the formation buttons and the chooser put heroes
// back on the field of a battle that had ended.
TEST_F(FormationTest, AfterTheEscapeNoFormationChangeActs) {
  Edit();
  OpenChooser(3);
  fight->EClickEscape();
  Step();  // the heroes leave the field
  for (int32_t slot : {0, 1, 2}) ASSERT_EQ(HeroAt(slot), nullptr) << slot;
  // Copied after the escape has settled, so the comparison below catches a change made by any of
  // the three attempts that follow.
  const std::map<int32_t, int32_t> team = Team();

  // The chooser was open when the battle ended, so this pick meets a shown panel and has to be
  // turned down because of the ended battle.
  fight->Pick(1003);
  fight->EChooseFormation(1);
  fight->EClicksetformation();
  Step();
  EXPECT_EQ(Team(), team);
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(HeroAt(slot), nullptr) << slot;
  EXPECT_FALSE(battleCtl->fightedDic.Contains(1003)) << "no hero of 1003 was made";
  EXPECT_FALSE(battleCtl->battlePause) << "the end wait runs on";
}

// ---- Hero 1020 and 1016 ------------------------------------------------------

TEST_F(FormationTest, Hero1020LeavingTheTeamClearsItsShareOnConfirmOrSwitch) {
  ASSERT_EQ(lanes->hero1020.Get(), HeroAt(2));
  ASSERT_GT(lanes->hero1020Share, 0);
  Edit();
  OpenChooser(2);
  Pick(1020);  // taken out through the chooser
  // Taking 1020 out in the chooser leaves the share standing while the edit is open. It is settled
  // at the confirm, which clears the hero pointer as well.
  EXPECT_GT(lanes->hero1020Share, 0);
  fight->EClicksetformationok();
  EXPECT_EQ(lanes->hero1020Share, 0);
  EXPECT_EQ(lanes->hero1020.Get(), nullptr);
}

TEST_F(FormationTest, SwitchingToAFormationWithout1020ClearsItsShareAndKeepsReusedHeroes) {
  Hero* kept = HeroAt(0);  // 1001 goes to slot 2 in formation 1
  fight->EChooseFormation(1);
  Step();
  // No edit was open and nothing was confirmed: the switch itself clears the share.
  EXPECT_EQ(lanes->hero1020Share, 0);
  EXPECT_EQ(lanes->hero1020.Get(), nullptr);
  EXPECT_EQ(Team()[0], 1003);
  EXPECT_EQ(Team()[3], 0);
  EXPECT_EQ(HeroAt(2), kept);
  EXPECT_EQ(kept->pos(), 2);
  EXPECT_NEAR(kept->GetObject()->transform().Position().x, NormalStageData::McyPos(2).x, 1e-5);
  EXPECT_EQ(HeroAt(0)->GetObject()->Name(), "1003");
  int live = 0;
  for (auto& [slot, weak] : battleCtl->mercenarys) live += weak.Get() ? 1 : 0;
  // 1003 in slot 0, 1002 in slot 1 and 1001 in slot 2 make the three.
  EXPECT_EQ(live, 3) << "the 1020 hero is gone";
}

TEST_F(FormationTest, Hero1020MarksTheOtherLiveHeroesWhileItFights) {
  Hero* a = HeroAt(0);
  Hero* b = HeroAt(1);
  ASSERT_NE(FindUnder(a->GetObject(), "airstrike_mark"), nullptr) << "marked when the formation was placed";
  ASSERT_NE(FindUnder(b->GetObject(), "airstrike_mark"), nullptr);
  EXPECT_EQ(FindUnder(HeroAt(2)->GetObject(), "airstrike_mark"), nullptr) << "not on 1020 itself";
  PlayerData::Instance()->MercenaryDic[1002].HP(0);
  // The hit points were set straight on the record, with no blow struck, so the group check is run
  // by hand. The Step() after it lets the removed mark go.
  battleCtl->CheckGroupBuff();
  Step();
  EXPECT_EQ(FindUnder(b->GetObject(), "airstrike_mark"), nullptr) << "a fallen hero loses it";
  EXPECT_NE(FindUnder(a->GetObject(), "airstrike_mark"), nullptr);
  Edit();
  OpenChooser(2);
  Pick(1020);
  EXPECT_EQ(FindUnder(a->GetObject(), "airstrike_mark"), nullptr) << "1020 has left the field";
}

TEST_F(FormationTest, Hero1016TakenOutEndsItsBuffAndSongWithTheTablesSeparator) {
  // Gives 1016 rows in both tables. The effect row joins two names with '|', and the code has to
  // split them there to find the mark called flare_a.
  mftest::OverrideTable<MercenaryConfig>(
      tables, R"(<Items><Item ID="1016" MercenaryRes="1016" ClueId="2020" Trace="1" BodyType="3" HP="10" HPInc="10" HPFix="2.5" Dodge="10" DodgeInc="10" DodgeFix="1.5" BonusAttack="10" BonusAttackInc="10" BonusMelee="10" BonusMeleeInc="10" Attack="1" AttackInc="0.05" AttackSpd="1" MeleeAttackHit="10" AttackSpdInc="0.02" MultiAtkMode="10" Critical="1" CriticalInc="0.03" Hit="10" HitInc="10" HeadShot="10" HeadShotInc="10" SurvivalSkill="10" SurvivalSkillInc="0.5" InitialWeapon="103" UniqueSkillPara="0.2|2|6" MeleeAttackSpd="10" UniqueSkillValue="1.5" AttackValue="1.2" AttackRatio="1" AfterReload="0.5" Reload="1" Emotion="1,1,1,1,1" /></Items>)");
  mftest::OverrideTable<MercenaryEffectConfig>(
      tables, R"(<Items><Item Id="1016" ResName="hero_ada" Shape="0" Attack2Fire="0.2" Melee2Fire="0.35" SkillDelay="0.5" SkillEffectDelay="0" UniqueSkillEffect="skill_hero_ada" UniqueSkillEffectExtra="flare_a|flare_b" UniqueSkillIcon="icon_hero_ada" DeadPos="0" MultiAtkPara="" /></Items>)");
  Hero* other = HeroAt(1);
  // Put on 1002, who stays in the team, because ending the song has to reach the other heroes and
  // not just 1016.
  other->AddBuffEffect("flare_a", 100);  // the song's mark, the first of "flare_a|flare_b"
  eng::Object* mark = FindUnder(other->GetObject(), "flare_a");
  ASSERT_NE(mark, nullptr);
  Edit();
  OpenChooser(0);
  Pick(1001);
  EXPECT_FALSE(EmotionBuff::Hero1016BuffEnded()) << "the player has no 1016";
  EXPECT_TRUE(mark->ActiveSelf());
  Mercenary(1016);
  // Opening the chooser is enough to end the buff; no pick follows. The mark is switched off, not
  // destroyed, so `mark` can still be read.
  OpenChooser(0);
  EXPECT_TRUE(EmotionBuff::Hero1016BuffEnded()) << "1016 owned and not fighting";
  EXPECT_FALSE(mark->ActiveSelf());
}

// ---- Tint -------------------------------------------------------------------

TEST_F(FormationTest, DarkSceneIsRestoredToItsOwnColours) {
  eng::Object* wall = engine->CreateObject("wall");
  auto* r = wall->AddComponent<eng::Renderer>();
  r->material().SetColor("_Color", {0.2f, 0.6f, 0.8f, 0.5f});
  auto* plain = engine->CreateObject("plain")->AddComponent<eng::Renderer>();  // no colour property
  eng::Object* skinObj = engine->CreateObject("skin");
  auto* skin = skinObj->AddComponent<eng::SkinnedMeshRenderer>();
  skin->material().SetColor("_Color", {1, 1, 1, 1});
  Edit();
  // The tint replaces the colour and does not scale it: red rises from 0.2 to 0.4 here.
  EXPECT_FLOAT_EQ(r->material().GetColor("_Color").r, 0.4f);
  // Accepts a material that still has no colour property as well as one that was given the tint.
  EXPECT_FALSE(plain->material().HasProperty("_Color") && plain->material().GetColor("_Color").r != 0.4f);
  ASSERT_NE(HeroAt(0), nullptr);
  auto* heroRenderer = HeroAt(0)->GetObject()->GetComponentInChildren<eng::Renderer>();
  ASSERT_NE(heroRenderer, nullptr);
  EXPECT_FLOAT_EQ(heroRenderer->material().GetColor("_Color").r, 1) << "heroes stay lit";
  // A second tint by hand with alpha 0.2. The skinned mesh takes the colour but keeps its alpha of
  // 1.
  battleCtl->SetColor({0.3f, 0.3f, 0.3f, 0.2f}, skinObj);
  EXPECT_FLOAT_EQ(skin->material().GetColor("_Color").a, 1) << "skinned meshes stay opaque";
  fight->EClicksetformationok();
  // Each renderer returns to the colour it had before the edit, alpha included. The skin was
  // tinted twice and still goes back to 1, not to the 0.4 of the first tint.
  const eng::Color back = r->material().GetColor("_Color");
  EXPECT_FLOAT_EQ(back.r, 0.2f);
  EXPECT_FLOAT_EQ(back.g, 0.6f);
  EXPECT_FLOAT_EQ(back.a, 0.5f);
  EXPECT_FLOAT_EQ(skin->material().GetColor("_Color").r, 1);
}

}  // namespace
