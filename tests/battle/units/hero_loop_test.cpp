// The hero's combat loop, stepped one physics step per frame: the gap before
// each shot, reloads and magazines, strikes, bursts, skills and their
// per-hero rules, the skill rolls, and the pause.
//
// Mood checks draw too once a hero queues a shot; every hero here has both
// mood chances at 0, so a draw only decides the skill roll it meets.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/HeroFightData.h"
#include "battle/units/Hero.h"
#include "config/MercenaryConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr double kStep = 0.025;  // every clip and delay here is whole steps
// Slack for sums of many 0.025 steps. It is far smaller than one step, so an event that comes a
// whole step early or late still fails an EXPECT_NEAR.
constexpr double kEps = 1e-6;

// Weapons of the tests. The pistol and burst rifle reload twice per reload.
constexpr int32_t kPistol = 101;         // ShouQiang, 12 rounds, reloads
constexpr int32_t kEndlessPistol = 201;  // ShouQiang, never reloads
constexpr int32_t kBurstRifle = 202;     // ChonFeng2, 12 rounds, reloads
constexpr int32_t kLauncher = 203;       // LiuDan, muzzle at "attackedEffect1"
constexpr int32_t kDarkPistol = 204;     // no muzzle flash
constexpr int32_t kStuckPistol = 205;    // a reload of 5000 loading steps

// Builds one mercenary table row. Only the id, the look and the skill fields vary between heroes,
// so what two heroes do differently comes from their id or from `skillPara`, whose fields are
// split by a bar. The fixed AfterReload of 0.5 and Reload of 1 are the figures the reload time of
// 2.5 s is worked out from.
std::string MercenaryRow(int32_t id, int32_t res, const std::string& skillPara) {
  return "<Item ID=\"" + std::to_string(id) + "\" MercenaryRes=\"" + std::to_string(res) +
         "\" ClueId=\"2001\" Trace=\"1\" BodyType=\"1\" HP=\"10\" HPInc=\"10\" HPFix=\"2.5\" Dodge=\"10\" "
         "DodgeInc=\"10\" DodgeFix=\"1.5\" BonusAttack=\"10\" BonusAttackInc=\"10\" BonusMelee=\"10\" "
         "BonusMeleeInc=\"10\" Attack=\"1\" AttackInc=\"0.05\" AttackSpd=\"1\" MeleeAttackHit=\"10\" "
         "AttackSpdInc=\"0.02\" MultiAtkMode=\"10\" Critical=\"1\" CriticalInc=\"0.03\" Hit=\"10\" HitInc=\"10\" "
         "HeadShot=\"10\" HeadShotInc=\"10\" SurvivalSkill=\"10\" SurvivalSkillInc=\"0.5\" InitialWeapon=\"101\" "
         "UniqueSkillPara=\"" +
         skillPara +
         "\" MeleeAttackSpd=\"10\" UniqueSkillValue=\"1.5\" AttackValue=\"1.2\" AttackRatio=\"1\" "
         "AfterReload=\"0.5\" Reload=\"1\" Emotion=\"1,1,1,1,1\" />";
}

// Builds one weapon table row. `res` must match the id of a LookRow, since that is where the model
// and muzzle flash come from. A `reloadTime` of 0 gives a weapon that never reloads, and any other
// value is the number of loading steps in a reload. Cartridge is 12 in all rows, which is the
// magazine size the tests count down from.
std::string WeaponRow(int32_t id, int32_t type, int32_t res, int32_t reloadTime, int32_t attackType) {
  return "<Item Id=\"" + std::to_string(id) + "\" Type=\"" + std::to_string(type) + "\" WeaponRes=\"" +
         std::to_string(res) +
         "\" Attack=\"12\" AttackInc=\"3\" AtkFix=\"1.5\" AttackSpeed=\"10\" AttackSpdInc=\"0\" Critical=\"5\" "
         "CriticalInc=\"1\" AttackRange=\"8.5\" Cartridge=\"12\" ReloadTime=\"" +
         std::to_string(reloadTime) + "\" AmmoCost=\"1\" AmmoFix=\"1.2\" ProityType=\"" + std::to_string(attackType) +
         "\" ExplotionRadius=\"0\" AverageAmount=\"1\" Penetration=\"2\" NextWeapon=\"\" StrItem=\"101\" "
         "ReformItem=\"0\" StrRatio=\"10000,8000,6000,4000,2000\" />";
}

// Builds one look row, with `model` spliced into the names of the hit and trace effects. An empty
// `fire` leaves the weapon without a muzzle flash, and `point` names the spot on the model where
// the flash belongs.
std::string LookRow(int32_t id, const std::string& model, const std::string& fire, const std::string& point) {
  return "<Item Id=\"" + std::to_string(id) + "\" ResName=\"" + model + "\" CriticalEffect=\"criticaleffect_" + model +
         "\" HeadShotEffect=\"headshoteffect_" + model + "\" NormalAttackEffect=\"normalattackeffect_" + model +
         "\" MeleeCriticalEffect=\"\" MeleeHeadShotEffect=\"\" MeleeNormalAttackEffect=\"\" FireEffect=\"" + fire +
         "\" FireEffectPoint=\"" + point + "\" MeleeFireEffect=\"\" MeleeFireEffectPoint=\"firepoint\" TraceEffect=\"traceeffect_" +
         model + "\" ExplotionEffect=\"\" />";
}

// One heroFire event. `normal` is true for a shot and false for a melee strike, so both kinds
// share one list and ShotTimes tells them apart.
struct Shot {
  double at;
  bool normal;
  int32_t clip;  // the magazine as the shot is raised
};
// One heroSkill event. `time` is passed on as raised; in the tests here it is 0 except for heroes
// 1009 and 1016, which send 1.6.
struct SkillCall {
  double at;
  int32_t id;
  float time;
};
// A clip start as seen from outside the hero. `at` is the time at the end of the step in which the
// clip began.
struct Play {
  double at;
  std::string clip;
};

