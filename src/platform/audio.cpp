/*
 * Plays sound as data: clips are reduced to a length, playback positions move with frame time, and
 * what happens is written to a journal. A source joins the engine's AudioSystem in Awake and
 * leaves it in OnDestroy or its destructor, while a listener joins in OnEnable and leaves in
 * OnDisable. Each frame, OnFrameBegin first completes the queued clip loads and then calls Advance
 * on the registered sources, which loops or ends their clips. Journal entries from sources pass
 * through Record, which needs the source to be registered, so Stop has to come before Unregister.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/template.h"

namespace eng {

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
}

namespace {

// Joined byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 gives 44100.
// The caller must have checked that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// False means the file could not be opened or read, which lets LoadClip try the next name. An
// empty file still counts as read.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// NaN becomes the lower bound, so a NaN volume or pitch is stored as 0.
float Clamp(float v, float lo, float hi) {
  if (std::isnan(v)) return lo;
  return std::min(hi, std::max(lo, v));
}

}  // namespace

const char* AudioEventName(AudioEvent e) {
  switch (e) {
    case AudioEvent::Play: return "Play";
    case AudioEvent::Stop: return "Stop";
    case AudioEvent::Pause: return "Pause";
    case AudioEvent::UnPause: return "UnPause";
    case AudioEvent::OneShot: return "OneShot";
    case AudioEvent::End: return "End";
  }
  return "?";
}

// Walks the chunks up to "data" and never decodes samples. The length is data bytes over bytes per
// second: 441000 bytes at 176400 per second last 2.5 s. Without a usable "fmt " chunk before
// "data" the result is null.
std::shared_ptr<AudioClip> ClipFromWav(std::string name, const uint8_t* data, size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return nullptr;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  size_t pos = 12;
  // Chunks: 4-byte id, 32-bit little-endian size, body padded to an even length.
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    // Held in 64 bits so that the sum for the next chunk's position cannot wrap.
    const uint64_t chunkSize = ReadU32(chunk + 4);
    const size_t bodyStart = pos + 8;
    const size_t available = size - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below lie in the first 16 bytes of the body, so both the declared size and
      // the bytes really present must cover them.
      if (chunkSize < 16 || available < 16) return nullptr;
      channels = ReadU16(data + bodyStart + 2);
      rate = ReadU32(data + bodyStart + 4);
      byteRate = ReadU32(data + bodyStart + 8);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The length divides by byteRate, so the format has to be known, and not zero, by now.
      if (!haveFormat || byteRate == 0 || channels == 0) return nullptr;
      // A cut file plays what it holds.
      const uint64_t bytes = std::min<uint64_t>(chunkSize, available);
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::move(name);
      clip->channels = channels;
      clip->frequency = static_cast<int>(rate);
      clip->length = static_cast<double>(bytes) / static_cast<double>(byteRate);
      return clip;
    }
    // An odd body is followed by one padding byte: a body at 20 with size 5 puts the next chunk at
    // 26.
    const uint64_t next = static_cast<uint64_t>(bodyStart) + chunkSize + (chunkSize & 1);
    if (next > size) break;
    pos = static_cast<size_t>(next);
  }
  return nullptr;
}

// ---- AudioSystem ----

AudioSystem& AudioSystem::Current() { return Engine::Current().Service<AudioSystem>(); }

// Looks in the cache, then for the .wav, then for the .clip.json. A .wav that opens but does not
// parse gives null without trying the JSON file. Failures are not cached, so each later call reads
// the file and warns again.
std::shared_ptr<const AudioClip> AudioSystem::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::filesystem::path base = std::filesystem::path(Application::AssetsPath()) / "Resources";
  std::shared_ptr<const AudioClip> clip;
  std::string bytes;
  // Malformed JSON and values of the wrong type both throw; either way the caller gets null.
  try {
    if (ReadFile(base / (path + ".wav"), bytes)) {
      clip = ClipFromWav(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (!clip) Log::Warning("Audio clip " + path + ".wav is not a WAVE file");
    } else if (ReadFile(base / (path + ".clip.json"), bytes)) {
      const nlohmann::json j = nlohmann::json::parse(bytes);
      auto made = std::make_shared<AudioClip>();
      made->name = path;
      made->length = std::max(0.0, j.value("length", kDefaultClipLength));
      made->channels = j.value("channels", 1);
      made->frequency = j.value("frequency", 44100);
      clip = made;
    }
  } catch (const std::exception& e) {
    Log::Warning("Audio clip " + path + " is unreadable: " + e.what());
    clip = nullptr;
  }
  // Missing clips are not cached: a later download may add the file.
  if (clip) clips_[path] = clip;
  return clip;
}

std::shared_ptr<AudioClipRequest> AudioSystem::LoadClipAsync(const std::string& path) {
  auto request = std::make_shared<AudioClipRequest>(path);
  pendingLoads_.push_back(request);
  return request;
}

// A source that already holds the earlier clip of this path keeps it, with its old length.
std::shared_ptr<const AudioClip> AudioSystem::RegisterClip(const std::string& path, double length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = path;
  clip->length = std::max(0.0, length);
  clips_[path] = clip;
  return clip;
}

// Registered clips go too, and have no file to come back from. Sources keep the clips they hold.
void AudioSystem::ForgetClips() { clips_.clear(); }

void AudioSystem::SetMasterVolume(float v) { masterVolume_ = Clamp(v, 0, 1); }

std::vector<AudioRecord> AudioSystem::RecordsOf(AudioEvent e) const {
  std::vector<AudioRecord> out;
  for (const auto& r : records_)
    if (r.event == e) out.push_back(r);
  return out;
}

// A source whose main clip is paused is listed only if it also has a one-shot.
std::vector<AudioSource*> AudioSystem::PlayingSources() const {
  std::vector<AudioSource*> out;
  for (AudioSource* s : sources_)
    if (s->IsPlaying() || !s->oneShots_.empty()) out.push_back(s);
  return out;
}

void AudioSystem::Add(AudioRecord r) {
  records_.push_back(std::move(r));
  while (records_.size() > kJournalLimit) records_.pop_front();
}

// Loads complete before the pause check, so a paused game still gets its clips.
void AudioSystem::OnFrameBegin() {
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& request : loads) {
    // The clip is stored before Finish, so whoever sees IsDone() also sees the result. A missing
    // clip finishes as well, with null.
    request->clip_ = LoadClip(request->path_);
    request->Finish();
  }
  if (paused_ || Application::IsPaused()) return;
  const double dt = Time::UnscaledDeltaTime();
  if (dt <= 0) return;
  // An End record never calls game code, but stay safe: a copy, into a kept
  // buffer so that a frame allocates nothing.
  advancing_.assign(sources_.begin(), sources_.end());
  for (AudioSource* s : advancing_) s->Advance(dt);
}

// ---- AudioSource ----

AudioSource::~AudioSource() { Unregister(); }

// Runs from OnDestroy and again from the destructor; the null system_ makes the second call do
// nothing.
void AudioSource::Unregister() {
  if (!system_) return;
  auto& v = system_->sources_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  system_ = nullptr;
}

// Each absent key keeps the current setting, because the member itself is passed as the default.
void AudioSource::Configure(const nlohmann::json& f) {
  if (auto it = f.find("clip"); it != f.end() && it->is_string()) {
    clip_ = AudioSystem::Current().LoadClip(it->get<std::string>());
    if (!clip_) Log::Warning("AudioSource: no audio clip " + it->get<std::string>());
  }
  SetVolume(f.value("volume", volume_));
  SetPitch(f.value("pitch", pitch_));
  loop_ = f.value("loop", loop_);
  mute_ = f.value("mute", mute_);
  playOnAwake_ = f.value("playOnAwake", playOnAwake_);
  SetSpatialBlend(f.value("spatialBlend", spatialBlend_));
  SetDistances(f.value("minDistance", minDistance_), f.value("maxDistance", maxDistance_));
  const std::string rolloff = f.value("rolloff", std::string());
  if (rolloff == "Linear") rolloff_ = AudioRolloff::Linear;
  else if (rolloff == "Logarithmic") rolloff_ = AudioRolloff::Logarithmic;
}

// Stop is recorded while clip_ is still the old clip, so the journal names what was cut off.
// One-shots play on.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (playing_) {
    playing_ = false;
    paused_ = false;
    Record(AudioEvent::Stop, clip_.get(), volume_);
  }
  clip_ = std::move(clip);
  time_ = 0;
}

void AudioSource::SetVolume(float v) { volume_ = Clamp(v, 0, 1); }
void AudioSource::SetPitch(float p) { pitch_ = Clamp(p, 0, 3); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamp(b, 0, 1); }
// Keeps 0 <= minimum <= maximum, which Attenuation relies on: (5, 2) is stored as 5 and 5.
void AudioSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(0.0f, std::isnan(minDistance) ? 0.0f : minDistance);
  maxDistance_ = std::max(minDistance_, std::isnan(maxDistance) ? minDistance_ : maxDistance);
}

void AudioSource::Awake() {
  system_ = &AudioSystem::Current();
  system_->sources_.push_back(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

// An idle source is left alone, so a position set with SetTime survives disabling.
void AudioSource::OnDisable() {
  if (playing_ || !oneShots_.empty()) Stop();
}

// Stop comes first because Record writes nothing once the source is unregistered.
void AudioSource::OnDestroy() {
  if (playing_ || !oneShots_.empty()) Stop();
  Unregister();
}

void AudioSource::Record(AudioEvent e, const AudioClip* clip, float volume) const {
  if (!system_) return;
  AudioRecord r;
  r.frame = Time::FrameCount();
  r.time = Time::Now();
  r.event = e;
  r.object = GetObject() ? GetObject()->Name() : std::string();
  r.objectId = GetObject() ? GetObject()->Id() : 0;
  r.clip = clip ? clip->name : std::string();
  r.volume = volume;
  r.pitch = pitch_;
  r.loop = loop_;
  system_->Add(std::move(r));
}

// Calling this during playback restarts the clip and adds another Play record, with no Stop
// between them.
void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  if (!clip_) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  Record(AudioEvent::Play, clip_.get(), volume_);
}

// One Stop record covers the main clip and all one-shots, and it names the main clip even if only
// one-shots were playing.
void AudioSource::Stop() {
  const bool wasPlaying = playing_ || !oneShots_.empty();
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
  if (wasPlaying) Record(AudioEvent::Stop, clip_.get(), volume_);
}

// Holds only the main clip; one-shots keep advancing.
void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  Record(AudioEvent::Pause, clip_.get(), volume_);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  Record(AudioEvent::UnPause, clip_.get(), volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  if (!clip) return;
  // Fixed at the start, so a later SetVolume does not change this one-shot. Volume 0.5 with scale
  // 3 gives 1.5, held at 1.
  const float v = Clamp(volume_ * volumeScale, 0, 1);
  // Recorded before the push, which moves the clip away.
  Record(AudioEvent::OneShot, clip.get(), v);
  oneShots_.push_back({std::move(clip), v, 0});
}

// Without a clip the position is always 0. A position equal to the length ends or wraps the clip
// at the next advance.
void AudioSource::SetTime(double seconds) {
  const double length = clip_ ? clip_->length : 0;
  time_ = std::clamp(seconds, 0.0, length);
}

void AudioSource::Advance(double seconds) {
  const double step = seconds * pitch_;
  if (playing_ && !paused_ && clip_) {
    time_ += step;
    const double length = clip_->length;
    if (time_ >= length) {
      // Wrapping keeps the overshoot: 1.9 s plus a 0.3 s step in a 2 s clip continues at 0.2 s. A
      // clip of zero length ends even when looping, since fmod by zero gives NaN.
      if (loop_ && length > 0) {
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0;
        Record(AudioEvent::End, clip_.get(), volume_);
      }
    }
  }
  // Erasing moves the next one-shot into slot i, so the index grows only when nothing was removed.
  for (size_t i = 0; i < oneShots_.size();) {
    OneShot& o = oneShots_[i];
    o.time += step;
    if (o.time >= o.clip->length) {
      Record(AudioEvent::End, o.clip.get(), o.volume);
      oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Blends full volume with the distance gain. With minimum 1, logarithmic rolloff, distance 4 and
// blend 0.5, the gain is 0.25 and the result 0.5 + 0.5 x 0.25 = 0.625.
float AudioSource::Attenuation() const {
  if (spatialBlend_ <= 0 || !system_) return 1;
  AudioListener* listener = system_->Listener();
  if (!listener) return 1;
  const Vec3 a = transform().Position();
  const Vec3 b = listener->transform().Position();
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  float gain = 1;
  if (d > minDistance_) {
    const float dc = std::min(d, maxDistance_);
    if (rolloff_ == AudioRolloff::Linear) {
      // Linear rolloff from 1 to 5 gives 0.5 at distance 3. Equal distances would divide by zero,
      // so the sound drops straight to 0 beyond them.
      gain = maxDistance_ > minDistance_ ? 1 - (dc - minDistance_) / (maxDistance_ - minDistance_) : 0;
    } else {
      // Inverse distance beyond the minimum, held at the maximum's value past it.
      gain = dc > 0 ? minDistance_ / dc : 1;
    }
  }
  return (1 - spatialBlend_) + spatialBlend_ * Clamp(gain, 0, 1);
}

float AudioSource::AudibleVolume() const {
  if (!IsPlaying() || mute_ || !system_) return 0;
  return volume_ * Attenuation() * system_->MasterVolume();
}

// ---- AudioListener ----

AudioListener::~AudioListener() { OnDisable(); }

// Added at the back, so a listener enabled earlier stays the one that is heard.
void AudioListener::OnEnable() {
  system_ = &AudioSystem::Current();
  system_->listeners_.push_back(this);
}

// If the front listener leaves, the next one takes over. The destructor calls this too, and finds
// nothing to do if the listener has already left.
void AudioListener::OnDisable() {
  if (!system_) return;
  auto& v = system_->listeners_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  system_ = nullptr;
}

namespace Audio {
std::shared_ptr<const AudioClip> LoadClip(const std::string& path) { return AudioSystem::Current().LoadClip(path); }
std::shared_ptr<AudioClipRequest> LoadClipAsync(const std::string& path) {
  return AudioSystem::Current().LoadClipAsync(path);
}
}  // namespace Audio

}  // namespace eng
