#pragma once
// One civilian of the refuge's room: walks in through a door or starts
// inside, strolls to points, stands and talks in a bubble, and leaves by the
// other door. A small state machine of CivState objects, one active at a
// time, driven by the frame (Execute) and by tween completions. Positions are
// local x in the room's space; every draw goes through the engine's
// generator.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/tween.h"
#include "ui/framework/ScreenPart.h"

class CivilianAI;
class PeopleTalkingConfig;

namespace eng {
class Animation;
class SkinnedMeshRenderer;
namespace ui {
class UILabel;
class UISprite;
}  // namespace ui
}  // namespace eng

class CivState {
 public:
  explicit CivState(CivilianAI* troll) : _troll(troll) {}
  virtual ~CivState() = default;
  virtual void Enter() {}
  virtual void Execute() {}
  virtual void Exit() {}

  CivilianAI* _troll = nullptr;
  bool beDrave = false;  // the speaking state says a driven-away line
};

class StateFadeIn : public CivState {
 public:
  using CivState::CivState;
  void Enter() override;
  void Exit() override { _troll = nullptr; }
  void FinshFadeIn();
};

class StateGotoNextPoint : public CivState {
 public:
  using CivState::CivState;
  void Enter() override;
  void Exit() override;
  void FinshMoveTo();
  eng::TweenPtr twnr;
};

class StateSpeak : public CivState {
 public:
  using CivState::CivState;
  void Enter() override;
  void Execute() override;
  void Exit() override;
  std::vector<std::string> ani;
  float _time = 0;
  float aniTime = 0;
};

class StateGotoDoor : public CivState {
 public:
  using CivState::CivState;
  void Enter() override;
  void Exit() override;
  void FinshMoveTo();
  void FinshFadeOut();
  eng::Vec3 targetPos{};
  eng::TweenPtr twnr;
};

// Created with the others and never entered.
class StateDriveAway : public CivState {
 public:
  using CivState::CivState;
};

class CivilianAI : public ScreenPart {
 public:
  enum class EFromWhichDoor { Left = 0, Right = 1, whichever = 2 };
  using OutRoom = std::function<void()>;

  static constexpr float kScale = 5350;

  void Awake() override;
  // Makes the five states afresh.
  void OnEnable() override;
  // Ends the current state, then raises WhenOutRoom.
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Starts in mood band `state` at interface depth `depth`, through a door or inside the room.
  void ComeOn(int state, int depth, bool fromDoor);
  // The drive order: with chance 0.7 a walking or speaking civilian speaks a driven-away line.
  void DriveAway();
  // A null state logs and keeps the current one.
  void ChangeState(CivState* newState);
  // Placed at a random point of the room, then walks or speaks.
  void InRoom();
  // A point of the chosen door span; sets comeFormLeft.
  int GetInOutPoint(EFromWhichDoor door);
  // A talk line for the mood band: its clip name, and its text in `text`.
  // Empty clip and text when the band has no line.
  std::string GetWord(std::string& text, bool beDreave);
  // A random idle clip for the mood band.
  std::string IdleAni() const;
  // Faces `targetX` (mirrored when it lies to the right) and tweens there at `speed`.
  eng::TweenPtr WalkTo(float targetX, std::function<void()> arrived);
  void SetTip(const std::string& str);
  void HideText();
  float X() const;

  CivState* CurrentState() const { return _currentState; }

  CivState* _currentState = nullptr;
  std::unique_ptr<StateFadeIn> stateFadeIn;
  std::unique_ptr<StateGotoNextPoint> stateGotoNextPoint;
  std::unique_ptr<StateSpeak> stateSpeak;
  std::unique_ptr<StateDriveAway> stateDriveAway;
  std::unique_ptr<StateGotoDoor> stateGotoDoor;

  eng::Object* Trans = nullptr;
  eng::SkinnedMeshRenderer* bodySkin = nullptr;
  float speed = 40;
  eng::Animation* ani = nullptr;
  eng::Object* Tip = nullptr;
  eng::ui::UILabel* LB_Tip = nullptr;
  eng::ui::UISprite* SP_Tip = nullptr;
  int uiDepth = 0;
  const PeopleTalkingConfig* wrods = nullptr;
  std::string walk_ani;
  int _case = 0;
  int lDl = -283;
  int lDr = -199;
  int rDl = 242;
  int rDr = 276;
  bool comeFormLeft = false;
  OutRoom WhenOutRoom;

 private:
  void DrawWalk();
  bool destroying_ = false;
  bool noWordsSaid_ = false;
};
