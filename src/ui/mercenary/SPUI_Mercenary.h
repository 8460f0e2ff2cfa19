#pragma once
// The mercenary screen's view: the frame (title, close, the scrolling column
// of page tabs and the page frames), the head list on the right, one head per
// mercenary table row, and the pages drawn from what the logic hands over.
//
// Time: the speech wait and its tip, and a head's mood icon, run on game time
// (they stand still at time scale 0); the mood page's countdown and the main
// page's mood icon run on real time.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UILabel;
class UIGrid;
class UIProgressBar;
class UIScrollView;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace eng::ui
class SPUI_LevelPoint;
class SPUI_Poly;

class SPUI_Mercenary : public SPUI_Panel {
 public:
  // The logic's page enumeration, without its None.
  enum class EUIStatus : int32_t {
    Main = 0,
    FightLv = 1,
    Physique = 2,
    Emotion = 3,
    Weapon = 4,
    WeaponTrain = 5,
    HeadShot = 6,
    Exploration = 7,
    Summary = 8,
    Statistics = 9,
    Clue = 10,
    ConvertDrug = 11,
    Rescue = 12,
  };
  enum class SortType : int32_t { FC = 0, HP = 1, WP = 2, Get = 3 };
  // Which level row the physique, weapon, training and head-shot pages light.
  enum class PointType : int32_t { WeaponStrengthen = 0, HeadShot = 1, BodyLv = 2, WeaponMaster = 3 };

  struct MercenaryHead {
    int32_t id = 0;
    bool archived = false;
    std::string name;
    std::string icon;
    std::string emoIcon;
    int32_t emoRestTime = 0;
    int32_t level = 0;
    int32_t status = 0;
    float hp = 0;
    int32_t maxHp = 0;
    int32_t clueCount = 0;
    int32_t fc = 0;
    int32_t weaponType = 0;
    eng::Object* obj = nullptr;
  };
  // Keyed by the id in decimal, in mercenary table order.
  using HeadMap = OrderedMap<std::string, MercenaryHead>;

  // Records the physique, weapon and reform pages fill.
  struct Attribute {
    float now = 0, max = 0, next = 0, val = 0;
  };
  struct CompareWeapon {
    int32_t id = 0;
    std::string name, icon;
    Attribute dmg, sp, cirit, distance, reload, expend, clip;
  };
  struct ItemUIData {
    std::string itemIcon;
    int32_t itemCount = 0;
    int32_t id = 0;
  };
  struct WeaponUIData {
    enum class State : int32_t { Old = 0, New = 1, Now = 2 };
    int32_t id = 0;
    std::string icon, name;
    State state = State::Old;
  };
  // One mood of the mood table for the catalogue.
  struct EmotionIcon {
    int32_t id = 0;
    std::string name, icon, Info;
    bool IsActived = false;
  };
  // One catalogue icon built.
  struct EmotionItem {
    int32_t id = 0;
    eng::Object* obj = nullptr;
    std::string tips, name;
  };

  // The spring positions of the tab column: its x, and the lowest target.
  static constexpr float kLeftColumnX = -412.1329f;
  static constexpr float kLeftColumnBottom = 540.0f;
  static constexpr float kLeftColumnStep = 90.0f;

  // "FR_Tip": the mood tip frame's path from the screen root.
  void Configure(const nlohmann::json& fields) override;
  void InitializeSPUI() override;

  // ---- Frame ----
  // Shows the page frame of a tab and takes its title.
  void ClickButton(eng::Object* sender);
  // The clue page of an unowned mercenary and the rescue page of a fallen one.
  void CluePanel();
  void RescuePanel();
  // LB_Title = name + "/" + the page's title.
  void SetTitle(const std::string& name);
  // The tab of a page, null for the pages without one.
  eng::Object* TabOf(EUIStatus page) const;

  // ---- Head list ----
  void SetMercenaryHead(HeadMap& mercenaries);
  void ClearMercenaryPanel();
  void SetState(eng::Object* obj, int32_t status);
  void BubbleMercenaryHead();
  void ChangeSort(eng::Object* sender);
  void ShowSortLabel(SortType type);
  void ClickHead(eng::Object* sender);
  // The label of a head's clue count, "[DEA202]n[-]/3" (3 and more read "3/3").
  static std::string ClueCountText(int32_t clueCount);
  // The tab column: the arrows spring it to its top or bottom; a drag ends on a multiple of 90.
  void MoveLeftBts(eng::Object* go);
  void DragLeftButtonFinshed();
  // The target a drag released at local y springs to.
  static float LeftColumnSnap(float y);

