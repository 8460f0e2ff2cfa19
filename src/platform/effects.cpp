/*
 * Moves particle systems and clip animations forward by frame time, and reads their fields and the
 * animator's from template data. A particle system keeps just the age of each live particle;
 * Update and Simulate both go through Advance, which ages, removes and adds them. Animation copies
 * the current clip's length, speed and loop flag when it plays, so Update needs no search. Code
 * that changes a clip must call KeepCurrent to refresh those copies.
 */
#include "platform/effects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace eng {

// Each field falls back to its present value, so a template changes only what it names.
void ParticleSystem::Configure(const nlohmann::json& fields) {
  playOnAwake = fields.value("playOnAwake", playOnAwake);
  duration = fields.value("duration", duration);
  loop = fields.value("loop", loop);
  emission_ = fields.value("emission", emission_);
  rate = std::max(0.0, fields.value("rate", rate));
  lifetime = std::max(0.0, fields.value("lifetime", lifetime));
  maxParticles = std::max(0, fields.value("maxParticles", maxParticles));
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
  Clear();
}

void ParticleSystem::Update() {
  if (!paused_) Advance(eng::Time::DeltaTime());
}

// Leaves the system paused, so Update does not move it on until the next Play or a disable lifts
// the pause.
void ParticleSystem::Simulate(double seconds, bool withChildren, bool restart) {
  if (restart) Play();
  if (std::isfinite(seconds) && seconds > 0) Advance(seconds);
  paused_ = true;
  if (!withChildren) return;
  // Children are called with withChildren off, or they would gather their own children and advance
  // deeper systems more than once.
  for (ParticleSystem* ps : GetObject()->GetComponentsInChildren<ParticleSystem>())
    if (ps != this) ps->Simulate(seconds, false, restart);
}

void ParticleSystem::Advance(double dt) {
  // Ageing comes before the playing test, so particles already born live out their time after a
  // stop.
  for (double& age : ages_) age += dt;
  std::erase_if(ages_, [this](double age) { return age >= lifetime; });
  if (!playing_) return;
  // Only the part of the frame inside the emission window bears particles.
  double emitting = dt;
  // With duration 1, a step of 0.5 from 0.8 ends at 1.3; 0.3 lies past the end, so only 0.2 of the
  // step emits.
  time_ += dt;
  if (!loop && time_ >= duration) {
    emitting = std::max(0.0, dt - (time_ - duration));
    playing_ = false;
  }
  // Returns before owed_ grows, so no births pile up while emission is off.
  if (!emission_ || lifetime <= 0) return;
  // The fraction carries over between frames: at rate 10 and steps of 0.04 it goes 0.4, 0.8, 1.2,
  // then one particle is born and 0.2 stays.
  owed_ += rate * emitting;
  // Summed frame times fall a hair short of round figures.
  while (owed_ >= 1 - 1e-9) {
    owed_ -= 1;
    // At the cap the birth is dropped though already paid for, so no burst follows when room
    // appears.
    if (static_cast<int>(ages_.size()) < maxParticles) ages_.push_back(0);
  }
}

