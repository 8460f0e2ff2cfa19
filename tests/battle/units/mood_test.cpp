// Hero moods: effect texts on the fight data's multipliers, the mood check's
// chances and draws, the bubbles of a gained mood, bad mood rows, the mood
// icon's quad on the real atlas, and the timed skill buffs' restarts.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/HeroFightData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/EmotionSprite.h"
#include "battle/units/HPBar.h"
#include "battle/units/Hero.h"
#include "config/EmotionConfig.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/sprite.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using mftest::Draw;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Login time given to the TimeManager in the fixture's constructor, so the mood start times
// checked below come from a fixed clock and not from the machine's.
constexpr uint64_t kServerNow = 1700000000;

// Mood rows of the tests. 11 and 12 are positive, 13 negative; the durations
// ("0,0,c") need no draw. The unusable rows 20-25 weigh nothing in the draw.
const char* const kMoods = R"(<Items>
  <Item ID="11" Icon="mood_focused" Type="1" Function="1,0.2;3,-0.1" Last="0,0,5" P="0.5" />
  <Item ID="12" Icon="mood_eager" Type="2" Function="5,0.5" Last="0,0,10" P="0.3" />
  <Item ID="13" Icon="mood_scared" Type="3" Function="2,-0.25" Last="0,0,2" P="0.4" />
  <Item ID="20" Icon="mood_calm" Type="1" Last="0,0,5" P="0" />
  <Item ID="21" Icon="mood_calm" Type="1" Function="1;0.2" Last="0,0,5" P="0" />
  <Item ID="22" Icon="mood_calm" Type="1" Function="1,-1" Last="0,0,5" P="0" />
  <Item ID="23" Icon="mood_calm" Type="1" Function="1,0.2" Last="1,2" P="0" />
  <Item ID="24" Type="1" Function="1,0.2" Last="0,0,5" P="0" />
  <Item ID="25" Icon="mood_calm" Type="1" Function="1,0.2;" Last="0,0,5" P="0" />
</Items>)";

// The order follows the keys of the Function texts: key 1 is the first entry and key 5 the last. A
// text "2,-0.25" therefore shows up as 0.75 in the second place, and every other entry stays 1.
std::vector<float> Multipliers(const HeroFightData& d) {
  return {d.HitRateBuff(), d.AttackSpeedBuff(), d.AttackBuff(), d.CriticalBuff(), d.HeadShotBuff()};
}

// Compares element by element within a few units of float precision, and also fails when the
// lengths differ. Exact equality would be too strict, because a mood is undone by division and the
// result may miss 1 by a rounding step. Callers spell out std::vector<float>, since a bare braced
// list gives the template nothing to deduce from.
MATCHER_P(FloatsAre, want, "") {
  return ::testing::ExplainMatchResult(::testing::Pointwise(::testing::FloatEq(), want), arg, result_listener);
}

// PlayerData is one shared instance, so it is reset both before and after each test; otherwise
// mercenaries or activated moods of one test would reach the next.
class MoodTest : public mftest::BattleTest {
 protected:
  MoodTest() {
    PlayerData::RestData();
    mftest::OverrideTable<EmotionConfig>(tables, kMoods);
    time = holder->AddComponent<TimeManager>();
    Globals::MTimeManager = time;
    time->SetLoginTime(kServerNow);
    // Adding the component also empties the static record list and sets the static mood count to
    // 0, which the first test relies on when it expects exactly its own records.
    buffs = fightLogic->AddComponent<EmotionBuff>();
  }
  ~MoodTest() override { PlayerData::RestData(); }

  // Each call returns a separate object with all five multipliers at 1. The records are compared
  // by pointer, so two calls give two distinguishable heroes even though both are built from the
  // same mercenary.
  std::shared_ptr<HeroFightData> FreshData() {
    mercenary.SetMercenaryData(1001, 0, 0, 0, 10, 0, 0, 0, {});
    return std::make_shared<HeroFightData>(mercenary);
  }

