/*
 * Turns sound names into playing audio sources by looking each name up in the wired sound table
 * and loading the clip its row gives. The sound table's reader has to be wired before InitiData,
 * which finds the scene's sources, reads the table and the settings, and lets the play calls
 * through. One-shot and timed effects run as routines that borrow an object from a per-name idle
 * pool, wait, and hand it back, while a repeating sweep destroys entries left idle too long. The
 * volume and mute settings are cached here and multiplied with the row's volume when a sound
 * starts.
 */
#include "core/SoundManager.h"

#include <algorithm>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ScreenManager.h"
#include "platform/engine.h"
#include "platform/log.h"

MF_COMPONENT(SoundManager);

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

eng::AudioSource* SourceOf(const char* objectName) {
  eng::Object* obj = eng::FindObject(objectName);
  return obj ? obj->GetComponent<eng::AudioSource>() : nullptr;
}

// The reader sits in a function-local static, so it is constructed on first use and can be wired
// before a manager exists.
std::function<std::optional<SoundManager::SoundRows>()>& WiredRows() {
  static std::function<std::optional<SoundManager::SoundRows>()> reader;
  return reader;
}
}  // namespace

std::shared_ptr<const eng::AudioClip> SoundManager::LoadClip(const std::string& file) {
  // Clips live under "Sounds/", which is never part of the bundle set, so the
  // resource manager's rule always gives the built-in clip.
  auto clip = eng::Audio::LoadClip(file);
  if (!clip && reported_.insert(file).second) eng::Log::Warning("no sound clip " + file);
  return clip;
}

void SoundManager::WireRows(std::function<std::optional<SoundRows>()> reader) { WiredRows() = std::move(reader); }

// The pointer leads into the map held by soundRows, so it is good until the table is replaced.
const SoundRow* SoundManager::Row(const std::string& name) {
  if (!soundRows) return nullptr;  // said once when the manager started
  auto it = soundRows->find(name);
  if (it != soundRows->end()) return &it->second;
  if (reported_.insert(name).second) eng::Log::Warning("did not find sound : " + name);
  return nullptr;
}

// The mute flags start as true, so SetMusicVal still writes volume 0 here; SetMusicMute then reads
// the real flag and applies the volume again. A reader that returns no table leaves soundRows
// empty, and the play calls then return without a sound.
void SoundManager::InitiData() {
  BGMAudio = SourceOf("BGM");
  BGMAudio2 = SourceOf("BGM2");
  PlaneAudio = SourceOf("Plane");
  if (const auto& reader = WiredRows()) {
    soundRows = reader();
  } else {
    eng::Log::Warning("SoundManager: no sound table wired; nothing plays");
  }
  _hasInit = true;
  SetMusicVal();
  SetSoundVal();
  SetMusicMute();
  SetSoundMute();
  StartRoutine(Sweep());
}

// With a 5 s step and a 10 s limit, an entry given back 1 s after a sweep is 4 s and 9 s old at
// the next two, and goes at the third, at about 14 s.
eng::Routine SoundManager::Sweep() {
  for (;;) {
    CheckSound();
    co_await eng::WaitSeconds{5};
  }
}

// The level is a product of three factors: with monsterVal 0.5, musicVal 0.8 and a row volume of
// 0.5 the music plays at 0.2. playingMusicVal keeps the row's part, so a settings change needs no
// new table lookup.
void SoundManager::ApplyMusicVolume() {
  if (eng::AudioSource* bgm = BGMAudio.Get())
    bgm->SetVolume(musicMute ? 0.0f : monsterVal * musicVal * playingMusicVal);
}

void SoundManager::SetMusicVal() {
  musicVal = Clamp01(GameDefine::Setting_MusicVol());
  ApplyMusicVolume();
}

// Stores the value without touching running sources; a sound picks it up when it next starts.
void SoundManager::SetSoundVal() { soundVal = Clamp01(GameDefine::Setting_SoundVol()); }

void SoundManager::SetMusicMute() {
  musicMute = GameDefine::Setting_MusicMute();
  ApplyMusicVolume();
}

void SoundManager::SetSoundMute() { soundMute = GameDefine::Setting_SoundMute(); }

void SoundManager::SetMonsterVal(float val) {
  monsterVal = soundMute ? 0.0f : Clamp01(val);
  // Rereads the mute setting and applies the music volume, which brings the new factor to music
  // already playing.
  SetMusicMute();
}

void SoundManager::PlayBGM(const std::string& name) {
  // Reset ahead of the checks, so the factor returns to 1 even when nothing can be played. The
  // volume set below can therefore leave it out.
  monsterVal = 1;
  if (!_hasInit || !soundRows) return;
  const auto* row = Row(name);
  eng::AudioSource* bgm = BGMAudio.Get();
  if (!row || !bgm) return;
  bgm->SetClip(LoadClip(soundPath + row->Name));
  playingMusicVal = row->Volume;
  bgm->SetVolume(musicMute ? 0.0f : row->Volume * musicVal);
  bgm->SetLoop(true);
  bgm->Play();
}

