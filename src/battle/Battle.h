#pragma once
// The battle controller on "FIGHTLOGIC": it places the formation, spawns the
// wave plan zombie by zombie, watches for the win and the loss, pauses, expires
// the heroes' moods, ends the battle with a result and a wait, sends the
// result and, once the server accepted it, settles the battle. Every timing
// is a routine of this component on scaled time.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/FightHooks.h"
#include "state/NormalStageData.h"
#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "net/messages/FightType.h"
#include "platform/color.h"
#include "platform/object.h"
#include "platform/ui/event.h"
#include "state/FightedHero.h"

namespace eng {
class Renderer;
}
class Hero;
class MonsterManager;
class MercenaryData;
class UI_Logic;

// Shared effect resources of planes and helicopter.
struct FightEffects {
  static constexpr const char* PlaneEffectBomb = "Effects/zhadan_dantou";
  static constexpr const char* PlaneEffectExpilotion = "Effects/T_baozha_zongdu";
  static constexpr const char* APQ_Dandao = "Effects/T_APQ_dandao";
  static constexpr const char* APQ_Dimian = "Effects/T_APQ_dimian_dankong";
  static constexpr const char* APQ_Qianghuo = "Effects/T_APQ_QKhuoyan02";
  static constexpr const char* APQ_Yan = "Effects/T_APQ_QKyanwu";
  static constexpr const char* APQ_KuoSan = "Effects/T_APQ_KSyanwu03";
};

class Battle : public eng::Component {
 public:
  static constexpr const char* ClassName = "Battle";

  // --- Operations ----------------------------------------------------------
  // The fight scene's after-load callback starts the battle.
  void InitBattle();
  void PauseBattle(bool pause);
  // Ends the battle once: 1 won (3 s), 0 lost (1 s), -1 escaped (0.5 s).
  void GameOver(bool win, bool escape);
  // Experience of a kill for every battle-team mercenary with a record.
  void AddExp(int32_t exp);
  // Settlement once the server accepted the result.
  void AccountBattle(int32_t lastRec, int32_t nowRec);

  // Preload of every model, effect and sound pool the battle needs.
  void AddResouse();
  // The actor of one mercenary at a station, wired to the lanes and to this.
  Hero* BronMercenary(MercenaryData& data, eng::Vec3 pos, int32_t formationIndex);

  void Update() override;
  void OnDestroy() override;

  // --- State ---------------------------------------------------------------
  EFightType FightType = EFightType::RESOURCE_POINT;
  bool battlePause = false;
  std::shared_ptr<NormalStageData> stageData;
  float FCfactor = 0;
  eng::Weak<MonsterManager> zombieManager;
  IFightView* uiFight() const;
  bool gameOver = false;
  int16_t reslutINT = 0;
  Subscription sub;  // "Battle.Account" while the result is pending
  int32_t ammoChange = 0;
  bool Result = false;
  // The result request was queued; false after a refusal (logged), when no
  // reply will come.
  bool resultSent = false;
  int32_t Hero1008ShowTimes = 0;
  std::map<int32_t, eng::Weak<Hero>> mercenarys;  // slot -> hero; zombies look targets up here
  OrderedMap<int32_t, FightedHero> fightedDic;     // in the order the records were made
  std::map<int32_t, int32_t>& BattleTeam() const;  // the player model's own map
  eng::RoutineHandle routine;                      // the loss watch

  eng::ui::Event<int32_t> OnZombieBron;  // spawn count, after every spawn
  int32_t zombieIndex() const { return zombieIndex_; }

  // --- Formation editing --------------------------------------------------
  // Ends hero 1016's team song once no live hero of the battle is 1016.
  void HideHero1016Effect();
  // Hero 1020's guard mark on every other live hero while 1020 fights.
  void SetHero1020Effect();
  // Both group updates; every change of the battle team ends with them.
  void CheckGroupBuff();
  // The five slot markers at the stations, hidden.
  void CreateFromationPos();
  // Bars the slots the front-most zombie has passed.
  void GetPosState();
  void ShowFromationPos(bool show);
  // Recolours the renderers of `target` and its descendants, or of the whole
  // scene when it is null; the scene's own colours are kept for the restore.
  void SetColor(eng::Color color, eng::Object* target);
  void ScenceDark();
  // A tap on a slot marker: offers the chooser for that slot.
  void ClickPosition(eng::Object* marker);
  void ShowMercenaryPanel(bool show, eng::Object* marker, Hero* hero);
  void BTSetFormationOKClick();
  void BTSelectFormation(int32_t index);
  // The last slot whose live hero shows mercenary `id`, or -1.
  int32_t GetFromOldFormation(int32_t id) const;

  std::map<int32_t, eng::Weak<eng::Object>> posList;  // slot -> marker
  std::array<bool, 5> formationPosState{true, true, true, true, true};
  bool MercenarPanelShow = false;
  eng::Weak<eng::Object> arr;
  std::map<eng::Renderer*, eng::Color> secensColor;  // pruned of gone renderers on every scene tint
  double mouseDownTime = 0;  // real time; a float would blur the 0.2 s bound late in a session
  bool clickEmpty = false;

 private:
  void RegisterUI();
  void Formation();
  void HeroDead(Hero* hero);
  // Adds the item rows' money, food and bullets to the betting rules' tallies.
  void SetDropItemNum(const std::vector<AccountItemRow>& rows);
  // Lost and escaped battles take the heroes off the field at the end.
  void DestroyHeroes(bool immediately);
  void EnterFormationEdit();
  void MercenaryPanelSlid();
  // The chooser's entry of mercenary `id` for `slot`.
  void ChooserClick(int32_t id, int32_t slot, eng::Object* marker, const eng::Weak<Hero>& selected);
  Hero* Spawn(int32_t id, eng::Vec3 pos, int32_t slot);
  // An active mercenary with hit points left; one at 0 is refused with a line.
  static bool MayField(const MercenaryData& merc, int32_t slot);
  // A mercenary takes one slot: a later slot naming it again is emptied in
  // the battle team, with a line.
  static void DropRepeat(std::map<int32_t, int32_t>& team, int32_t slot, int32_t id, int32_t firstSlot);
  void ClearHero1020IfGone();
  eng::Routine Waves(bool rageByMonster);
  eng::Routine LossWatch();
  eng::Routine WinWatch();
  eng::Routine MoodExpiry();
  eng::Routine EndRoutine(int16_t result, float wait);
  eng::Routine SetTimeScaleLater(bool pause);

  int32_t zombieIndex_ = 0;
  // The display closes on its own; it is found again through its component.
  eng::Weak<UI_Logic> uiFight_;
  struct ViewHandlers {
    uint64_t setFormation = 0, formationOk = 0, escape = 0, pause = 0, chooseFormation = 0;
  } viewHandlers_;
  // Watches secensColor's keys, so a renderer gone is not mistaken for a new one at its address.
  std::map<eng::Renderer*, eng::Weak<eng::Renderer>> tintedAlive_;
};