  // ---- Main page ----
  void RefreshMain(const std::string& name, const std::string& weaponName, const std::string& lv,
                   const std::string& exp, const std::string& fc, const std::string& hp, int32_t dmg, int32_t sp,
                   int32_t hit, int32_t dodge, int32_t cirit, int32_t headshot, const std::string& skillName,
                   const std::string& skillIcon, const std::string& skill, float expVal, float hpVal, bool isMax,
                   std::vector<std::string> speak);
  // The mood icon, hidden once restTIme seconds of real time have passed; none at 0 or less.
  void RefreshMainEMO(const std::string& icon, int32_t restTIme);
  void DesMainEmotion();
  // Builds (or keeps) the model of `name` under root and arms it with `weaponName`.
  void CreateMode(eng::Object* root, const std::string& name, const std::string& weaponName);
  void RandomTalk();
  void ClickModel(eng::Object* go);

  // ---- Fighting-level page ----
  // nextHit < 0: the top level.
  void RefreshFightLv(int32_t hit, int32_t nextHit, int32_t lv, int32_t expFrom, int32_t expTo);

  // ---- Mood page ----
  void SetEmotionIcon(const std::vector<EmotionIcon>& emotions);
  void SetEmotion(const std::string& icon, const std::string& name, const std::string& info, int32_t restTime);
  // Bright and pressable for the moods had, dark and deaf for the rest.
  void SetEmotion(const std::vector<int32_t>& actived);
  void SetEmotionEmpty();
  void CurrentEmotionInfo(const std::string& Name, const std::string& Icon, const std::string& Function);
  void ClickEmotionIcon(eng::Object* sender, bool Press);
  void SetEmotionTip(const std::string& name, const std::string& info);

  // ---- Summary, statistics, exploration ----
  void RefreshSummary(const std::string& name, const std::string& info, std::vector<float> attrs);
  void RefreshStatistics(const std::vector<int32_t>& vals);
  // nextVsal < 0: the level cap.
  void RefreshExploration(int32_t lv, int32_t survivalValue, int32_t nextVsal);

  // Frame.
  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* FR_Left = nullptr;
  eng::Object* BT_Main = nullptr;
  eng::Object* BT_FightLv = nullptr;
  eng::Object* BT_Physique = nullptr;
  eng::Object* BT_Emotion = nullptr;
  eng::Object* BT_Weapon = nullptr;
  eng::Object* BT_WeaponTrain = nullptr;
  eng::Object* BT_HeadShot = nullptr;
  eng::Object* BT_Exploration = nullptr;
  eng::Object* BT_Summary = nullptr;
  eng::Object* BT_Statistics = nullptr;
  eng::Object* selectSP = nullptr;
  eng::Object* BT_LeftBTS_Up = nullptr;
  eng::Object* BT_LeftBTS_Down = nullptr;
  eng::Object* FR_Other = nullptr;
  eng::Object* FR_Main = nullptr;
  eng::Object* FR_FightLv = nullptr;
  eng::Object* FR_Physique = nullptr;
  eng::Object* FR_Emotion = nullptr;
  eng::Object* FR_Weapon = nullptr;
  eng::Object* FR_WeaponTrain = nullptr;
  eng::Object* FR_HeadShot = nullptr;
  eng::Object* FR_Exploration = nullptr;
  eng::Object* FR_Summary = nullptr;
  eng::Object* FR_Statistics = nullptr;
  eng::Object* FR_Clue = nullptr;
  eng::Object* FR_Rescue = nullptr;
  eng::Object* BG1 = nullptr;
  eng::Object* FR_Tip = nullptr;
  eng::ui::UILabel* LB_Sort = nullptr;
  eng::Object* BT_Sort_Left = nullptr;
  eng::Object* BT_Sort_Right = nullptr;
  // The head list: the grid and the hidden head template beside it.
  eng::ui::UIGrid* GD_Hero = nullptr;
  eng::Object* HeroItem = nullptr;
  // The scroll view holding the tab column (FR_Left's parent).
  eng::ui::UIScrollView* SV_Left = nullptr;