// Fixture that makes a real hero, steps the engine frame by frame and records what the hero raises
// and plays. MakeHero hooks up the recorders, Frame fills `plays`, and the events fill `shots` and
// `skills` while a step runs. The tests then compare times and counts in these lists, which keep
// growing until a test clears them.
class HeroLoopTest : public mftest::BattleTest {
 protected:
  // The step length, the player data and the tables are global state, so they are set here, before
  // a test makes its first hero.
  HeroLoopTest() {
    eng::Time::SetFixedDeltaTime(kStep);
    PlayerData::RestData();
    // Heroes with the rules of their own, all on the look of hero_ada
    // (Attack2Fire 0.2, Melee2Fire 0.35, SkillDelay 0.5) but 1020.
    mftest::OverrideTable<MercenaryConfig>(
        tables, "<Items>" + MercenaryRow(1001, 1001, "0.2|2") + MercenaryRow(1003, 1001, "0.2|3") + MercenaryRow(1005, 1001, "0.2|100000") +
                    MercenaryRow(1008, 1001, "0.5") + MercenaryRow(1009, 1001, "0.5|2") +
                    MercenaryRow(1016, 1001, "0.2|2") + MercenaryRow(1020, 1020, "0.3") +
                    MercenaryRow(1023, 1001, "0.5|1.5|6") + "</Items>");
    // Columns after the id are type, look, loading steps and attack type. The endless pistol is
    // the plain pistol with its loading steps at 0, so the two differ in nothing but reloading.
    mftest::OverrideTable<WeaponConfig>(
        tables, "<Items>" + WeaponRow(kPistol, 1, 1, 2, 1) + WeaponRow(kEndlessPistol, 1, 1, 0, 1) +
                    WeaponRow(kBurstRifle, 7, 2, 2, 8) + WeaponRow(kLauncher, 3, 5, 0, 3) +
                    WeaponRow(kDarkPistol, 1, 4, 0, 1) + WeaponRow(kStuckPistol, 1, 1, 5000, 1) + "</Items>");
    mftest::OverrideTable<WeaponEffectConfig>(
        tables, "<Items>" + LookRow(1, "pistol", "fireeffect_pistol", "firepoint") +
                    LookRow(2, "rifle", "fireeffect_rifle", "firepoint") +
                    LookRow(4, "pistol", "", "firepoint") +
                    LookRow(5, "shotgun", "fireeffect_shotgun", "attackedEffect1") + "</Items>");
  }
  // Time scale and player data outlive the fixture. The scale has to be put back here because a
  // failed ASSERT leaves a test at once, and one that had stopped time would otherwise leave it
  // stopped for the next.
  ~HeroLoopTest() override {
    eng::Time::SetTimeScale(1);
    PlayerData::RestData();
  }

  // A hero from its shipped template, or, with `clips`, from a bare object
  // whose clip player holds them before the hero wakes. Its events go to the
  // recorders; the target search answers `answer`. The skill chance starts
  // at 0 and the moods never switch.
  Hero* MakeHero(int32_t id, int32_t weapon, const std::vector<eng::AnimationClip>& clips = {},
                 std::vector<float> burst = {}) {
    // The record has to be in PlayerData before InitData runs further down, since InitData is
    // handed only the id. `burst` must also be in place before the move, as `m` is not used again
    // after it.
    MercenaryData m;
    m.SetMercenaryData(id, weapon, 0, 0, 100000, 0, 0, 0, {weapon});
    m.MutipAttackTime = std::move(burst);
    MercenaryData& record = PlayerData::Instance()->MercenaryDic[id] = std::move(m);
    eng::Object* obj = nullptr;
    if (clips.empty()) {
      obj = resources->CreatObjectAtWord("MercenaryPrefab/" + record.ResName(), {}, {});
    } else {
      obj = engine->CreateObject(std::to_string(id));
      auto* anim = obj->AddComponent<eng::Animation>();
      for (const eng::AnimationClip& c : clips) anim->AddClip(c);
    }
    // ADD_FAILURE is used because the ASSERT macros return without a value and so do not compile
    // in a function that returns a pointer.
    if (!obj) {
      ADD_FAILURE() << "no hero object for " << id;
      return nullptr;
    }
    obj->SetName(std::to_string(id));
    Hero* hero = obj->AddComponent<Hero>();
    // The recorder runs while the shot is being raised, before its round is taken off. The first
    // shot of a full magazine is therefore noted with 12, and `hero->clip` reads 11 only
    // afterwards.
    hero->heroFire.Add([this, hero](Hero* h, bool normal) {
      EXPECT_EQ(h, hero);
      shots.push_back({eng::Time::Now(), normal, h->clip});
    });
    hero->heroSkill.Add([this](Hero*, int32_t name, float time) { skills.push_back({eng::Time::Now(), name, time}); });
    hero->Hero1008Show.Add([this] { ++shows; });
    // Reads `answer` through the fixture at the moment of the search, so a test can change it in
    // the middle of a fight and the hero sees the new answer at its next search.
    hero->findMonster = [this](Hero*) { return answer; };
    hero->InitData(id);
    // These come after InitData so that they hold whatever InitData has put there. Tests that want
    // skills raise `uniqueRate` again on the returned hero, before the first frame.
    hero->uniqueRate = 0;
    hero->positiveMoodRate = 0;
    hero->negaitiveMoodRate = 0;
    // AttackSpace is one over this speed. Tests that set it to 2 get 0.5 s between shots.
    hero->heroFightData()->attackSpeed = 1;  // AttackSpace 1 s
    // Frame follows the hero made last. Starting from the player's present count keeps clips begun
    // while the hero was being made out of `plays`, and stops a new hero from inheriting the count
    // of the one before.
    watched = hero;
    lastPlays = hero->anim() ? hero->anim()->PlayCount() : 0;
    return hero;
  }

  // Shot clip `shot` s long; the rest as hero_ada has them.
  static std::vector<eng::AnimationClip> Clips(double shot) {
    // No reload and no skill clips are listed, which is what makes this set serve for the model
    // that cannot show a reload.
    return {{"Attack_001_a", 0.2, false}, {"Attack_001_b", shot, false}, {"Attack_001_c", 0.3, false},
            {"Attack_002_a", 0.25, false}, {"Attack_002_b", 0.5, false}, {"Attack_002_c", 0.3, false},
            {"Idle", 2.0, true},           {"Hit", 0.4, false},          {"Die", 1.2, false}};
  }

