#pragma once
// The screen of the player's three main resource points (Farm, Prison,
// Town): the Info page with the stored food, the LevelUp page with its
// countdown (UI_MainRes.cpp), and the Train and Recover pages
// (UI_MainResTrain.cpp). Opened by the map, or by the backpack on the LevelUp
// page, which it shows again when it closes.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"
#include "ui/map/SPUI_MainRes.h"

class LevelUpConfig;
class MercenaryData;
class ResourcePoint;

class UI_MainRes : public UI_Logic, public IMainResView {
 public:
  static constexpr const char* ClassName = "UI_MainRes";
  static constexpr int32_t kFarm = 3000001, kPrison = 3000006, kTown = 3000011;

  // One countdown of the screen. The level-up uses the first five and oil;
  // training and recovery the rest too.
  struct Timer {
    int32_t allTime = 0;
    int64_t startTime = 0;  // server epoch seconds
    int32_t passTime = 0;
    int32_t restTime = 0;
    int32_t addEachHour = 0;
    int32_t addedHp = 0;
    int32_t oil = 0;  // finish-now price
    int32_t expStart = 0;
    int32_t expNow = 0;
    int32_t expNext = 0;
    int32_t lv = 0;
  };

  // Seconds a full recovery of `maxHp - hp` takes at `hpProduce` per hour,
  // truncated and held within int32; 0 when the point heals nothing.
  static int32_t NeedRecoverTime(int32_t maxHp, int32_t hp, int32_t hpProduce);
  // Raises timer.lv (and expNext) for every level timer.expNow has reached,
  // however far it jumped; stops at the table's top level.
  static void CatchUpLevel(Timer& timer, const LevelUpConfig& levels);
  // Amount gained over `passTime` seconds at `perHour`, truncated and held within int32.
  static int32_t GainedSoFar(int32_t passTime, int32_t perHour);

  void InitializeUI() override;
  // Advances the level-up, training and recovery countdowns.
  void FixedUpdate() override;

  // The opener's entry: the map passes false, the backpack true (LevelUp page).
  void ClickedBuildingInMain(int32_t resPointId, bool fromBackpack) override;
  void ClickBuildingBt(eng::Object* sender);
  void ClickedBuilding(int32_t resPointId);
  void ClickLeftBt(eng::Object* sender);
  void SetShow(int32_t resPointId);
  void SetTitle();
  void InitPoints();

  // ---- Info and LevelUp ----
  void RefreshInfoUI();
  void RefreshLvUpUI();
  void FreshFood(int32_t gained);
  void OnClickGetFood();
  void ClickLevelUp();
  void ClickLevelUpCD();
  void CloseClick();

  // ---- Train and Recover ----
  void RefreshTrainUI();
  void RefreshRecoverUI();
  void ClickStartTrain();
  void ClickCompleteTrainNow();
  void ClickCancleTrain();
  void ClickRecoverStart();
  void ClickCompleteRecover();
  void ClickCancleRecover();
  // The training preview for (hours, experience), raised by the view.
  void TrainPreview(int32_t hour, int32_t exp);

  // The selected point, or null when none is (or it left the model).
  ResourcePoint* Selected() const;

  SPUI_MainRes* spui = nullptr;
  Subscription subFreshLevelUp, subFreshTrain, subFreshRecover, subFreshFood;
  std::map<eng::Object*, int32_t> mainResPoints;
  Timer levelUpTimer, trainTimer, recoverTimer;
  int32_t _flag = 0;
  std::string picName;
  std::string rightStr;
  int32_t selceted = 0;  // id of the selected point; 0: none
  eng::Object* currentleftBt = nullptr;
  std::string leftStr;
  eng::RoutineHandle CourtieFoodGet;
  float cd_recover_c1 = 0;
  int32_t cd_recover_c2 = 0;
  float cd_buliding_c1 = 0;
  int32_t cd_building_c2 = 0;
  float cd_train_c1 = 0;
  int32_t cd_train_c2 = 0;

 private:
  eng::Routine IEFoodGet();
  void StartFoodRoutine();
  // Stops the second music channel, then loops `sound` when `running`.
  void Ambience(bool running, const char* sound);
  void Toast(int32_t textId);
  void CountDownTrain(const ResourcePoint& p);
  void CountDownRecover(const ResourcePoint& p);
  SPUI_MainRes::MerUIData TrainEntry(const MercenaryData& m) const;
  SPUI_MainRes::MerUIData RecoverEntry(const MercenaryData& m) const;
  int32_t foodU_ = 0;
  int32_t bulletU_ = 0;
};
