#pragma once
// Small components on scene objects and effects that must keep moving while
// the engine's time scale is not 1 (the battle's pause sets it to 0), and
// the render queue of a particle material.
#include <string>

#include "platform/effects.h"
#include "platform/object.h"
#include "platform/renderer.h"

// Drives one clip of a clip player on unscaled time whenever the time scale
// is not exactly 1; at 1 the clip plays normally.
class AnimationIgnoreTimeScale : public eng::Component {
 public:
  // Template fields: {"clipName": "UI_MessageLabel"}.
  void Configure(const nlohmann::json& fields) override;
  // The clip player on the same object, unless the scene set one.
  void Awake() override;
  void Update() override;

  std::string clipName = "UI_MessageLabel";
  eng::Weak<eng::Animation> animaiton;
  // The clip's state as driven here: it is the current clip of `animaiton`.
  bool animState = false;
  float progressTime = 0;

 private:
  bool reported_ = false;  // a missing clip is logged once
};

// Moves the particle system on the same object (its children included) by
// real time only, whatever the time scale.
class ParticaleIgnoreTimeScale : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;

  double lastTime = 0;
  eng::Weak<eng::ParticleSystem> particle;
};

// Sets the render queue of the material of the renderer on the same object,
// every frame, or once with `runOnlyOnce`.
class particals : public eng::Component {
 public:
  // Template fields: {"renderQueue": 30000, "runOnlyOnce": false}.
  void Configure(const nlohmann::json& fields) override;
  void Start() override;
  void Update() override;

  int renderQueue = 30000;
  bool runOnlyOnce = false;
  eng::Weak<eng::Renderer> r;
};