  // One frame of one physics step; notes each clip the watched hero starts.
  void Frame() {
    // The step comes first, so a clip is noted with the time after the step that started it.
    // `watched` is a plain pointer: once a test destroys its hero, no frame may run until MakeHero
    // has set a new one.
    Step();
    eng::Animation* a = watched ? watched->anim() : nullptr;
    if (!a) return;
    for (; lastPlays < a->PlayCount(); ++lastPlays) plays.push_back({eng::Time::Now(), a->CurrentClip()});
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 8 s is 320 frames. The loop counts frames and not clock time, which lets it end
    // even when the time scale is 0.
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) Frame();
  }
  // Frames until `done` holds; false after `limit` seconds.
  template <class Fn>
  bool RunUntil(Fn done, double limit = 20) {
    // The condition is tested before a frame is run, so one that already holds costs no time. The
    // limit of 20 s is 800 frames, and the check after the loop covers the last of them.
    for (int i = 0, n = static_cast<int>(limit / kStep); i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Clip names in the order they started, repeats included, so a clip played twice in a row shows
  // up twice.
  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> names;
    for (const Play& p : plays) names.push_back(p.clip);
    return names;
  }
  std::vector<double> PlaysOf(const std::string& clip) const {
    std::vector<double> at;
    for (const Play& p : plays)
      if (p.clip == clip) at.push_back(p.at);
    return at;
  }
  // Pass true for the times of shots, false for the times of melee strikes.
  std::vector<double> ShotTimes(bool normal) const {
    std::vector<double> at;
    for (const Shot& s : shots)
      if (s.normal == normal) at.push_back(s.at);
    return at;
  }
  // Counts over the sounds the fixture holds, not those of one hero. A test that runs several
  // heroes takes a reading first and works with the difference, as the one for hero 1008 does.
  int Count(const std::string& sound) const {
    const auto played = Played();
    return static_cast<int>(std::count(played.begin(), played.end(), sound));
  }
  // Active pool objects named `name` under `parent` (null: the scene's roots).
  int Active(const std::string& name, eng::Object* parent = nullptr) const {
    const std::vector<eng::Object*> objs = parent ? parent->Children() : engine->RootObjects();
    return static_cast<int>(std::count_if(objs.begin(), objs.end(), [&](eng::Object* o) {
      return o->Name() == name && o->ActiveSelf();
    }));
  }

  std::vector<Shot> shots;
  std::vector<SkillCall> skills;
  std::vector<Play> plays;
  int shows = 0;
  // What the target search tells the hero: Attack makes it shoot, Melee makes it strike, and Idle
  // means nobody is in reach.
  Hero::EState answer = Hero::EState::Attack;
  Hero* watched = nullptr;
  int lastPlays = 0;
};

// Gaps between consecutive times.
std::vector<double> Gaps(const std::vector<double>& at) {
  // Gives one gap fewer than there are times, and an empty list for none or one. A loop over the
  // result then checks nothing, so callers first make sure there were enough times.
  std::vector<double> gaps;
  for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
  return gaps;
}

