#pragma once
// The one place that plays sound (a manager of the holder): the music
// channel "BGM", the second track "BGM2", named loops, pooled one-shot and
// timed effects under "BGM", and the support aircraft's moving source "Plane".
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

// One row of the sound table: the clip's file under "Sounds/" and its volume.
struct SoundRow {
  std::string Name;
  float Volume = 0;
};

// One pooled effect object.
struct SoundRes {
  eng::Weak<eng::Object> soundObj;  // carries one audio source, named after its key
  float startTime = 0;              // game time when made or last given back
  float length = 0;                 // clip length, seconds
};

class SoundManager : public eng::Component {
 public:
  // The sound table by name (exact, case-sensitive).
  using SoundRows = std::map<std::string, SoundRow>;
  // Where InitiData takes the sound table from: the tables load above the
  // core, so the composition root wires the reader; none when there is no
  // table.
  static void WireRows(std::function<std::optional<SoundRows>()> reader);

  void InitiData();
  void SetMusicVal();
  void SetSoundVal();
  void SetMusicMute();
  void SetSoundMute();
  void SetMonsterVal(float val);
  void PlayBGM(const std::string& name);
  void StopBGM();
  void PlayBGM2(const std::string& name);
  void StopBGM2();
  void PlayLoopSound(const std::string& name);
  void StopLoopSound(const std::string& name);
  void PlaySound(const std::string& name);
  void PlaySound(const std::string& name, float time);
  // Reads the clips of the named rows now, so their first play opens no file;
  // nothing plays. A name the table lacks or a missing clip is logged once, as
  // a play would.
  void WarmClips(std::initializer_list<std::string_view> names);
  void SetSoundClipVal(eng::AudioSource* source, const std::string& soundName);
  void StopSound(const std::string& name);
  void StopAllSound();
  void CreatSoundPool();
  float PlaneSoundIn(const std::string& name);
  float PlaneSoundOut();
  float PlaneSoundCome();
  float PlaneSoundBack();
  void PlaneMute();
  // Destroys every idle pool entry given back more than 10 s ago.
  void CheckSound();

  void OnDestroy() override;

  // Every PlaySound request, newest last (the last 256), for diagnostics.
  std::deque<std::string> played;

  std::string soundPath = "Sounds/";
  std::optional<SoundRows> soundRows;  // from InitiData on
  eng::Weak<eng::AudioSource> BGMAudio;
  eng::Weak<eng::AudioSource> BGMAudio2;
  eng::Weak<eng::AudioSource> PlaneAudio;
  bool _hasInit = false;
  float musicVal = 0;
  float soundVal = 0;
  bool soundMute = true;
  bool musicMute = true;
  float playingMusicVal = 0;
  float monsterVal = 1;
  std::map<std::string, eng::Weak<eng::Object>> BG2Sound;
  std::map<std::string, std::vector<SoundRes>> allSoundObj;
  std::map<std::string, int32_t> soundfight;
  eng::TweenPtr twn1, twn2, twn3, twn4;

 private:
  void ApplyMusicVolume();
  // The row of `name`; a name the table lacks is logged once.
  const SoundRow* Row(const std::string& name);
  // The clip of file `file` under "Sounds/"; a missing clip is logged once per file.
  std::shared_ptr<const eng::AudioClip> LoadClip(const std::string& file);
  eng::Routine Effect(std::string name, bool timed, float time);
  eng::Routine PreCreate();
  eng::Routine Sweep();
  float PlaneMove(float y, double seconds, eng::TweenPtr& slot);

  std::set<std::string> reported_;  // sound keys and clip files already logged as missing
};
