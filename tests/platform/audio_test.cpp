// The audio stand-in: clip files, playback on the frame clock, the journal, 3D.
#include <gmock/gmock.h>

#include "platform/audio.h"
#include "platform/components.h"
#include "platform/template.h"
#include "support/EngineFixture.h"

namespace {

using eng::AudioEvent;

// A RIFF/WAVE file written from the layout: "RIFF" size "WAVE", then chunks.
std::string Chunk(const char* id, const std::string& body) {
  // Takes exactly four characters, so an id such as "fmt " must include its trailing space.
  std::string out(id, 4);
  // The size field holds the unpadded length. For "abc" it says 3, though a zero byte follows the
  // body, so a reader has to skip 4 bytes to find the next chunk.
  const uint32_t n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out += body;
  if (body.size() & 1) out += '\0';
  return out;
}
// Writes the lowest byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}
// Builds a 16-byte format body. For 2 channels at 44100 Hz and 16 bits the byte rate is 44100 * 2
// * 16 / 8 = 176400, and one sample frame takes 4 bytes.
std::string Fmt(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t byteRate = rate * channels * bits / 8;
  return Chunk("fmt ", Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(byteRate, 4) +
                           Le(static_cast<uint32_t>(channels * bits / 8), 2) + Le(bits, 2));
}
// The outer size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }

class AudioTest : public mftest::EngineTest {
 protected:
  // The temporary directory is a member, so it exists before this body runs, and resource paths
  // point into it before a test loads a clip.
  AudioTest() { eng::Application::SetAssetsPath(assets.Str()); }

  // Registers the clip in memory under "Sounds/" plus the object's name, so playback tests need no
  // files. The source is returned stopped, and the engine owns it through its object.
  eng::AudioSource* MakeSource(const std::string& name, double clipLength = 1.0) {
    auto* s = engine->CreateObject(name)->AddComponent<eng::AudioSource>();
    s->SetClip(audio().RegisterClip("Sounds/" + name, clipLength));
    return s;
  }
  eng::AudioSystem& audio() { return eng::AudioSystem::Current(); }
  // Flattens each record to "event object clip @frame", such as "Play Plane Sounds/Plane @0".
  // Volume is left out, so tests that care about it read the records directly.
  std::vector<std::string> Journal() {
    std::vector<std::string> out;
    for (const auto& r : audio().Records())
      out.push_back(std::string(eng::AudioEventName(r.event)) + " " + r.object + " " + r.clip + " @" +
                    std::to_string(r.frame));
    return out;
  }

