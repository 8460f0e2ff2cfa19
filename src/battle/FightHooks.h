#pragma once
// What the battle core uses of the layers above it: the fight display and the
// settlement screen (battle screens), the tutorial and the betting rules
// (world services). The screens implement their interface and are found open
// through UIManager::GetUI<I> / opened with AddUI<I> by ClassName; the world
// services are installed by the composition root. Without them the battle
// shows nothing, counts the tutorial as switched off and bets nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/event.h"

namespace eng {
class Object;
}

// The fight display: the battle core, the heroes, the helicopter, the
// support planes and the drops update it; the player's taps come out of it
// as its events. A handler is added once and removed by the id Add gave.
class IFightView {
 public:
  static constexpr const char* ClassName = "UI_Fight";
  virtual ~IFightView() = default;

  // Handler types of the events.
  using DeletegateVoid = std::function<void()>;
  using DeletegateBool = std::function<void(bool yes)>;
  using SelectFormation = std::function<void(int32_t index)>;
  // Gives the signal bombs left after this use; negative when none could be used.
  using SignalBomb = std::function<int32_t()>;

  // ---- Events (raising one without a handler does nothing) ----
  eng::ui::Event<> EClicksetformation;       // formation edit mode entered
  eng::ui::Event<> EClicksetformationok;     // formation edit confirmed
  eng::ui::Event<> EClickEscape;             // leaving the battle confirmed
  eng::ui::Event<bool> ClickPause;           // true: pause the battle, false: resume it
  eng::ui::Event<int32_t> EChooseFormation;  // formation button 0..2 tapped
  eng::ui::ResultEvent<int32_t> ESignalBomb;         // a signal bomb fired in a wild area
  eng::ui::Event<> EAutoAttack;              // the helicopter's automatic-attack toggle tapped
  eng::ui::Event<> ECallHelicopter;          // the helicopter button tapped in a wild area

  // Raises the display's own ClickPause with `pause`.
  void PasueGame(bool pause) { ClickPause(pause); }

  // ---- Buttons ----
  // Taps of the trade, escape, signal-bomb and formation buttons, and of the
  // helicopter button while it is not blacked out; the battle passes "not paused".
  virtual void CanClickTopButton(bool can) = 0;
  // The helicopter button tappable and white, or not tappable and black.
  virtual void CanClickCallHelicopter(bool show) = 0;
  // The escape button stays shut from now on (the end of the battle has begun).
  virtual void CanNotEcape() = 0;
  // The set-formation button shut and black (the tutorial's early steps).
  virtual void DisableChangeFormation() = 0;
  // Highlights formation button `index` (0..2).
  virtual void ChooseFormation(int32_t index) = 0;
  // The helicopter button, for the tutorial to point at.
  virtual eng::Object* BT_Helicopter() const = 0;

  // ---- The fight's state ----
  virtual void SetProgress(float value) = 0;  // 0..1
  virtual void SetKillNum(int32_t num) = 0;
  // The score, in the yellow label while it is a new record.
  virtual void SetRecord(int32_t num, bool isNew) = 0;
  // Once per display: pauses the battle and offers the bullet trade.
  virtual void PointOutBulletEmpty() = 0;
  // Oil, money, food and bullets of the player.
  virtual void UpdateResInfo() = 0;
  // The bullet count after a shot's spending; negative changes nothing.
  virtual void UpdateBulltes(int32_t count) = 0;
  // The HUD marker zombie drops are thrown toward.
  virtual eng::Object* moneyPoint() const = 0;
  // Flashes the backpack icon (a dropped item that is not money, bullets or food).
  virtual void ShowPackage() = 0;
  // The rage bar: blinking while a rage gathers, then the seconds left of its total.
  virtual void ShowPreFight(bool show) = 0;
  virtual void SetRageProgress(int32_t restTime, int32_t alltime) = 0;
  // A hero lost hit points: `ratio` its hit points over its ceiling, `heroId`
  // who. The red screen shows while a hero is at half or below, and goes 1 to
  // 2 s of level time after the last report.
  virtual void ShowRedScreen(float ratio, int32_t heroId) = 0;

