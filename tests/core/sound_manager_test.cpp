// Music, the second track, loops, pooled effects, the sweep and the aircraft
// source, on the recording audio stand-in and the shipped sound table.
#include <functional>
#include <utility>

#include <gmock/gmock.h>

#include "config/SoundConfig.h"
#include "core/GameDefine.h"
#include "core/SoundManager.h"
#include "platform/audio.h"
#include "support/HolderFixture.h"
#include "support/ScreenManagerFake.h"
#include "support/TableOverride.h"

namespace {

// Plays music, effects and loops through SoundManager and checks what it leaves on the audio
// sources and in its own maps. Settings are written to GameDefine, and the manager is then told of
// them by calls such as SetMusicMute; InitiData has to come before anything can play. An effect's
// object hangs under BGM, is out of allSoundObj while it plays and returns under its key
// afterwards, which is why tests run frames before they look at the pool. Loops are kept by name
// in BG2Sound instead.
class SoundManagerTest : public mftest::HolderTest {
 protected:
  SoundManagerTest() {
    // The sources exist before the manager's component is added, and the tests find them again by
    // these names.
    for (const char* n : {"BGM", "BGM2", "Plane"}) {
      eng::Object* o = engine->CreateObject(n);
      o->AddComponent<eng::AudioSource>();
    }
    sound = holder->AddComponent<SoundManager>();
    // A music volume other than 1 lets the volume checks show that the setting is multiplied in.
    GameDefine::Setting_MusicVol(0.8f);
    GameDefine::Setting_SoundVol(1.0f);
    GameDefine::Setting_MusicMute(false);
    GameDefine::Setting_SoundMute(false);
  }
  // The settings are static and outlive the fixture, so they are put back to defaults for the next
  // test.
  ~SoundManagerTest() override { GameDefine::_locaData = LocalData{}; }
  eng::AudioSource* Bgm() { return eng::FindObject("BGM")->GetComponent<eng::AudioSource>(); }
  eng::AudioSource* Bgm2() { return eng::FindObject("BGM2")->GetComponent<eng::AudioSource>(); }
  // Counts only idle objects: one that is playing has been taken out of its pool.
  size_t Pooled(const std::string& key) { return sound->allSoundObj[key].size(); }
  SoundManager* sound = nullptr;
  mftest::RecordingScreens screens;  // takes the aircraft's tweens
};

TEST_F(SoundManagerTest, NothingPlaysBeforeInitiData) {
  sound->monsterVal = 0.3f;
  sound->PlayBGM("BG_Login");
  // PlayBGM resets the factor even when it cannot play anything yet.
  EXPECT_FLOAT_EQ(sound->monsterVal, 1.0f);
  EXPECT_FALSE(Bgm()->IsPlaying());
  sound->PlaySound("UI_Click");
  sound->PlayLoopSound("ZB_Rage");
  EXPECT_TRUE(sound->allSoundObj.empty());
  EXPECT_TRUE(sound->BG2Sound.empty());
  // The fixture switched both mutes off, but the manager stays muted until InitiData.
  EXPECT_TRUE(sound->musicMute);
  EXPECT_TRUE(sound->soundMute);
}

TEST_F(SoundManagerTest, MonsterFactorScalesMusicUntilTheNextTrack) {
  sound->InitiData();
  sound->PlayBGM("BG_Login");  // Volume 1
  EXPECT_TRUE(Bgm()->IsPlaying());
  EXPECT_TRUE(Bgm()->Loop());
  EXPECT_EQ(Bgm()->Clip()->name, "Sounds/BG_Login");
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.8f);
  sound->SetMonsterVal(0.5f);
  // Row volume 1 times setting 0.8 times factor 0.5 gives 0.4.
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.4f);
  // Asking for the track that is already playing also puts the factor back to 1.
  sound->PlayBGM("BG_Login");
  EXPECT_FLOAT_EQ(sound->monsterVal, 1.0f);
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, MutesSilenceMusicAndNewSounds) {
  sound->InitiData();
  sound->PlayBGM("BG_Main");
  GameDefine::Setting_MusicMute(true);
  sound->SetMusicMute();
  GameDefine::Setting_MusicVol(1.0f);
  // Raising the volume while muted must not make the music audible.
  sound->SetMusicVal();
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.0f);

  GameDefine::Setting_MusicMute(false);
  sound->SetMusicMute();
  GameDefine::Setting_SoundMute(true);
  sound->SetSoundMute();
  sound->SetMonsterVal(0.7f);
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.0f);  // silent until the next PlayBGM
  sound->PlayBGM2("AMB_Wind");
  EXPECT_TRUE(Bgm2()->IsPlaying());
  // Music is unmuted here and only sounds are muted, so the second track follows the sound mute.
  // It still plays, at volume 0.
  EXPECT_FLOAT_EQ(Bgm2()->Volume(), 0.0f);
  sound->PlaySound("UI_Click");
  // A muted effect is dropped outright: it leaves neither an object nor a pool entry.
  EXPECT_TRUE(sound->allSoundObj.empty());
  sound->PlayBGM("BG_Main");
  EXPECT_FLOAT_EQ(Bgm()->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, OneShotsPoolByKeyAndTwoAtOnceMakeTwoObjects) {
  sound->InitiData();
  sound->PlaySound("FT_ShouQiang");  // 0.4 s clip
  // At 30 frames a second this is about 0.67 s, enough for the 0.4 s clip to end and its object to
  // return.
  Frames(20);
  ASSERT_EQ(Pooled("FT_ShouQiang"), 1u);
  eng::Object* first = sound->allSoundObj["FT_ShouQiang"][0].soundObj.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), eng::FindObject("BGM"));
  EXPECT_EQ(first->Name(), "FT_ShouQiang");

  sound->PlaySound("FT_ShouQiang");
  // The first call takes the pooled object and the second finds the pool empty and creates
  // another, so the pool is at 0 until both end.
  sound->PlaySound("FT_ShouQiang");
  EXPECT_EQ(Pooled("FT_ShouQiang"), 0u);
  Frames(20);
  ASSERT_EQ(Pooled("FT_ShouQiang"), 2u);
  // The order in which the two come back is left open, so the first object may be in either place.
  EXPECT_EQ(sound->allSoundObj["FT_ShouQiang"][0].soundObj.Get() == first ||
                sound->allSoundObj["FT_ShouQiang"][1].soundObj.Get() == first,
            true);
  EXPECT_EQ(eng::FindObject("BGM")->ChildCount(), 2u);
}

