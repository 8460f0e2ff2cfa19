#pragma once
// Particle systems and animation players as the game sees them: state a
// screen or a test can read (playing or not, which clip), no rendering.
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"

namespace eng {

// Template fields: {"playOnAwake": true, "duration": 1.5, "loop": false}.
class ParticleSystem : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void Update() override;
  // Starts (or restarts) the emission from the beginning.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Scaled seconds since the last Play.
  double Time() const { return time_; }
  int PlayCount() const { return playCount_; }

  bool playOnAwake = true;
  double duration = 1.0;
  bool loop = false;

 private:
  bool playing_ = false;
  double time_ = 0;
  int playCount_ = 0;
};

// Template fields: {"clip": "idle", "clips": ["idle", "run"], "playAutomatically": true}.
class Animation : public Component {
 public:
  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override;
  void Update() override;
  // Plays the default clip; false when there is none.
  bool Play();
  // Plays the named clip; false when the animation has no such clip.
  bool Play(const std::string& clipName);
  void Stop();
  bool IsPlaying() const { return !current_.empty(); }
  bool IsPlaying(const std::string& clipName) const { return current_ == clipName; }
  const std::string& CurrentClip() const { return current_; }
  double Time() const { return time_; }
  int PlayCount() const { return playCount_; }

  std::string clip;                // the default clip
  std::vector<std::string> clips;  // every clip, the default one included
  bool playAutomatically = true;

 private:
  std::string current_;
  double time_ = 0;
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
