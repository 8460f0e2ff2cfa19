#include "platform/effects.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace eng {

void ParticleSystem::Configure(const nlohmann::json& fields) {
  playOnAwake = fields.value("playOnAwake", playOnAwake);
  duration = fields.value("duration", duration);
  loop = fields.value("loop", loop);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += eng::Time::DeltaTime();
  if (!loop && time_ >= duration) playing_ = false;
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

void Animation::Configure(const nlohmann::json& fields) {
  clip = fields.value("clip", clip);
  if (auto it = fields.find("clips"); it != fields.end()) clips = it->get<std::vector<std::string>>();
  if (!clip.empty() && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
  playAutomatically = fields.value("playAutomatically", playAutomatically);
}

void Animation::OnEnable() {
  if (playAutomatically && current_.empty()) Play();
}

void Animation::Update() {
  if (!current_.empty()) time_ += eng::Time::DeltaTime();
}

bool Animation::Play() { return !clip.empty() && Play(clip); }

bool Animation::Play(const std::string& clipName) {
  if (clipName != clip && std::find(clips.begin(), clips.end(), clipName) == clips.end()) return false;
  current_ = clipName;
  time_ = 0;
  ++playCount_;
  return true;
}

void Animation::Stop() { current_.clear(); }

void Animator::Configure(const nlohmann::json& fields) {
  playing_ = fields.value("playing", playing_);
  if (auto it = fields.find("bools"); it != fields.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (v.is_boolean()) bools_[k] = v.get<bool>();
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

}  // namespace eng