  mftest::TempDir assets;
};

// For a case that isn't valid, length and channels are never compared, because the test returns
// once it has seen the null clip.
struct WavCase {
  const char* name;
  std::string bytes;
  bool valid;
  double length;
  int channels;
};

class WavTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavTest, LengthComesFromTheHeader) {
  const WavCase& c = GetParam();
  // The size is passed along because the bytes contain zeros, so their end can't be found from the
  // content.
  auto clip = eng::ClipFromWav("x", reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
  ASSERT_EQ(clip != nullptr, c.valid);
  if (!clip) return;
  EXPECT_NEAR(clip->length, c.length, 1e-9);
  EXPECT_EQ(clip->channels, c.channels);
}

// Length is data bytes over byte rate: 176400 / 176400 = 1 s for stereo, 2000 / 8000 = 0.25 s for
// mono. CutData keeps the 44 header bytes (12 for RIFF, 24 for the format, 8 for the data header)
// plus 800 of the 8000 promised, giving 0.1 s. The rejected cases cover a missing or short format,
// a zero rate that would be a divisor, and a chunk size near the top of 32 bits, where adding it
// to a 32-bit offset would wrap.
INSTANTIATE_TEST_SUITE_P(
    Files, WavTest,
    ::testing::Values(
        WavCase{"StereoOneSecond", Riff(Fmt(2, 44100, 16) + Chunk("data", std::string(176400, '\0'))), true, 1.0, 2},
        WavCase{"MonoQuarter", Riff(Fmt(1, 8000, 8) + Chunk("data", std::string(2000, '\0'))), true, 0.25, 1},
        // An odd-sized chunk before the data is padded to an even length.
        WavCase{"ListChunkFirst",
                Riff(Fmt(1, 8000, 8) + Chunk("LIST", "abc") + Chunk("data", std::string(4000, '\0'))), true, 0.5, 1},
        // A file cut inside its data plays what it holds.
        WavCase{"CutData", Riff(Fmt(1, 8000, 8) + Chunk("data", std::string(8000, '\0'))).substr(0, 44 + 800), true,
                0.1, 1},
        WavCase{"NoFormat", Riff(Chunk("data", std::string(100, '\0'))), false, 0, 0},
        WavCase{"ZeroRate", Riff(Chunk("fmt ", std::string(16, '\0')) + Chunk("data", "xx")), false, 0, 0},
        WavCase{"ShortFormat", Riff(Chunk("fmt ", std::string(8, '\1')) + Chunk("data", "xx")), false, 0, 0},
        WavCase{"NotRiff", std::string("OggS") + std::string(40, '\0'), false, 0, 0},
        WavCase{"HugeChunkSize", Riff(Fmt(1, 8000, 8)) + "junk" + Le(0xFFFFFFF0u, 4), false, 0, 0},
        WavCase{"Empty", std::string(), false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, ClipsLoadByResourcePathAndAreCached) {
  // Stereo 16-bit sound at 22050 Hz takes 88200 bytes a second, so three times that lasts 3 s.
  assets.Write("Resources/Sounds/BG_Login.wav", Riff(Fmt(2, 22050, 16) + Chunk("data", std::string(88200 * 3, '\0'))));
  // A clip can also be described by a JSON file in place of a wave. An empty object is valid and
  // gets the default length, while text that doesn't parse yields no clip.
  assets.Write("Resources/Sounds/FT_BaoZha.clip.json", R"({"length": 2.5, "channels": 2})");
  assets.Write("Resources/Sounds/behit.clip.json", R"({})");
  assets.Write("Resources/Sounds/broken.wav", "not a wave");
  assets.Write("Resources/Sounds/garbled.clip.json", "{length");

  auto music = eng::Audio::LoadClip("Sounds/BG_Login");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->name, "Sounds/BG_Login");
  EXPECT_NEAR(music->length, 3.0, 1e-9);
  EXPECT_EQ(music->frequency, 22050);
  EXPECT_EQ(eng::Audio::LoadClip("Sounds/BG_Login"), music);  // cached

  auto described = eng::Audio::LoadClip("Sounds/FT_BaoZha");
  ASSERT_TRUE(described);
  EXPECT_DOUBLE_EQ(described->length, 2.5);
  EXPECT_EQ(described->channels, 2);
  EXPECT_DOUBLE_EQ(eng::Audio::LoadClip("Sounds/behit")->length, eng::kDefaultClipLength);

  EXPECT_EQ(eng::Audio::LoadClip("Sounds/missing"), nullptr);
  EXPECT_EQ(eng::Audio::LoadClip("Sounds/broken"), nullptr);
  EXPECT_TRUE(log->Contains("Sounds/broken.wav is not a WAVE file"));
  EXPECT_EQ(eng::Audio::LoadClip("Sounds/garbled"), nullptr);
  EXPECT_TRUE(log->Contains("Sounds/garbled is unreadable"));
  // A missing clip that appears later (a download) is found then.
  assets.Write("Resources/Sounds/missing.clip.json", R"({"length": 0.5})");
  // This holds only if the earlier failed lookup wasn't cached as a lasting miss.
  EXPECT_NE(eng::Audio::LoadClip("Sounds/missing"), nullptr);
}

TEST_F(AudioTest, AsyncClipLoadCompletesOnTheNextFrame) {
  assets.Write("Resources/Sounds/FT_ChongFeng.clip.json", R"({"length": 0.8})");
  auto found = eng::Audio::LoadClipAsync("Sounds/FT_ChongFeng");
  auto missing = eng::Audio::LoadClipAsync("Sounds/none");
  // Even a clip that is already on disk isn't ready in the frame that asked for it, so callers
  // have to wait at least one frame.
  EXPECT_FALSE(found->IsDone());
  Frames(1);
  ASSERT_TRUE(found->IsDone());
  ASSERT_TRUE(found->Clip());
  EXPECT_DOUBLE_EQ(found->Clip()->length, 0.8);
  // A failed load completes as well. Callers must test the clip itself, since being done says
  // nothing about success.
  EXPECT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->Clip(), nullptr);
}

// timeAfterThree is the play position after three frames, that is 0.75 s of clock time multiplied
// by the pitch, then wrapped or reset as the case requires.
struct PlaybackCase {
  const char* name;
  double length;
  float pitch;
  bool loop;
  int framesUntilEnd;  // of 0.25 s each; -1: never ends
  double timeAfterThree;
};

class PlaybackTest : public AudioTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(PlaybackTest, PlaybackFollowsTheFrameClock) {
  const PlaybackCase& c = GetParam();
  auto* s = MakeSource("BGM", c.length);
  s->SetPitch(c.pitch);
  s->SetLoop(c.loop);
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0.0);
  // Keeps only the first frame at which the source is found stopped. The starting value of -1
  // matches the table's mark for a clip that never ends.
  int endedAt = -1;
  // Twelve frames outlast the slowest case, which ends at frame 8.
  for (int frame = 1; frame <= 12; ++frame) {
    Frames(1, 0.25);
    if (frame == 3) {
      EXPECT_NEAR(s->Time(), c.timeAfterThree, 1e-9);
    }
    if (!s->IsPlaying() && endedAt < 0) endedAt = frame;
  }
  EXPECT_EQ(endedAt, c.framesUntilEnd);
  // A natural end is journalled once, and a loop that wraps writes no End record.
  EXPECT_EQ(audio().RecordsOf(AudioEvent::End).size(), c.framesUntilEnd < 0 ? 0u : 1u);
}

