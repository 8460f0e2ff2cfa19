/*
 * Turns calls on the fight display into data a test can read afterwards. Many calls with arguments
 * append to a vector, bare requests bump a counter, and the panel's callback and visibility keep
 * just the last value. The queries answer from plain fields that the test may set beforehand, so
 * the same object both records the battle and feeds it.
 */
#pragma once
// A fight display for battle tests: records what the battle asks of it.
// Tests that need a live chooser derive from it and override the chooser.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "battle/FightHooks.h"
#include "ui/framework/UI_Logic.h"

namespace mftest {

class RecordingFightView : public UI_Logic, public IFightView {
 public:
  void InitializeUI() override {}
  // Keeps the latest callback without running it; a test calls `panelCallback` itself to play the
  // part of the panel.
  void MercenaryPanelCallback(std::function<void()> callback) override { panelCallback = std::move(callback); }
  void CanClickTopButton(bool can) override { topButtons.push_back(can); }
  void CanClickCallHelicopter(bool show) override { helicopterButton.push_back(show); }
  void CanNotEcape() override { ++escapeOff; }
  void ChooseFormation(int32_t index) override { chosen.push_back(index); }
  void SetProgress(float value) override { progress.push_back(value); }
  void SetKillNum(int32_t num) override { kills.push_back(num); }
  void PointOutBulletEmpty() override { ++bulletWarnings; }
  void UpdateResInfo() override { ++resInfo; }
  void UpdateBulltes(int32_t count) override { bullets.push_back(count); }
  eng::Object* moneyPoint() const override { return point; }
  void ShowPreFight(bool show) override { preFight.push_back(show); }
  void SetRageProgress(int32_t restTime, int32_t alltime) override { rageProgress.emplace_back(restTime, alltime); }
  // Overwrites instead of appending, because ShowPanel reads the value back: the battle sees the
  // panel state it last asked for.
  void ShowMercenaryPanel(bool show) override { panelShown = show; }
  bool ShowPanel() const override { return panelShown; }
  // Drops both arguments and returns no objects, so a caller gets an empty list however many
  // heroes it passes, and no trace of the call is left.
  std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>&, int32_t) override { return {}; }
  void ShowRedScreen(float ratio, int32_t heroId) override { redScreens.emplace_back(ratio, heroId); }
  void DisableChangeFormation() override { ++formationOff; }
  eng::Object* BT_Helicopter() const override { return heliButton; }
  void SetRecord(int32_t num, bool isNew) override { records.emplace_back(num, isNew); }
  void ShowPackage() override { ++packages; }
  void ShowSingle(bool show, int32_t count) override { signalBombs.emplace_back(show, count); }
  void UISetHeliTag(float val) override { heliTags.push_back(val); }
  void UIUpdateOilVal(float val) override { heliOil.push_back(val); }
  void UISetButtonState(int32_t state, float restTime) override { heliStates.emplace_back(state, restTime); }
  // The third argument is not kept, so `autoToggle` cannot show what was passed for it.
  void UIShowAuto(bool show, bool canAuto, int32_t) override { autoToggle.emplace_back(show, canAuto); }
  void ShowPointer(eng::Vec2 pos) override { pointer.push_back(pos); }
  void PointerAnimation(bool big) override { pointerGrow.push_back(big); }
  void HidePointer(bool eft) override { pointerHidden.push_back(eft); }

  std::function<void()> panelCallback;
  // Entries stand oldest first, so back() is the latest request. Separate vectors hold no order
  // between each other: they cannot tell whether a kill count came before a progress value.
  std::vector<bool> topButtons, helicopterButton, preFight;
  std::vector<int32_t> chosen, kills, bullets;
  std::vector<float> progress;
  std::vector<std::pair<int32_t, int32_t>> rageProgress;
  std::vector<std::pair<float, int32_t>> redScreens;
  std::vector<std::pair<int32_t, bool>> records;
  std::vector<std::pair<bool, int32_t>> signalBombs;
  std::vector<float> heliTags, heliOil;
  // Pairs keep the argument order of the call, here the state and then the remaining time.
  std::vector<std::pair<int32_t, float>> heliStates;
  std::vector<std::pair<bool, bool>> autoToggle;  // (show, canAuto)
  std::vector<eng::Vec2> pointer;
  std::vector<bool> pointerGrow, pointerHidden;
  // Nothing here sets these back to zero, so a test that checks a later phase has to compare with
  // the value from before it.
  int escapeOff = 0, resInfo = 0, bulletWarnings = 0, formationOff = 0, packages = 0;
  bool panelShown = false;
  // Null until a test sets it, and not owned; moneyPoint hands it out as it is, just as
  // BT_Helicopter does with `heliButton`.
  eng::Object* point = nullptr;
  eng::Object* heliButton = nullptr;
};

}  // namespace mftest
