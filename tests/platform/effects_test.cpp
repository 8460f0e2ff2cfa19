// Clip players, particle systems and material fades, stepped frame by frame
// with chosen deltas and time scales.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/tween.h"
#include "support/EngineFixture.h"

namespace {

// Builds objects from JSON templates or by hand, steps the engine a stated number of frames with a
// stated delta, and compares clip times, particle counts and material alphas with values worked
// out from those deltas. Calls such as Play, SetSpeed or SetEmission act between frames, and
// Frames then moves the clips, particles and fades on. Simulate is the exception: it moves a
// particle system by the seconds it is given, whatever the time scale. The time scale is static,
// so the tests that stop it set it back to 1 before they rely on moving time again.
class EffectsTest : public mftest::EngineTest {
 protected:
  // Templates name their components by a type string, so the types are registered here, before a
  // test body can call Make.
  EffectsTest() { eng::RegisterPlatformComponents(); }
  // The parsed template is dereferenced unchecked, so the JSON must be a valid template. Bad
  // fields inside a component are a lesser matter: they are logged and the object is still built.
  eng::Object* Make(const std::string& json) {
    auto t = eng::Resources::ParseTemplate("Test/Fx", json);
    return eng::Instantiate(*t);
  }
  // The clips cover three kinds: looping with a length, one-shot, and a bare name that takes the
  // defaults. Idle starts as soon as the object is built, so it already counts as one play when a
  // test begins.
  eng::Animation* Zombie() {
    return Make(R"({"name": "Zombie", "components": [{"type": "Animation", "fields": {"clip": "Idle",
      "clips": [{"name": "Walk", "length": 1.2, "loop": true}, {"name": "Die", "length": 0.5, "loop": false},
                "Idle"]}}]})")
        ->GetComponent<eng::Animation>();
  }
};

TEST_F(EffectsTest, ClipLengthsComeFromTheTemplateBesidePlainNames) {
  eng::Animation* a = Zombie();
  EXPECT_TRUE(a->HasClip("Walk"));
  EXPECT_TRUE(a->HasClip("Idle"));
  EXPECT_FALSE(a->HasClip("Fly"));
  EXPECT_DOUBLE_EQ(a->ClipLength("Walk"), 1.2);
  EXPECT_DOUBLE_EQ(a->ClipLength("Die"), 0.5);
  EXPECT_DOUBLE_EQ(a->ClipLength("Idle"), 1.0) << "a plain name is a looping clip of 1 s";
  EXPECT_DOUBLE_EQ(a->ClipLength("Fly"), 0.0);
  EXPECT_TRUE(a->IsPlaying("Idle")) << "the default clip plays automatically";
  // An unknown clip is reported by the return value and leaves the current clip as it was.
  EXPECT_FALSE(a->Play("Fly"));
  EXPECT_EQ(a->CurrentClip(), "Idle");
}

// A place stands for its clip for good: replacing a clip keeps its place and
// the new length governs the clip that plays; a failed play leaves the last.
TEST_F(EffectsTest, AClipsPlaceNamesItThroughReplacementsAndPlays) {
  eng::Animation* a = Zombie();
  // These places are taken once and reused for the whole test, so they also show that later plays
  // and added clips do not shift them.
  const int walk = a->ClipIndex("Walk"), die = a->ClipIndex("Die"), idle = a->ClipIndex("Idle");
  EXPECT_EQ(a->ClipIndex("Fly"), -1);
  EXPECT_EQ(std::set<int>({walk, die, idle}).size(), 3u) << "each clip its own place";
  struct Case {
    const char* play;
    int current;
  } cases[] = {{"Idle", idle}, {"Walk", walk}, {"Fly", walk}, {"Die", die}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    a->Play(c.play);
    // The current place is a real one in each case, also after the failed play of Fly, so -1 must
    // answer false throughout.
    for (int place : {walk, die, idle, -1}) EXPECT_EQ(a->IsCurrentClip(place), place == c.current) << place;
  }
  EXPECT_DOUBLE_EQ(a->ClipLengthAt(walk), 1.2);
  EXPECT_DOUBLE_EQ(a->ClipLengthAt(-1), 0.0);
  EXPECT_DOUBLE_EQ(a->ClipLengthAt(99), 0.0);

  ASSERT_TRUE(a->Play("Walk"));
  // Adding under a name already in the table overwrites that entry where it stands. Run, added
  // next, is a new name and must not disturb the place of Walk.
  a->AddClip({"Walk", 0.3, false});  // replaced while it plays
  a->AddClip({"Run", 2.0, true});
  EXPECT_EQ(a->ClipIndex("Walk"), walk);
  EXPECT_DOUBLE_EQ(a->ClipLengthAt(walk), 0.3);
  EXPECT_TRUE(a->IsCurrentClip(walk));
  // The first frame brings the clip to 0.2 s. The second would reach 0.4, beyond the new length of
  // 0.3, and as the clip no longer loops it stops there at exactly 0.3. With the old entry it
  // would still be playing at 0.4.
  Frames(1, 0.2);  // the first frame of a new engine also advances
  Frames(1, 0.2);
  EXPECT_FALSE(a->IsPlaying()) << "the replaced clip's length and loop flag hold";
  EXPECT_DOUBLE_EQ(a->Time(), 0.3);
  EXPECT_DOUBLE_EQ(a->NormalizedTime(), 1.0);
}

