// The message, overlay, tween, download-screen and loading-screen members of
// the screen manager, kept as state the start-up flow and tests can read.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "battle/BattleManager.h"
#include "config/Language.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "ui/framework/UIManager.h"

void UIManager::CreatMessageLabel(const std::string& str) {
  eng::Log::Info("Toast: " + str);
  toasts.push_back(str);
}

void UIManager::CreatMessageLabel(int32_t str) { CreatMessageLabel(Language::Instance.GetWord(str)); }

void UIManager::CreatMessageBox(std::function<void()> fbtEvt, const std::string& fbtLb, const std::string& messge,
                                int32_t skin) {
  messageBoxes.push_back({std::move(fbtEvt), fbtLb, messge, skin, true});
}

void UIManager::CreatMessageBoxNoClose(std::function<void()> fbtEvt, const std::string& fbtLb,
                                       const std::string& messge, int32_t skin) {
  messageBoxes.push_back({std::move(fbtEvt), fbtLb, messge, skin, false});
}

// Acts on the box added last and returns false only when there is none. The handler is copied out
// before the pop, because the pop destroys the stored one, and it runs last so that a box it opens
// is not the one removed. An entry with closeOnClick false stays on the list.
bool UIManager::ClickMessageBox() {
  if (messageBoxes.empty()) return false;
  std::function<void()> evt = messageBoxes.back().fbtEvt;
  if (messageBoxes.back().closeOnClick) messageBoxes.pop_back();
  if (evt) evt();
  return true;
}

namespace {
eng::Routine HideAfter(UIManager* ui, float time) {
  co_await eng::WaitSeconds{time};
  ui->uiLoadingShown = false;
}
}  // namespace

void UIManager::ShowUILoading(bool show, float time) {
  if (BattleManager::Instance()->BattleState == EBattleState::FIGHTING) return;
  // A new request replaces a hide that is still waiting. Without this, a hide asked for with 2 s
  // followed by a show 1 s later would still take the overlay down.
  if (IsRoutineRunning(uiLoadingHide)) StopRoutine(uiLoadingHide);
  uiLoadingHide = {};
  if (show || time <= 0) {
    uiLoadingShown = show;
    return;
  }
  uiLoadingHide = StartRoutine(HideAfter(this, time));
}

void UIManager::AddTweener(eng::TweenPtr tween) {
  if (tween) tweeners.push_back(std::move(tween));
}

void UIManager::ClearAllTweener() {
  std::vector<eng::TweenPtr> all;
  // The list is emptied before any tween is killed, so a tween registered as a result of a kill
  // lands in the fresh list and does not disturb this loop.
  all.swap(tweeners);
  for (auto& t : all)
    if (t) t->Kill();
}

void UIManager::OpenUpgrade() {
  upgradeOpen = true;
  upgradeLabel.clear();
  upgradeProgress = 0;
}

void UIManager::CloseUpgrade() { upgradeOpen = false; }

void UIManager::UpgradeShowInitializing() { upgradeLabel = "Initializing..."; }

void UIManager::UpgradeShowDownloading() { upgradeLabel = Language::Instance.GetWord(1003908); }

void UIManager::UpgradeShowProgress(float val) { upgradeProgress = val; }

void UIManager::UpgradeShowSize(int64_t nowSize, int64_t allSize) {
  // The total, not n, picks the unit, so both halves of the text match. With 512 of 2048 bytes the
  // label reads 0KB/2KB, as the division drops the remainder; 1572864 of 3145728 gives 1.5M/3.0M.
  auto format = [allSize](int64_t n) {
    char buf[64];
    if (allSize < 1024)
      std::snprintf(buf, sizeof buf, "%lldBytes", static_cast<long long>(n));
    else if (allSize < 1048576)
      std::snprintf(buf, sizeof buf, "%lldKB", static_cast<long long>(n / 1024));
    else
      std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(n) / 1048576.0);
    return std::string(buf);
  };
  upgradeLabel = Language::Instance.GetWord(1003908) + "(" + format(nowSize) + "/" + format(allSize) + ")";
}

// A call while the screen is already open keeps the bar where it is, adds its callback to those
// waiting and replaces the target.
void UIManager::LoadingSetLoad(std::function<void()> afterLoad, float val) {
  if (!loadingOpen) {
    loadingOpen = true;
    loadingBar = 0;
  }
  if (afterLoad) loadingCallbacks.push_back(std::move(afterLoad));
  loadingTarget = val;
}

void UIManager::LoadingSetValue(float val) { loadingTarget = val; }

void UIManager::FixedUpdate() {
  if (!loadingOpen) return;
  // The bar climbs by at most 0.008 a step, so a full run takes about 125 steps. It never moves
  // back when the target drops, and a target below 1 keeps the screen open.
  if (loadingBar < loadingTarget) loadingBar = std::min(loadingTarget, loadingBar + 0.008f);
  if (loadingBar < 1.0f) return;
  // The screen is closed and the callbacks are moved out before they run, so one that calls
  // LoadingSetLoad starts a new load from zero.
  loadingOpen = false;
  std::vector<std::function<void()>> done;
  done.swap(loadingCallbacks);
  for (auto& cb : done)
    if (cb) cb();
}