// The distance between shots is the larger of AttackSpace and the clip length. With a 0.4 s clip
// the hero waits 0.6 s and then plays, 1.0 s in all; with a 1.2 s clip nothing is left to wait and
// shots come 1.2 s apart.
TEST_F(HeroLoopTest, ShotsComeAttackSpaceApartOrAShotClipApartWhenTheClipIsLonger) {
  struct Case {
    double shotClip;
    double apart;
  } cases[] = {{0.4, 1.0}, {1.2, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shotClip);
    shots.clear();
    plays.clear();
    Hero* hero = MakeHero(1001, kEndlessPistol, Clips(c.shotClip));
    Run(8);
    const std::vector<double> at = ShotTimes(true);
    ASSERT_GE(at.size(), 5u);
    EXPECT_TRUE(ShotTimes(false).empty());
    // The gap comes before the shot: the first shot clip starts after the
    // 0.2 s lead-in (which may end a step late as the player sums its time)
    // and then the gap.
    const std::vector<double> leadIn = PlaysOf("Attack_001_a"), shotClip = PlaysOf("Attack_001_b");
    ASSERT_EQ(leadIn.size(), 1u);
    ASSERT_FALSE(shotClip.empty());
    // Gives 0.6 for the short clip. For the long one 1.0 - 1.2 is negative and is held at 0, so
    // the shot clip follows right after the lead-in.
    const double gap = std::max(0.0, 1.0 - c.shotClip);
    EXPECT_GE(shotClip[0] - leadIn[0], 0.2 + gap - kEps);
    EXPECT_LE(shotClip[0] - leadIn[0], 0.2 + gap + kStep + kEps);
    // The loop spends one or two steps between two clips; the gap is whole steps.
    for (double gap : Gaps(at)) {
      EXPECT_GE(gap, c.apart - kEps);
      EXPECT_LE(gap, c.apart + 3 * kStep + kEps);
    }
    // Without this the hero's loops would keep running in the next case and add their shots to the
    // same list.
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroLoopTest, ABurstWeaponFiresEachWaitAfterTheShotDelayAndSpendsARoundPerShot) {
  Hero* hero = MakeHero(1001, kBurstRifle, {}, {0.1f, 0.1f, 0.1f});
  ASSERT_TRUE(RunUntil([&] { return shots.size() >= 3; }));
  const std::vector<double> clipStarts = PlaysOf("Attack_001_b");
  ASSERT_FALSE(clipStarts.empty());
  ASSERT_EQ(shots.size(), 3u);
  // Attack2Fire 0.2, then the three waits of 0.1.
  EXPECT_NEAR(shots[0].at - clipStarts[0], 0.3, kEps);
  EXPECT_NEAR(shots[1].at - shots[0].at, 0.1, kEps);
  EXPECT_NEAR(shots[2].at - shots[1].at, 0.1, kEps);
  EXPECT_EQ(shots[0].clip, 12) << "the reload filled the magazine";
  EXPECT_EQ(shots[2].clip, 10);
  EXPECT_EQ(hero->clip, 9);
  // The third shot comes 0.2 s after the first, so none of the one-second flashes has ended yet.
  EXPECT_EQ(Active("fireeffect_rifle"), 3) << "one flash per shot";
  // Each flash goes back to its pool a second after its shot.
  ASSERT_TRUE(RunUntil([&] { return eng::Time::Now() >= shots[0].at + 1.0 - kEps; }));
  // Only the first flash is a second old here. The second follows 0.1 s later, which is why two
  // must still be showing.
  EXPECT_EQ(Active("fireeffect_rifle"), 2);
  ASSERT_TRUE(RunUntil([&] { return shots.size() == 6; }));
  EXPECT_NEAR(shots[4].at - shots[3].at, 0.1, kEps) << "the next burst";
  EXPECT_EQ(hero->clip, 6);
}

TEST_F(HeroLoopTest, AReloadingWeaponStartsWithAReloadAndReloadsWhenTheMagazineIsSpent) {
  Hero* hero = MakeHero(1001, kPistol);
  // AttackSpace drops to 0.5 s, so twelve rounds are gone in a little over six seconds, well
  // inside the 30 s limit.
  hero->heroFightData()->attackSpeed = 2;  // quicker magazines
  Frame();
  Frame();
  EXPECT_EQ(hero->clip, 12) << "full once the reload is queued";
  EXPECT_EQ(Count("SoundReload"), 1);
  ASSERT_TRUE(RunUntil([&] { return shots.size() >= 13; }, 30));
  const std::vector<std::string> clips = PlayedClips();
  // From idle: the idle reload, then the lead-in and the shots.
  ASSERT_GE(clips.size(), 7u);
  EXPECT_THAT(std::vector<std::string>(clips.begin(), clips.begin() + 7),
              ElementsAre("Reload_002_a", "Reload_002_b", "Reload_002_b", "Reload_002_c", "Attack_001_a",
                          "Attack_001_b", "Attack_001_b"));
  // Twelve shots, then the reload from the firing stance.
  std::vector<std::string> afterTwelve;
  // `seen` counts shot clips. Names are gathered only between the twelfth and the thirteenth, and
  // the loop ends at the thirteenth, so a second reload later on cannot slip into the list.
  int seen = 0;
  for (const std::string& c : clips) {
    if (seen == 12 && c != "Attack_001_b") afterTwelve.push_back(c);
    if (c == "Attack_001_b" && ++seen > 12) break;
  }
  EXPECT_THAT(afterTwelve, ElementsAre("Reload_001_a", "Reload_001_b", "Reload_001_b", "Reload_001_c"));
  // The values run 12, 11 and so on down to 1, as the magazine is read before the round is spent.
  // The thirteenth shot reads 12 again, which shows that the reload refilled it.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(shots[i].clip, 12 - i);
  EXPECT_EQ(shots[12].clip, 12);
  EXPECT_EQ(Count("SoundReload"), 2);
}

// Hero 1020's shipped model carries the reload clips: once its magazine is
// spent it reloads from the firing stance and fires again.
TEST_F(HeroLoopTest, Hero1020OnItsShippedModelReloadsAndFiresAgain) {
  // No clip list is passed, so the hero is built from its shipped template and the clips found
  // there are the ones under test.
  Hero* hero = MakeHero(1020, kPistol);
  hero->heroFightData()->attackSpeed = 2;
  ASSERT_TRUE(RunUntil([&] { return shots.size() >= 13; }, 30)) << "the hero fired " << shots.size() << " shots";
  std::vector<std::string> afterTwelve;
  int seen = 0;
  for (const std::string& c : PlayedClips()) {
    if (seen == 12 && c != "Attack_001_b") afterTwelve.push_back(c);
    if (c == "Attack_001_b" && ++seen > 12) break;
  }
  EXPECT_THAT(afterTwelve, ElementsAre("Reload_001_a", "Reload_001_b", "Reload_001_b", "Reload_001_c"));
  EXPECT_EQ(shots[12].clip, 12);
  // The thirteenth shot was raised with 12 in the magazine, and its round has been taken off by
  // the end of that step.
  EXPECT_EQ(hero->clip, 11);
}

// A model without reload clips: a reload plays nothing and lasts the reload
// time (AfterReload 0.5 + 2 loading steps x Reload 1 = 2.5 s, scaled time),
// then the hero fires again. The missing clips are told once per model.
TEST_F(HeroLoopTest, AModelWithoutReloadClipsWaitsTheReloadTimeThenFiresAgainToldOncePerModel) {
  // Two messages are expected over the whole test: one for the model of heroes 1001 and 1003, one
  // for that of hero 1020.
  ExpectError("has no reload clips", 2);
  MakeHero(1001, kPistol, Clips(0.4))->heroFightData()->attackSpeed = 2;
  // No frame has run yet, so the message must come while the hero is being made and not at its
  // first reload.
  EXPECT_EQ(log->Count("hero 1001: the model hero_ada has no reload clips"), 1);
  ASSERT_TRUE(RunUntil([&] { return shots.size() >= 13; }, 30)) << "the hero fired " << shots.size() << " shots";
  for (const std::string& c : PlayedClips()) EXPECT_EQ(c.rfind("Reload", 0), std::string::npos) << c;
  const std::vector<double> shotClips = PlaysOf("Attack_001_b");
  ASSERT_GE(shotClips.size(), 13u);
  // From idle the reload comes first. After the twelfth shot clip the reload
  // takes the place of the gap to the next (the loop may take a step more).
  EXPECT_GE(shotClips[0], 2.5 - kEps);
  EXPECT_LE(shotClips[0], 2.5 + 0.5 + 4 * kStep + kEps);
  // Taken from the two shot clips just before the reload, so the steps the loop itself spends are
  // already in it. The next distance must then be this plus 2.5 s, about 3 s in all.
  const double regular = shotClips[11] - shotClips[10];
  EXPECT_GE(shotClips[12] - shotClips[11], regular + 2.5 - kEps);
  EXPECT_LE(shotClips[12] - shotClips[11], regular + 2.5 + 2 * kStep + kEps);
  EXPECT_EQ(shots[12].clip, 12);

  // Another hero on the same model says nothing more; one on another model does.
  MakeHero(1003, kPistol, Clips(0.4));
  // The search text names no hero, so a count of 1 means the second hero on this model added
  // nothing.
  EXPECT_EQ(log->Count("has no reload clips"), 1);
  MakeHero(1020, kPistol, Clips(0.4));
  EXPECT_EQ(log->Count("hero 1020: the model hero_cole has no reload clips"), 1);
}

// The clip being interrupted decides the way in. A strike first needs its own lead-out and then
// reloads from the firing stance, idle has its own set of reload clips, and a shot goes straight
// into the firing stance set.
TEST_F(HeroLoopTest, AReloadLeadsOutOfTheClipItInterrupts) {
  // The pistol loads in two steps.
  struct Case {
    // A pointer to the member and not a copy of its value, because the clip has to be read from
    // the hero that each case makes afresh.
    AnimationStruct Hero::*current;
    std::vector<std::string> queued;
  } cases[] = {
      {&Hero::AS_MeleeB, {"Attack_002_c", "Reload_001_a", "Reload_001_b", "Reload_001_b", "Reload_001_c"}},
      {&Hero::AS_Idle, {"Reload_002_a", "Reload_002_b", "Reload_002_b", "Reload_002_c"}},
      {&Hero::AS_AttackB, {"Reload_001_a", "Reload_001_b", "Reload_001_b", "Reload_001_c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queued.front());
    Hero* hero = MakeHero(1001, kPistol);
    hero->StopAllRoutines();  // the loops would take the queue
    hero->AnimationQueue.clear();
    // Stands for the clip being interrupted. It is set after the loops are stopped and just before
    // the reload is queued, and no frame runs in between, so the queue is read exactly as built.
    hero->current = hero->*c.current;
    hero->PlayRelaod();
    std::vector<std::string> queued;
    for (const AnimationStruct& a : hero->AnimationQueue) queued.push_back(a.name);
    EXPECT_THAT(queued, ElementsAreArray(c.queued));
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroLoopTest, AWeaponThatNeverReloadsRunsItsMagazineBelowZero) {
  Hero* hero = MakeHero(1001, kEndlessPistol);
  Run(5);
  ASSERT_GE(shots.size(), 3u);
  // The magazine starts at 0, as there is no reload to fill it, and loses one per shot: after four
  // shots it stands at -4. The hero must not take zero or less as a reason to stop firing with
  // such a weapon.
  EXPECT_EQ(hero->clip, -static_cast<int32_t>(shots.size()));
  for (const std::string& c : PlayedClips()) EXPECT_EQ(c.rfind("Reload", 0), std::string::npos) << c;
  EXPECT_EQ(Count("SoundReload"), 0);
}

// Strike clips come in pairs, and only the first of a pair raises a strike. The first is held for
// the shorter of the melee space and its own length: 0.3 s for a space of 0.3, but 0.5 s for a
// space of 1.0, where the clip ends first.
TEST_F(HeroLoopTest, AStrikeIsHeldForMeleeAttackSpaceOrItsClipThenPlayedOnceMoreWithoutASecondStrike) {
  struct Case {
    float meleeSpace;
    double held;  // the strike clip is 0.5 s
  } cases[] = {{0.3f, 0.3}, {1.0f, 0.5}};
  answer = Hero::EState::Melee;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meleeSpace);
    shots.clear();
    plays.clear();
    Hero* hero = MakeHero(1001, kPistol);
    // The fight data holds a speed, so the wanted space is turned over: a space of 0.3 s is a
    // speed of about 3.33.
    hero->heroFightData()->meleeAttackSpeed = 1 / c.meleeSpace;
    Run(6);
    const std::vector<double> strikeClip = PlaysOf("Attack_002_b");
    ASSERT_GE(strikeClip.size(), 6u);
    EXPECT_EQ(PlaysOf("Attack_002_a").size(), 1u) << "the lead-in comes once; strikes follow strikes";
    const std::vector<double> strikes = ShotTimes(false);
    EXPECT_TRUE(ShotTimes(true).empty());
    // Rounded up, since the run may end between the two plays of a pair: seven plays make four
    // strikes, at plays 0, 2, 4 and 6.
    ASSERT_EQ(strikes.size(), (strikeClip.size() + 1) / 2) << "one strike per pair of plays";
    for (size_t k = 0; k < strikes.size(); ++k) {
      // In the 0.3 s case the second play has already begun when the strike falls due at 0.35 s.
      // The strike must still be raised, so it may not be tied to the clip that started it.
      EXPECT_NEAR(strikes[k] - strikeClip[2 * k], 0.35, kEps) << "Melee2Fire after the first play";
      // The last play may have no partner yet, and then there is no hold to measure.
      if (2 * k + 1 < strikeClip.size()) {
        const double hold = strikeClip[2 * k + 1] - strikeClip[2 * k];
        EXPECT_GE(hold, c.held - kEps);
        EXPECT_LE(hold, c.held + 2 * kStep + kEps);
      }
    }
    // The pistol holds 12 once loaded, so a magazine still at 0 also shows that a hero who only
    // strikes never starts the reload.
    EXPECT_EQ(hero->clip, 0) << "a strike spends no round";
    EXPECT_EQ(Active("fireeffect_pistol"), 0) << "and shows no flash";
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroLoopTest, MuzzleFlashesAtTheFirePointAndAGrenadeFlashLeansWithItsLauncher) {
  struct Case {
    int32_t weapon;
    const char* flash;  // empty: none
    bool leans;
  } cases[] = {{kEndlessPistol, "fireeffect_pistol", false},
               {kLauncher, "fireeffect_shotgun", true},
               {kDarkPistol, "", false}};
  const eng::Vec3 lean{0, 0, 25};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    shots.clear();
    Hero* hero = MakeHero(1001, c.weapon);
    // The lean is put on the model before the first shot. Only the launcher's flash may take it
    // over; the pistol's has to stay at zero although its hero leans just as much.
    hero->GetObject()->Find("z_yao")->transform().localEulerAngles = lean;
    ASSERT_TRUE(RunUntil([&] { return !shots.empty(); }));
    // With no flash name to look for, both names used by the other cases are checked, so a flash
    // left over from either of them would fail here too.
    if (!*c.flash) {
      for (const char* any : {"fireeffect_pistol", "fireeffect_shotgun"}) EXPECT_EQ(Active(any), 0);
      eng::DestroyImmediate(hero->GetObject());
      continue;
    }
    std::vector<eng::Object*> flashes;
    for (eng::Object* o : engine->RootObjects())
      if (o->Name() == c.flash && o->ActiveSelf()) flashes.push_back(o);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0]->transform().Position(), hero->GetFirePos(false));
    EXPECT_EQ(flashes[0]->transform().localEulerAngles, c.leans ? lean : eng::Vec3{});
    eng::DestroyImmediate(hero->GetObject());
  }
}

