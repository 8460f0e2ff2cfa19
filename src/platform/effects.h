#pragma once
// Particle systems and animation players as the game sees them: state a
// screen or a test can read (playing or not, which clip), no rendering.
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"

namespace eng {

// Template fields: {"playOnAwake": true, "duration": 1.5, "loop": false,
// "emission": true, "rate": 10, "lifetime": 1, "maxParticles": 1000}.
// Particles are counted, not drawn: while playing with emission on, `rate`
// are born per scaled second and each lives `lifetime` seconds. Leaving the
// active hierarchy stops and clears the system, so a pooled object that comes
// back plays from the beginning (with playOnAwake).
class ParticleSystem : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Starts (or restarts) the emission from the beginning.
  void Play();
  // Ends the emission; particles already born live out their lifetime.
  void Stop();
  // Removes every live particle; playback goes on.
  void Clear();
  // Moves the system forward by `seconds` at once, whatever the time scale
  // (from its beginning when `restart`), the particle systems of the
  // object's descendants too when `withChildren`, and leaves it paused:
  // frames no longer advance it until Play. A system driven this way moves
  // by the seconds handed to it only.
  void Simulate(double seconds, bool withChildren = true, bool restart = true);
  // Simulated and not played since.
  bool IsPaused() const { return paused_; }
  bool IsPlaying() const { return playing_ && !paused_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !ages_.empty(); }
  // Scaled seconds since the last Play.
  double Time() const { return time_; }
  int PlayCount() const { return playCount_; }
  int ParticleCount() const { return static_cast<int>(ages_.size()); }
  // Off: a playing system bears no particles (its clock goes on).
  void SetEmission(bool on) { emission_ = on; }
  bool EmissionEnabled() const { return emission_; }

  bool playOnAwake = true;
  double duration = 1.0;
  bool loop = false;
  double rate = 10;
  double lifetime = 1;
  int maxParticles = 1000;

 private:
  void Advance(double dt);

  bool playing_ = false;
  bool paused_ = false;
  bool emission_ = true;
  double time_ = 0;
  double owed_ = 0;  // fraction of a particle carried to the next frame
  int playCount_ = 0;
  std::vector<double> ages_;
};

// A clip as the player knows it: its length in seconds, whether it wraps,
// and its playback speed.
struct AnimationClip {
  std::string name;
  double length = 1.0;
  bool loop = true;
  double speed = 1.0;
};

// Template fields: {"clip": "Idle", "playAutomatically": true, "clips": [...]}
// where each clip is a name (a looping clip of 1 s) or
// {"name": "Walk", "length": 1.2, "loop": true, "speed": 1}. A bad clip entry
// throws std::runtime_error naming it.
// The current clip advances by scaled time x its speed: a looping one wraps
// at its length, another stops there (its time stays at the length).
class Animation : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void Update() override;
  // Plays the default clip from its start; false when there is none.
  bool Play();
  // Plays the named clip from its start; false when the animation has no such clip.
  bool Play(const std::string& clipName);
  // Switches to the named clip from its start; the fade is not blended, so a
  // fade time only says that one was asked for (LastFadeTime).
  bool CrossFade(const std::string& clipName, double fadeTime);
  // Stops playback; the current clip and its time stay readable.
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(const std::string& clipName) const { return playing_ && current_ == clipName; }
  bool HasClip(const std::string& clipName) const { return Find(clipName) != nullptr; }
  // Seconds; 0 for a clip the animation does not have.
  double ClipLength(const std::string& clipName) const;
  // 1 for a clip the animation does not have; a negative speed is taken as 0.
  double Speed(const std::string& clipName) const;
  bool SetSpeed(const std::string& clipName, double speed);
  // The clip played last, playing or not; empty before any.
  const std::string& CurrentClip() const { return current_; }
  // For callers that ask every step: a clip's place among the clips (-1 when
  // the animation has no such clip), which stays its place for good, so a
  // check compares places instead of names.
  int ClipIndex(const std::string& clipName) const;
  bool IsCurrentClip(int index) const { return index >= 0 && static_cast<size_t>(index) == currentIndex_; }
  // Seconds; 0 for a place that holds no clip.
  double ClipLengthAt(int index) const;
  // Seconds of the clip played last; 0 before any.
  double CurrentLength() const { return currentLength_; }
  // Seconds into the current clip (within the current loop).
  double Time() const { return time_; }
  // Moves within the current clip (clamped to 0..length); does not start it.
  void SetTime(double seconds);
  // Time over length of the current clip: 0..1 (1 once a non-looping clip ended).
  double NormalizedTime() const;
  double LastFadeTime() const { return lastFade_; }
  int PlayCount() const { return playCount_; }
  const std::vector<AnimationClip>& Clips() const { return clips_; }
  // Adds a clip, or replaces the one of the same name.
  void AddClip(AnimationClip clip);

 private:
  // What a frame and a polled wait read comes first, with the current clip's
  // length, speed and loop flag kept beside its time, so neither reads the
  // clip table.
  double time_ = 0;
  double currentLength_ = 0;
  double currentSpeed_ = 1;
  size_t currentIndex_ = static_cast<size_t>(-1);  // place of current_ once played
  bool playing_ = false;
  bool currentLoop_ = true;

 public:
  std::string clip;  // the default clip
  bool playAutomatically = true;

 private:
  const AnimationClip* Find(const std::string& name) const;
  // The clip named by current_, found by its place once it has been played.
  const AnimationClip* Current() const;
  // Copies the current clip's length, speed and loop flag beside its time.
  void KeepCurrent();

  std::vector<AnimationClip> clips_;
  std::string current_;
  double lastFade_ = 0;
  int playCount_ = 0;
};

// A state machine's player as the game drives it: its boolean parameters and
// whether it plays. Template fields: {"bools": {"Login": false}, "playing": true}.
class Animator : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  // False for a parameter never set.
  bool GetBool(const std::string& name) const;
  // Stops the playback; the parameters stay.
  void StopPlayback() { playing_ = false; }
  void StartPlayback() { playing_ = true; }
  bool IsPlaying() const { return playing_; }

 private:
  std::map<std::string, bool> bools_;
  bool playing_ = true;
};

}  // namespace eng
