#pragma once
// The fight display. The battle subscribes to its events and reaches it
// through IFightView; until the display itself is built it keeps what the
// battle tells it, so the battle's effects on it can be read back.
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/FightHooks.h"
#include "platform/object.h"
#include "ui/framework/UI_Logic.h"

class UI_Fight : public UI_Logic, public IFightView {
 public:
  static constexpr const char* ClassName = "UI_Fight";
  void InitializeUI() override {}

  void MercenaryPanelCallback(std::function<void()> callback) override;
  void CanClickTopButton(bool can) override { canClickTopButton_ = can; }
  void CanClickCallHelicopter(bool show) override { canCallHelicopter_ = show; }
  void CanNotEcape() override { canEscape_ = false; }
  void ChooseFormation(int32_t index) override { formation_ = index; }
  void SetProgress(float value) override { progress_ = value; }
  void SetKillNum(int32_t num) override { killNum_ = num; }
  void PointOutBulletEmpty() override { ++bulletEmptyNotices_; }
  void UpdateResInfo() override { ++resInfoUpdates_; }
  void UpdateBulltes(int32_t count) override { bullets_ = count; }
  eng::Object* moneyPoint() const override { return moneyPoint_.Get(); }
  void ShowPreFight(bool show) override { preFight_ = show; }
  void SetRageProgress(int32_t restTime, int32_t alltime) override {
    rageRest_ = restTime;
    rageAll_ = alltime;
  }
  void ShowMercenaryPanel(bool show) override { showPanel_ = show; }
  bool ShowPanel() const override { return showPanel_; }
  // One entry per active mercenary of the player, under this display's object.
  std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>& team, int32_t current) override;
  void ShowRedScreen(float /*ratio*/, int32_t /*heroId*/) override {}
  void UISetHeliTag(float val) override { heliTag_ = val; }
  void UIUpdateOilVal(float val) override { oil_ = val; }
  void UISetButtonState(int32_t state, float restTime) override {
    heliButton_ = state;
    heliRest_ = restTime;
  }
  void UIShowAuto(bool show, bool canAuto, int32_t /*minLevel*/) override {
    autoShown_ = show;
    autoUnlocked_ = canAuto;
  }
  void ShowPointer(eng::Vec2 pos) override {
    pointerShown_ = true;
    pointerAt_ = pos;
  }
  void PointerAnimation(bool big) override { pointerBig_ = big; }
  void HidePointer(bool /*eft*/) override { pointerShown_ = false; }

  // The hero chooser's slide ended: runs every registered callback.
  void MercenaryPanelSlideEnded();
  void moneyPoint(eng::Object* marker) { moneyPoint_ = marker; }

  // A fight of the endless mode (set by the pre-battle screen when it opens the display).
  bool isUnlimited = false;

  bool canClickTopButton() const { return canClickTopButton_; }
  bool canCallHelicopter() const { return canCallHelicopter_; }
  bool canEscape() const { return canEscape_; }
  int32_t formation() const { return formation_; }
  float progress() const { return progress_; }
  int32_t killNum() const { return killNum_; }
  int32_t bulletEmptyNotices() const { return bulletEmptyNotices_; }
  int32_t resInfoUpdates() const { return resInfoUpdates_; }
  bool preFight() const { return preFight_; }
  int32_t rageRest() const { return rageRest_; }
  int32_t rageAll() const { return rageAll_; }
  int32_t bullets() const { return bullets_; }
  float heliTag() const { return heliTag_; }
  float oil() const { return oil_; }
  int32_t heliButton() const { return heliButton_; }
  float heliRest() const { return heliRest_; }
  bool autoShown() const { return autoShown_; }
  bool autoUnlocked() const { return autoUnlocked_; }
  bool pointerShown() const { return pointerShown_; }
  bool pointerBig() const { return pointerBig_; }
  eng::Vec2 pointerAt() const { return pointerAt_; }
  const std::vector<int32_t>& heroListTeam() const { return heroListTeam_; }
  int32_t heroListCurrent() const { return heroListCurrent_; }

 private:
  std::vector<std::function<void()>> panelCallbacks_;
  eng::Weak<eng::Object> moneyPoint_;
  bool canClickTopButton_ = true;
  bool canCallHelicopter_ = false;
  bool canEscape_ = true;
  int32_t formation_ = 0;
  float progress_ = 0;
  int32_t killNum_ = 0;
  int32_t bulletEmptyNotices_ = 0;
  int32_t resInfoUpdates_ = 0;
  bool preFight_ = false;
  int32_t rageRest_ = 0;
  int32_t rageAll_ = 0;
  int32_t bullets_ = 0;
  bool showPanel_ = false;
  float heliTag_ = 0, oil_ = 0, heliRest_ = 0;
  int32_t heliButton_ = 0;
  bool autoShown_ = false, autoUnlocked_ = false, pointerShown_ = false, pointerBig_ = false;
  eng::Vec2 pointerAt_{};
  std::vector<int32_t> heroListTeam_;
  int32_t heroListCurrent_ = -1;
  std::vector<eng::Weak<eng::Object>> heroEntries_;
};
