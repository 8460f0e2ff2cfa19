#pragma once
// Sound effects, music and the looping channel (a manager of the holder).
#include <deque>
#include <string>

#include "platform/object.h"

class SoundManager : public eng::Component {
 public:
  // Plays the sound-table row `name` once. Until the sound table is read
  // here, a request is only kept in `played` (the last 256), so the screens
  // that ask for sounds already work against the real entry point.
  void PlaySound(const std::string& name) {
    played.push_back(name);
    if (played.size() > 256) played.pop_front();
  }
  std::deque<std::string> played;
};