// The skill is raised SkillDelay after Skill_b is due to start, and the effect shows when Skill_b
// is due. From idle that is 0.2 + 0.3 = 0.5 s for the effect and 1.0 s for the skill; out of a
// strike the 0.3 s lead-out takes the place of the 0.2 s. Hero 1003 raises once per repeat, 0.8 s
// apart, while 1009 and 1016 raise once and pass the length of both repeats, 2 x 0.8 = 1.6 s.
TEST_F(HeroLoopTest, ASkillQueuesItsClipsAndRaisesAfterItsLeadInByHero) {
  // hero_ada: Attack_001_a 0.2, Attack_002_c 0.3, Skill_a 0.3, Skill_b 0.8,
  // Skill_c 0.4; SkillDelay 0.5.
  struct Case {
    int32_t id;
    AnimationStruct Hero::*current;
    std::vector<std::string> queued;
    std::vector<double> raisedAfter;
    float time;
    double effectAfter;
    double effectFor;
  } cases[] = {
      {1001, &Hero::AS_Idle, {"Attack_001_a", "Skill_a", "Skill_b", "Skill_c"}, {1.0}, 0, 0.5, 1.5},
      {1001, &Hero::AS_MeleeB, {"Attack_002_c", "Skill_a", "Skill_b", "Skill_c"}, {1.1}, 0, 0.6, 1.5},
      {1001, &Hero::AS_AttackB, {"Skill_a", "Skill_b", "Skill_c"}, {0.8}, 0, 0.3, 1.5},
      // Already in the skill: no lead-in, but the effect still waits for it.
      {1001, &Hero::AS_SkillB, {"Skill_b", "Skill_c"}, {0.5}, 0, 0.3, 1.5},
      {1003, &Hero::AS_AttackB, {"Skill_a", "Skill_b", "Skill_b", "Skill_b", "Skill_c"}, {0.8, 1.6, 2.4}, 0, 0.3, 1.5},
      {1009, &Hero::AS_AttackB, {"Skill_a", "Skill_b", "Skill_b", "Skill_c"}, {0.8}, 1.6f, 0.3, 2.0},
      {1016, &Hero::AS_AttackB, {"Skill_a", "Skill_b", "Skill_b", "Skill_c"}, {0.8}, 1.6f, 0.3, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " from " << (c.current == &Hero::AS_Idle ? "idle" : "a clip"));
    skills.clear();
    Hero* hero = MakeHero(c.id, kEndlessPistol);
    // This has to come before PlaySkill, because stopping the routines also drops a skill that is
    // waiting to be raised. The delayed raise then runs on its own, timed by clip lengths,
    // although nothing takes the queued clips.
    hero->StopAllRoutines();  // the loops would take the queue
    hero->AnimationQueue.clear();
    hero->current = hero->*c.current;
    // Read before the call and compared right after it, so the count must go up when the skill is
    // queued and not when it is raised.
    const int32_t counted = hero->mercenaryData()->StatisitcsData->skillCount;
    const double start = eng::Time::Now();
    hero->PlaySkill();
    EXPECT_EQ(hero->mercenaryData()->StatisitcsData->skillCount, counted + 1);
    std::vector<std::string> queued;
    for (const AnimationStruct& a : hero->AnimationQueue) queued.push_back(a.name);
    EXPECT_THAT(queued, ElementsAreArray(c.queued));

    eng::Object* point = hero->effectPoint();
    ASSERT_NE(point, nullptr);
    // A value of -1 means not seen yet. If the effect never shows or never goes, it stays at -1
    // and the comparison below fails.
    double shown = -1, gone = -1;
    // Four seconds cover the latest event of any case, the third raise of hero 1003 at 2.4 s.
    for (int i = 0; i < static_cast<int>(4.0 / kStep); ++i) {
      Frame();
      const bool on = Active("skill_hero_ada", point) > 0;
      if (on && shown < 0) shown = eng::Time::Now() - start;
      if (!on && shown >= 0 && gone < 0) gone = eng::Time::Now() - start;
    }
    std::vector<double> raisedAfter;
    for (const SkillCall& s : skills) {
      raisedAfter.push_back(s.at - start);
      EXPECT_EQ(s.id, c.id);
      EXPECT_FLOAT_EQ(s.time, c.time);
    }
    ASSERT_EQ(raisedAfter.size(), c.raisedAfter.size());
    for (size_t i = 0; i < raisedAfter.size(); ++i) EXPECT_NEAR(raisedAfter[i], c.raisedAfter[i], kEps);
    EXPECT_NEAR(shown, c.effectAfter, kEps);
    EXPECT_NEAR(gone, c.effectAfter + c.effectFor, kEps);
    eng::DestroyImmediate(hero->GetObject());
  }
}

