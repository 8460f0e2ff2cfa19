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
  void ShowPackage() override { ++packageFlashes_; }
  void ShowSingle(bool show, int32_t count) override {
    singleShown_ = show;
    singleCount_ = count;
  }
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
  int32_t packageFlashes() const { return packageFlashes_; }
  bool singleShown() const { return singleShown_; }
  int32_t singleCount() const { return singleCount_; }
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
  int32_t packageFlashes_ = 0;
  bool singleShown_ = false;
  int32_t singleCount_ = 0;
  bool preFight_ = false;
  int32_t rageRest_ = 0;
  int32_t rageAll_ = 0;
  int32_t bullets_ = 0;
  bool showPanel_ = false;
  std::vector<int32_t> heroListTeam_;
  int32_t heroListCurrent_ = -1;
  std::vector<eng::Weak<eng::Object>> heroEntries_;
};
