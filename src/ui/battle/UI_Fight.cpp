#include "ui/battle/UI_Fight.h"

#include <string>

#include "platform/engine.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"

void UI_Fight::MercenaryPanelCallback(std::function<void()> callback) {
  if (callback) panelCallbacks_.push_back(std::move(callback));
}

void UI_Fight::MercenaryPanelSlideEnded() {
  // A callback may register another; run the ones registered so far.
  const auto callbacks = panelCallbacks_;
  for (const auto& cb : callbacks) cb();
}

std::vector<eng::Object*> UI_Fight::SetHeroList(const std::vector<int32_t>& team, int32_t current) {
  heroListTeam_ = team;
  heroListCurrent_ = current;
  // The list is rebuilt on every fill, so an entry never carries an old slot's click.
  for (const auto& entry : heroEntries_)
    if (eng::Object* o = entry.Get()) eng::DestroyImmediate(o);
  heroEntries_.clear();
  std::vector<eng::Object*> out;
  for (const auto& [id, merc] : PlayerData::Instance()->MercenaryDic) {
    if (merc.MercenaryStates != EMercenaryStates::ACTIVE) continue;
    eng::Object* entry = eng::CreateObject(std::to_string(id), GetObject());
    heroEntries_.emplace_back(entry);
    out.push_back(entry);
  }
  return out;
}
