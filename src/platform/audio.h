#pragma once
// Audio without a sound device: clips are data (a resource path and a length),
// sources play them on a virtual clock, and the mixer records what plays.
//
// Playback advances once per frame, at the start of the frame, by the frame's
// real delta times the source's pitch (audio ignores the time scale), so what
// plays is fully determined by Engine::Step. Playback stops while the
// application is paused or the mixer is paused.
//
// Clips load by resource path from <assets>/Resources/:
//   <path>.wav        a RIFF/WAVE file; the length comes from its header;
//   <path>.clip.json  {"length": 2.5, "channels": 2, "frequency": 44100}
//                     (every key optional; the length defaults to 1 s).
// Clips registered in code come first.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// Registers AudioSource and AudioListener for templates.
void RegisterAudioComponents();


struct AudioClip {
  std::string name;   // the resource path it was loaded by
  double length = 0;  // seconds
  int channels = 1;
  int frequency = 44100;
};

inline constexpr double kDefaultClipLength = 1.0;

// Parses a RIFF/WAVE file; null when the bytes are not one.
std::shared_ptr<AudioClip> ClipFromWav(std::string name, const uint8_t* data, size_t size);

// A clip load that completes at the start of the next frame.
class AudioClipRequest final : public AsyncOperation {
 public:
  explicit AudioClipRequest(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // Null when no clip has that path (valid once done).
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

 private:
  friend class AudioSystem;
  std::string path_;
  std::shared_ptr<const AudioClip> clip_;
};

enum class AudioRolloff { Logarithmic, Linear };

enum class AudioEvent {
  Play,     // the main clip started (from the beginning)
  Stop,     // stopped by Stop, by disabling the source or by destroying it
  Pause,
  UnPause,
  OneShot,  // a one-shot started on the source
  End,      // a clip that does not loop reached its end (main clip or one-shot)
};
const char* AudioEventName(AudioEvent e);

// One line of the mixer's journal.
struct AudioRecord {
  uint64_t frame = 0;
  double time = 0;  // scaled game time
  AudioEvent event = AudioEvent::Play;
  std::string object;  // the source's object name
  uint64_t objectId = 0;
  std::string clip;    // clip resource path
  float volume = 0;    // the source's volume setting at that moment (the one-shot's scaled volume)
  float pitch = 1;
  bool loop = false;
};

// Plays one clip at a time, plus any number of one-shots.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // Template fields: "clip" (resource path), "volume", "pitch", "loop", "mute",
  // "playOnAwake", "spatialBlend", "minDistance", "maxDistance",
  // "rolloff" ("Logarithmic" or "Linear").
  void Configure(const nlohmann::json& fields) override;

  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops what the main channel plays.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float Volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float Pitch() const { return pitch_; }
  void SetPitch(float p);   // clamped to 0..3; reverse playback is not supported
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
  // 0: plain 2D sound; 1: fully positioned at the object.
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  void SetDistances(float minDistance, float maxDistance);
  AudioRolloff Rolloff() const { return rolloff_; }
  void SetRolloff(AudioRolloff r) { rolloff_ = r; }

  // Plays the clip from the start. Without a clip nothing plays; a disabled
  // source refuses with a warning.
  void Play();
  // Stops the main clip and every one-shot, and rewinds.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume x `volumeScale`.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  // Playback position of the main clip, seconds.
  double Time() const { return time_; }
  void SetTime(double seconds);
  size_t OneShotCount() const { return oneShots_.size(); }

  // 0..1: the 3D factor for the listener's position (1 when 2D or no listener).
  float Attenuation() const;
  // What the listener hears of the main clip: 0 when it does not play,
  // otherwise volume x attenuation x master volume, 0 when muted.
  float AudibleVolume() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volume;
    double time;
  };
  void Advance(double seconds);
  void Record(AudioEvent e, const AudioClip* clip, float volume) const;
  void Unregister();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  std::vector<OneShot> oneShots_;
  class AudioSystem* system_ = nullptr;  // set while registered
};

// The ear: 3D sources are heard from its object's position.
class AudioListener : public Component {
 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  class AudioSystem* system_ = nullptr;
};

// The engine's mixer: clip loading, sources, listener, journal.
class AudioSystem final : public EngineService {
 public:
  static AudioSystem& Current();

  // The clip at `path` (cached), or null when there is none.
  std::shared_ptr<const AudioClip> LoadClip(const std::string& path);
  std::shared_ptr<AudioClipRequest> LoadClipAsync(const std::string& path);
  // A clip with no file behind it; replaces any cached clip of that path.
  std::shared_ptr<const AudioClip> RegisterClip(const std::string& path, double length);
  void ForgetClips();
  // The clip at `path` is cached: playing it reads no file.
  bool HasClip(const std::string& path) const { return clips_.contains(path); }

  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float v);
  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  // The journal, oldest first; only the last kJournalLimit records are kept.
  static constexpr size_t kJournalLimit = 10000;
  const std::deque<AudioRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // Records of one event kind, in order.
  std::vector<AudioRecord> RecordsOf(AudioEvent e) const;

  // Sources whose main clip plays, or that play a one-shot, in creation order.
  std::vector<AudioSource*> PlayingSources() const;
  const std::vector<AudioSource*>& Sources() const { return sources_; }
  // The first enabled listener, or null.
  AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

  void OnFrameBegin() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Add(AudioRecord r);

  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::vector<std::shared_ptr<AudioClipRequest>> pendingLoads_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> advancing_;  // the frame's copy of sources_
  std::vector<AudioListener*> listeners_;
  std::deque<AudioRecord> records_;
  float masterVolume_ = 1;
  bool paused_ = false;
};

namespace Audio {
std::shared_ptr<const AudioClip> LoadClip(const std::string& path);
std::shared_ptr<AudioClipRequest> LoadClipAsync(const std::string& path);
}  // namespace Audio

}  // namespace eng