// The playing clip's length, speed and loop flag are the clip table's at
// every frame: after a play, a failed play, a change of speed and a
// replacement, of that clip or of another.
TEST_F(EffectsTest, ThePlayingClipFollowsItsEntryThroughChangesFrameByFrame) {
  // A component on no object has had no enable and so no default clip; its length must read 0
  // instead of looking up a clip that is not there.
  EXPECT_DOUBLE_EQ(eng::Animation().CurrentLength(), 0.0) << "no clip played yet";
  eng::Animation* a = Zombie();
  EXPECT_DOUBLE_EQ(a->CurrentLength(), 1.0) << "the default clip played at the enable";
  Frames(1, 0.1);  // the first frame of a new engine also advances
  // The steps build on one another, so their order matters. Walk goes 0.1, 0.2, then at speed 3
  // gains 0.3 a frame: 0.5, 0.8, 1.1, and 1.4 wraps at 1.2 to 0.2. The replaced Walk would reach
  // 0.3 and stops at 0.25. Die still has the speed of 4 set while Walk was playing, so it reaches
  // 0.4, then is held at 0.5.
  struct Step {
    const char* what;
    std::function<void()> change;
    double length, time;  // after the change, and after one frame of 0.1 s
    bool playing;
  } steps[] = {
      {"play Walk", [&] { a->Play("Walk"); }, 1.2, 0.1, true},
      {"speed of another clip", [&] { a->SetSpeed("Die", 4); }, 1.2, 0.2, true},
      {"speed of the playing clip", [&] { a->SetSpeed("Walk", 3); }, 1.2, 0.5, true},
      {"another clip replaced", [&] { a->AddClip({"Idle", 0.1, false, 1}); }, 1.2, 0.8, true},
      {"a clip added", [&] { a->AddClip({"Run", 0.1, false, 1}); }, 1.2, 1.1, true},
      {"wraps at its length", [] {}, 1.2, 0.2, true},
      {"the playing clip replaced", [&] { a->AddClip({"Walk", 0.25, false, 1}); }, 0.25, 0.25, false},
      {"play Die at its speed", [&] { a->Play("Die"); }, 0.5, 0.4, true},
      {"a failed play", [&] { EXPECT_FALSE(a->Play("Fly")); }, 0.5, 0.5, false},
      {"play the replaced Idle", [&] { a->Play("Idle"); }, 0.1, 0.1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Read before the frame runs: a change to the playing clip's entry shows at once, not from the
    // next frame on.
    EXPECT_DOUBLE_EQ(a->CurrentLength(), s.length);
    Frames(1, 0.1);
    EXPECT_NEAR(a->Time(), s.time, 1e-6);
    EXPECT_EQ(a->IsPlaying(), s.playing);
  }
}

TEST_F(EffectsTest, BadClipEntriesAreRefusedWithTheirReason) {
  struct Case {
    const char* clips;
    const char* reason;
  } cases[] = {
      {R"({"name": "Walk", "length": 0})", "length must be above 0"},
      {R"({"name": "Walk", "length": "long"})", "'length' must be a number"},
      {R"({"name": "Walk", "speed": -1})", "speed must not be negative"},
      {R"({"name": "Walk", "loop": 1})", "'loop' must be true or false"},
      {R"({"length": 2})", "a clip must be a name or an object"},
      {R"("")", "empty name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clips);
    // A bare component is configured directly, so the exception reaches the test with its reason.
    // A fresh one for each case keeps clips from an earlier case out.
    eng::Animation a;
    try {
      a.Configure(nlohmann::json::parse(std::string(R"({"clips": [)") + c.clips + "]}"));
      // Reached when Configure returns without throwing, which would mean the bad entry was taken.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  // The same kind of fault arriving through a template does not throw out of Make; it is logged
  // with the component and object names. The expectation has to stand before the object is built.
  ExpectError("bad fields of 'Animation' on 'Bad'");
  eng::Object* bad = Make(R"({"name": "Bad", "components": [{"type": "Animation", "fields": {"clips": 3}}]})");
  EXPECT_TRUE(bad->GetComponent<eng::Animation>()) << "the object is still built";
}

TEST_F(EffectsTest, NonLoopingClipStopsAtItsLengthAndLoopingOneWraps) {
  eng::Animation* a = Zombie();
  ASSERT_TRUE(a->Play("Die"));
  // Die is 0.5 s long: two frames give 0.4 and it still plays. The third would give 0.6, so the
  // time is held at 0.5 and the clip stops, and the fourth changes nothing.
  Frames(1, 0.2);  // the first frame of a new engine also advances
  Frames(1, 0.2);
  EXPECT_TRUE(a->IsPlaying("Die"));
  EXPECT_NEAR(a->NormalizedTime(), a->Time() / 0.5, 1e-9);
  Frames(2, 0.2);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(a->CurrentClip(), "Die") << "the ended clip stays readable";
  EXPECT_DOUBLE_EQ(a->Time(), 0.5);
  EXPECT_DOUBLE_EQ(a->NormalizedTime(), 1.0);

  ASSERT_TRUE(a->Play("Walk"));
  EXPECT_DOUBLE_EQ(a->Time(), 0.0) << "play restarts from the start";
  // 1.4 s on a loop of 1.2 s leaves 0.2 s. The wrap keeps the excess instead of starting again
  // from 0, so a looping clip does not drift against the clock.
  for (int i = 0; i < 7; ++i) Frames(1, 0.2);  // 1.4 s
  EXPECT_TRUE(a->IsPlaying("Walk"));
  EXPECT_NEAR(a->Time(), 0.2, 1e-6);
  EXPECT_NEAR(a->NormalizedTime(), 0.2 / 1.2, 1e-6);
  // The default Idle, Die and Walk. Walk's wrap is not a new play.
  EXPECT_EQ(a->PlayCount(), 3);
}

TEST_F(EffectsTest, ClipSpeedTimeScaleAndPauseShapeTheClipsTime) {
  eng::Animation* a = Zombie();
  Frames(1, 0.1);
  // The fade time is recorded for reading back, but it does not delay the change of clip or its
  // clock, which starts from 0 at once.
  ASSERT_TRUE(a->CrossFade("Walk", 0.3));
  EXPECT_DOUBLE_EQ(a->LastFadeTime(), 0.3);
  EXPECT_TRUE(a->IsPlaying("Walk")) << "the switch is immediate";
  EXPECT_DOUBLE_EQ(a->Time(), 0.0);
  ASSERT_TRUE(a->SetSpeed("Walk", 2));
  EXPECT_FALSE(a->SetSpeed("Fly", 2));
  // A frame adds delta x time scale x clip speed: here 0.1 x 1 x 2 = 0.2, and with the scale at
  // 0.5 below, 0.1 more, which makes 0.3.
  Frames(1, 0.1);
  EXPECT_NEAR(a->Time(), 0.2, 1e-6);

  eng::Time::SetTimeScale(0.5);
  Frames(1, 0.1);
  EXPECT_NEAR(a->Time(), 0.3, 1e-6);
  eng::Time::SetTimeScale(0);
  Frames(5, 0.1);
  EXPECT_NEAR(a->Time(), 0.3, 1e-6) << "a paused time scale freezes the clip";
  EXPECT_TRUE(a->IsPlaying("Walk"));
  eng::Time::SetTimeScale(1);

  // Saved and restored across a stop, as a paused actor does.
  const double saved = a->Time();
  a->Stop();
  Frames(3, 0.1);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_DOUBLE_EQ(a->Time(), saved);
  ASSERT_TRUE(a->Play("Walk"));
  // This has to follow Play, which sets the time back to 0; in the other order the saved position
  // would be lost.
  a->SetTime(saved);
  Frames(1, 0.1);
  EXPECT_NEAR(a->Time(), saved + 0.2, 1e-6);
  a->SetTime(99);
  EXPECT_DOUBLE_EQ(a->Time(), 1.2) << "clamped to the clip";

  EXPECT_TRUE(a->CrossFade("Die", 0));
  EXPECT_DOUBLE_EQ(a->LastFadeTime(), 0.0);
}

TEST_F(EffectsTest, ReactivatedObjectRestartsItsParticlesAndDefaultClip) {
  eng::Object* o = Make(R"({"name": "Spark", "components": [
      {"type": "ParticleSystem", "fields": {"duration": 1, "rate": 10, "lifetime": 0.5}},
      {"type": "Animation", "fields": {"clip": "Burst", "clips": [{"name": "Burst", "length": 2, "loop": false}]}}]})");
  auto* ps = o->GetComponent<eng::ParticleSystem>();
  auto* anim = o->GetComponent<eng::Animation>();
  Frames(3, 0.1);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_NEAR(ps->Time(), 0.3, 1e-6);
  // Three frames of 0.1 s at 10 per second bear three particles, and with a lifetime of 0.5 s none
  // has gone yet.
  EXPECT_EQ(ps->ParticleCount(), 3);
  EXPECT_GT(anim->Time(), 0.0);

  o->SetActive(false);  // back to a pool, mid-play
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 0) << "nothing is left hanging in the air";
  o->SetActive(true);  // taken again
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_DOUBLE_EQ(ps->Time(), 0.0);
  // The build was the first play and the reactivation is the second.
  EXPECT_EQ(ps->PlayCount(), 2);
  EXPECT_TRUE(anim->IsPlaying("Burst"));
  EXPECT_DOUBLE_EQ(anim->Time(), 0.0);

  // Without play-on-awake it stays quiet when it comes back.
  ps->playOnAwake = false;
  // The flag is looked at when the object comes back, so changing it after the build still takes
  // effect.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(EffectsTest, EmissionSwitchStopAndClearGovernTheParticles) {
  auto* ps = engine->CreateObject("rage")->AddComponent<eng::ParticleSystem>();
  ps->Configure(nlohmann::json::parse(R"({"loop": true, "rate": 10, "lifetime": 0.35, "emission": false})"));
  EXPECT_FALSE(ps->EmissionEnabled());
  Frames(3, 0.1);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 0) << "emission off bears nothing";

  ps->SetEmission(true);
  // One particle a frame from here on. The 0.3 s spent with emission off is not made up for, or
  // there would be more than three.
  Frames(3, 0.1);
  EXPECT_EQ(ps->ParticleCount(), 3);
  // Five have been born by now, and the first is 0.4 s old, past its 0.35. The lifetime lies
  // between two frame times so that rounding cannot decide whether a particle still counts.
  Frames(2, 0.1);
  EXPECT_EQ(ps->ParticleCount(), 4) << "each lives its lifetime, then goes";

  eng::Time::SetTimeScale(0);
  Frames(5, 0.1);
  EXPECT_EQ(ps->ParticleCount(), 4) << "a paused time scale freezes them";
  eng::Time::SetTimeScale(1);

  ps->SetEmission(false);
  // Four frames take even the youngest particle past 0.35 s.
  Frames(4, 0.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsPlaying()) << "the system plays on without emitting";

  ps->SetEmission(true);
  Frames(2, 0.1);
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive()) << "born particles outlive the stop";
  // Stop ends the emission but leaves the two particles born since; Clear is what removes them,
  // and with none left a stopped system is no longer alive.
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EffectsTest, OneShotSystemEmitsOnlyWithinItsDuration) {
  auto* ps = engine->CreateObject("shot")->AddComponent<eng::ParticleSystem>();
  ps->Configure(nlohmann::json::parse(R"({"duration": 0.25, "rate": 20, "lifetime": 10, "maxParticles": 100})"));
  Frames(1, 0.1);
  // The system has already run a frame since it was added, so it is played again to start the
  // count from time 0.
  ps->Play();
  for (int i = 0; i < 5; ++i) Frames(1, 0.1);
  EXPECT_FALSE(ps->IsPlaying());
  // Two particles in each of the first two frames, then one: just 0.05 s of the third frame lies
  // within the duration. The long lifetime keeps all five in the count.
  EXPECT_EQ(ps->ParticleCount(), 5) << "20 per second for 0.25 s";
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 0) << "a restart starts from nothing";
  ps->maxParticles = 2;
  Frames(3, 0.1);
  // The same three frames would bear five again; the limit holds the count at 2.
  EXPECT_EQ(ps->ParticleCount(), 2);
}

