/*
 * Fits the camera's viewport to a centred 16:9 picture when the screen size has changed, leaving
 * bars on two sides if the shape differs.
 */
#include "battle/units/SetCameraSize.h"

#include "core/Registration.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"

MF_COMPONENT(SetCameraSize);

namespace {
constexpr float kAspect = 9.0f / 16.0f;  // height over width of the picture the game is drawn for
}

void SetCameraSize::SetCamera() {
  const int height = eng::Screen::Height();
  const int width = eng::Screen::Width();
  if (height == LastHeight && width == LastWidth) return;
  eng::Camera* cam = GetObject()->GetComponent<eng::Camera>();
  if (!cam) {
    eng::Log::Error("SetCameraSize: no camera on " + GetObject()->Name() + " to fit");
    return;
  }
  if (width <= 0 || height <= 0) return;
  // Stored after the checks, so a call without a camera or a usable size is tried again.
  LastHeight = height;
  LastWidth = width;
  const float h = static_cast<float>(height);
  const float w = static_cast<float>(width);
  if (h / w > kAspect) {
    // At 1024 x 768 this gives 9216 / 12288 = 0.75, starting at 0.125.
    const float rectH = (w * 9) / (h * 16);
    cam->rect = {0, 0.5f - rectH / 2, 1, rectH};
  } else {
    const float rectW = (h * 16) / (w * 9);
    cam->rect = {0.5f - rectW / 2, 0, rectW, 1};
  }
}
