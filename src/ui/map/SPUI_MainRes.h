#pragma once
// The view of the main resource-point screen: the tabs and the point buttons
// of the frame, the Info and LevelUp pages (SPUI_MainRes.cpp) and the Train
// and Recover pages with their head lists and the hour picker
// (SPUI_MainResTrain.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UILabel;
class UIProgressBar;
class UIScrollView;
class UISprite;
class UITexture;
class UIToggle;
}  // namespace eng::ui

class SPUI_MainRes : public SPUI_Panel {
 public:
  // A point's level and its hourly production.
  struct BasicInfo {
    int32_t level = 0;
    int32_t food = 0;
    int32_t exp = 0;
    int32_t hp = 0;
  };
  // One listed mercenary; fields a page does not use stay 0 or empty.
  struct MerUIData {
    int32_t id = 0;
    std::string name;
    int32_t exp = 0;
    int32_t thisLvExp = 0;
    int32_t nextLvExp = 0;
    int32_t lv = 0;
    std::string icon;
    int32_t hp = 0;
    int32_t maxHp = 0;
    int32_t dHp = 0;
    int32_t NeedRecoverTime = 0;
  };
  // Raised with (hours, experience) whenever the training choice changes.
  using SetResFrom = std::function<void(int32_t hour, int32_t exp)>;

  void InitializeSPUI() override;
  // Advances a held hour arrow.
  void FixedUpdate() override;

  // ---- Frame ----
  // Collider, "Icon" and "Lock" by whether the point may be chosen.
  void SetRightBtState(eng::Object* bt, bool canUse);
  void ClickRightButton(eng::Object* sender);
  void SetDetph(eng::Object* bt, int32_t depth);
  // Shows the tab's frame; a sender that is no tab shows the last frame again.
  void ClickLeftButton(eng::Object* sender);
  void SetTitle(const std::string& str);
  // path + "1" and path + "2" from the built-in resources.
  void SetPic(const std::string& path);

  // ---- Info and LevelUp ----
  void RefreshInfo(const BasicInfo& baseInfo, const std::string& str);
  void SetBasicInfo(eng::Object* obj, const BasicInfo& baseInfo);
  void RefreshLevelStart(const BasicInfo& now, const BasicInfo& next, int32_t needC, int32_t nowC,
                         const std::string& icon, bool cding, int32_t allTime, bool max);
  // Nothing once the fraction is past 1: the labels keep their last values.
  void CountDownLevelUp(float val, int32_t restTime, int32_t oil);

  // ---- Train ----
  void RefreshTrain(std::vector<MerUIData> merList, int32_t food, int32_t bullets, int32_t passTime, int32_t allTime,
                    int32_t allBullet, int32_t allFood);
  // Nothing once restTime is below 0.
  void RefreshTrainCD(float val, int32_t second, int32_t lv, int32_t expNow, int32_t expNext, int32_t needOil);
  void SetTrain(int32_t foodU, int32_t bulletU, int32_t bullets, int32_t food, int32_t allBullet, int32_t allFood,
                int32_t addExp, int32_t leveled);
  void ShowTrainButtets(bool show);
  void SetTrainTimeLabel();
  void ClickHead(eng::Object* sender);
  void GetTrainInfo(int32_t& id, int32_t& hour, bool& isDouble) const;
  void PressTrainTime(eng::Object* sender, bool press);
  void OnCheckStatusChange();
  bool TrainDouble() const;

  // ---- Recover ----
  void RefreshRecover(std::vector<MerUIData> merList, int32_t oil, int32_t allOil, int32_t passTime, int32_t allTime);
  void RefreshRecoverCD(float val, int32_t second, int32_t hpAdd, int32_t needOil);
  void ClickHeadRecover(eng::Object* sender);
  void GetRecoverInfo(int32_t& id) const { id = selectid; }

  // The list arrows of either page.
  void LeftHeroHead(eng::Object* go);
  void RightHeroHead(eng::Object* go);