  // Mercenary 1001 with pistol 101 (1 bullet a shot) and every mood trend 1.
  Hero* MakeHero() {
    // The data goes into MercenaryDic before the component is initialised, because InitData gets
    // nothing but the id. A test that calls this more than once resets PlayerData in between, so
    // that the id is free again.
    MercenaryData m;
    m.SetMercenaryData(1001, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(1001, std::move(m));
    eng::Object* obj = engine->CreateObject("1001");
    obj->SetTag("Mercenary");
    Hero* hero = obj->AddComponent<Hero>();
    hero->InitData(1001);
    return hero;
  }

  // Makes the next check gain `mood` as the positive one and no negative one.
  void GainNext(Hero* hero, int32_t mood) {
    // The negative candidate need not be set here: a gain draws both candidates anew before the
    // negative roll. That roll then meets mood 13 with its chance of 0.4, which the scripted 0.99
    // misses. The fields have to be set again before each check, since the gain overwrites them.
    hero->positiveMood = mood;
    hero->positiveMoodRate = 1;
    // r1, the two candidates drawn after the gain, r2 above any chance
    ScriptRandom({Draw(0), Draw(0), Draw(0), Draw(0.99)});
  }

  // The icon sprites of the bubbles over `hero` named `child`, shown or not.
  static std::vector<EmotionSprite*> Bubbles(Hero* hero, const std::string& child) {
    // Both bubble templates carry an EmotionSprite, so the child's name tells them apart:
    // "qingxu_huode" for a newly gained mood, "qingxu" for the ordinary one. The argument true
    // includes inactive children; without it a hidden bubble would look like one that was not
    // created.
    std::vector<EmotionSprite*> out;
    for (EmotionSprite* s : hero->GetObject()->GetComponentsInChildren<EmotionSprite>(true))
      if (s->GetObject()->Name() == child) out.push_back(s);
    return out;
  }

  MercenaryData mercenary;
  TimeManager* time = nullptr;
  EmotionBuff* buffs = nullptr;
};

// ---- Effect texts ------------------------------------------------------------

TEST_F(MoodTest, AMoodScalesItsMultipliersAndIsUndoneExactlyOnce) {
  auto a = FreshData();
  auto b = FreshData();
  EmotionBuff::SetBuff(a, 11, true);
  // Row 11 reads "1,0.2;3,-0.1": hit rate becomes 1 x (1 + 0.2) = 1.2 and attack 1 x (1 - 0.1) =
  // 0.9.
  EXPECT_THAT(Multipliers(*a), FloatsAre(std::vector<float>{1.2f, 1, 0.9f, 1, 1}));
  EmotionBuff::SetBuff(b, 11, false);  // a mood from before the battle: not counted
  EmotionBuff::SetBuff(a, 12, true);
  EXPECT_EQ(EmotionBuff::emoCount, 2);
  // The list holds one entry for each applied mood, so a hero with two moods stands in it twice.
  // The uncounted mood of b is recorded like the others; the last argument affects just the count.
  EXPECT_THAT(EmotionBuff::allBuffRecored, ElementsAre(a, b, a));
  EXPECT_THAT(Multipliers(*a), FloatsAre(std::vector<float>{1.2f, 1, 0.9f, 1, 1.5f}));

  // Removal looks up the hero, not the mood: it drops that hero's first entry and divides by the
  // factors of the row it is given. The hit rate goes from 1.2 back to 1, while the 1.5 of mood 12
  // stays.
  EmotionBuff::RomveBuff(a, 11);
  EXPECT_THAT(EmotionBuff::allBuffRecored, ElementsAre(b, a)) << "only the first record goes";
  EXPECT_THAT(Multipliers(*a), FloatsAre(std::vector<float>{1, 1, 1, 1, 1.5f}));
  EmotionBuff::RomveBuff(a, 12);
  EXPECT_THAT(Multipliers(*a), FloatsAre(std::vector<float>{1, 1, 1, 1, 1}));

  // A mood no longer on the list was undone already: nothing is divided again.
  EmotionBuff::RomveBuff(a, 12);
  // This data was not recorded at all. Without the lookup its multipliers would be divided by 1.2
  // and 0.9 although nothing had been applied.
  EmotionBuff::RomveBuff(FreshData(), 11);
  EXPECT_THAT(Multipliers(*a), FloatsAre(std::vector<float>{1, 1, 1, 1, 1}));
  EXPECT_THAT(EmotionBuff::allBuffRecored, ElementsAre(b));
  // Undoing a mood does not lower the count: it tells how many moods were gained, not how many are
  // active.
  EXPECT_EQ(EmotionBuff::emoCount, 2);

  // The next battle's buffs start from nothing.
  EmotionBuff::RemoveHero1016Buff();
  engine->CreateObject("FIGHTLOGIC2")->AddComponent<EmotionBuff>();
  EXPECT_THAT(EmotionBuff::allBuffRecored, IsEmpty());
  EXPECT_EQ(EmotionBuff::emoCount, 0);
  EXPECT_FALSE(EmotionBuff::Hero1016BuffEnded());
}

TEST_F(MoodTest, DescriptionsNameEachPairWithAWholePercentage) {
  // The value is multiplied by 100 and rounded, so -0.125 gives -12.5 and then -13, and 1.125
  // gives 112.5 and then 113. Both are exact in binary, which makes them true halves. A plus is
  // written for positive values, and 0 gets no sign at all.
  struct Case {
    const char* function;
    const char* desc;
  };
  // Halves round away from 0; an unknown key has no name.
  const Case cases[] = {
      {"1,0.2;3,-0.1", "Hit rate+20%\nAttack-10%"},
      {"2,0.15", "Attack speed+15%"},
      {"4,-0.125;5,1.125;2,0", "Critical rate-13%\nHead-shot rate+113%\nAttack speed0%"},
      {"7,0.3", "+30%"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmotionBuff::EmotionDesc(c.function), c.desc) << c.function;

  const std::vector<std::string> names = {EmotionBuff::GetName("1"), EmotionBuff::GetName("2"),
                                          EmotionBuff::GetName("3"), EmotionBuff::GetName("4"),
                                          EmotionBuff::GetName("5")};
  EXPECT_THAT(names, ElementsAre("Hit rate", "Attack speed", "Attack", "Critical rate", "Head-shot rate"));
  // The key has to match as a whole: "11" and " 1" would be found if the lookup compared prefixes
  // or skipped blanks.
  for (const char* other : {"0", "6", "", "x", "11", " 1"}) EXPECT_EQ(EmotionBuff::GetName(other), "") << other;
}

TEST_F(MoodTest, AnUnusableMoodRowIsLoggedOnceAndChangesNothing) {
  struct Case {
    int32_t row;
    const char* error;
  };
  const Case cases[] = {
      {20, "mood row 20 has a malformed Function \"\""},       {21, "mood row 21 has a malformed Function \"1;0.2\""},
      {22, "mood row 22 has a malformed Function \"1,-1\""},  // a factor of 0 could not be undone
      {23, "mood row 23 has a malformed Last \"1,2\""},        {24, "mood row 24 has no Icon"},
      {25, "mood row 25 has a malformed Function \"1,0.2;\""}, {99, "no mood row 99"},
  };
  // The expected count is 1 although each row is used twice below, and row 22 a third time by the
  // hero. A message repeated on each use would fail here.
  for (const Case& c : cases) ExpectError(c.error, 1);
  ExpectError("malformed mood effect text \"3,x\"", 1);

  auto data = FreshData();
  for (const Case& c : cases)
    for (int twice = 0; twice < 2; ++twice) EmotionBuff::SetBuff(data, c.row, true);
  EXPECT_THAT(Multipliers(*data), FloatsAre(std::vector<float>{1, 1, 1, 1, 1}));
  EXPECT_THAT(EmotionBuff::allBuffRecored, IsEmpty());
  EXPECT_EQ(EmotionBuff::emoCount, 0);
  EXPECT_EQ(EmotionBuff::EmotionDesc("3,x"), "");
  EXPECT_EQ(EmotionBuff::EmotionDesc("3,x"), "");

  // A hero whose candidate is such a row gains nothing and plays no sound.
  Hero* hero = MakeHero();
  // Row 22 has the factor 1 + (-1) = 0. The positive roll is certain to succeed, so what stops the
  // gain is the row itself, and the check must leave the current mood, the sounds and the battle
  // count untouched.
  hero->positiveMood = 22;
  hero->positiveMoodRate = 2;  // any draw
  hero->negaitiveMoodRate = 0;
  hero->CheckMood(false);
  EXPECT_EQ(hero->mercenaryData()->CurrentEmotion, 0);
  EXPECT_THAT(Played(), IsEmpty());
  EXPECT_EQ(hero->mercenaryData()->StatisitcsData->emotionInBattle, 0);
}

// ---- The mood check ------------------------------------------------------------

TEST_F(MoodTest, AHitDoublesTheNegativeChanceAndAShotDoesNot) {
  struct Case {
    bool beAttack;
    double draw;
    bool gains;
  };
  // The base chance is 0.05, and a hit doubles it to 0.10. The draws 0.099 and 0.101 lie just on
  // either side of that limit, 0.049 lies just below the undoubled one, and 0.07 gains a mood on a
  // hit but none on a shot.
  for (const Case& c : {Case{true, 0.07, true}, Case{true, 0.099, true}, Case{true, 0.101, false},
                        Case{false, 0.049, true}, Case{false, 0.07, false}}) {
    SCOPED_TRACE(::testing::Message() << (c.beAttack ? "hit" : "shot") << " with a draw of " << c.draw);
    PlayerData::RestData();
    Hero* hero = MakeHero();
    hero->positiveMood = 11;
    hero->positiveMoodRate = 0.3f;
    hero->negaitiveMood = 13;
    hero->negaitiveMoodRate = 0.05f;
    hero->negaitiveMoodRateMutp = 2;  // tuning parameter 2001, read by InitData
    // The list of played sounds grows over the whole test, so it is emptied to let each case see
    // just its own.
    sound->played.clear();
    // The first draw of 0.5 misses the positive chance of 0.3, which leaves the decision to the
    // second one, the negative roll.
    mftest::ScriptedRandom* draws = ScriptRandom({Draw(0.5), Draw(c.draw)});
    hero->CheckMood(c.beAttack);

    const MercenaryData& m = *hero->mercenaryData();
    EXPECT_EQ(m.CurrentEmotion, c.gains ? 13 : 0);
    EXPECT_EQ(Played(), c.gains ? std::vector<std::string>{"SoundNegativeEmotion"} : std::vector<std::string>{});
    EXPECT_FLOAT_EQ(hero->heroFightData()->AttackSpeedBuff(), c.gains ? 0.75f : 1);
    // The two rolls use two draws. A gain adds two more, one for the next positive candidate and
    // one for the next negative one.
    EXPECT_EQ(draws->draws, c.gains ? 4 : 2) << "a gained mood draws the next candidates";
    hero->GetObject()->SetActive(false);
    eng::Destroy(hero->GetObject());
  }
}

TEST_F(MoodTest, OneCheckCanGainThePositiveMoodAndReplaceItAtOnce) {
  Hero* hero = MakeHero();
  hero->positiveMood = 11;
  hero->positiveMoodRate = 0.5f;
  hero->negaitiveMood = 13;
  hero->negaitiveMoodRate = 0;  // only the candidates drawn after the positive mood can switch
  ScriptRandom({
      Draw(0.3),  // r1 < 0.5: mood 11
      Draw(0.9),  // new positive candidate: 0.72 of the weights 0.5 (11) and 0.3 (12) picks 12
      Draw(0),    // new negative candidate: 13, chance 0.4
      Draw(0.2),  // r2 < 0.4: mood 13
  });             // then zeros: the candidates once both moods are known
  hero->CheckMood(false);

  const MercenaryData& m = *hero->mercenaryData();
  const HeroFightData& d = *hero->heroFightData();
  EXPECT_THAT(Played(), ElementsAre("SoundPostiveEmotion", "SoundNegativeEmotion"));
  EXPECT_EQ(m.CurrentEmotion, 13);
  // The third number of Last counts minutes and the stored time is in seconds: "0,0,2" becomes 2 x
  // 60 = 120.
  EXPECT_EQ(m.CurrentEmotionContinueTime, 2 * 60);
  // The clock is read again for this comparison, so a second may have passed since the mood was
  // stored.
  EXPECT_NEAR(static_cast<double>(m.CurrentEmotionStartTime), static_cast<double>(time->ServerLongTimeNow()), 1);
  EXPECT_EQ(d.EmotionID, 13);
  EXPECT_EQ(d.EmotionStartTime, m.CurrentEmotionStartTime);
  EXPECT_EQ(d.EmotionKeepTime, 2 * 60);
  EXPECT_THAT(Multipliers(d), FloatsAre(std::vector<float>{1, 0.75f, 1, 1, 1})) << "mood 11 was undone";
  // One record is left because replacing mood 11 removed its entry before mood 13 added its own.
  // The counts below still include both gains.
  EXPECT_THAT(EmotionBuff::allBuffRecored, ElementsAre(hero->FightData()));
  EXPECT_EQ(EmotionBuff::emoCount, 2);
  EXPECT_EQ(m.StatisitcsData->emotionInBattle, 2);
  EXPECT_THAT(m.ActivedEmontion, ElementsAre(11, 13));
  // Drawn after both moods were shown, so mood 11 weighs 0.5 x (1 + 0.5).
  EXPECT_EQ(hero->positiveMood, 11);
  EXPECT_FLOAT_EQ(hero->positiveMoodRate, 0.75f);
  EXPECT_EQ(hero->negaitiveMood, 13);
  // Mood 13 has been shown by now as well, so its 0.4 grows by half to 0.6, just as the weight of
  // mood 11 does.
  EXPECT_FLOAT_EQ(hero->negaitiveMoodRate, 0.6f);
}

TEST_F(MoodTest, AFirstTimeMoodIsRememberedAndShownOnlyOnceAsNew) {
  Hero* hero = MakeHero();
  MercenaryData& m = *hero->mercenaryData();
  // Mood 12 is put in beforehand so that the check covers the order too: a new mood is appended
  // behind the known ones, and gaining it a second time adds no duplicate.
  m.ActivedEmontion = {12};
  for (int i = 0; i < 2; ++i) {
    GainNext(hero, 11);
    hero->CheckMood(false);
    EXPECT_THAT(m.ActivedEmontion, ElementsAre(12, 11)) << "check " << i;
  }
  EXPECT_EQ(m.StatisitcsData->emotionInBattle, 2);
  EXPECT_EQ(EmotionBuff::emoCount, 2);
  // Had the second gain been applied on top of the first, the hit rate would be 1.2 x 1.2 = 1.44
  // and attack 0.81.
  EXPECT_THAT(Multipliers(*hero->heroFightData()), FloatsAre(std::vector<float>{1.2f, 1, 0.9f, 1, 1}))
      << "the same mood again replaces itself";
}

TEST_F(MoodTest, AFirstTimeMoodShowsTheGainedBubbleAndTheNextTimeTheOrdinaryOne) {
  Hero* hero = MakeHero();
  auto gain = [&](int32_t mood) {
    GainNext(hero, mood);
    hero->CheckMood(false);
  };
  gain(11);
  // The pointer is kept over the next gain, to show that mood 12 changes the icon on this same
  // sprite and does not create a second bubble.
  auto gained = Bubbles(hero, "qingxu_huode");
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0]->spriteName(), "mood_focused");
  EXPECT_TRUE(gained[0]->GetObject()->ActiveInHierarchy());
  EXPECT_THAT(Bubbles(hero, "qingxu"), IsEmpty());