// HalfPitch advances 0.125 s a frame, so 1 s takes 8 frames and three frames reach 0.375.
// DoublePitch ends at frame 2, and its time reads 0 at frame 3 because ending resets the position.
// LoopWraps passes 0.5 and stands at 0.75 - 0.5 = 0.25. ZeroLength still counts as playing right
// after Play and ends on the first frame.
INSTANTIATE_TEST_SUITE_P(Cases, PlaybackTest,
                         ::testing::Values(PlaybackCase{"OnceToTheEnd", 1.0, 1, false, 4, 0.75},
                                           PlaybackCase{"DoublePitch", 1.0, 2, false, 2, 0.0},
                                           PlaybackCase{"HalfPitch", 1.0, 0.5, false, 8, 0.375},
                                           PlaybackCase{"LoopWraps", 0.5, 1, true, -1, 0.25},
                                           PlaybackCase{"ZeroLength", 0.0, 1, false, 1, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, AudioIgnoresTimeScaleButStopsWhilePaused) {
  auto* s = MakeSource("BGM2", 10.0);
  s->Play();
  // With the time scale at zero the source still moves 2 * 0.5 = 1 s, so playback runs on unscaled
  // time.
  eng::Time::SetTimeScale(0);
  Frames(2, 0.5);
  EXPECT_DOUBLE_EQ(s->Time(), 1.0);
  // Three separate pauses are tried in turn: the application, the audio system and the single
  // source. Each is lifted before the next is checked, and the position must hold at 1.0 through
  // all of them.
  engine->SetApplicationPaused(true);
  Frames(2, 0.5);
  EXPECT_DOUBLE_EQ(s->Time(), 1.0);
  engine->SetApplicationPaused(false);
  audio().SetPaused(true);
  Frames(1, 0.5);
  EXPECT_DOUBLE_EQ(s->Time(), 1.0);
  audio().SetPaused(false);
  s->Pause();
  Frames(1, 0.5);
  EXPECT_TRUE(s->IsPaused());
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_DOUBLE_EQ(s->Time(), 1.0);
  // Resumes from the kept position, so one more half second gives 1.5 and not 0.5.
  s->UnPause();
  Frames(1, 0.5);
  EXPECT_DOUBLE_EQ(s->Time(), 1.5);
}

TEST_F(AudioTest, JournalRecordsWhatPlaysInOrder) {
  auto* s = MakeSource("Plane", 2.0);
  auto shot = audio().RegisterClip("Sounds/FT_ShouQiang", 0.5);
  s->SetVolume(0.8f);
  s->Play();                  // frame 0
  Frames(1, 0.1);
  // The one-shot lasts 0.5 s, or five frames of 0.1 s, so starting at frame 1 it ends at frame 6.
  // The pause and unpause share frame 2, so no clock time passes between them.
  s->PlayOneShot(shot, 0.5f);  // frame 1
  Frames(1, 0.1);
  s->Pause();                 // frame 2
  s->UnPause();
  Frames(6, 0.1);             // the one-shot ends during frame 6
  // Two frames plus six make frame 8. Only 0.8 s of the 2 s clip has played, so the main clip is
  // still running and the first Stop is recorded.
  s->Stop();
  s->Stop();                  // nothing plays: not recorded again
  EXPECT_THAT(Journal(), ::testing::ElementsAre("Play Plane Sounds/Plane @0", "OneShot Plane Sounds/FT_ShouQiang @1",
                                                "Pause Plane Sounds/Plane @2", "UnPause Plane Sounds/Plane @2",
                                                "End Plane Sounds/FT_ShouQiang @6", "Stop Plane Sounds/Plane @8"));
  const auto shots = audio().RecordsOf(AudioEvent::OneShot);
  ASSERT_EQ(shots.size(), 1u);
  // A one-shot's recorded volume is the source volume times its own scale: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(audio().Records().front().volume, 0.8f);
}

TEST_F(AudioTest, StopEndsOneShotsAndPlayRestarts) {
  auto* s = MakeSource("BGM", 5.0);
  s->PlayOneShot(audio().RegisterClip("Sounds/a", 3.0));
  s->PlayOneShot(audio().RegisterClip("Sounds/b", 3.0));
  EXPECT_EQ(s->OneShotCount(), 2u);
  EXPECT_FALSE(s->IsPlaying());  // one-shots are not the main clip
  // The system still lists a source that has only one-shots running, even though its own IsPlaying
  // is false.
  EXPECT_EQ(audio().PlayingSources(), std::vector<eng::AudioSource*>{s});
  s->Stop();
  EXPECT_EQ(s->OneShotCount(), 0u);
  EXPECT_TRUE(audio().PlayingSources().empty());
  s->Play();
  Frames(4, 0.5);
  s->Play();  // from the start again
  EXPECT_EQ(s->Time(), 0.0);
  EXPECT_EQ(audio().RecordsOf(AudioEvent::Play).size(), 2u);
  // Changing the clip stops the old one.
  s->SetClip(audio().RegisterClip("Sounds/c", 1.0));
  EXPECT_FALSE(s->IsPlaying());
  // The Stop record names the old clip, so the stop has to be journalled before the new clip
  // replaces it.
  EXPECT_EQ(audio().RecordsOf(AudioEvent::Stop).back().clip, "Sounds/BGM");
  // No clip: nothing plays and nothing is recorded.
  s->SetClip(nullptr);
  // Counted after the clip is cleared, so that only the Play call is measured.
  const size_t before = audio().Records().size();
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(audio().Records().size(), before);
}

TEST_F(AudioTest, ObjectLifetimeDrivesPlayback) {
  auto* s = MakeSource("FT_BaoZha", 4.0);
  s->Play();
  s->GetObject()->SetActive(false);  // deactivating stops (the effect pool relies on it)
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(audio().RecordsOf(AudioEvent::Stop).size(), 1u);
  // Play on an inactive object is refused with a log message, and it isn't remembered:
  // reactivating the object below doesn't start it.
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(log->Contains("Can not play a disabled audio source"));
  s->GetObject()->SetActive(true);
  EXPECT_FALSE(s->IsPlaying());  // no play-on-awake
  s->SetPlayOnAwake(true);
  // Switching the component off and on triggers play-on-awake again, not just the object's first
  // activation.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
  eng::DestroyImmediate(s->GetObject());
  // Two stops in total: one from the deactivation and one from destroying the playing source.
  // Disabling it while it was silent added none.
  EXPECT_EQ(audio().RecordsOf(AudioEvent::Stop).size(), 2u);
  // From here on s points to a destroyed component, so the checks go through the audio system
  // only.
  EXPECT_TRUE(audio().Sources().empty());
  Frames(2);  // the destroyed source is never advanced
  EXPECT_TRUE(audio().PlayingSources().empty());
}

struct DistanceCase {
  const char* name;
  eng::AudioRolloff rolloff;
  float blend;
  float distance;
  float attenuation;
};

// Each case runs with a minimum distance of 2, a maximum of 50 and a source volume of 0.5.
class DistanceTest : public AudioTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceTest, AttenuationFollowsTheListenerDistance) {
  const DistanceCase& c = GetParam();
  engine->CreateObject("camera")->AddComponent<eng::AudioListener>();
  auto* s = MakeSource("Plane", 10.0);
  s->SetSpatialBlend(c.blend);
  s->SetRolloff(c.rolloff);
  s->SetDistances(2, 50);
  // The listener stays at the origin, so the height alone is the distance between the two.
  s->transform().localPosition = {0, c.distance, 0};
  s->SetVolume(0.5f);
  s->Play();
  EXPECT_NEAR(s->Attenuation(), c.attenuation, 1e-5);
  EXPECT_NEAR(s->AudibleVolume(), 0.5f * c.attenuation, 1e-5);
}

// Logarithmic rolloff is minimum over distance, 2 / 10 = 0.2, and stops falling at the maximum: 2
// / 50 = 0.04 even at 100. Linear is (50 - 26) / (50 - 2) = 0.5 and reaches 0 past the maximum.
// The blend mixes that with an unattenuated 1, so half blend at linear 0 gives 0.5 * 1 + 0.5 * 0 =
// 0.5, and blend 0 ignores distance.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTest,
    ::testing::Values(DistanceCase{"InsideMin", eng::AudioRolloff::Logarithmic, 1, 1, 1},
                      DistanceCase{"LogAtTen", eng::AudioRolloff::Logarithmic, 1, 10, 0.2f},
                      DistanceCase{"LogBeyondMax", eng::AudioRolloff::Logarithmic, 1, 100, 0.04f},
                      DistanceCase{"LinearMiddle", eng::AudioRolloff::Linear, 1, 26, 0.5f},
                      DistanceCase{"LinearBeyondMax", eng::AudioRolloff::Linear, 1, 80, 0},
                      DistanceCase{"HalfBlend", eng::AudioRolloff::Linear, 0.5f, 80, 0.5f},
                      DistanceCase{"Flat", eng::AudioRolloff::Linear, 0, 80, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, MovingSourceFadesAsItFliesAway) {
  auto* ear = engine->CreateObject("camera")->AddComponent<eng::AudioListener>();
  auto* holder = engine->CreateObject("battle");
  auto* plane = engine->CreateObject("Plane", holder);
  auto* s = plane->AddComponent<eng::AudioSource>();
  s->SetClip(audio().RegisterClip("Sounds/plane", 30));
  s->SetSpatialBlend(1);
  s->SetDistances(5, 200);
  s->Play();
  holder->transform().localPosition = {0, 0, 0};
  std::vector<float> heard;
  // With a minimum of 5 the expected levels are 1, 5 / 7.5, 5 / 20 = 0.25 and 5 / 100 = 0.05. No
  // rolloff is set, so this also relies on logarithmic being the default.
  for (float h : {0.0f, 7.5f, 20.0f, 100.0f}) {
    plane->transform().localPosition = {0, h, 0};
    Frames(1);
    heard.push_back(s->AudibleVolume());
  }
  EXPECT_FLOAT_EQ(heard[0], 1.0f);
  EXPECT_FLOAT_EQ(heard[1], 5.0f / 7.5f);
  EXPECT_FLOAT_EQ(heard[3], 0.05f);
  // Sorted when read backwards means the volume never rises as the plane climbs.
  EXPECT_TRUE(std::is_sorted(heard.rbegin(), heard.rend()));
  // Moving the parent moves the source.
  holder->transform().localPosition = {0, -90, 0};
  // The plane's local height of 100 and the parent's -90 leave it at 10, so 5 / 10 = 0.5. No frame
  // runs in between, so the volume is worked out from the positions when it is read.
  EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.5f);
  // Mute, master volume, and no listener.
  audio().SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.25f);
  s->SetMute(true);
  EXPECT_EQ(s->AudibleVolume(), 0.0f);
  s->SetMute(false);
  // Without an enabled listener there is no distance to measure, so attenuation drops out and only
  // the master volume of 0.5 remains.
  ear->SetEnabled(false);
  EXPECT_EQ(audio().Listener(), nullptr);
  EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.5f);
}

