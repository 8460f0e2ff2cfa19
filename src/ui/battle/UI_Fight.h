#pragma once
// The fight display: the screen over every defence battle. It shows the
// fight's state (resources, kills, score, progress, rage, red screen,
// helicopter panel, signal bomb) and turns the player's taps into its events
// (IFightView); the battle, the helicopter and the support planes add their
// handlers, and the display decides nothing about the fight. Its only other
// screens are the trade screen and its own two-button box.
//
// Timing: the red screen goes on level time, checked on physics steps, so it
// holds still while the battle is paused (time scale 0).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/FightHooks.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui/event.h"
#include "ui/framework/UI_Logic.h"

class MercenaryData;
class SPUI_Fight;

class UI_Fight : public UI_Logic, public IFightView {
 public:
  static constexpr const char* ClassName = "UI_Fight";
  using ClickHandler = std::function<void(eng::Object*)>;

  // Binds the view, wires the taps, shows the player's resources and shuts
  // the set-formation button during the tutorial's early steps.
  void InitializeUI() override;
  // Hides the red screen once its hide time has passed.
  void FixedUpdate() override;
  // Kills the tweens registered with the screen manager and the flare's.
  void OnDestroy() override;

  // ---- IFightView ----
  void CanClickTopButton(bool can) override;
  void CanClickCallHelicopter(bool show) override;
  void CanNotEcape() override;
  void DisableChangeFormation() override;
  void ChooseFormation(int32_t index) override;
  eng::Object* BT_Helicopter() const override;
  void SetProgress(float value) override;
  void SetKillNum(int32_t num) override;
  void SetRecord(int32_t num, bool isNew) override;
  void PointOutBulletEmpty() override;
  void UpdateResInfo() override;
  void UpdateBulltes(int32_t num) override;
  eng::Object* moneyPoint() const override { return moneyPoint_.Get(); }
  void ShowPackage() override;
  void ShowPreFight(bool show) override;
  void SetRageProgress(int32_t restTime, int32_t alltime) override;
  void ShowRedScreen(float value, int32_t id) override;
  void MercenaryPanelCallback(std::function<void()> cb) override;
  void ShowMercenaryPanel(bool show) override;
  bool ShowPanel() const override { return showPanel_; }
  void ShowPanel(bool show) { showPanel_ = show; }
  // One entry per active mercenary of the player, from the view's list.
  std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>& inFormation, int32_t current) override;
  void ShowSingle(bool show, int32_t count) override;
  void UISetHeliTag(float val) override;
  void UIUpdateOilVal(float val) override;
  void UISetButtonState(int32_t state, float restTime) override;
  void UIShowAuto(bool show, bool canAuto, int32_t minLevel) override;
  void ShowPointer(eng::Vec2 pos) override;
  void PointerAnimation(bool big) override;
  void HidePointer(bool eft) override;

  // The two-button box: OK runs `fbtEvt`, Cancel `sbtEvt`; either then hides it.
  void MessageBox(ClickHandler fbtEvt, ClickHandler sbtEvt, const std::string& messge);

  // ---- Tap handlers ----
  // The tutorial calls ClickEcspe, ClickSignalBomb and ClickHelicopterButton
  // itself, without a button.
  void ClickSetFormation(eng::Object* sender);
  void ClickSettingOK(eng::Object* sender);
  // Formation button "0", "1" or "2".
  void ClickFormation(eng::Object* sender);
  // Asks before leaving (pausing the battle unless formation editing has).
  void ClickEcspe(eng::Object* sender = nullptr);
  void ClickSignalBomb(eng::Object* sender = nullptr);
  // A "+" button: the money (and any other), food or bullets trade.
  void ClickTrade(eng::Object* sender);
  void ClickHelicopterButton(eng::Object* sender = nullptr);
  void ClickHelicopterAutoAttack(eng::Object* sender);
  // The tutorial's leave: raises EClickEscape at once and hides the box.
  void Escape();

  // The helicopter button's own tap handler, by its key: the tutorial takes
  // it off (onClick.Remove(HelicopterTapKey())) for a lesson of its own and
  // puts it back with WireHelicopterButton, which never adds it twice.
  eng::ui::ListenerKey HelicopterTapKey() const { return {this, "ClickHelicopterButton"}; }
  void WireHelicopterButton();

  // ---- Fields ----
  // The player's mercenaries (the live player model, so a restart that
  // replaces the model leaves nothing stale here).
  std::map<int32_t, MercenaryData>& AllMercenaries() const;
  bool setingFormation() const { return setingFormation_; }
  void setingFormation(bool on) { setingFormation_ = on; }
  // The marker the drops fly to: the template's, unless set before the display starts.
  void moneyPoint(eng::Object* marker) { moneyPoint_ = marker; }

  SPUI_Fight* spui = nullptr;
  bool isUnlimited = false;  // the endless mode; nothing here depends on it
  eng::TweenPtr twr;         // the last signal flare's rise
  std::map<int32_t, float> hpDic;  // hero id -> last hit-point fraction
  float hideTime = -100;           // level time after which the red screen goes
  bool bulletEmptyTip = false;     // the bullets-empty prompt has been shown

  // Text ids of the display's messages.
  static constexpr int32_t kTextBulletsEmpty = 1001114;
  static constexpr int32_t kTextEscape = 1001115;
  static constexpr int32_t kTextHelicopterNotWild = 1001116;
  static constexpr int32_t kTextSignalBombNotWild = 1001117;
  // The tutorial keeps formation changes shut up to this step.
  static constexpr int32_t kLastStepWithoutFormation = 100421;

 private:
  void EscapeConfirmed(eng::Object* sender);
  void EscapeCancelled(eng::Object* sender);
  void BulletTradeConfirmed(eng::Object* sender);
  void BulletTradeCancelled(eng::Object* sender);
  // Pauses nothing itself: opens the trade screen on `type`, closing back into
  // the fight; resumes at once when the screen cannot be opened.
  void OpenTrade(int32_t type);
  static void SetTappable(eng::Object* button, bool can);

  eng::Weak<eng::Object> moneyPoint_;
  bool setingFormation_ = false;
  bool showPanel_ = false;
  bool escapeShut_ = false;  // CanNotEcape: the end of the battle has begun
  bool recordInstalled_ = false;
};
