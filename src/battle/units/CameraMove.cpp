/*
 * Moves the battle camera sideways, either by the player's drag or by a timed slide. Each frame,
 * Update handles release, permission and press in that order, then turns pointer movement into a
 * clamped x. Drag and slide share the camera object but not a position, so each press reads the
 * camera's x afresh.
 */
#include "battle/units/CameraMove.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/input.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(CameraMove);

namespace {
// The "Mouse X" axis scale, applied to a finger's movement as well.
constexpr float kAxisPerPixel = 0.1f;
// A mouse movement of this much or less on the axis is a shaking hand, not a drag.
constexpr float kMouseDeadZone = 0.1f;

bool PressedThisFrame() {
  if (eng::Input::GetMouseButtonDown(0)) return true;
  return eng::Input::TouchCount() > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Began;
}

// Cancelled touches count as releases, so a drag does not stay active when the system takes the
// touch away.
bool ReleasedThisFrame() {
  if (eng::Input::GetMouseButtonUp(0)) return true;
  if (eng::Input::TouchCount() == 0) return false;
  const eng::TouchPhase p = eng::Input::GetTouch(0).phase;
  return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Canceled;
}
}  // namespace

void CameraMove::Configure(const nlohmann::json& fields) {
  rightSide = fields.value("rightSide", rightSide);
  leftSide = fields.value("leftSide", leftSide);
  m_sensitivty = fields.value("m_sensitivty", m_sensitivty);
}

void CameraMove::Awake() {
  mb = true;
  m_camObj = GetObject();
  _instance = this;
  m_camPosX = rightSide;
}

void CameraMove::Start() {
  PlaceCamera(rightSide);
  m_sensitivty = 0.1f;
}

float CameraMove::CameraX() const {
  const eng::Object* cam = m_camObj.Get();
  return cam ? cam->transform().Position().x : 0.0f;
}

void CameraMove::PlaceCamera(float x) {
  if (eng::Object* cam = m_camObj.Get()) cam->transform().SetPosition({x, kCameraY, kCameraZ});
}

bool CameraMove::DragStep(float& movement) const {
  if (mb) {
    // A second finger suspends the drag without ending it: down stays set, and movement counts
    // again once one finger remains.
    if (eng::Input::TouchCount() != 1) return false;
    const eng::Touch t = eng::Input::GetTouch(0);
    if (t.phase != eng::TouchPhase::Moved) return false;
    movement = t.deltaPosition.x * kAxisPerPixel;
    return true;
  }
  if (!eng::Input::GetMouseButton(0)) return false;
  movement = eng::Input::GetAxis("Mouse X");
  return std::fabs(movement) > kMouseDeadZone;
}

void CameraMove::Update() {
  // Handled before the permission check, so a release is noticed even while dragging is forbidden.
  if (ReleasedThisFrame()) down = false;
  if (!_canMove) return;
  if (PressedThisFrame()) {
    // A slide may have moved the camera since the last drag; working on the old x would make it
    // jump.
    m_camPosX = CameraX();
    down = true;
  } else if (!down) {
    return;
  }
  float movement = 0;
  if (!DragStep(movement)) return;
  // The bounds as set on the scene, whichever way round they were written.
  const float lo = std::min(rightSide, leftSide);
  const float hi = std::max(rightSide, leftSide);
  // With x at 3, a finger moving 20 pixels gives a movement of 2, and at sensitivity 0.1 the
  // camera goes to 3.2. From 6.9 the same step stops at 7 with the default bounds.
  m_camPosX = std::clamp(m_camPosX + m_sensitivty * movement, lo, hi);
  PlaceCamera(m_camPosX);
}

float CameraMove::MoveCameraToSide(float x) {
  // Going from 0 to 7 takes one second at 7 units a second.
  const float duration = std::fabs(CameraX() - x) / kSlideSpeed;
  eng::Object* cam = m_camObj.Get();
  if (!(duration > 0) || !cam) return kNoMoveWait;
  // Two slides on the one camera would pull it both ways.
  if (eng::TweenPtr running = slide_.lock(); running && running->IsActive()) running->Kill();
  eng::TweenPtr slide = eng::Tweens::MoveX(cam, x, duration);
  slide_ = slide;
  slide->SetUnscaled(true);
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddTweener(slide);
  slide->Play();
  return duration;
}