void SoundManager::StopBGM() {
  if (!_hasInit) return;
  if (eng::AudioSource* bgm = BGMAudio.Get()) bgm->Stop();
}

// This track follows the effect volume and mute, not the music ones.
void SoundManager::PlayBGM2(const std::string& name) {
  if (!_hasInit || !soundRows) return;
  const auto* row = Row(name);
  eng::AudioSource* bgm2 = BGMAudio2.Get();
  if (!row || !bgm2) return;
  bgm2->SetClip(LoadClip(soundPath + row->Name));
  bgm2->SetVolume(soundMute ? 0.0f : row->Volume * soundVal);
  bgm2->SetLoop(true);
  bgm2->Play();
}

void SoundManager::StopBGM2() {
  if (!_hasInit) return;
  if (eng::AudioSource* bgm2 = BGMAudio2.Get()) bgm2->Stop();
}

void SoundManager::PlayLoopSound(const std::string& name) {
  if (!_hasInit || !soundRows) return;
  const auto* row = Row(name);
  if (!row) return;
  // One loop per key: a second start replaces the running one instead of
  // losing track of it.
  StopLoopSound(name);
  eng::Object* obj = eng::CreateObject(name);
  auto* source = obj->AddComponent<eng::AudioSource>();
  source->SetClip(LoadClip(soundPath + row->Name));
  source->SetVolume(soundMute ? 0.0f : row->Volume * soundVal);
  source->SetLoop(true);
  source->Play();
  BG2Sound[name] = obj;
}

// The handle is weak, so the object may already be gone; the entry is erased either way.
void SoundManager::StopLoopSound(const std::string& name) {
  if (!_hasInit) return;
  auto it = BG2Sound.find(name);
  if (it == BG2Sound.end()) return;
  if (eng::Object* obj = it->second.Get()) eng::DestroyImmediate(obj);
  BG2Sound.erase(it);
}

void SoundManager::PlaySound(const std::string& name) {
  // Recorded before the mute test, so the list also shows requests that made no sound.
  played.push_back(name);
  if (played.size() > 256) played.pop_front();
  if (soundMute || !_hasInit) return;
  StartRoutine(Effect(name, false, 0));
}

void SoundManager::PlaySound(const std::string& name, float time) {
  played.push_back(name);
  if (played.size() > 256) played.pop_front();
  if (soundMute || !_hasInit) return;
  StartRoutine(Effect(name, true, time));
}

void SoundManager::WarmClips(std::initializer_list<std::string_view> names) {
  if (!soundRows) return;
  for (std::string_view name : names)
    if (const SoundRow* row = Row(std::string(name))) LoadClip(soundPath + row->Name);
}

// The name is taken by value because the routine outlives the call and needs it again after the
// wait. A borrowed entry is out of the pool while it plays, so CheckSound cannot destroy it and an
// overlapping play of the same name gets another object.
eng::Routine SoundManager::Effect(std::string name, bool timed, float time) {
  const auto* row = soundRows ? Row(name) : nullptr;
  if (!row) co_return;
  const float volume = row->Volume * soundVal;
  SoundRes res;
  bool reused = false;
  auto& idle = allSoundObj[name];
  while (!idle.empty() && !reused) {
    res = idle.front();
    idle.erase(idle.begin());
    reused = res.soundObj.Get() != nullptr;  // an entry whose object is gone is dropped
  }
  eng::AudioSource* source = nullptr;
  if (reused) {
    source = res.soundObj.Get()->GetComponent<eng::AudioSource>();
  } else {
    auto clip = LoadClip(soundPath + row->Name);
    eng::Object* obj = eng::CreateObject(name);
    source = obj->AddComponent<eng::AudioSource>();
    if (!clip) {
      eng::DestroyImmediate(obj);
      co_return;
    }
    source->SetClip(clip);
    // StopSound and StopAllSound look through the children of this object, so the parent is what
    // lets them find the effect.
    if (eng::AudioSource* bgm = BGMAudio.Get()) obj->SetParent(bgm->GetObject());
    res.soundObj = obj;
    res.length = static_cast<float>(clip->length);
  }
  if (source) {
    source->SetVolume(volume);
    // A timed effect loops to fill its time: a 2 s clip asked for 5 s runs two and a half times
    // before the stop below.
    source->SetLoop(timed);
    source->Play();
  }
  co_await eng::WaitSeconds{timed ? time : res.length};
  if (timed)
    if (eng::Object* obj = res.soundObj.Get())
      if (auto* s = obj->GetComponent<eng::AudioSource>()) s->Stop();
  // Idle age counts from the give-back, not from the start of play.
  res.startTime = static_cast<float>(eng::Time::Now());
  allSoundObj[name].push_back(res);
}

void SoundManager::SetSoundClipVal(eng::AudioSource* source, const std::string& soundName) {
  if (!source || !soundRows) return;
  const auto* row = Row(soundName);
  if (!row) return;
  source->SetVolume(soundMute ? 0.0f : soundVal * row->Volume);
}