  // ---- Widgets of the frame and the first two pages ----
  eng::Object* BT_Close = nullptr;
  eng::Object* LeftBT = nullptr;
  eng::Object* BT_Info = nullptr;
  eng::Object* BT_LevelUp = nullptr;
  eng::Object* BT_Train = nullptr;
  eng::Object* BT_Recover = nullptr;
  eng::Object* BT_Select = nullptr;
  eng::Object* RightBT = nullptr;
  eng::Object* BT_Farm = nullptr;
  eng::Object* BT_Prison = nullptr;
  eng::Object* BT_Town = nullptr;
  eng::ui::UILabel* LB_Title = nullptr;
  eng::Object* FR_Info = nullptr;
  eng::Object* FR_Basic = nullptr;
  eng::ui::UILabel* LB_Info = nullptr;
  eng::ui::UISprite* SP_Name = nullptr;
  eng::ui::UITexture* SP_InfoBig = nullptr;
  eng::Object* BT_GetFood = nullptr;
  eng::ui::UILabel* LB_FoodGet = nullptr;
  eng::Object* FR_LevelUp = nullptr;
  eng::Object* LV_Max = nullptr;
  eng::Object* LV_MaxVal = nullptr;
  eng::ui::UITexture* SP_TextureBig = nullptr;
  eng::Object* LV_NotMax = nullptr;
  eng::Object* LV_From = nullptr;
  eng::Object* LV_To = nullptr;
  eng::ui::UITexture* SP_LevelBG = nullptr;
  eng::Object* LV_Start = nullptr;
  eng::ui::UILabel* LB_LevelUpNeedTime = nullptr;
  eng::ui::UILabel* LB_LevelUpItemCount = nullptr;
  eng::ui::UISprite* SP_LevelUpItemIcon = nullptr;
  eng::Object* BT_LV_LevelUp = nullptr;
  eng::Object* LV_Runing = nullptr;
  eng::ui::UIProgressBar* PG_LevelUp = nullptr;
  eng::ui::UILabel* LB_LevelUpTime = nullptr;
  eng::ui::UILabel* LB_LevelUpOil = nullptr;
  eng::Object* BT_LV_CD = nullptr;
  eng::Object* FR_Train = nullptr;
  eng::Object* FR_Recover = nullptr;

  // ---- Widgets of the Train page ----
  eng::Object* PFB_Train_Mer = nullptr;
  eng::ui::UIScrollView* SV_Train = nullptr;
  eng::ui::UIToggle* TG_Train = nullptr;
  eng::Object* BT_Train_Start = nullptr;
  eng::Object* Train_SelectedHero = nullptr;
  eng::ui::UIProgressBar* Train_SelectedExp = nullptr;
  eng::ui::UILabel* LB_Train_Start_ExpVal = nullptr;
  eng::ui::UILabel* LB_Train_Start_ExpAdd = nullptr;
  eng::Object* Train_Start_LevelUp = nullptr;
  eng::Object* Train_Start = nullptr;
  eng::Object* Train_Empty = nullptr;
  eng::Object* Train_Choosing = nullptr;
  eng::ui::UISprite* Train_ChoosingBG = nullptr;
  eng::Object* Train_Time = nullptr;
  eng::ui::UILabel* LB_Train_Start_FoodDes = nullptr;
  eng::ui::UILabel* LB_Train_Start_FoodRest = nullptr;
  eng::Object* Train_Bullets = nullptr;
  eng::ui::UILabel* LB_Train_Start_BulletsDes = nullptr;
  eng::ui::UILabel* LB_Train_Start_ButtetsRest = nullptr;
  eng::Object* BT_Train_Left = nullptr;
  eng::Object* BT_Train_Right = nullptr;
  eng::ui::UILabel* LB_Train_TimeInput = nullptr;
  eng::Object* LB_Train_HeroLeft = nullptr;
  eng::Object* LB_Train_HeroRight = nullptr;
  eng::Object* Train_Runing = nullptr;
  eng::Object* Train_RunHero = nullptr;
  eng::ui::UILabel* LB_Train_Run_SelcetLv = nullptr;
  eng::ui::UILabel* LB_Train_Run_Exp = nullptr;
  eng::ui::UILabel* LB_Train_Run_Time = nullptr;
  eng::ui::UIProgressBar* PB_Train_Run_Time = nullptr;
  eng::ui::UILabel* CDCost_Train = nullptr;
  eng::ui::UILabel* LB_Train_Run_Food = nullptr;
  eng::ui::UILabel* LB_Train_Run_Bullet = nullptr;
  eng::Object* BT_Train_Cancle = nullptr;
  eng::Object* BT_Train_OKNow = nullptr;