  // ---- The hero chooser of formation editing ----
  // Registers the callback run whenever the chooser's slide ends.
  virtual void MercenaryPanelCallback(std::function<void()> callback) = 0;
  // Starts the slide in or out; ShowPanel is true from the request to show
  // until the request to hide.
  virtual void ShowMercenaryPanel(bool show) = 0;
  virtual bool ShowPanel() const = 0;
  // Fills the chooser: `team` the battle team's ids, `current` the id of the
  // tapped slot's hero or -1. Returns one entry per mercenary on offer, each
  // named with its mercenary id; the battle hangs its click on them.
  virtual std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>& team, int32_t current) = 0;

  // ---- Support planes ----
  // The signal-bomb button shown (and tappable) with `count` bombs, or hidden.
  virtual void ShowSingle(bool show, int32_t count) = 0;

  // ---- Helicopter ----
  // The call-threshold marks on the fuel bar: the fuel fraction one call needs.
  virtual void UISetHeliTag(float val) = 0;
  virtual void UIUpdateOilVal(float val) = 0;  // fuel, 0..1
  // Button state 0..3 (0 shut, 1 ready, 2 and 3 busy) and its countdown in seconds.
  virtual void UISetButtonState(int32_t state, float restTime) = 0;
  // The automatic-attack toggle shown or hidden; locked unless `canAuto`.
  virtual void UIShowAuto(bool show, bool canAuto, int32_t minLevel) = 0;
  // The aiming pointer: placed at a screen point (pixels), grown or shrunk,
  // hidden (with its burst when `eft`).
  virtual void ShowPointer(eng::Vec2 pos) = 0;
  virtual void PointerAnimation(bool big) = 0;
  virtual void HidePointer(bool eft) = 0;
};

// Rows of the settlement screen's two lists.
struct AccountHeroRow {  // SPUI_Account::HeroDeiails
  std::string icon;
  int32_t level = 0;
  int32_t exp = 0;  // earned in the battle
  float expBefore = 0;
  float expNow = 0;  // above 1 when the hero went up a level
  int32_t hp = 0;
};
struct AccountItemRow {  // SPUI_Account::ItemDeiails
  std::string icon;
  int32_t id = 0;
  int32_t num = 0;
  int32_t rank = 0;
  bool isUp = false;  // a gain rather than a loss
};

// The settlement screen.
class IAccountView {
 public:
  static constexpr const char* ClassName = "UI_Account";
  virtual ~IAccountView() = default;
  virtual void SetInformation(const std::vector<AccountHeroRow>& mylist, const std::vector<AccountItemRow>& mitemlist,
                              bool win, int32_t lastRec, int32_t nowRec, int32_t fightType) = 0;
};

// The tutorial and the betting rules as the battle sees them.
class IBattleWorld {
 public:
  virtual ~IBattleWorld() = default;
  virtual int32_t GuidanceStep() const = 0;
  virtual void GuidanceStep(int32_t step) = 0;
  virtual void NextGuidance() = 0;
  // Starts tutorial branch `branch` (else `child`) pointing at `target`.
  virtual void BranchGuidance(int32_t branch, int32_t child, eng::Object* target) = 0;
  // Bettors met: gender 1 a man, 0 a woman.
  virtual void AddBettor(int32_t gender) = 0;
  virtual void AddDropTallies(int32_t money, int32_t food, int32_t ammo) = 0;
  virtual void AccountGamble(int32_t result) = 0;

  static IBattleWorld* Get() { return installed_; }
  static void Install(IBattleWorld* world) { installed_ = world; }

 private:
  static inline IBattleWorld* installed_ = nullptr;
};