  // Main page.
  eng::Object* CollectionsRoot = nullptr;
  eng::ui::UILabel* LB_Money = nullptr;
  eng::ui::UILabel* LB_Lv = nullptr;
  eng::ui::UILabel* LB_EXP = nullptr;
  eng::ui::UILabel* LB_FC = nullptr;
  eng::ui::UILabel* LB_HP = nullptr;
  eng::ui::UILabel *LB_DMG = nullptr, *LB_SP = nullptr, *LB_Hit = nullptr, *LB_Dodge = nullptr,
                   *LB_Cirit = nullptr, *LB_HeadShot = nullptr;
  eng::ui::UILabel *LB_DMG_N = nullptr, *LB_SP_N = nullptr, *LB_Hit_N = nullptr, *LB_Dodge_N = nullptr,
                   *LB_Cirit_N = nullptr, *LB_HeadShot_N = nullptr;
  eng::Object* SP_Emo = nullptr;
  eng::ui::UILabel* LB_Skill = nullptr;
  eng::ui::UILabel* LB_SkillInf = nullptr;
  eng::Object* SP_SKillIcon = nullptr;
  eng::ui::UIProgressBar* PB_MainExp = nullptr;
  eng::ui::UIProgressBar* PB_MainHp = nullptr;
  eng::Object* Message = nullptr;
  eng::Object* ModelRoot = nullptr;

  // Fighting-level page.
  eng::ui::UILabel* LB_FL_Lv = nullptr;
  eng::ui::UILabel* LB_FL_Hit = nullptr;
  eng::Object* FL_NextData = nullptr;
  eng::Object* FL_Max = nullptr;
  eng::ui::UILabel* LB_FL_Exp = nullptr;
  eng::ui::UIProgressBar* SL_FL_Exp = nullptr;
  eng::ui::UILabel* LB_FL_NextHit = nullptr;

  // Mood page and tip.
  eng::ui::UILabel* LB_EmotionTipName = nullptr;
  eng::ui::UILabel* LB_EmotionTipInfo = nullptr;
  eng::ui::UILabel* LB_EMO_Name = nullptr;
  eng::ui::UILabel* LB_EMO_Time = nullptr;
  eng::ui::UILabel* LB_EMO_Function = nullptr;
  eng::Object* SP_EMO_Icon = nullptr;
  eng::Object* EMO_Line = nullptr;
  eng::Object* EMO_Des = nullptr;
  eng::Object* EmotionPfb = nullptr;

  // Summary, statistics, exploration.
  eng::ui::UILabel* LB_Sumarry_Name = nullptr;
  eng::ui::UILabel* LB_Sumarry_Info = nullptr;
  SPUI_Poly* Poly_Summarry = nullptr;
  eng::Object* GD_Statistics = nullptr;
  eng::ui::UILabel* LB_EX_Lv = nullptr;
  eng::ui::UILabel* LB_EX_Val1 = nullptr;
  eng::ui::UILabel* LB_EX_Val2 = nullptr;
  eng::Object* EX_Max = nullptr;
  eng::Object* EX_NotMax = nullptr;

  std::string title;
  eng::Object* currentPanel = nullptr;
  eng::Object* lastBt = nullptr;
  SortType sortType = SortType::FC;
  HeadMap* merDic = nullptr;
  eng::Object* headSelect = nullptr;
  // Mercenary id -> the routine hiding that head's mood icon.
  std::map<int32_t, eng::RoutineHandle> RestEMOTimeDic;

  // Model and speech.
  eng::Weak<eng::Object> model, weaponModel, weaponModel2;
  std::vector<std::string> modleSpeak;
  eng::RoutineHandle routineTalk, RoutineDesMainEmotion;
  float time = 5;
  float _time = 0;
  bool showTip = false;

  // Mood page.
  OrderedMap<int32_t, EmotionItem> EmotionItems;
  eng::RoutineHandle RoutineDesEmotion;

 private:
  // Clue, rescue and collection pages (drawn by UI_Mercenary)
  friend class UI_Mercenary;
  void InitializeCluePages();
  // Covers or reveals the three slots at once and makes the next one clickable.
  void RefreshCule(int32_t haveCount, int32_t acrivedNum, const std::vector<std::string>& clues,
                   const std::string& trace);
  void ShowClue(eng::Object* go, bool show, int32_t index, const std::string& info);
  void EnableOneClue(int32_t i);  // 1-based
  void PlayOneAnimtion(int32_t i, int32_t clueCount);
  // Game time: the clue slides in 0.3 s after the reply; a full redraw cancels it.
  eng::Routine StartShow(int32_t i, int32_t clueCount);
  // The welcome panel of a new mercenary; returns its join button.
  eng::Object* NewMercenary(const std::string& bodyName, const std::string& weaponName);
  void RescuePanel(const std::string& name, const std::string& weaponName, int32_t isFront);
  // `time`: seconds left in the rescue window; 0 or less reads "00:00:00".
  void RefreshRescie(int32_t count, const std::string& icon, int32_t time);
  eng::Routine DeadTime();  // real time
  void RescueOK(int32_t count);
  // Collectible id -> sprite; at most six slots.
  void SetColletction(const OrderedMap<int32_t, std::string>& items, int64_t money);

