#include "ui/battle/UI_Fight.h"

void UI_Fight::MercenaryPanelCallback(std::function<void()> callback) {
  if (callback) panelCallbacks_.push_back(std::move(callback));
}

void UI_Fight::MercenaryPanelSlideEnded() {
  // A callback may register another; run the ones registered so far.
  const auto callbacks = panelCallbacks_;
  for (const auto& cb : callbacks) cb();
}