TEST_F(EffectsTest, SimulatedSystemMovesByTheSecondsHandedToItWithItsChildren) {
  // Sparks has no particle system of its own, so reaching Embers shows that the search for
  // children goes on below an object without one.
  eng::Object* root = Make(R"({"name": "Smoke", "components": [{"type": "ParticleSystem",
      "fields": {"loop": true, "rate": 10, "lifetime": 5}}], "children": [{"name": "Sparks", "children": [
      {"name": "Embers", "components": [{"type": "ParticleSystem", "fields": {"loop": true, "rate": 20, "lifetime": 5}}]}]}]})");
  auto* smoke = root->GetComponent<eng::ParticleSystem>();
  auto* embers = root->Find("Sparks/Embers")->GetComponent<eng::ParticleSystem>();
  // Set before the first frame, so the systems are at time 0 when they are first simulated.
  eng::Time::SetTimeScale(0);
  Frames(3, 0.1);
  ASSERT_EQ(smoke->ParticleCount(), 0) << "frozen by the time scale";

  // The arguments are the seconds, whether children go along, and whether to restart first. 0.3 s
  // gives 3 particles at 10 per second and 6 at 20, although the time scale is still 0.
  smoke->Simulate(0.3, true, false);
  EXPECT_EQ(smoke->ParticleCount(), 3);
  EXPECT_EQ(embers->ParticleCount(), 6) << "a grandchild goes along";
  EXPECT_TRUE(smoke->IsPaused());
  eng::Time::SetTimeScale(1);
  Frames(3, 0.1);
  EXPECT_EQ(smoke->ParticleCount(), 3) << "paused after a simulation: frames no longer move it";
  smoke->Simulate(0.2, false, false);
  EXPECT_EQ(smoke->ParticleCount(), 5) << "without a restart it goes on from where it was";
  EXPECT_EQ(embers->ParticleCount(), 6) << "only its own system";
  EXPECT_DOUBLE_EQ(smoke->Time(), 0.5);
  // Left out, both flags count as true: smoke goes back to nothing and gets 0.1 s worth, and so do
  // the embers.
  smoke->Simulate(0.1);
  EXPECT_EQ(smoke->ParticleCount(), 1) << "a restart starts from nothing";
  EXPECT_EQ(embers->ParticleCount(), 2);

  smoke->Play();
  EXPECT_FALSE(smoke->IsPaused());
  Frames(2, 0.1);
  // Play starts over as well: going on from the one simulated particle would have given 3.
  EXPECT_EQ(smoke->ParticleCount(), 2) << "played again, frames move it";
}