  gain(12);
  EXPECT_EQ(gained[0]->spriteName(), "mood_eager") << "another new mood: the same bubble again";
  EXPECT_THAT(Bubbles(hero, "qingxu"), IsEmpty());

  // Mood 11 was remembered at the first gain, so this time the ordinary bubble is created, and it
  // carries the icon of the repeated mood.
  gain(11);
  auto ordinary = Bubbles(hero, "qingxu");
  ASSERT_EQ(ordinary.size(), 1u);
  EXPECT_EQ(ordinary[0]->spriteName(), "mood_focused");
  EXPECT_TRUE(ordinary[0]->GetObject()->ActiveInHierarchy());
}

// ---- The mood icon -----------------------------------------------------------

TEST_F(MoodTest, TheIconQuadTakesItsSpritesCornersFromTheAtlas) {
  eng::Object* bubble = eng::Instantiate("Effects/biaoqing_huode");
  ASSERT_NE(bubble, nullptr);
  eng::Object* icon = bubble->Find("qingxu_huode");
  ASSERT_NE(icon, nullptr);
  auto* sprite = icon->GetComponent<EmotionSprite>();
  ASSERT_NE(sprite, nullptr);
  sprite->spriteSize = 0.5f;

  // "mood_angry" lies at x 4, y 68 (from the top), 56 x 56, in a 256 x 128 atlas.
  sprite->spriteName("mood_angry");
  EXPECT_EQ(sprite->spriteName(), "mood_angry");
  // The atlas counts y from the top and texture coordinates count from the bottom. The right edge
  // is 4 + 56 = 60, the lower edge 128 - (68 + 56) = 4 and the upper edge 128 - 68 = 60.
  const std::vector<eng::Vec2> want = {
      {60.0f / 256, 4.0f / 128}, {60.0f / 256, 60.0f / 128}, {4.0f / 256, 60.0f / 128}, {4.0f / 256, 4.0f / 128}};
  // Held by reference, so the check at the end of the test sees whether the failed lookups altered
  // this same mesh.
  const eng::Mesh& mesh = icon->GetComponent<eng::MeshFilter>()->mesh();
  EXPECT_EQ(mesh.uv(), want) << "bottom right, top right, top left, bottom left";
  EXPECT_EQ(icon->transform().localScale, (eng::Vec3{0.5f, 0.5f, 0.5f}));

  // The bubble's other icon template carries the same quad.
  eng::Object* ordinary = eng::Instantiate("Effects/biaoqing_qingxu");
  ASSERT_NE(ordinary, nullptr);
  eng::Object* other = ordinary->Find("biaoqing_di/qingxu");
  ASSERT_NE(other, nullptr);
  other->GetComponent<EmotionSprite>()->spriteName("mood_angry");
  EXPECT_EQ(other->GetComponent<EmotionSprite>()->spriteName(), "mood_angry");
  EXPECT_EQ(other->GetComponent<eng::MeshFilter>()->mesh().uv(), want);
  // Coordinates and vertices are paired by index. The first coordinate pair is the bottom right
  // one, so vertex 0 has to lie there too, or the icon would appear turned or mirrored.
  EXPECT_EQ(other->GetComponent<eng::MeshFilter>()->mesh().vertices()[0], (eng::Vec3{0.5f, -0.5f, 0}))
      << "the first vertex is the bottom right corner";

  // A sprite or atlas that is not there: said once, nothing changes.
  ExpectError("has no sprite \"mood_none\"", 1);
  ExpectError("no atlas \"UI/UIAtlas/Missing\"", 1);
  sprite->spriteName("mood_none");
  sprite->spriteName("mood_none");
  sprite->atlas = "UI/UIAtlas/Missing";
  sprite->spriteName("mood_focused");
  sprite->spriteName("mood_focused");
  // A failed lookup leaves the old name in place along with the quad, so the name still tells
  // which icon is really showing.
  EXPECT_EQ(sprite->spriteName(), "mood_angry");
  EXPECT_EQ(mesh.uv(), want);
  EXPECT_EQ(icon->transform().localScale, (eng::Vec3{0.5f, 0.5f, 0.5f}));
}

