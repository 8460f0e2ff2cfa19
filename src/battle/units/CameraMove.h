#pragma once
// The battle camera that the player drags sideways along the battlefield.
// Only its x moves: the camera stands at (x, 0.8, 22.70826), x between
// `rightSide` (lowest, where it starts) and `leftSide` (highest). The
// tutorial, the helicopter, the settlement and the battle's pause forbid
// dragging through `canMove`; the tutorial slides the camera to a side with
// MoveCameraToSide before it points at something there.
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/tween.h"

class CameraMove : public eng::Component {
 public:
  static constexpr float kCameraY = 0.8f;
  static constexpr float kCameraZ = 22.70826f;
  // World units a second of MoveCameraToSide.
  static constexpr float kSlideSpeed = 7.0f;
  // What MoveCameraToSide returns when the camera is already there: the
  // caller still waits a moment.
  static constexpr float kNoMoveWait = 0.2f;

  // The battle camera's component, set when it wakes.
  static inline eng::Weak<CameraMove> _instance;

  // Template fields: {"rightSide": 0, "leftSide": 7, "m_sensitivty": 0.1}.
  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  void Start() override;
  // The drag: a press starts it from the camera's x, the primary pointer's
  // horizontal movement carries it, the release ends it.
  void Update() override;

  bool canMove() const { return _canMove; }
  // Forbidding the drag also ends one in progress.
  void canMove(bool v) {
    _canMove = v;
    if (!v) down = false;
  }

  // Slides the camera to `x` at kSlideSpeed on unscaled time (so it moves
  // while the battle is paused) and returns the seconds the slide takes; at
  // its own x it does not move and returns kNoMoveWait. The slide is
  // registered with UIManager::AddTweener; a new slide replaces one still
  // running. A drag afterwards starts from where the camera is.
  float MoveCameraToSide(float x);

  // The camera's x now.
  float CameraX() const;

  float m_camPosX = 0;         // the x a drag works on
  float m_sensitivty = 0.1f;   // world units per unit of pointer movement
  eng::Weak<eng::Object> m_camObj;
  float rightSide = 0;
  float leftSide = 7;
  bool mb = false;             // touch input rather than the mouse
  bool down = false;           // a drag is in progress

 private:
  void PlaceCamera(float x);
  // This frame's horizontal movement of the primary pointer on the "Mouse X"
  // scale (pixels x 0.1), when it counts as a drag step.
  bool DragStep(float& movement) const;

  bool _canMove = true;
  std::weak_ptr<eng::Tween> slide_;  // the running slide
};

// The map camera's remembered position as text; no battle code reads it.
class CameraPosition {
 public:
  static inline std::string Setting_CameraPosition = "-200,-100";
  static const std::string& CameraPosStr() { return Setting_CameraPosition; }
  static void CameraPosStr(std::string v) { Setting_CameraPosition = std::move(v); }
};