// Each successful roll plays the sound and the effect, but only those within the allowance trigger
// the skill. With 2 allowed and none used there are three sounds and two skills; the third roll
// finds the allowance spent and ends the loop. Shooting goes on after that.
TEST_F(HeroLoopTest, Hero1008TriggersUpToTheStagesAllowanceThenItsLoopEnds) {
  struct Case {
    int32_t allowance;
    int32_t usedBefore;  // the battle's count when the hero was placed
    int triggers;
  } cases[] = {
      {2, 0, 2},
      {1, 1, 0},
      // A count already past the allowance ends the loop too, rather than
      // never meeting it and triggering without end.
      {1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowance << " after " << c.usedBefore);
    ScriptRandom({});  // every draw 0: every roll succeeds
    shots.clear();
    skills.clear();
    shows = 0;
    // Sounds of the cases before are still in the list, so this case counts from here.
    const int soundsBefore = Count("SoundSkill");
    Hero* hero = MakeHero(1008, kEndlessPistol);
    // The allowance and the count already used are set before the first frame, so the skill loop
    // does not roll against other values.
    hero->Hero1008SkillNum = c.allowance;
    hero->_hero1008SkillNum = c.usedBefore;
    hero->uniqueRate = 0.5f;
    std::vector<int> triggerEffects;  // trigger effects added under the hero with each "SoundSkill"
    int sounds = soundsBefore;
    for (int i = 0; i < static_cast<int>(20 / kStep); ++i) {
      // Read just before the frame because an effect from an earlier trigger may still be showing;
      // only the difference belongs to the new sound.
      const int before = Active("T_teji_chufa", hero->GetObject());
      Frame();
      if (Count("SoundSkill") > sounds) {
        sounds = Count("SoundSkill");
        triggerEffects.push_back(Active("T_teji_chufa", hero->GetObject()) - before);
      }
    }
    EXPECT_EQ(sounds - soundsBefore, c.triggers + 1) << "the triggers, then the one that ends the loop";
    // Built with parentheses so that it means that many elements of value 1. Braces would make a
    // list of two numbers.
    EXPECT_EQ(triggerEffects, std::vector<int>(static_cast<size_t>(c.triggers + 1), 1));
    EXPECT_EQ(shows, c.triggers);
    EXPECT_EQ(hero->_hero1008SkillNum, c.usedBefore + c.triggers);
    EXPECT_EQ(skills.size(), static_cast<size_t>(c.triggers));
    for (const SkillCall& s : skills) EXPECT_EQ(s.id, 1008);
    EXPECT_GE(shots.size(), 6u) << "the hero fights on without rolling";
    Run(3);
    EXPECT_EQ(Active("T_teji_chufa", hero->GetObject()), 0) << "back to the pool after 2 s";
    eng::DestroyImmediate(hero->GetObject());
  }
}