TEST_F(SoundManagerTest, TimedEffectLoopsForItsTimeAndAReusedOneShotPlaysOnce) {
  sound->InitiData();
  // The second argument is a duration in seconds during which the clip loops.
  sound->PlaySound("UI_Click", 1.0f);
  Frames(3);
  auto* src = eng::FindObject("BGM")->Child(0)->GetComponent<eng::AudioSource>();
  EXPECT_TRUE(src->Loop());
  EXPECT_TRUE(src->IsPlaying());
  // With the 3 frames before, about 1.4 s have passed, which is beyond the 1 s asked for.
  Frames(40);
  EXPECT_FALSE(src->IsPlaying());
  ASSERT_EQ(Pooled("UI_Click"), 1u);
  sound->PlaySound("UI_Click");
  // The object comes back from the timed effect with its loop flag set; unless PlaySound clears
  // it, the click would repeat without end.
  EXPECT_FALSE(src->Loop());
  EXPECT_TRUE(src->IsPlaying());
}

// Every way of playing says once per key that the table lacks it, and once
// per file that a row's clip is missing; neither plays anything.
TEST_F(SoundManagerTest, UnknownKeyOrMissingClipIsLoggedOnceAndPlaysNothing) {
  // The replacement table has a single row whose clip does not exist, so one key tests the missing
  // clip and the nope_ keys test the missing row.
  mftest::OverrideTable<SoundConfig>(tables, "<Items><Item Name=\"mute\" Volume=\"1\"/></Items>");
  sound->InitiData();
  // Each way gets its own unknown key, so each must log exactly once over three rounds. All ways
  // share the key mute, so its missing clip is logged once in total.
  const std::pair<const char*, std::function<void(const std::string&)>> ways[] = {
      {"effect", [&](const std::string& k) { sound->PlaySound(k); }},
      {"timed", [&](const std::string& k) { sound->PlaySound(k, 1.0f); }},
      {"music", [&](const std::string& k) { sound->PlayBGM(k); }},
      {"track", [&](const std::string& k) { sound->PlayBGM2(k); }},
      {"loop", [&](const std::string& k) { sound->PlayLoopSound(k); }},
      {"volume", [&](const std::string& k) { sound->SetSoundClipVal(Bgm(), k); }},
      {"pool",
       [&](const std::string& k) {
         // CreatSoundPool empties soundfight, so the request is entered again for each call.
         sound->soundfight[k] = 2;
         sound->CreatSoundPool();
       }},
  };
  for (int i = 0; i < 3; ++i) {
    for (const auto& [way, play] : ways) {
      play(std::string("nope_") + way);
      play("mute");
    }
    Frames(3);
  }
  for (const auto& [way, play] : ways) EXPECT_EQ(log->Count(std::string("did not find sound : nope_") + way), 1) << way;
  EXPECT_EQ(log->Count("no sound clip Sounds/mute"), 1);
  EXPECT_EQ(log->Count("did not find sound : mute"), 0);
  EXPECT_EQ(eng::FindObject("BGM")->ChildCount(), 0u);
  EXPECT_TRUE(sound->allSoundObj["mute"].empty());
  EXPECT_TRUE(sound->allSoundObj["nope_pool"].empty());
}