TEST_F(AudioTest, SettersClamp) {
  auto* s = MakeSource("x");
  s->SetVolume(1.5f);
  EXPECT_EQ(s->Volume(), 1.0f);
  s->SetVolume(-1);
  EXPECT_EQ(s->Volume(), 0.0f);
  // Comparisons with NaN are false, so a plain clamp would let it through into the mix.
  s->SetVolume(std::nanf(""));
  EXPECT_EQ(s->Volume(), 0.0f);
  // Pitch is held between 0 and 3, so a negative pitch gives a standstill and not reverse
  // playback.
  s->SetPitch(5);
  EXPECT_EQ(s->Pitch(), 3.0f);
  s->SetPitch(-1);
  EXPECT_EQ(s->Pitch(), 0.0f);
  // A maximum below the minimum is raised to it, which keeps the linear rolloff range from turning
  // negative.
  s->SetDistances(10, 3);
  EXPECT_EQ(s->MaxDistance(), 10.0f);
  // A position past the end is cut to the clip's length, which is MakeSource's default of 1 s.
  s->SetTime(99);
  EXPECT_EQ(s->Time(), 1.0);
}

TEST_F(AudioTest, TemplateBuildsAPlayingSource) {
  // Done before parsing, because the template refers to its component types by name.
  eng::RegisterPlatformComponents();
  assets.Write("Resources/Sounds/BG_Main.clip.json", R"({"length": 60})");
  const auto tmpl = eng::Resources::ParseTemplate("Sound", R"({
    "name": "SoundRoot",
    "children": [
      {"name": "BGM", "components": [{"type": "AudioSource", "fields":
         {"clip": "Sounds/BG_Main", "volume": 0.3, "loop": true, "playOnAwake": true, "pitch": 1.5,
          "spatialBlend": 1, "minDistance": 3, "maxDistance": 30, "rolloff": "Linear"}}]},
      {"name": "Plane", "components": [{"type": "AudioSource", "fields": {"clip": "Sounds/none"}}]},
      {"name": "Ear", "components": [{"type": "AudioListener"}]}
    ]})");
  eng::Object* root = eng::Instantiate(*tmpl);
  auto* bgm = root->Find("BGM")->GetComponent<eng::AudioSource>();
  ASSERT_NE(bgm, nullptr);
  // No frame has run since Instantiate, so play-on-awake starts the source during instantiation,
  // with its clip already set.
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_TRUE(bgm->Loop());
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(bgm->Pitch(), 1.5f);
  EXPECT_EQ(bgm->Rolloff(), eng::AudioRolloff::Linear);
  EXPECT_EQ(bgm->MaxDistance(), 30.0f);
  EXPECT_EQ(bgm->Clip()->name, "Sounds/BG_Main");
  // A clip that can't be found doesn't fail the template: the component is still built, with a
  // null clip and a log message.
  EXPECT_EQ(root->Find("Plane")->GetComponent<eng::AudioSource>()->Clip(), nullptr);
  EXPECT_TRUE(log->Contains("no audio clip Sounds/none"));
  EXPECT_NE(audio().Listener(), nullptr);
}

}  // namespace