  eng::Object* BT_CU_GetMercenary = nullptr;
  std::vector<eng::Object*> BT_Clues;
  eng::ui::UILabel* LB_CU_Trace = nullptr;
  eng::ui::UILabel* LB_CU_Count = nullptr;
  eng::Object* CU_NewMercenary = nullptr;
  eng::Object* SP_RC_ItemIcon = nullptr;
  eng::ui::UILabel* LB_RC_ItemCount = nullptr;
  eng::ui::UILabel* LB_RC_Time = nullptr;
  eng::ui::UILabel* LB_RC_OK = nullptr;
  eng::Object* LB = nullptr;
  eng::Object* BT_RC_Rescue = nullptr;
  eng::Object* RC_Model = nullptr;
  eng::ui::UILabel* RC_Des = nullptr;
  eng::Object* RC_Moving = nullptr;
  int32_t maxClueCount = 3;
  bool refreshClue = false;
  std::string des;
  int32_t daedTimeCount = 0;
  eng::RoutineHandle RoutineDeadTime;

  void ShowPanel(eng::Object* panel, int32_t titleId);
  const MercenaryHead* HeadOf(eng::Object* child) const;
  eng::Routine CountRestEMOTime(eng::Weak<eng::Object> emotion, int32_t seconds);
  eng::Routine IE_DesMainEmotion(int32_t restTime);
  eng::Routine IE_DesEmotion(int32_t restTime);
  eng::Routine RandomSpeak();
  eng::Routine hideMessage();
  void SpringLeftColumn(float y);

  std::string tipPath_;

  // ---- Physique, weapon, training and head-shot pages ----
 public:
  // Binds the four pages' widgets and wires the view's own buttons among them.
  void InitUpgradePages();

  // Physique: the body row, the four bars and the drug scroller.
  void RefreshPhysique(const std::string& name, const std::string& icon, int32_t level, const Attribute& hp,
                       const Attribute& melee, const Attribute& shot, const Attribute& dodge, int32_t needId,
                       const std::vector<ItemUIData>& items, uint8_t maxLevel, int32_t TransMed);
  void SetPhyAtr(const std::string& trans, const Attribute& atr, int32_t name);
  void SetPhyAtrMax(const std::string& trans, const Attribute& atr, int32_t name);
  // The conversion switch: on, any other drug may be fed for one conversion medicine.
  void ClickPhyToge(eng::Object* sender);
  // The scroller's arrows: one drug along, 405 wrapping to 401.
  void MoveItems(eng::Object* go);
  void GetChoosePlane(bool& isTrans, int32_t& drugID) const;
  // The scroller's target x for drug `i` in the middle.
  static float DrugCentreX(int32_t i);

  // Weapon: the line of slots, the current weapon's bars, level and chance.
  // `strengthen` is the chance as a fraction.
  void RefreshWeapon(const std::vector<WeaponUIData>& weapons, int32_t strengthenCount,
                     const std::string& strengthenIcon, int32_t reformCount, const std::string& reformIcon,
                     int32_t strengthenLevel, float strengthen, const std::vector<Attribute>& attrs);
  // `fromat`: "0.00" for two decimals, null for plain decimal text.
  void SetWeaponAttribute(const std::string& root, const Attribute& atr, int32_t name, const char* fromat);
  // The strengthening effect and the gain floating over the damage bar for 2 s.
  void AddStrengthenVal(int32_t val);
  // The pip to flash after a level-up: pip index-1 of the type's row.
  eng::ui::UIWidget* LightOnePoint(int32_t index, PointType type);
  void ColseCompareWeapon(eng::Object* sender);
  // The line has four slots, numbered 3 down to 0.
  static constexpr int32_t kWeaponSlots = 4;

  // Weapon training.
  void RefreshWeaponManster(const Attribute& exp, const Attribute& dmg, const Attribute& sp, const Attribute& crite,
                            int32_t level, int32_t itemId, const std::string& itemIcon, int32_t itemCount, bool max);
  void SetMaxAttr(const std::string& tran, const Attribute& atr, int32_t name);
  void SetNotMaxAttr(const std::string& tran, const Attribute& atr, int32_t name);

  // Head shot: `passTime` -1 when no training runs.
  void RefreshHeadShot(int32_t level, const Attribute& hs, int32_t allTime, int32_t passTime, int32_t itemCount,
                       int32_t needCount, const std::string& icon);
  // One tick of the running training's countdown.
  void RefreshHeadShotTime();
  void RefreshHeadShotOil(int32_t mun);
  static constexpr int32_t kMaxHeadShotLevel = 10;