void SoundManager::StopSound(const std::string& name) {
  eng::AudioSource* bgm = BGMAudio.Get();
  if (!bgm) return;
  for (eng::Object* child : bgm->GetObject()->Children())
    if (child->Name() == name) child->SetActive(false);
}

// Loops from PlayLoopSound are created without this parent, so they are not reached here.
void SoundManager::StopAllSound() {
  eng::AudioSource* bgm = BGMAudio.Get();
  if (!bgm) return;
  for (eng::Object* child : bgm->GetObject()->Children())
    if (auto* s = child->GetComponent<eng::AudioSource>()) s->Stop();
}

void SoundManager::CreatSoundPool() { StartRoutine(PreCreate()); }

eng::Routine SoundManager::PreCreate() {
  // A copy, because the waits below span frames and a change to soundfight meanwhile would disturb
  // the iteration.
  const auto wanted = soundfight;
  for (const auto& [key, count] : wanted) {
    for (int32_t i = 0; i < count; ++i) {
      const auto* row = soundRows ? Row(key) : nullptr;
      if (!row) continue;
      auto request = eng::Audio::LoadClipAsync(soundPath + row->Name);
      eng::Object* obj = eng::CreateObject(key);
      // The object can be destroyed while the clip loads, so weak handles are kept across the wait
      // and tested again after it.
      eng::Weak<eng::Object> weak(obj);
      auto* source = obj->AddComponent<eng::AudioSource>();
      eng::Weak<eng::AudioSource> weakSource(source);
      while (!request->IsDone()) co_await eng::NextFrame{};
      if (!request->Clip()) {
        // No such clip: nothing to pool.
        if (reported_.insert(soundPath + row->Name).second) eng::Log::Warning("no sound clip " + soundPath + row->Name);
        if (eng::Object* o = weak.Get()) eng::DestroyImmediate(o);
        continue;
      }
      if (!weak.Get() || !weakSource.Get()) continue;
      weakSource.Get()->SetClip(request->Clip());
      weakSource.Get()->SetVolume(0);
      if (eng::AudioSource* bgm = BGMAudio.Get()) weak.Get()->SetParent(bgm->GetObject());
      // Stamped with the present time, so a pooled object nobody plays is swept after 10 s like
      // the others.
      allSoundObj[key].push_back(
          {weak, static_cast<float>(eng::Time::Now()), static_cast<float>(request->Clip()->length)});
    }
  }
  soundfight.clear();
}

// The lists hold idle entries alone. An entry exactly 10 s old stays, and a key remains with an
// empty list.
void SoundManager::CheckSound() {
  const double now = eng::Time::Now();
  for (auto& [key, list] : allSoundObj) {
    std::vector<SoundRes> keep;
    for (auto& res : list) {
      if (now - res.startTime > 10.0) {
        if (eng::Object* obj = res.soundObj.Get()) eng::DestroyImmediate(obj);
      } else {
        keep.push_back(res);
      }
    }
    list.swap(keep);
  }
}

// Returns the duration even without a plane source, so a caller's timing stays the same. The slot
// keeps the tween for OnDestroy.
float SoundManager::PlaneMove(float y, double seconds, eng::TweenPtr& slot) {
  eng::AudioSource* plane = PlaneAudio.Get();
  if (!plane) return static_cast<float>(seconds);
  slot = eng::Tweens::LocalMoveY(plane->GetObject(), y, seconds);
  if (IScreenManager* screens = IScreenManager::Get()) screens->AddTweener(slot);
  return static_cast<float>(seconds);
}

// Here the name is a clip file under soundPath, not a table key, so no row volume applies. Muting
// skips the playback but not the move, from height 100 to 7.5 in 2 s.
float SoundManager::PlaneSoundIn(const std::string& name) {
  eng::AudioSource* plane = PlaneAudio.Get();
  if (!plane) return 2;
  plane->GetObject()->transform().localPosition = {0, 100, 0};
  plane->SetClip(LoadClip(soundPath + name));
  if (!soundMute) {
    plane->SetVolume(soundVal);
    plane->Play();
  }
  return PlaneMove(7.5f, 2, twn1);
}

float SoundManager::PlaneSoundOut() { return PlaneMove(100, 3, twn2); }
float SoundManager::PlaneSoundCome() { return PlaneMove(0, 3, twn3); }
float SoundManager::PlaneSoundBack() { return PlaneMove(7.5f, 3, twn4); }

void SoundManager::PlaneMute() {
  // Stops the sound; a move in progress goes on.
  if (eng::AudioSource* plane = PlaneAudio.Get()) plane->Stop();
}

void SoundManager::OnDestroy() {
  // Ends the moves still held, so none goes on driving the plane after this manager; a slot is
  // null if its move never started.
  for (auto* t : {&twn1, &twn2, &twn3, &twn4})
    if (*t) (*t)->Kill();
}