// The third field of "0.5|1.5|6" is 6, and half of it gives the 3 shots of the burst. If the
// target leaves during the first one, that shot is still raised, the other two are dropped and the
// lead-out plays all the same.
TEST_F(HeroLoopTest, Hero1023BurstsFieldTwoHalvedAndStopsWhenNobodyIsInReach) {
  struct Case {
    bool targetLeaves;  // after the first skill shot
    size_t raised;
  } cases[] = {{false, 3}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetLeaves);
    ScriptRandom({});
    skills.clear();
    plays.clear();
    // `answer` belongs to the fixture and a case may leave it at Idle, so it is set again before
    // the new hero searches.
    answer = Hero::EState::Attack;
    Hero* hero = MakeHero(1023, kEndlessPistol);
    hero->heroFightData()->attackSpeed = 2;  // each skill shot held 0.5 s, shorter than its 0.8 s clip
    hero->uniqueRate = 0.5f;
    ASSERT_TRUE(RunUntil([&] { return hero->skillNum > 0; }));
    EXPECT_EQ(hero->skillNum, 3) << "field 2 is 6";
    // All draws are 0 here, so with the rate left up the loop would trigger again and mix a second
    // burst into the counts.
    hero->uniqueRate = 0;  // one trigger only
    ASSERT_TRUE(RunUntil([&] { return !PlaysOf("Skill_b").empty(); }));
    if (c.targetLeaves) answer = Hero::EState::Idle;
    Run(4);
    EXPECT_EQ(skills.size(), c.raised);
    // Zero in both cases: either the burst was used up, or what was left of it was thrown away
    // when nobody was in reach.
    EXPECT_EQ(hero->skillNum, 0);
    const std::vector<double> skillShots = PlaysOf("Skill_b");
    EXPECT_EQ(skillShots.size(), c.raised);
    for (double gap : Gaps(skillShots)) {
      EXPECT_GE(gap, 0.5 - kEps);
      EXPECT_LE(gap, 0.5 + 3 * kStep + kEps) << "stopped at AttackSpace, not at the clip's end";
    }
    EXPECT_EQ(PlaysOf("Skill_c").size(), 1u) << "the burst ends with its lead-out";
    eng::DestroyImmediate(hero->GetObject());
  }
}