  // Physique page.
  eng::ui::UILabel* LB_Phy_Name = nullptr;
  SPUI_LevelPoint* SL_Phy_Lv = nullptr;
  eng::Object* FR_Phy_Max = nullptr;
  eng::Object* FR_Phy_NotMax = nullptr;
  eng::Object* Phy_GD = nullptr;
  eng::Object* TG_Phy = nullptr;
  eng::Object* FR_Phy_Pan2 = nullptr;
  eng::Object* BT_Phy_Left = nullptr;
  eng::Object* BT_Phy_Right = nullptr;
  eng::Object* Phy_ItemPanel = nullptr;
  eng::Object* BT_Phy_Use = nullptr;
  bool myPhyToge = true;
  int32_t currentDrugId = 0;
  int32_t _phy_needitemID = 0;
  eng::RoutineHandle routineRepos;

  // Weapon page.
  eng::ui::UITexture* SP_WIcon = nullptr;
  eng::ui::UILabel* LB_WP_Name = nullptr;
  eng::Object* SP_WP_Parts = nullptr;
  eng::ui::UILabel* LB_WP_Parts = nullptr;
  eng::ui::UIProgressBar* SL_WP_DMG = nullptr;
  eng::ui::UILabel* LB_WP_DMG = nullptr;
  eng::Object* BT_WP_Strengthen = nullptr;
  eng::ui::UILabel* LB_WP_Tip = nullptr;
  SPUI_LevelPoint* SL_WP_Level = nullptr;
  eng::Object* BT_WP_CloseCmp = nullptr;
  // The reform button of the current weapon's slot; null until a refresh sets it.
  eng::Object* BT_WP_Reform = nullptr;
  eng::Object* WP_Effect = nullptr;
  eng::Object* LB_AttackAdd = nullptr;
  eng::Object* WP_Cwp = nullptr;
  // The comparison panel's queue; no operation fills it.
  std::vector<eng::Object*> FR_Cwp_Old;

  // Weapon-training page.
  SPUI_LevelPoint* SL_WPM_Lv = nullptr;
  eng::Object* NotMax = nullptr;
  eng::Object* WPM_Max = nullptr;
  eng::Object* BT_WPM_ONE = nullptr;
  eng::Object* BT_WPM_ALL = nullptr;
  eng::Object* BT_WPM_ITEM_TIP = nullptr;
  eng::ui::UIProgressBar* SL_WPM_Exp = nullptr;
  eng::ui::UILabel* LB_WPM_Exp = nullptr;
  eng::ui::UILabel* LB_WPM_Count = nullptr;
  eng::Object* SP_WPM_Icon = nullptr;

  // Head-shot page.
  SPUI_LevelPoint* SL_HS_Level = nullptr;
  eng::Object* FR_HS_Start = nullptr;
  eng::Object* SP_HS_ItemIcon = nullptr;
  eng::ui::UILabel* LB_HS_ItemCount = nullptr;
  eng::ui::UILabel* LB_HS_Info = nullptr;
  eng::Object* BT_HS_StartUpgrad = nullptr;
  eng::ui::UILabel* LB_HS_Val1 = nullptr;
  eng::ui::UILabel* LB_HS_Val2 = nullptr;
  eng::Object* FR_HS_Max = nullptr;
  eng::ui::UILabel* LB_HS_MaxVal = nullptr;
  eng::Object* FR_HS_Runing = nullptr;
  eng::ui::UILabel* LB_HS_RunVal = nullptr;
  eng::ui::UIProgressBar* SL_HS_Time = nullptr;
  eng::Object* BT_HS_Upgrad = nullptr;
  eng::ui::UILabel* LB_HS_Time = nullptr;
  eng::ui::UILabel* LB_HS_NeedOil = nullptr;
  int32_t trainHeadShotTime = 0;
  int32_t trainHeadShotTimePass = 0;
  eng::RoutineHandle routineHeadShotTime;

 private:
  eng::Routine Repos(int32_t i);
  eng::Routine HeadShotCountdown();
  // The slot `n` (3 .. 0) of the weapon line.
  eng::Object* WeaponSlot(int32_t n) const;
  void DrawWeaponSlot(eng::Object* slot, const WeaponUIData& weapon, bool reformLocked, bool hasReformItem,
                      int32_t reformCount, const std::string& reformIcon, int32_t strengthenCount,
                      const std::string& strengthenIcon);
};
