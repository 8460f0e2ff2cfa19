#pragma once
// The weapon reform dialog: the weapons a level-5 weapon can become, each a
// card comparing it with the current weapon; a card's button sends the
// reform. Opened by the mercenary screen's weapon page, which hands over the
// comparison; a successful reply closes it and redraws that page.
#include <cstdint>
#include <vector>

#include "core/EventManager.h"
#include "state/PlayerData.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "ui/mercenary/SPUI_Mercenary.h"

namespace eng::ui {
class UILabel;
class UITexture;
}  // namespace eng::ui

class SPUI_ReformWeapon : public SPUI_Panel {
 public:
  // Bars are this many units long at an attribute's maximum.
  static constexpr int32_t kBarLength = 69;
  // Cards stand this far apart, centred on the dialog.
  static constexpr float kCardSpacing = 336;

  void InitializeSPUI() override;
  // Draws the cards and binds their buttons to the reform.
  void SetReformInfo(const std::vector<SPUI_Mercenary::CompareWeapon>& weapons, const MercenaryOverview& selected);
  // One card per record (earlier cards go); the cards' buttons, named after the candidates' ids.
  std::vector<eng::Object*> RefreshRefromWeapon(std::vector<SPUI_Mercenary::CompareWeapon> weapons);
  // One comparison row cloned from `pfb`; `format` "0.00" or null. Clamps the record to its maximum.
  void SetReformWeaponAtr(eng::Object* pfb, SPUI_Mercenary::Attribute& atr, int32_t name, const char* format);
  // A card's button: the reform into the weapon it names.
  void ClickReformWeapon(eng::Object* sender);

  eng::Object* FR_Cwp = nullptr;
  eng::Object* BT_OK = nullptr;
  eng::Object* BT_Close = nullptr;
  MercenaryOverview selectMer;
  // Declared for the template's sake; never set.
  eng::ui::UITexture* SP_Icon = nullptr;
  eng::ui::UILabel* LB_Name = nullptr;
};

class UI_ReformWeapon : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_ReformWeapon";

  UI_ReformWeapon();
  void InitializeUI() override;
  void WeaponInfos(const std::vector<SPUI_Mercenary::CompareWeapon>& weapons, const MercenaryOverview& selected);
  void ClickClose(eng::Object* go);
  // The hidden template card's button; it only says so in the log.
  void ClickOK(eng::Object* go);
  // "Mercenary.WeaponRefrom": close, then the mercenary screen redraws its weapon page.
  void ReformSucceed();

  SPUI_ReformWeapon* spui = nullptr;
  Subscription IReformWeapon;
};