TEST_F(EffectsTest, MaterialHoldsColoursAndFloatsFromTheTemplate) {
  eng::Object* o = Make(R"({"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"material":
      {"_Color": "FF000080", "_TintColor": "00FF00FF", "_MinY": -0.5, "_MaxY": 2, "_Bad": true}}}]})");
  ASSERT_TRUE(o);
  const eng::Material& m = o->GetComponent<eng::MeshRenderer>()->material();
  EXPECT_FLOAT_EQ(m.color().r, 1.0f);
  // The last two digits, 80 in hex, are 128 of 255.
  EXPECT_NEAR(m.color().a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(m.GetColor("_TintColor").g, 1.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_MinY"), -0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_MaxY"), 2.0f);
  EXPECT_TRUE(m.HasProperty("_MinY"));
  // The value is a boolean, which fits neither form, so that property is left out and logged while
  // the others are kept.
  EXPECT_FALSE(m.HasProperty("_Bad"));
  // A property that was not set reads as 0 and causes no error, so HasProperty is the way to tell
  // it from a stored 0.
  EXPECT_FLOAT_EQ(m.GetFloat("_Height"), 0.0f);
  EXPECT_TRUE(log->Contains("_Bad is neither an RRGGBBAA colour nor a number"));

  eng::Material fresh;
  fresh.SetFloat("_MaxY", 3);
  EXPECT_TRUE(fresh.HasProperty("_MaxY"));
  EXPECT_FALSE(fresh.HasProperty("_Color"));
}