TEST_F(MoodTest, TheShippedAtlasHoldsEveryMoodIcon) {
  tables->_mSystemConfig._configs.erase("EmotionConfig");  // the shipped table again
  const auto atlas = eng::ui::Atlases::Load("UI/UIAtlas/EmotionIcon");
  ASSERT_NE(atlas, nullptr);
  const auto size = atlas->Size();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->first, 2 * size->second) << "the quad's coordinates expect twice as wide as high";
  const EmotionConfig* moods = tables->GetConfig<EmotionConfig>();
  ASSERT_NE(moods, nullptr);
  // An empty table would let the loop below pass without checking a single icon.
  ASSERT_GT(moods->_dictEmotionObject.size(), 0u);
  for (const auto& [id, row] : moods->_dictEmotionObject) {
    ASSERT_TRUE(row.Icon.has_value()) << id;
    EXPECT_TRUE(atlas->Rect(row.Icon->str()).has_value()) << "mood " << id << " icon " << row.Icon->str();
    EXPECT_NE(EmotionBuff::MoodRow(id), nullptr) << id;
  }
}

// ---- Timed skill buffs ---------------------------------------------------------

TEST_F(MoodTest, ASecondCallOfARunningSkillBuffOnlyRestartsItsCountdown) {
  using FD = HeroFightData;
  // A call applies the buff for one second with the given factor. The reader picks the values the
  // buff touches, and the two lists are what it must return while the buff runs and after it has
  // ended.
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<FD>&, float)> call;  // 1 s, factor f
    std::function<std::vector<float>(const FD&)> read;
    std::vector<float> during, after;
  };
  const auto team = [](const FD& d) { return std::vector<float>{d.CriticalBuff(), d.AttackBuff()}; };
  // These two rates are 0 when idle and the buff sets them to the given amount, unlike the team's
  // multipliers, which are 1 when idle. Hence f / 10 for this buff: the first call gives 2 / 10 =
  // 0.2.
  const auto guard = [](const FD& d) { return std::vector<float>{d.DmgReduceRate, d.DmgRfcRate}; };
  const Case cases[] = {
      {"1016", [](auto& d, float f) { EmotionBuff::SetHero1016SkillBuff({d}, 1, f, f); }, team, {2, 2}, {1, 1}},
      {"1009",
       [](auto& d, float f) { EmotionBuff::SetHero1009SkillBuff(d, 1, f / 10, f / 10); },
       guard,
       {0.2f, 0.2f},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = FreshData();
    c.call(data, 2);
    Seconds(0.6);
    // The countdown starts again at 0.6 s, so the buff now ends at 1.6 s. The checks at 1.5 s and
    // 1.7 s lie on either side of that. A factor taken from this second call would show as 3 or
    // 0.3.
    c.call(data, 3);  // neither applied again nor with its own factor
    EXPECT_THAT(c.read(*data), FloatsAre(c.during));
    Seconds(0.9);  // 1.5 s after the first call, 0.9 s after the second
    EXPECT_THAT(c.read(*data), FloatsAre(c.during));
    Seconds(0.2);
    EXPECT_THAT(c.read(*data), FloatsAre(c.after)) << "undone once, 1 s after the second call";
    // Waits out one more second, in case the first call's countdown were still pending and undid
    // the buff again, which would halve the team's multipliers to 0.5.
    Seconds(1);
    EXPECT_THAT(c.read(*data), FloatsAre(c.after));
  }
}

TEST_F(MoodTest, ASkillBuffWithAFactorOfZeroIsRefused) {
  ExpectError("a skill buff was asked for with the factor 0", 1);
  auto data = FreshData();
  EmotionBuff::SetHero1004SkillBuff(data, 1, 0);
  EXPECT_FLOAT_EQ(data->AttackBuff(), 1);
  // A start time of 0 means that the buff is not running. If the refused call had set it, the next
  // call would merely restart a countdown and the factor 2 would not be applied.
  EXPECT_EQ(EmotionBuff::startTimeHero1004Skill, 0) << "still idle";
  EmotionBuff::SetHero1004SkillBuff(data, 1, 2);
  EXPECT_FLOAT_EQ(data->AttackBuff(), 2);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(data->AttackBuff(), 1);
}

}  // namespace
