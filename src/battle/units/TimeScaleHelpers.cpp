/*
 * Two components here advance an animation clip and a particle system by time that ignores the
 * time scale, and a third writes a render queue into a material. Each finds its target on its own
 * object at startup, keeps a weak handle, and does its work in Update.
 */
#include "battle/units/TimeScaleHelpers.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"

MF_COMPONENT(AnimationIgnoreTimeScale);
MF_COMPONENT(ParticaleIgnoreTimeScale);
MF_COMPONENT(particals);

// ---- AnimationIgnoreTimeScale ----

void AnimationIgnoreTimeScale::Configure(const nlohmann::json& fields) {
  clipName = fields.value("clipName", clipName);
}

void AnimationIgnoreTimeScale::Awake() {
  if (!animaiton.Get()) animaiton = GetObject()->GetComponent<eng::Animation>();
}

void AnimationIgnoreTimeScale::Update() {
  // At normal speed the player advances the clip itself; a step from here would come on top of
  // that.
  if (eng::Time::TimeScale() == 1) return;
  eng::Animation* anim = animaiton.Get();
  const double length = anim ? anim->ClipLength(clipName) : 0;
  if (!anim || length <= 0) {
    if (!reported_)
      eng::Log::Error("AnimationIgnoreTimeScale: " + GetObject()->Name() + " has no clip \"" + clipName + "\" to drive");
    reported_ = true;
    animState = false;
    return;
  }
  // Only the clip the player is on has a time to move; another one rests.
  animState = anim->CurrentClip() == clipName;
  if (!animState) return;
  const double progress = anim->Time() + eng::Time::UnscaledDeltaTime();
  progressTime = static_cast<float>(progress);
  // The clip stops at its end instead of looping: at 0.9 of a 1 second clip, a 0.2 step stores 1.1
  // in progressTime but sets the time to 1.
  anim->SetTime(std::clamp(progress / length, 0.0, 1.0) * length);
}

// ---- ParticaleIgnoreTimeScale ----

void ParticaleIgnoreTimeScale::Awake() { particle = GetObject()->GetComponent<eng::ParticleSystem>(); }

// Without this the first step would cover all the time since the program started.
void ParticaleIgnoreTimeScale::Start() { lastTime = eng::Time::RealtimeSinceStartup(); }

void ParticaleIgnoreTimeScale::Update() {
  const double now = eng::Time::RealtimeSinceStartup();
  if (eng::ParticleSystem* ps = particle.Get()) ps->Simulate(now - lastTime, true, false);
  lastTime = now;
}

// ---- particals ----

void particals::Configure(const nlohmann::json& fields) {
  renderQueue = fields.value("renderQueue", renderQueue);
  runOnlyOnce = fields.value("runOnlyOnce", runOnlyOnce);
}

void particals::Start() { r = GetObject()->GetComponent<eng::Renderer>(); }

void particals::Update() {
  // Written before the component may switch itself off, so runOnlyOnce still gets its one
  // assignment.
  if (eng::Renderer* renderer = r.Get()) renderer->material().renderQueue = renderQueue;
  // The client is always playing here; in an editor preview the queue is kept up.
  if (runOnlyOnce) SetEnabled(false);
}
