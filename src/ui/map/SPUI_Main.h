#pragma once
// The world map's view: its widgets, the district marks, the countdowns and
// the clock, the badges, the oil-well marker and the hunger panel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UICamera;
class UILabel;
class UISprite;
class UIProgressBar;
class UITweener;
class UIWidget;
class BoxCollider;
}  // namespace eng::ui

class SPUI_Main : public SPUI_Panel {
 public:
  enum class EResPointColor : int32_t { White = 0, Red = 2, Green = 4, Colorful = 5 };

  // A progress bar counting down while its object is shown.
  struct MainResCdData {
    eng::Object* obj = nullptr;
    int32_t startTime = 0;  // real seconds since start-up when registered
    float currentTime = 0;
    int32_t passTime = 0;
    int32_t allTime = 0;
    bool hideOnCmp = true;
  };
  // A label counting down to zero.
  struct GatherUIData {
    eng::ui::UILabel* obj = nullptr;
    int32_t startTime = 0;
    float currentTime = 0;
    int32_t passTime = 0;
    int32_t allTime = 0;
  };

  void Configure(const nlohmann::json& fields) override;  // "mapCamera": path below the screen
  void InitializeSPUI() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets);
  void SetResPointState(eng::Object* bt, bool isMain, int32_t state, bool attackedOnce);
  void SetMainResSate(eng::Object* obj, int32_t passLevelTime, int32_t allLevelTime, int32_t passTrainTime,
                      int32_t allTrainTime, int32_t passRecoverTime, int32_t allRecoverTime);
  void SetSecondaryResSate(eng::Object* obj, int32_t passTime, int32_t allTime, int32_t passGatherTime,
                           int32_t allGatherTime, int64_t startGatherTime, bool isEmpty);
  void SetUnlimitedResSate(eng::Object* obj, int32_t passTime, int32_t allTime);
  void ClaarCountDown();
  void SetTime(int32_t passTime);
  // The clock not set: day 0 at 00:00:00, not running.
  void ClearTime();
  void NoticeNew(bool has) { ShowNew(BT_Notice, has); }
  void SignNew(bool has) { ShowNew(BT_Diary, has); }
  void RadioNew(bool has) { ShowNew(BT_Radio, has); }
  void AchieveNew(bool has) { ShowNew(BT_Achievement, has); }
  void OpenUnlimitedMode(bool open);
  eng::Object* ShowOilWell(eng::Vec2 pos, bool isMining);
  void HideOilWell();
  void SetOilTimeCount(const std::string& time);
  void SetMainHungryBuff(const std::string& icon, const std::string& mainStr, const std::vector<std::string>& effects);
  void ShowHungryPanel(bool show);
  void ShowHuangryIcon(bool show);
  void CanClickHungryBuff(bool can);
  void ClickBuff() { ShowHungryPanel(true); }
  void HideBuff() { ShowHungryPanel(false); }
  void EnableUIResPointEventOil(bool show);
  void SetBoxDisableNew(bool yes);
  void DisableChildClider(eng::Object* root);

  // Colour tweens, one routine each on this view (SPUI_MainTweens.cpp). They
  // follow the scaled frame time and stop where they are when the map hides.
  eng::RoutineHandle TweenColor(eng::ui::UIWidget* widget, eng::Color from, eng::Color to, float time);
  // From the current colour; pure black starts from (45, 45, 45, 128).
  eng::RoutineHandle TweenColor(eng::ui::UIWidget* widget, eng::Color to, float time);
  // Waits `time`, hides `hideObj`, then tweens from the current colour over `time`.
  eng::RoutineHandle TweenColorWhite(eng::ui::UIWidget* widget, eng::Color to, float time, eng::Object* hideObj);

  // Fog drawer widgets (SPUI_MainDrawer.cpp). `activeNum`: pieces used in the
  // area, `maxNum`: pieces it needs, `restNum`: pieces in the bag.
  // The area's root under AreaMask; sets `SpName` to its mask picture for
  // `activeNum` (areas 2 and 3 only; else null and `SpName` untouched).
  eng::Object* GetDrawerRoot(int32_t id, int32_t activeNum, std::string& AtName, std::string& SpName);
  // Builds the drawer over the area and returns its button (named after the area).
  eng::Object* CreateDrawer(int32_t id, int32_t activeNum, int32_t maxNum, int32_t restNum);
  void FreshDrawer(int32_t id, int32_t activeNum, int32_t maxNum, int32_t restNum, bool _animation);
  // Fades the drawer out after 1 s and removes it when the fade starts.
  void FadeOutDrawer();
  // After 1.2 s shows the button and fades its widget in from transparent black.
  eng::RoutineHandle OpenRespoint(eng::Object* obj);
  eng::Object* ShowDownloadIcon(int32_t locationID, bool show);
  // The icon comes on after 2 s whatever `show` says.
  eng::Object* ShowDownloadIconFadeIn(int32_t locationID, bool show);
  void ShowLocationMask(int32_t locationID, bool show);
  static std::string MaskTexture(int32_t id, int32_t activeNum);
  static constexpr const char* kDrawerTemplate = "UI/UIPerfab/MapPG";
  static constexpr eng::Color kDrawerLabelEmpty{106 / 255.0f, 106 / 255.0f, 106 / 255.0f, 1};
  static constexpr eng::Color kDrawerLabel{206 / 255.0f, 155 / 255.0f, 75 / 255.0f, 1};
  static constexpr eng::Color kDrawerGain{1, 1, 0, 1};
  eng::Weak<eng::Object> MapDrawer;

  // Random-event markers (SPUI_MainEvents.cpp).
  struct EventUI {
    int32_t id = 0;
    bool isFight = false;
    uint8_t diff = 0;  // fight difficulty 1..3, 0 when unknown
    eng::Vec3 pos{};
  };
  // Rebuilds the markers, lower on the map drawn over higher; returns eventBts.
  const std::vector<eng::Object*>& SetEvent(std::vector<EventUI> ids);
  std::vector<eng::Object*> eventBts;

  // Dead tide: wave countdown, map tint, fallen and spared districts, path marker (SPUI_MainTide.cpp).
  struct ResPointsData {
    eng::Object* currResPointName = nullptr;  // the object the widget was found under
    eng::Object* obj = nullptr;
    eng::Color currentColor;
  };
  void CanOptWaveBt(bool can, int32_t restTime, bool ani);
  void ShowWaveTime(bool show, bool waveTimeAni);
  void SetWavesTime(int32_t resTime);
  void HideWeaveBt(bool hide, bool ani);
  void MapFade(bool isIn, float time);
  void ButtonsFadeOut(float time);
  void ButtonsFadeIn(float time);
  void FindListActivateResPt();
  void FindChildObj(eng::Object* parent);
  void GreenButton(eng::Object* obj);
  void GreenButton2(eng::Object* obj);
  void EnablePathTargetAni(bool enable);
  std::vector<ResPointsData> activeResPoints;
  std::vector<ResPointsData> noactiveResPoints;
  static constexpr eng::Color colorTransparent{1, 1, 1, 0};
  eng::RoutineHandle waveTimeRoutine;

  // Widgets (paths in the template of UI_Main).
  eng::Object* BT_Weave = nullptr;
  eng::Object* BT_Wave = nullptr;
  eng::Object* BT_Diary = nullptr;
  eng::Object* BT_Setting = nullptr;
  eng::Object* BT_Notice = nullptr;
  eng::Object* BT_Rangking = nullptr;
  eng::Object* BT_Colloction = nullptr;
  eng::Object* BT_People = nullptr;
  eng::Object* BT_Achievement = nullptr;
  eng::Object* BT_Mercenary = nullptr;
  eng::Object* BT_Backpack = nullptr;
  eng::Object* BT_Radio = nullptr;
  eng::Object* BT_XiaoZhen = nullptr;
  eng::Object* BT_JiDi = nullptr;
  eng::Object* BT_BieShu = nullptr;
  eng::Object* BT_GuCang = nullptr;
  eng::Object* BT_ShuLin = nullptr;
  eng::Object* BT_GongLu = nullptr;
  eng::Object* BT_YiYuan = nullptr;
  eng::Object* BT_ZhongXinGuangChang = nullptr;
  eng::Object* BT_C = nullptr;
  eng::Object* BT_GuoDao = nullptr;
  eng::Object* BT_ZhongZhiDi = nullptr;
  eng::Object* BT_XiaoHe = nullptr;
  eng::Object* BT_JingBei = nullptr;
  eng::Object* BT_TanPan = nullptr;
  eng::Object* BT_YangShi = nullptr;
  eng::Object* BT_DaMen = nullptr;
  eng::Object* BT_JueDou = nullptr;
  eng::Object* BT_ZongDu = nullptr;
  eng::Object* BT_Airport = nullptr;
  eng::Object* BT_GM = nullptr;
  eng::Object* EF_Weave = nullptr;
  eng::ui::UILabel* LB_Money = nullptr;
  eng::ui::UILabel* LB_Oil = nullptr;
  eng::ui::UILabel* LB_Bullets = nullptr;
  eng::ui::UILabel* LB_Food = nullptr;
  eng::Object* BT_MoneyAdd = nullptr;
  eng::Object* BT_BulletsAdd = nullptr;
  eng::Object* BT_FoodAdd = nullptr;
  eng::Object* maskBlack = nullptr;
  eng::ui::UILabel* LB_Date = nullptr;
  eng::ui::UILabel* LB_Time = nullptr;
  eng::ui::UISprite* LB_WaveDate = nullptr;
  eng::ui::UILabel* LB_WaveTime = nullptr;
  eng::Object* PFB_Event = nullptr;
  eng::Object* Root_Event = nullptr;
  eng::Object* oilWell = nullptr;
  eng::Object* PathPoins = nullptr;
  eng::Object* areaMask = nullptr;
  eng::Object* hungryIcon = nullptr;
  eng::Object* hungryFloat = nullptr;
  std::vector<eng::ui::UITweener*> pathPointTwnrs;
  std::vector<eng::Object*> respoints;
  // Set on the template, not looked up.
  eng::ui::UICamera* mapCamera = nullptr;

  std::vector<MainResCdData> mainResIdItems;
  std::vector<GatherUIData> gatheringItems;
  eng::ui::UILabel* oilTime = nullptr;
  int32_t DataStartTime = 0;
  float DataLastTime = 0;
  bool CountingData = false;
  static constexpr eng::Color MapDeep{105 / 255.0f, 198 / 255.0f, 236 / 255.0f, 1};
  static constexpr eng::Color RedMark{1, 48 / 255.0f, 48 / 255.0f, 1};
  bool ENABLE_RESPONT_EVENT_OIL_DRAWMAP = true;
  std::vector<eng::ui::BoxCollider*> colliderList;

 private:
  void ShowNew(eng::Object* button, bool has);
  void SetActive(std::string_view path, eng::Object* from, bool active);
  void SetColor(eng::Object* bt, eng::Color color);
  void AddBar(eng::Object* obj, int32_t passTime, int32_t allTime, bool hideOnCmp);
  void AddLabel(eng::ui::UILabel* label, int32_t passTime, int32_t allTime);
  static int32_t RealSeconds();
  eng::Routine ChangeTime();
  eng::Routine SetTimeLB();
  // No `from`: the widget's colour when the blend starts (after the wait).
  static eng::Routine Blend(eng::Weak<eng::ui::UIWidget> widget, std::optional<eng::Color> from, eng::Color to,
                            float time, double wait, eng::Weak<eng::Object> hideObj);

  std::string mapCameraPath_;
  std::string text_;  // reused by every countdown
  eng::RoutineHandle changeTime_;
};