TEST_F(EffectsTest, AlphaFadeFollowsScaledTimeAndKeepsTheHue) {
  eng::Object* o = engine->CreateObject("Body");
  auto* r = o->AddComponent<eng::MeshRenderer>();
  r->material().SetColor("_Color", eng::Color::FromBytes(255, 255, 255, 128));
  r->material().SetColor("_TintColor", eng::Color{0.2f, 0.4f, 0.6f, 1});
  // Linear easing makes the alpha follow the elapsed share of the time, which the figures below
  // assume. The two fades run side by side on one renderer because they act on different
  // properties.
  eng::Tweens::FadeAlpha(r, 0, 1.5)->SetEase(eng::Ease::Linear);
  eng::Tweens::FadeAlpha(r, 0.5f, 1.0, "_TintColor")->SetEase(eng::Ease::Linear);
  Frames(1, 0.3);
  const float start = 128 / 255.0f;
  // 0.3 s of 1.5 s is a fifth of the way, so four fifths of the starting alpha remain, about 0.40.
  // The tint has gone 0.3 of the way from 1 to 0.5, which is 0.85.
  EXPECT_NEAR(r->material().color().a, start * (1 - 0.3f / 1.5f), 1e-5);
  EXPECT_NEAR(r->material().GetColor("_TintColor").a, 1 - 0.5f * 0.3f, 1e-5);
  EXPECT_FLOAT_EQ(r->material().GetColor("_TintColor").b, 0.6f) << "only the alpha moves";

  eng::Time::SetTimeScale(0);
  Frames(10, 0.1);
  EXPECT_NEAR(r->material().color().a, start * 0.8f, 1e-5) << "a paused time scale freezes the fade";
  eng::Time::SetTimeScale(1);
  // 1.2 s more completes the 1.5 s of the longer fade. The end values must be exact and both
  // tweens gone from the active list.
  Frames(12, 0.1);
  EXPECT_FLOAT_EQ(r->material().color().a, 0.0f);
  EXPECT_FLOAT_EQ(r->material().color().r, 1.0f);
  EXPECT_FLOAT_EQ(r->material().GetColor("_TintColor").a, 0.5f);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);
}

TEST_F(EffectsTest, FadeEndsQuietlyWithItsRendererOrObject) {
  eng::Object* o = engine->CreateObject("Body");
  auto* r = o->AddComponent<eng::MeshRenderer>();
  eng::Tweens::FadeAlpha(r, 0, 1);
  Frames(2, 0.1);
  // Destroyed 0.2 s into a fade of 1 s, so the tween has frames left to run with a target that no
  // longer exists.
  eng::DestroyImmediate(r);
  Frames(10, 0.1);  // the renderer is gone; the fade runs out touching nothing
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);

  eng::Object* p = engine->CreateObject("Other");
  auto* r2 = p->AddComponent<eng::MeshRenderer>();
  eng::Tweens::FadeAlpha(r2, 0, 1);
  eng::DestroyImmediate(p);
  // These frames cover 0.2 s of a 1 s fade and the count is already 0: with the whole object gone
  // the fade is dropped early, not run to its end.
  Frames(2, 0.1);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);

  // A null renderer is accepted too, and its fade leaves nothing active after its 0.1 s.
  eng::Tweens::FadeAlpha(nullptr, 0, 0.1);
  Frames(3, 0.1);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);
}

}  // namespace
