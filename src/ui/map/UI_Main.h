#pragma once
// The world map screen: district buttons and their routing, the top bar and
// hunger mark, the oil well, the badges, the map camera and the game over.
#include <cstdint>
#include <map>
#include <optional>

#include "core/EventManager.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class ResourcePoint;
class SPUI_Main;

class UI_Main : public UI_Logic, public IMapView {
 public:
  static constexpr const char* ClassName = "UI_Main";

  // What a tap on a district opens.
  enum class Route { Nothing, BaseInfo, UnlimitedInfo, MainRes, SecondaryRes };
  static Route RouteOf(const ResourcePoint& point);
  // The picture of the game over the model calls for now, or none.
  static std::optional<IGameOverView::ETexture> GameOverTexture();
  // Seconds an animated camera move from `from` to `to` takes.
  static float TweenSeconds(eng::Vec2 from, eng::Vec2 to);

  void InitializeUI() override;
  void OnResume() override;

  // Builds the map after the login hand-over.
  void InitGameMap();
  void CheckFuntionState();
  void SetCameraPos(float x, float y, float z, bool ani);
  static eng::Vec2 CameraLookPos(float x, float y);
  eng::Vec2 CameraLookPos(int32_t respoint) const;
  eng::Object* GetResButton(int32_t resPoint) const;
  void UpdateResInfo();
  void EnableMain(bool show);
  void EnableResPointEventOil(bool show) override;
  void MoveToMapDrawer(int32_t id);
  eng::Object* PathRoot() const;

  // Handlers.
  void ClickResPoint(eng::Object* sender);
  void SetRespointButton();
  void ReshUnlimitedTime();
  void CheckNewAchieve();
  void ShowOilWell();
  void CheckGameOver() { CheckGameOver2(); }
  // True when the game is over (the game-over screen was opened).
  bool CheckGameOver2();
  bool ShowSystemNotice();
  void CheckNewRadio();
  void CheckNewMAChat();

  // Tutorial hooks (through IMapServices).
  void StartGuidance();
  // True when the tutorial was waiting for the bare map.
  bool OnEnterMainUI();
  // True when it started the tutorial branch of the first fallen mercenary.
  bool CheckFirstDead();

  // The fog drawer on this screen's object (UI_MapDrawer.cpp).
  void FreshMapOpen();

  // Dead tide (UI_MainDeadTide.cpp).
  void SubscribeDeadTide();
  void SetDeadWeaveButton(bool WaveTimeAni);
  void ShowWeve();

  // Random events and the diary (UI_MainEvents.cpp).
  void SubscribeEvents();
  void ShowRandEvents();
  // True when it opened an event.
  bool AutoShowRandomEvent();
  void ShowDiary();

  void BTClick_Backpack() { Open("UI_Backpack"); }
  void BTClick_Collection() { Open("UI_Collection"); }
  void BTClick_Mercenary();
  void BTClick_People() { Open("UI_People"); }
  void BTAchievement() { Open("UI_Achievement"); }
  void BTClickRadio() { Open("UI_Radio"); }
  void BTRank() { Open("UI_Rank"); }
  void BTClick_Setting() { Open("UI_Setting"); }
  void ShowWeveUI() { Open("UI_Wave"); }
  void ClickJIDi() { Open("UI_MilitaryAction"); }
  void ClickTrade(eng::Object* sender);
  void BTClickAirportRemould() { Open("UI_AirportRemould"); }
  void BTClick_Diary() { Open("UI_Sign"); }
  void BTClick_Notice() { Open("UI_Notice"); }
  void ShowGMUI() { Open("UI_GMTool"); }
  void OpenOilWell() { Open("UI_OilWell"); }

  SPUI_Main* spui = nullptr;
  Subscription sb_respointOilWillRefresh, sb_unlinimitedRefresh, sb_newAchieveMsg, sb_freshOilWell, sb_gameOver,
      sb_freshMainRes;
  eng::RoutineHandle routineCamPos;
  eng::RoutineHandle oilTimeRoutine;
  bool hasInitGuidance = false;
  std::map<int32_t, eng::Object*> resourcePoints;
  // Counts InitGameMap calls; the start screen calls it once at the hand-over.
  int gameMapInits = 0;
  bool resPointEventOilEnabled = true;

 private:
  void InitPostion();
  void GMShow();
  void SetCountDown();
  void SetButton(ResourcePoint& point, eng::Object* bt);
  void ShowHungryBuff();
  void Open(const char* screen);
  eng::Object* CameraObject() const;
  eng::Routine RecoredCamPos();
  eng::Routine OilTimeCount();
  void RestartCamSaver();
  // Steps 8 to 11 of the entry chain, shared by the resume.
  void EnterChainTail();
};