void ParticleSystem::Play() {
  Clear();
  playing_ = true;
  paused_ = false;
  time_ = 0;
  owed_ = 0;
  ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { ages_.clear(); }

namespace {
double Finite(const nlohmann::json& j, const char* key, double fallback, const std::string& clip) {
  // A missing key gives the fallback, but a key with a wrong type or a value that is not finite is
  // an error.
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error("clip '" + clip + "': '" + key + "' must be a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) throw std::runtime_error("clip '" + clip + "': '" + key + "' must be finite");
  return v;
}
}  // namespace

void Animation::Configure(const nlohmann::json& fields) {
  clip = fields.value("clip", clip);
  if (auto it = fields.find("clips"); it != fields.end()) {
    if (!it->is_array()) throw std::runtime_error("'clips' must be a list of names or clip objects");
    for (const auto& entry : *it) {
      AnimationClip c;
      if (entry.is_string()) {
        c.name = entry.get<std::string>();
      } else if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
        c.name = entry["name"].get<std::string>();
        c.length = Finite(entry, "length", c.length, c.name);
        c.speed = Finite(entry, "speed", c.speed, c.name);
        if (auto loop = entry.find("loop"); loop != entry.end()) {
          if (!loop->is_boolean()) throw std::runtime_error("clip '" + c.name + "': 'loop' must be true or false");
          c.loop = loop->get<bool>();
        }
      } else {
        throw std::runtime_error("a clip must be a name or an object with a \"name\": " + entry.dump());
      }
      if (c.name.empty()) throw std::runtime_error("a clip has an empty name");
      // Template data is held to strict limits and throws here, whereas AddClip quietly replaces
      // bad values.
      if (c.length <= 0) throw std::runtime_error("clip '" + c.name + "': length must be above 0");
      if (c.speed < 0) throw std::runtime_error("clip '" + c.name + "': speed must not be negative");
      AddClip(std::move(c));
    }
  }
  // Runs after the list is read, so a default clip the list already describes keeps its values and
  // only an unlisted one is added with defaults.
  if (!clip.empty() && !HasClip(clip)) AddClip({clip});
  playAutomatically = fields.value("playAutomatically", playAutomatically);
}

void Animation::AddClip(AnimationClip c) {
  // The length must be above 0 because Update and NormalizedTime divide by it.
  c.length = c.length > 0 && std::isfinite(c.length) ? c.length : 1.0;
  c.speed = std::isfinite(c.speed) ? std::max(0.0, c.speed) : 1.0;
  for (AnimationClip& have : clips_)
    if (have.name == c.name) {
      // Replaced in place so that currentIndex_ still points at the same name. The clip may be the
      // current one, hence the refresh.
      have = std::move(c);
      KeepCurrent();
      return;
    }
  clips_.push_back(std::move(c));
}

void Animation::KeepCurrent() {
  const AnimationClip* c = Current();
  if (!c) return;
  currentLength_ = c->length;
  currentSpeed_ = c->speed;
  currentLoop_ = c->loop;
}

// The pointer leads into clips_, so it must not be kept across an AddClip, which may move the
// storage.
const AnimationClip* Animation::Find(const std::string& name) const {
  for (const AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

int Animation::ClipIndex(const std::string& name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

double Animation::ClipLengthAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < clips_.size() ? clips_[static_cast<size_t>(index)].length : 0;
}

// Clips are only added or replaced in place, so the place taken at the play
// still holds the clip of that name.
const AnimationClip* Animation::Current() const {
  return currentIndex_ < clips_.size() ? &clips_[currentIndex_] : Find(current_);
}

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

void Animation::Update() {
  // Playing only after a play, which took the clip's place and values.
  if (!playing_) return;
  time_ += eng::Time::DeltaTime() * currentSpeed_;
  if (time_ < currentLength_) return;
  if (currentLoop_) {
    // Keeps the overshoot, even over several rounds: time 5 in a clip of length 2 becomes 1.
    time_ = std::fmod(time_, currentLength_);
  } else {
    time_ = currentLength_;
    playing_ = false;
  }
}

bool Animation::Play() { return !clip.empty() && Play(clip); }

bool Animation::Play(const std::string& clipName) {
  const int index = ClipIndex(clipName);
  // An unknown name returns before anything changes, so the clip already playing goes on.
  if (index < 0) return false;
  current_ = clipName;
  currentIndex_ = static_cast<size_t>(index);
  KeepCurrent();
  playing_ = true;
  time_ = 0;
  lastFade_ = 0;
  ++playCount_;
  return true;
}

bool Animation::CrossFade(const std::string& clipName, double fadeTime) {
  if (!Play(clipName)) return false;
  // Must follow Play, which resets the fade to 0.
  lastFade_ = std::max(0.0, fadeTime);
  return true;
}

void Animation::Stop() { playing_ = false; }

double Animation::ClipLength(const std::string& clipName) const {
  const AnimationClip* c = Find(clipName);
  return c ? c->length : 0;
}

double Animation::Speed(const std::string& clipName) const {
  const AnimationClip* c = Find(clipName);
  return c ? c->speed : 1;
}

bool Animation::SetSpeed(const std::string& clipName, double speed) {
  for (AnimationClip& c : clips_)
    if (c.name == clipName) {
      // Speed 0 holds the clip at its present time while it still counts as playing.
      c.speed = std::isfinite(speed) ? std::max(0.0, speed) : 1.0;
      KeepCurrent();
      return true;
    }
  return false;
}

void Animation::SetTime(double seconds) {
  // Works on a stopped clip too, as long as there is a current one; the playing state is left
  // alone.
  const AnimationClip* c = Current();
  if (!c || !std::isfinite(seconds)) return;
  time_ = std::clamp(seconds, 0.0, c->length);
}

double Animation::NormalizedTime() const {
  const AnimationClip* c = Current();
  return c ? time_ / c->length : 0;
}

void Animator::Configure(const nlohmann::json& fields) {
  playing_ = fields.value("playing", playing_);
  // The given flags are merged into those already set, and values that are not booleans are
  // skipped without an error.
  if (auto it = fields.find("bools"); it != fields.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (v.is_boolean()) bools_[k] = v.get<bool>();
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  // A flag that was never set reads as false.
  return it != bools_.end() && it->second;
}

}  // namespace eng
