#pragma once
// Brings each new managers holder into a usable state and opens the start screen.
#include "platform/object.h"

class Starter : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  // Opens the start screen; in spite of its name it plays no movie.
  void PlayStartMovie();
};
