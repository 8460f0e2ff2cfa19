#pragma once
// The mercenary screen: every mercenary of the mercenary table as a head in a
// sorted list, and the page of the one selected. Opened from the map on the
// main page and the first head.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventManager.h"
#include "state/PlayerData.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"
#include "ui/mercenary/SPUI_Mercenary.h"

class UI_Mercenary : public UI_Logic, public IMercenaryView {
 public:
  static constexpr const char* ClassName = "UI_Mercenary";
  // The view's pages plus None, for no page chosen yet.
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
    None = 13,
  };

  UI_Mercenary();
  void InitializeUI() override;

  void SetCurrentUI(IMercenaryView::EUIStatus status) override { currentUI = static_cast<EUIStatus>(status); }
  // -1: the head shown first in the list as sorted now; nothing without heads.
  void ChooseOneMer(int32_t id) override;
  void ClickMercenaryHead(eng::Object* sender);
  void ClickButton(eng::Object* sender);
  void ClickClose(eng::Object* go);

  // Head list.
  void InitAllMercenary();
  void FreshAllMercenary();
  void RefreshAll() { FreshAllMercenary(); }
  // The state icon index: 1 training, 2 recovering, 3 gathering, else 0.
  static int32_t State2Int(int32_t states);

  // Bus handlers.
  void FreshState();
  void DeleteMercenary();
  void AddMercenary(int32_t id);

  SPUI_Mercenary* spui = nullptr;
  Subscription subDeleteMercenary, subAddMercenary, subFreshMercenaryState, subFreshAll;
  // The row chosen last; its record pointer is renewed at every refresh.
  MercenaryOverview selected;
  std::map<int32_t, MercenaryOverview> overviewMercenary;
  SPUI_Mercenary::HeadMap headButtons;
  EUIStatus currentUI = EUIStatus::None;

 private:
  // Fills a row and its head from the tables and the player model.
  void ReadMercenary(MercenaryOverview& row, SPUI_Mercenary::MercenaryHead& head);
};
