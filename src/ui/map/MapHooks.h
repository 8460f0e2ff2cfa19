#pragma once
// Screens the map opens that live in the layers above it. Each names the
// screen implementing it (ClassName), so the map opens it by name through
// UIManager::AddUI<I> and hands it what it needs in the callback.
#include <cstdint>

// The pre-battle screen of a district.
class IPreBattleView {
 public:
  static constexpr const char* ClassName = "UI_Unlimited";
  virtual ~IPreBattleView() = default;
  virtual void SetBaseInfo(int32_t resPoint) = 0;
  virtual void SetUnlimitedInfo(int32_t resPoint) = 0;
};

// A main district the player holds.
class IMainResView {
 public:
  static constexpr const char* ClassName = "UI_MainRes";
  virtual ~IMainResView() = default;
  virtual void ClickedBuildingInMain(int32_t resPoint, bool fromGuidance) = 0;
};

// A secondary district the player holds.
class ISecondaryResView {
 public:
  static constexpr const char* ClassName = "UI_SecondaryRes";
  virtual ~ISecondaryResView() = default;
  virtual void ClickedBuilding(int32_t resPoint) = 0;
};

// The end of the refuge.
class IGameOverView {
 public:
  static constexpr const char* ClassName = "UI_GameOver";
  enum class ETexture : int32_t { Famine = 0, BattleFiled = 2 };
  virtual ~IGameOverView() = default;
  virtual void ShowTexture(ETexture texture) = 0;
};