  // ---- Widgets of the Recover page ----
  eng::Object* PFB_Recover_Mer = nullptr;
  eng::ui::UIScrollView* SV_Recover = nullptr;
  eng::Object* LB_Recover_HeroLeft = nullptr;
  eng::Object* LB_Recover_HeroRight = nullptr;
  eng::ui::UILabel* LB_Recover_SelcetLevel = nullptr;
  eng::ui::UISprite* SP_Recover_SelcetIcon = nullptr;
  eng::ui::UILabel* LB_Recover_SelcetName = nullptr;
  eng::ui::UIProgressBar* PG_Recover_SelcetHp = nullptr;
  eng::ui::UILabel* LB_Recover_SelcetHp = nullptr;
  eng::ui::UILabel* LB_Recover_SelcetHpAdd = nullptr;
  eng::ui::UILabel* LB_Recover_NeedTime = nullptr;
  eng::Object* BT_Recover_Start = nullptr;
  eng::Object* Recover_Start = nullptr;
  eng::Object* Recover_Empty = nullptr;
  eng::Object* Recover_Choosing = nullptr;
  eng::Object* Recover_Runing = nullptr;
  eng::Object* Recover_RunHero = nullptr;
  eng::ui::UIProgressBar* LB_Recover_Run_Time = nullptr;
  eng::ui::UILabel* LB_Recover_Run_HPAdd = nullptr;
  eng::ui::UILabel* LB_Recover_Run_RestTime = nullptr;
  eng::ui::UILabel* CDCost_Recover = nullptr;
  eng::Object* BT_Recover_Cancle = nullptr;
  eng::Object* BT_Recover_OKNow = nullptr;

  // ---- State ----
  eng::Object* currentRightButton = nullptr;
  eng::Object* LastFR = nullptr;
  std::map<int32_t, MerUIData> merDic;
  eng::Object* selectSpirte = nullptr;
  int32_t selectid = -1;
  int32_t trainTime = 0;
  int32_t minTrainTime = 0;
  int32_t maxTrainTimeSingle = 999;
  int32_t maxTrainTimeDoblue = 999;
  int32_t maxTrainTime = 999;
  int32_t currentExp = 0;
  bool leftBtPress = false;
  bool rightBtPress = false;
  float clickTime = 0;
  SetResFrom SetTrainRes;

  // Seconds under which a release counts as a tap.
  static constexpr float kTapSeconds = 0.2f;

 private:
  void BindTrainWidgets();
  void BindRecoverWidgets();
  void FillHead(eng::Object* head, const MerUIData& d);
  // The head list under the template, sorted and laid out; heads call `click`.
  void BuildHeads(eng::Object* pfb, eng::ui::UIScrollView* sv, eng::Object* left, eng::Object* right,
                  const std::vector<MerUIData>& list, void (SPUI_MainRes::*click)(eng::Object*), bool hp);
  void ShowRunHead(eng::Object* head, const MerUIData& d);
  void UpdateMaxTrainTime();
  void SetDepths(int32_t farm, int32_t prison, int32_t town);
  void SetActive(eng::Object* o, bool active);
  void SetLabel(eng::ui::UILabel* l, const std::string& text);
  eng::Object* MarkOf(eng::Object* head);
  std::vector<eng::Object*> boundArrows_;
};