TEST_F(SoundManagerTest, SweepDestroysEntriesIdleOverTenSeconds) {
  sound->InitiData();
  sound->PlaySound("UI_Click");
  sound->PlaySound("behit");
  Frames(30);
  ASSERT_EQ(Pooled("UI_Click"), 1u);
  ASSERT_EQ(Pooled("behit"), 1u);
  const float now = static_cast<float>(eng::Time::Now());
  // Backdating startTime replaces a wait of ten seconds; 10.5 s is just over the limit and 9 s
  // under it.
  sound->allSoundObj["UI_Click"][0].startTime = now - 10.5f;
  sound->allSoundObj["behit"][0].startTime = now - 9.0f;
  sound->CheckSound();
  EXPECT_EQ(Pooled("UI_Click"), 0u);
  EXPECT_EQ(Pooled("behit"), 1u);
  // The swept object is destroyed as well, not just dropped from the pool.
  EXPECT_EQ(eng::FindObject("BGM")->ChildCount(), 1u);
}

TEST_F(SoundManagerTest, SweepRunsEveryFiveSecondsOfGameTime) {
  sound->InitiData();
  sound->PlaySound("UI_Click");  // back in the pool at about 0.2 s
  // At the 10 s sweep the object has been idle for about 9.8 s, just under the limit.
  Frames(30 * 10);               // sweeps at 5 and 10 keep it
  EXPECT_EQ(Pooled("UI_Click"), 1u);
  Frames(30 * 6);  // the sweep at 15 s finds it idle for more than 10 s
  EXPECT_EQ(Pooled("UI_Click"), 0u);
}

TEST_F(SoundManagerTest, LoopSoundsStartAndStopByName) {
  sound->InitiData();
  sound->PlayLoopSound("ZB_Rage");
  sound->PlayLoopSound("ZB_Rage");  // replaces, never leaks the first
  ASSERT_EQ(sound->BG2Sound.size(), 1u);
  eng::Object* loop = sound->BG2Sound["ZB_Rage"].Get();
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->GetComponent<eng::AudioSource>()->Loop());
  EXPECT_FLOAT_EQ(loop->GetComponent<eng::AudioSource>()->Volume(), 0.6f);
  size_t running = 0;
  // Counting the sources that really play shows that the replaced loop was stopped; BG2Sound alone
  // would hold one entry even if the old one played on.
  for (auto* s : eng::AudioSystem::Current().PlayingSources())
    if (s->GetObject()->Name() == "ZB_Rage") ++running;
  EXPECT_EQ(running, 1u);
  sound->StopLoopSound("ZB_Rage");
  EXPECT_TRUE(sound->BG2Sound.empty());
  // Stopping a name that is no longer playing must do nothing.
  sound->StopLoopSound("ZB_Rage");
}

TEST_F(SoundManagerTest, PreCreationFillsThePoolsSilently) {
  sound->InitiData();
  // The key missing has no row; it must stay empty without keeping the other pools from filling.
  sound->soundfight = {{"FT_ChongFeng", 5}, {"FT_BaoZha", 3}, {"FT_ShouQiang", 2}, {"behit", 4}, {"missing", 2}};
  sound->CreatSoundPool();
  Frames(40);
  EXPECT_EQ(Pooled("FT_ChongFeng"), 5u);
  EXPECT_EQ(Pooled("FT_BaoZha"), 3u);
  EXPECT_EQ(Pooled("FT_ShouQiang"), 2u);
  EXPECT_EQ(Pooled("behit"), 4u);
  EXPECT_EQ(Pooled("missing"), 0u);
  EXPECT_TRUE(sound->soundfight.empty());
  // Volume 0 shows that the objects were made without being heard; a later PlaySound has to set
  // the volume again.
  EXPECT_FLOAT_EQ(sound->allSoundObj["behit"][0].soundObj.Get()->GetComponent<eng::AudioSource>()->Volume(), 0.0f);
}

TEST_F(SoundManagerTest, PlaneSourceMovesAndStaysSilentWhenMuted) {
  sound->InitiData();
  GameDefine::Setting_SoundMute(true);
  sound->SetSoundMute();
  // The duration is returned and the move runs even when muted, so callers can time themselves by
  // it; only the source stays still.
  EXPECT_FLOAT_EQ(sound->PlaneSoundIn("Plane_In"), 2.0f);
  eng::Object* plane = eng::FindObject("Plane");
  EXPECT_FLOAT_EQ(plane->transform().localPosition.y, 100.0f);
  EXPECT_FALSE(plane->GetComponent<eng::AudioSource>()->IsPlaying());
  // About 2.3 s, past the 2 s of the flight in; the 100 frames below outlast the 3 s flight out.
  Frames(70);
  EXPECT_NEAR(plane->transform().localPosition.y, 7.5f, 1e-3);
  EXPECT_FLOAT_EQ(sound->PlaneSoundOut(), 3.0f);
  Frames(100);
  EXPECT_NEAR(plane->transform().localPosition.y, 100.0f, 1e-3);
}

}  // namespace
