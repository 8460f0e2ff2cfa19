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

#include "platform/ui/event.h"

namespace eng {
class Object;
}

// An event whose handlers give a result: raising it calls every handler in
// the order added and gives the last one's result, or nothing when it has
// no handler. Handlers added or removed during a raise count from the next.
template <class R>
class ResultEvent {
 public:
  using Fn = std::function<R()>;
  uint64_t Add(Fn fn) {
    if (!fn) return 0;
    entries_.push_back({++lastId_, std::make_shared<Fn>(std::move(fn))});
    return lastId_;
  }
  bool Remove(uint64_t id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::optional<R> operator()() const {
    std::vector<std::shared_ptr<Fn>> calls;
    for (const auto& e : entries_) calls.push_back(e.fn);
    std::optional<R> last;
    for (const auto& fn : calls) last = (*fn)();
    return last;
  }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Fn> fn;
  };
  std::vector<Entry> entries_;
  uint64_t lastId_ = 0;
};

// The fight display.
class IFightView {
 public:
  static constexpr const char* ClassName = "UI_Fight";
  virtual ~IFightView() = default;

  // Events the battle subscribes.
  eng::ui::Event<> EClicksetformation;
  eng::ui::Event<> EClicksetformationok;
  eng::ui::Event<> EClickEscape;
  eng::ui::Event<bool> ClickPause;
  eng::ui::Event<int32_t> EChooseFormation;  // formation index 0..2
  ResultEvent<int32_t> ESignalBomb;          // a signal bomb fired in a wild area
  // Registers the callback run whenever the hero chooser's slide ends.
  virtual void MercenaryPanelCallback(std::function<void()> callback) = 0;

  // Raises the display's own ClickPause with `pause`.
  void PasueGame(bool pause) { ClickPause(pause); }

  virtual void CanClickTopButton(bool can) = 0;
  virtual void CanClickCallHelicopter(bool show) = 0;
  virtual void CanNotEcape() = 0;
  virtual void ChooseFormation(int32_t index) = 0;
  virtual void SetProgress(float value) = 0;  // 0..1
  virtual void SetKillNum(int32_t num) = 0;
  // Once per battle: pauses the battle and offers the bullet trade.
  virtual void PointOutBulletEmpty() = 0;
  virtual void UpdateResInfo() = 0;
  // The bullet count after a shot's spending.
  virtual void UpdateBulltes(int32_t count) = 0;
  // The HUD marker zombie drops are thrown toward.
  virtual eng::Object* moneyPoint() const = 0;
  // Flashes the backpack icon (a dropped item that is not money, bullets or food).
  virtual void ShowPackage() = 0;
  // The signal-bomb button shown (and tappable) with `count` bombs, or hidden.
  virtual void ShowSingle(bool show, int32_t count) = 0;
  // The rage bar: blinking while a rage gathers, then the seconds left of its total.
  virtual void ShowPreFight(bool show) = 0;
  virtual void SetRageProgress(int32_t restTime, int32_t alltime) = 0;

  // The hero chooser of formation editing. ShowMercenaryPanel starts its
  // slide in or out (the callback above runs when it ends); ShowPanel is
  // true from the request to show until the request to hide.
  virtual void ShowMercenaryPanel(bool show) = 0;
  virtual bool ShowPanel() const = 0;
  // Fills the chooser: `team` the battle team's ids, `current` the id of the
  // tapped slot's hero or -1. Returns one entry per mercenary on offer, each
  // named with its mercenary id; the battle hangs its click on them.
  virtual std::vector<eng::Object*> SetHeroList(const std::vector<int32_t>& team, int32_t current) = 0;
  // A hero lost hit points: `ratio` its hit points over its ceiling, `heroId` who.
  virtual void ShowRedScreen(float ratio, int32_t heroId) = 0;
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