// The cut keeps a bad table value from filling the queue with thousands of clips. Building the
// queue twice on one hero shows that both builds are cut while only the first one is logged.
TEST_F(HeroLoopTest, RepeatCountsBeyondAHundredAreLoggedOnceAndCutToAHundred) {
  struct Case {
    int32_t id;
    int32_t weapon;
    const char* logged;
    const char* repeated;
  } cases[] = {
      {1005, kEndlessPistol, "skill repeat count 100000", "Skill_b"},
      {1001, kStuckPistol, "reload step count 5000", "Reload_002_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    ExpectError(c.logged, 1);
    Hero* hero = MakeHero(c.id, c.weapon);
    hero->StopAllRoutines();  // the queue is read as built
    for (int i = 0; i < 2; ++i) {
      // Cleared on each pass, or the second count would include the hundred clips of the first.
      hero->AnimationQueue.clear();
      hero->current = hero->AS_Idle;
      if (c.id == 1005) hero->PlaySkill(); else hero->PlayRelaod();
      EXPECT_EQ(std::count_if(hero->AnimationQueue.begin(), hero->AnimationQueue.end(),
                              [&](const AnimationStruct& a) { return a.name == c.repeated; }),
                100);
    }
    eng::DestroyImmediate(hero->GetObject());
  }
}

// The rate is 1 and the draws are 0, so any roll made would succeed. No skill, sound or effect in
// six seconds therefore means that no roll took place, while the shots show that the hero was
// fighting.
TEST_F(HeroLoopTest, Hero1020AndHero1009NeverRollInTheSkillLoop) {
  for (int32_t id : {1020, 1009}) {
    SCOPED_TRACE(id);
    ScriptRandom({});
    shots.clear();
    Hero* hero = MakeHero(id, kEndlessPistol);
    hero->uniqueRate = 1;
    Run(6);
    EXPECT_GE(shots.size(), 4u);
    EXPECT_EQ(hero->skillNum, 0);
    EXPECT_EQ(Count("SoundSkill"), 0);
    EXPECT_EQ(Active("T_teji_chufa", hero->GetObject()), 0);
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroLoopTest, Hero1009RollsOnItsOwnTriggerWithoutASound) {
  Hero* hero = MakeHero(1009, kEndlessPistol);
  hero->uniqueRate = 0.5f;
  // The draws are used up in order against a rate of 0.5: 0.7 fails on the first call and 0.3
  // succeeds on the second. No frame runs in this test, so the hero's loops cannot take a draw in
  // between.
  ScriptRandom({mftest::Draw(0.7), mftest::Draw(0.3)});
  hero->Hero1009Skill();
  EXPECT_EQ(hero->skillNum, 0);
  EXPECT_EQ(Active("T_teji_chufa", hero->GetObject()), 0);
  hero->Hero1009Skill();
  EXPECT_EQ(hero->skillNum, 1);
  EXPECT_EQ(Active("T_teji_chufa", hero->GetObject()), 1);
  EXPECT_EQ(Count("SoundSkill"), 0);
}

TEST_F(HeroLoopTest, Hero1009RollsWhenHitOnlyWhileWaitingToShoot) {
  Hero* hero = MakeHero(1009, kEndlessPistol);
  hero->positiveMoodRate = hero->negaitiveMoodRate = 0;
  hero->uniqueRate = 0.5f;
  struct Case {
    bool waiting;
    int32_t skills;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.waiting);
    // Set by hand to stand for the hero waiting out the gap before a shot. With it off, being hit
    // must leave `skillNum` at 0.
    hero->LoopSkill = c.waiting;
    hero->skillNum = 0;
    // The mood check draws twice, then the trigger roll, then the dodge.
    ScriptRandom({mftest::Draw(0.9), mftest::Draw(0.9), mftest::Draw(0.3), mftest::Draw(0.99)});
    hero->AttackByZombie(1, false, "");
    EXPECT_EQ(hero->skillNum, c.skills);
  }
}

TEST_F(HeroLoopTest, TimeScaleZeroStandsEverythingStill) {
  ScriptRandom({});
  Hero* hero = MakeHero(1001, kEndlessPistol);
  hero->uniqueRate = 1;
  // Stops in the middle of the fight, with one shot raised and the hero waiting for the next, so
  // that a wait is under way for the stopped clock to hold.
  ASSERT_TRUE(RunUntil([&] { return shots.size() == 1 && hero->LoopSkill; }));
  eng::Time::SetTimeScale(0);
  const double now = eng::Time::Now();
  const AnimationStruct current = hero->current;
  const size_t queued = hero->AnimationQueue.size();
  const double clipTime = hero->anim()->Time();
  const size_t sounds = Played().size();
  const int32_t waiting = hero->skillNum;
  // This still runs 200 frames. What is tested is that the loops, the clip player and the sounds
  // do nothing in them while no time passes.
  Run(5);
  EXPECT_EQ(eng::Time::Now(), now);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(hero->current, current);
  EXPECT_EQ(hero->AnimationQueue.size(), queued);
  EXPECT_EQ(hero->anim()->Time(), clipTime);
  EXPECT_EQ(hero->skillNum, waiting);
  EXPECT_EQ(Played().size(), sounds);
  eng::Time::SetTimeScale(1);
  // Two seconds are enough for the next shot at one per second, and the rate of 1 makes the skill
  // sound certain to follow once the loops go on.
  Run(2);
  EXPECT_GE(shots.size(), 2u) << "the fight goes on where it stood";
  EXPECT_GE(Count("SoundSkill"), 1);
}

// Unlike a time scale of 0, the flag stops only the skill rolls. With the rate at 1 a single roll
// would be heard, so silence over six seconds means none was made.
TEST_F(HeroLoopTest, ThePauseFlagHoldsTheRollsButNotTheShots) {
  ScriptRandom({});
  Hero* hero = MakeHero(1001, kEndlessPistol);
  hero->uniqueRate = 1;
  hero->pause = true;
  Run(6);
  EXPECT_GE(shots.size(), 4u);
  EXPECT_EQ(Count("SoundSkill"), 0);
  hero->pause = false;
  ASSERT_TRUE(RunUntil([&] { return Count("SoundSkill") > 0; }, 3));
  // The triggered skill may still be waiting in `skillNum` or may already have been raised, so the
  // two are added up.
  EXPECT_GE(hero->skillNum + static_cast<int32_t>(skills.size()), 1);
}

TEST_F(HeroLoopTest, StoppingTheHerosRoutinesDropsTheShotsAndSkillsStillWaiting) {
  Hero* hero = MakeHero(1001, kBurstRifle, {}, {0.1f, 0.1f, 0.1f});
  // One shot of three is out at this point and the other two are still waiting, which is what the
  // stop has to drop.
  ASSERT_TRUE(RunUntil([&] { return shots.size() == 1; }));
  hero->skillNum = 1;
  hero->StopAllRoutines();  // what Dead() does
  // PlaySkill starts a delayed raise of its own after the first stop, so the second stop is needed
  // to show that this is dropped as well.
  hero->PlaySkill();        // a skill queued just before
  hero->StopAllRoutines();
  // Three seconds would be enough for the rest of the burst, the skill and the next shots, so
  // lists that have not grown mean that none of these routines is left.
  const std::vector<Play> before = plays;
  Run(3);
  EXPECT_EQ(shots.size(), 1u) << "the rest of the burst is never raised";
  EXPECT_TRUE(skills.empty());
  EXPECT_EQ(plays.size(), before.size()) << "no loop takes another clip";
}

}  // namespace
