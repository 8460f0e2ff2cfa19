/*
 * Runs one fight from the first spawn to the settlement screen. InitBattle ties the stage plan,
 * the lanes and the fight display together, fields the heroes and starts the routines that spawn
 * waves, watch for a loss and expire moods; the watch for a win starts once the plan is used up.
 * Win, loss and escape all pass through GameOver, whose gameOver flag lets the first one through.
 * EndRoutine then sends the result, and the Account event brings in AccountBattle to write back
 * hero state and show the rewards. AddResouse queues the models and effects the fight needs and
 * loads them.
 */
#include "battle/Battle.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "battle/AccountVal.h"
#include "battle/BattleManager.h"
#include "battle/MonsterManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "battle/HeroFightData.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/LevelUpConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/WeaponEffectConfig.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/MercenaryData.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "state/WeaponData.h"
#include "ui/framework/UIManager.h"

namespace {

// Tutorial steps that reach into the battle.
constexpr int32_t kRageTutorialStep = 100422;
constexpr int32_t kHelicopterLessonFirst = 100411;
constexpr int32_t kHelicopterLessonLast = 100420;
constexpr uint8_t kPlaneBranch = 11;
constexpr int32_t kItemMoney = 1;
constexpr int32_t kItemFood = 3;
constexpr int32_t kItemBullets = 4;
constexpr int32_t kHero1020 = 1020;
// Formation slots run from 0 to 4. A team entry under another key is neither fielded by Formation
// nor preloaded by AddResouse.
constexpr int32_t kSlots = 5;

// Without a world the step is 0, which lies below the tutorial steps tested here, so those
// branches are simply not taken.
int32_t GuidanceStep() {
  IBattleWorld* world = IBattleWorld::Get();
  return world ? world->GuidanceStep() : 0;
}

std::string Text(const std::optional<TableText>& t) { return t ? t->str() : std::string(); }

// Gives null both when the table manager is gone and when it has no such table, so callers test
// the one pointer.
template <class T>
const T* Table() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<T>() : nullptr;
}

void QueueEffect(ResourceManager* rm, const std::optional<TableText>& name) {
  // An empty field names no effect; queuing the bare folder would only log a miss.
  if (name && !name->empty()) rm->AddFightPerLoad("Effects/" + *name);
}

// An unknown item leaves the row's look at its defaults. The caller still fills in id and count,
// so the item is listed rather than dropped.
void ItemLook(int32_t id, AccountItemRow& row) {
  const ItemConfig* items = Table<ItemConfig>();
  const ItemConfig::ItemObject* item = items ? items->GetConfigElementByID(id) : nullptr;
  if (!item) return;
  row.icon = Text(item->Icon);
  row.rank = item->Rank;
}

}  // namespace

// The screen is held through a handle to its UI_Logic side and cast across on each call. The
// result is null once the screen is gone, so test it each time and do not keep it across a
// co_await.
IFightView* Battle::uiFight() const {
  UI_Logic* screen = uiFight_.Get();
  return screen ? dynamic_cast<IFightView*>(screen) : nullptr;
}

std::map<int32_t, int32_t>& Battle::BattleTeam() const { return PlayerData::Instance()->BattleTeam; }

void Battle::InitBattle() {
  BattleManager* bm = BattleManager::Instance();
  bm->BattleState = EBattleState::FIGHTING;
  RegisterUI();
  FightType = bm->FightType;
  FCfactor = bm->FCfactor;
  stageData = bm->MStageData;
  if (!stageData) {
    eng::Log::Error("Battle: no stage data, the battle runs an empty plan");
    // The substitute also keeps the addresses handed to the lanes below valid; they point into
    // this object.
    stageData = std::make_shared<NormalStageData>();
  }
  zombieManager = bm->MMonsterManager;
  EmotionBuff* buffs = GetObject()->AddComponent<EmotionBuff>();
  if (MonsterManager* lanes = zombieManager.Get()) {
    // The lanes receive raw pointers to members of the plan, not copies. The plan must outlive
    // their use, and whoever replaces stageData has to point the lanes at the new one.
    lanes->monsterState = &stageData->monsterState;
    lanes->Hero1008Drops = &stageData->Hero1008SkillDrop;
    lanes->fightType = FightType;
    lanes->buffManager = buffs;
  } else {
    eng::Log::Error("Battle: no lanes component, no zombie will come");
  }
  // The tutorial step is read once here, so passing the rage lesson during this fight does not
  // change its later waves.
  StartRoutine(Waves(GuidanceStep() > kRageTutorialStep));
  Formation();
  CreateFromationPos();
  // The handle is kept so that WinWatch can stop this routine before it declares a win.
  routine = StartRoutine(LossWatch());
  StartRoutine(MoodExpiry());
  if (FightType == EFightType::UNLIMITED_MODE) {
    if (IFightView* view = uiFight()) view->SetKillNum(PlayerData::Instance()->UnlimitedModeData.currentKilling);
  }
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->SetMonsterVal(1);
  EmotionBuff::emoCount = 0;
  EventManager::Notify(EventNames::Guidance::EnterBattle);
  const int32_t step = GuidanceStep();
  // A player who left in the middle of the helicopter lesson starts it over: entering at step
  // 100415 sets the step back to 100411. The world needs no null test here, because without one
  // the step would be 0 and outside the range.
  if (step >= kHelicopterLessonFirst && step <= kHelicopterLessonLast) {
    if (IFightView* view = uiFight()) view->CanClickCallHelicopter(false);
    IBattleWorld* world = IBattleWorld::Get();
    world->GuidanceStep(kHelicopterLessonFirst);
    world->NextGuidance();
  }
  Globals::UIState = Globals::EUIState::Fight;
}

// Hooks the display's buttons to this controller. The handlers hold a weak handle and do nothing
// once the battle is gone, and the tokens they return are stored for OnDestroy to unhook them.
// With no fight screen up, nothing is registered and uiFight() stays null.
void Battle::RegisterUI() {
  UIManager* ui = Globals::MUIManager.Get();
  IFightView* view = ui ? ui->GetUI<IFightView>() : nullptr;
  uiFight_ = dynamic_cast<UI_Logic*>(view);
  if (!view) return;
  view->ChooseFormation(PlayerData::Instance()->SelectedTeam());
  eng::Weak<Battle> self(this);
  viewHandlers_.setFormation = view->EClicksetformation.Add([self] {
    if (Battle* b = self.Get()) b->EnterFormationEdit();
  });
  viewHandlers_.formationOk = view->EClicksetformationok.Add([self] {
    if (Battle* b = self.Get()) {
      b->PauseBattle(false);
      b->BTSetFormationOKClick();
    }
  });
  viewHandlers_.escape = view->EClickEscape.Add([self] {
    if (Battle* b = self.Get()) {
      // gameOver is set before the pause lifts, so a wave routine that resumes from the pause
      // already sees the fight as finished and skips its spawn hooks.
      b->GameOver(false, true);
      b->PauseBattle(false);
    }
  });
  viewHandlers_.pause = view->ClickPause.Add([self](bool pause) {
    if (Battle* b = self.Get()) b->PauseBattle(pause);
  });
  viewHandlers_.chooseFormation = view->EChooseFormation.Add([self](int32_t index) {
    if (Battle* b = self.Get()) b->BTSelectFormation(index);
  });
  view->MercenaryPanelCallback([self] {
    if (Battle* b = self.Get()) b->MercenaryPanelSlid();
  });
}

// Fields the team in slot order, letting the first slot that names a mercenary win. With 1001 in
// slots 0 and 3, slot 0 is fielded and slot 3 goes to DropRepeat. The slot is looked up afresh on
// each pass because DropRepeat is handed the team itself, and an iterator kept across that call
// might not survive.
void Battle::Formation() {
  PlayerData* player = PlayerData::Instance();
  std::map<int32_t, int32_t>& team = BattleTeam();
  std::map<int32_t, int32_t> named;  // mercenary id -> the first slot naming it
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    auto it = team.find(slot);
    if (it == team.end() || it->second < 1) continue;
    const int32_t id = it->second;
    if (auto first = named.find(id); first != named.end()) {
      DropRepeat(team, slot, id, first->second);
      continue;
    }
    // The name is claimed before the checks below, so a later slot with the same mercenary still
    // counts as a repeat even when this one cannot be fielded.
    named[id] = slot;
    auto merc = player->MercenaryDic.find(id);
    if (merc == player->MercenaryDic.end() || !MayField(merc->second, slot)) continue;
    if (Hero* hero = BronMercenary(merc->second, NormalStageData::McyPos(slot), slot)) mercenarys[slot] = hero;
  }
  // Both refreshes wait until the whole line-up stands. HeroDead runs them again when the line-up
  // shrinks.
  HideHero1016Effect();
  SetHero1020Effect();
}

// The flags change at once, while the time scale follows a frame later through SetTimeScaleLater.
// Code that must stop in this very frame has to look at a flag, as Waves does with battlePause.
void Battle::PauseBattle(bool pause) {
  if (IFightView* view = uiFight()) view->CanClickTopButton(!pause);
  BattleManager* bm = BattleManager::Instance();
  bm->isPause = pause;
  if (Helicopter* heli = bm->MHelicopter.Get()) heli->pause = pause;
  battlePause = pause;
  StartRoutine(SetTimeScaleLater(pause));
  for (auto& [slot, weak] : mercenarys)
    if (Hero* hero = weak.Get()) hero->pause = pause;
}

eng::Routine Battle::SetTimeScaleLater(bool pause) {
  co_await eng::NextFrame{};
  // Resuming returns to the chosen game speed, which need not be 1.
  eng::Time::SetTimeScale(pause ? 0.0 : static_cast<double>(GameDefine::GameSpeed));
}

// Spawns the plan item by item. A wave's preTime counts from the previous wave's last spawn, and
// an item's timef from the spawn before it. The first item is the exception: timeCount is not
// cleared after the preTime wait, so with preTime 5 and timef 7 it comes 7 seconds into the wave,
// and with timef 3 right after the 5.
eng::Routine Battle::Waves(bool rageByMonster) {
  // The plan is held here: a new one handed to the controller does not cut this one short.
  const std::shared_ptr<NormalStageData> plan = stageData;
  if (MonsterManager* lanes = zombieManager.Get()) lanes->ClearZombieDic();
  zombieIndex_ = 0;
  float timeCount = 0;
  float passTime = 0;
  int32_t weaveIndex = 0;
  for (const NormalStageData::MonsterWave& wave : plan->allMonster.monsterWaves) {
    ++weaveIndex;
    while (wave.preTime > 0 && timeCount <= wave.preTime) {
      const float dt = static_cast<float>(eng::Time::DeltaTime());
      passTime += dt;
      timeCount += dt;
      while (battlePause) co_await eng::NextFrame{};
      co_await eng::NextFrame{};
    }
    for (const NormalStageData::MonsterItem& item : wave.monsters) {
      while (item.timef > 0 && timeCount <= item.timef) {
        while (battlePause) co_await eng::NextFrame{};
        // Fetched again on each pass, since the lanes may go away while the routine is suspended.
        // The rage multiplier shortens this wait but not preTime: at 2, a timef of 4 passes in
        // about 2 seconds.
        MonsterManager* lanes = zombieManager.Get();
        const float step = static_cast<float>(eng::Time::DeltaTime()) * (lanes ? lanes->RageSpeedMtp : 1.0f);
        timeCount += step;
        passTime += step;
        // A plan with no total time shows no progress, which also avoids dividing by zero.
        if (IFightView* view = uiFight(); view && plan->allTime() > 0) view->SetProgress(passTime / plan->allTime());
        co_await eng::NextFrame{};
      }
      // The last argument can be true from the second wave on, and then only if the rage lesson
      // was already behind the player when the fight began.
      if (MonsterManager* lanes = zombieManager.Get())
        lanes->CreatOneZombie(item, FCfactor, weaveIndex >= 2 && rageByMonster);
      // Counts plan items reached, starting at 1 for the first, and advances even if no lanes are
      // there to spawn the zombie. The hooks below work from this number.
      ++zombieIndex_;
      const auto& branches = PlayerData::Instance()->Guidance.BranchRecord;
      // Looked up with find, since indexing would add an entry for the branch to the player's
      // saved record.
      auto done = branches.find(kPlaneBranch);
      if (done != branches.end() && done->second && !gameOver) {
        if (SignalPlane* planes = BattleManager::Instance()->MSignalPlane.Get()) planes->CheckShow(zombieIndex_);
      }
      if (!gameOver) OnZombieBron(zombieIndex_);
      timeCount = 0;
    }
    timeCount = 0;
  }
  // The win watch starts only after the last item, so a field cleared between two waves does not
  // end the fight.
  StartRoutine(WinWatch());
}

// Polls once a frame and ends itself after the first fall it sees. While there are no lanes it
// simply keeps waiting.
eng::Routine Battle::LossWatch() {
  while (true) {
    MonsterManager* lanes = zombieManager.Get();
    if (lanes && lanes->IsFall()) {
      if (!gameOver) GameOver(false, false);
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

eng::Routine Battle::WinWatch() {
  while (true) {
    MonsterManager* lanes = zombieManager.Get();
    // Missing lanes count as a cleared field, otherwise a fight without them would have no end.
    if (!lanes || !lanes->FindFirstZombie()) break;
    co_await eng::NextFrame{};
  }
  // The loss watch goes first, so it cannot report a fall once the field is cleared. The flag test
  // covers a loss or an escape that came earlier.
  StopRoutine(routine);
  if (!gameOver) GameOver(true, false);
}

eng::Routine Battle::MoodExpiry() {
  while (true) {
    if (TimeManager* time = Globals::MTimeManager.Get()) {
      // Removing a mood shortens the list, so walk a copy.
      const std::vector<std::shared_ptr<HeroFightData>> moods = EmotionBuff::allBuffRecored;
      // The copied list holds shared pointers, so a record stays alive through its own removal.
      for (const std::shared_ptr<HeroFightData>& record : moods) {
        if (!record) continue;
        // A mood ends on reaching its keep time, not after it: with 30 to keep, an elapsed 30
        // already removes it.
        if (time->PassTime(static_cast<uint64_t>(record->EmotionStartTime)) >= record->EmotionKeepTime)
          EmotionBuff::RomveBuff(record, record->EmotionID);
      }
    }
    co_await eng::NextFrame{};
  }
}

// Turns the outcome into the code that is sent: 1 for a win, 0 for a loss, -1 for an escape, with
// waits of 3, 1 and 0.5 seconds before the settlement. Escape is tested first and so outranks win.
void Battle::GameOver(bool win, bool escape) {
  if (gameOver) return;
  // Set before the lanes are cleared below. A running WinWatch may then find no zombie left, and
  // this flag is what keeps it from reporting a win.
  gameOver = true;
  BattleManager::Instance()->isOver = true;
  int16_t result = 0;
  float wait = 1.0f;
  if (escape) {
    result = -1;
    wait = 0.5f;
  } else if (win) {
    result = 1;
    wait = 3.0f;
  }
  StartRoutine(EndRoutine(result, wait));
  if (MonsterManager* lanes = zombieManager.Get()) lanes->ClearZombieDic();
}

// The mercenarys entries stay in place. Their handles are tested on each use, so the second call
// from OnDestroy passes over heroes that are already gone.
void Battle::DestroyHeroes(bool immediately) {
  for (auto& [slot, weak] : mercenarys) {
    Hero* hero = weak.Get();
    if (!hero) continue;
    eng::Object* obj = hero->GetObject();
    obj->SetActive(false);
    if (immediately)
      eng::DestroyImmediate(obj);
    else
      eng::Destroy(obj);
  }
}

eng::Routine Battle::EndRoutine(int16_t result, float wait) {
  if (IFightView* view = uiFight()) view->CanNotEcape();
  reslutINT = result;
  Result = result == 1;
  // A loss or an escape takes the heroes off at once; after a win they stay on the field during
  // the wait.
  if (result < 1) DestroyHeroes(false);
  co_await eng::WaitSeconds{wait};

  BattleManager* bm = BattleManager::Instance();
  bm->BattleState = EBattleState::ACCOUNT;
  PlayerData* player = PlayerData::Instance();
  // Works on the player's own team map, so the change outlasts the battle: fallen heroes lose
  // their slot, and ids below 1 are evened out to 0. AddExp walks the same map and therefore
  // passes over a hero removed here.
  for (auto& [slot, id] : BattleTeam()) {
    if (id < 1) {
      id = 0;
      continue;
    }
    auto merc = player->MercenaryDic.find(id);
    if (merc != player->MercenaryDic.end() && merc->second.HP() <= 0) id = 0;
  }
  // Both figures are taken before the record is overwritten and travel on to the settlement
  // screen, which can still compare old with new. Without an account both are 0 and no record is
  // written.
  const int32_t lastRec = bm->MAccountVa ? bm->MAccountVa->BestRecord : 0;
  const int32_t nowRec = bm->MAccountVa ? bm->MAccountVa->FinalRecord() : 0;
  if (nowRec > lastRec) {
    auto point = player->ResourcePointDic.find(bm->ResPointID);
    if (point != player->ResourcePointDic.end())
      point->second.PersonalRecord = nowRec;
    else
      eng::Log::Warning("Battle: no resource point " + std::to_string(bm->ResPointID) + " to keep the record in");
  }
  // Fixes each fighter's remaining health before the result goes out. AccountBattle later writes
  // this same figure back, so the message and the settlement agree.
  for (auto& [id, fighted] : fightedDic) {
    auto merc = player->MercenaryDic.find(id);
    if (merc != player->MercenaryDic.end()) fighted.finallHp = merc->second.HP();
  }
  MonsterManager* lanes = zombieManager.Get();
  // Drops still flying to the display count as arrived: the bullets they carry belong in the change.
  if (lanes) lanes->LandDrops();
  // A net figure over the whole fight: starting with 500 bullets and ending with 430 gives -70,
  // drops included.
  ammoChange = player->BasicData.Bullets() - (lanes ? lanes->StartBullets : 0);
  Helicopter* heli = bm->MHelicopter.Get();
  resultSent = NetSender::Instance()->OnBattleOver(bm->ResPointID, static_cast<uint8_t>(FightType), result,
                                                   bm->AmmoCostAll, fightedDic,
                                                   stageData ? stageData->Result() : BattleStageResult{},
                                                   lanes ? lanes->Hero1008SkillShow : 0, heli ? heli->callCount : 0,
                                                   nowRec);
  if (!resultSent) eng::Log::Error("Battle: the result of the fight was not sent; no settlement will follow");
  if (heli) heli->AccountGame();
  if (SignalPlane* planes = bm->MSignalPlane.Get()) planes->AccountPlane();
  // The two records are captured by value because this routine has finished by the time the event
  // arrives. The weak handle covers a battle destroyed in between.
  sub = EventManager::Subscribe(EventNames::Battle::Account, [self = eng::Weak<Battle>(this), lastRec, nowRec] {
    if (Battle* b = self.Get()) b->AccountBattle(lastRec, nowRec);
  });
}

// Each fighter still in the team gets the full amount; it is not shared out. An award of 50 with
// three heroes left adds 50 to each, and emptied slots match no fighter.
void Battle::AddExp(int32_t exp) {
  for (const auto& [slot, id] : BattleTeam())
    if (FightedHero* fighted = fightedDic.Find(id)) fighted->addExp += exp;
}

void Battle::AccountBattle(int32_t lastRec, int32_t nowRec) {
  // Dropped first so that a second Account event cannot settle the battle again and count deaths
  // and battles twice.
  sub.Reset();
  if (CameraMove* cam = CameraMove::_instance.Get()) {
    cam->down = false;
    cam->canMove(false);
  }
  PlayerData* player = PlayerData::Instance();
  const LevelUpConfig* levels = Table<LevelUpConfig>();
  const int32_t maxExp = levels ? levels->MaxExp() : 0;
  TimeManager* time = Globals::MTimeManager.Get();

  std::vector<AccountHeroRow> heroRows;
  for (const auto& [id, fighted] : fightedDic) {
    auto it = player->MercenaryDic.find(id);
    if (it == player->MercenaryDic.end()) continue;
    MercenaryData& merc = it->second;
    AccountHeroRow row;
    row.icon = merc.ResName();
    // Puts back the health that was sent, in case it has changed since. Below 1 the hero counts as
    // dead and gets a time of death.
    merc.HP(fighted.finallHp);
    if (merc.HP() < 1) {
      merc.DeadTime = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
      merc.StatisitcsData->deadCount += 1;
    }
    merc.StatisitcsData->battleCount += 1;
    // Built from the experience at the start plus the award, not added to the current value, so a
    // change made during the fight does not count twice.
    merc.Exp(fighted.startExp + fighted.addExp);
    row.level = merc.Lv;
    if (merc.Exp() > maxExp) merc.Exp(maxExp);
    if (fighted.startExp < maxExp && levels) {
      const float p0 = levels->GetProgressByExp(fighted.startExp);
      const float p1 = levels->GetProgressByExp(merc.Exp());
      // The whole part of the starting progress is taken off both ends. Going from 3.4 to 5.1
      // gives 0.4 and 2.1, so a value above 1 tells the screen how many times the bar fills up.
      const float whole = std::floor(p0);
      row.expBefore = p0 - whole;
      row.expNow = p1 - whole;
    } else {
      row.expBefore = 1;
      row.expNow = 1;
    }
    // At the cap the bar is shown exactly full, whatever the progress table gave.
    if (merc.Exp() >= maxExp) row.expNow = 1;
    row.exp = fighted.addExp;
    row.hp = fighted.finallHp;
    heroRows.push_back(std::move(row));
  }

  std::vector<AccountItemRow> itemRows;
  MonsterManager* lanes = zombieManager.Get();
  // An empty list to bind to when there are no lanes, so the code below can use drops without a
  // null test.
  OrderedMap<int32_t, int32_t> noDrops;
  OrderedMap<int32_t, int32_t>& drops = lanes ? lanes->allDropItem : noDrops;
  if (SignalPlane* planes = BattleManager::Instance()->MSignalPlane.Get()) planes->AccountDrops(drops);
  // The bullet row carries a size and a direction: a change of -70 becomes 70 with isUp false. No
  // change gives no row.
  if (ammoChange != 0) {
    AccountItemRow row;
    ItemLook(kItemBullets, row);
    row.id = kItemBullets;
    row.num = std::abs(ammoChange);
    row.isUp = ammoChange >= 0;
    itemRows.push_back(std::move(row));
  }
  for (const auto& [id, count] : drops) {
    if (id == kItemBullets) continue;  // the net change above already counts them
    AccountItemRow row;
    ItemLook(id, row);
    row.id = id;
    row.num = count;
    row.isUp = true;
    itemRows.push_back(std::move(row));
  }

  if (IFightView* view = uiFight()) view->UpdateResInfo();
  SetDropItemNum(itemRows);
  if (UIManager* ui = Globals::MUIManager.Get()) {
    const bool win = Result;
    const int32_t fightType = static_cast<int32_t>(FightType);
    // Everything is captured by value, including the locals copied from members, so the screen can
    // be filled in even after this function has returned or the battle is gone.
    ui->AddUI<IAccountView>([heroRows, itemRows, win, lastRec, nowRec, fightType](IAccountView* screen) {
      screen->SetInformation(heroRows, itemRows, win, lastRec, nowRec, fightType);
    });
  }
  if (FightType != EFightType::UNLIMITED_MODE) {
    if (IBattleWorld* world = IBattleWorld::Get()) world->AccountGamble(reslutINT);
  }
  NetSender* net = NetSender::Instance();
  if (lanes && !lanes->NewZombie.empty()) net->OnUnlockZombieManual(lanes->NewZombie);
  net->OnAchievementUpdate(16, EmotionBuff::emoCount);
  net->OnAchievementUpdate(32, lanes ? lanes->skillCount : 0);
}

void Battle::SetDropItemNum(const std::vector<AccountItemRow>& rows) {
  // Unlimited fights stay out of the world's tallies, just as AccountBattle keeps their result
  // from AccountGamble.
  if (FightType == EFightType::UNLIMITED_MODE) return;
  int32_t money = 0, food = 0, ammo = 0;
  for (const AccountItemRow& row : rows) {
    if (row.id == kItemMoney)
      money += row.num;
    else if (row.id == kItemFood)
      food += row.num;
    else if (row.id == kItemBullets)
      ammo += row.num;
  }
  if (IBattleWorld* world = IBattleWorld::Get()) world->AddDropTallies(money, food, ammo);
}

void Battle::AddResouse() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm) {
    eng::Log::Error("Battle: no resource manager to preload the fight");
    return;
  }
  const MonsterConfig* monsters = Table<MonsterConfig>();
  const MonsterEffectConfig* looks = Table<MonsterEffectConfig>();
  // Preloading may run before InitBattle has set stageData, so the manager's plan serves until
  // then.
  const std::shared_ptr<NormalStageData> plan = stageData ? stageData : BattleManager::Instance()->MStageData;
  if (plan) {
    for (const NormalStageData::MonsterWave& wave : plan->allMonster.monsterWaves) {
      for (const NormalStageData::MonsterItem& item : wave.monsters) {
        const MonsterConfig::MonsterObject* row = monsters ? monsters->GetConfigElementByID(item.monterID) : nullptr;
        // A missing row costs that one monster its preload; the rest of the plan is still queued.
        if (!row) {
          eng::Log::Error("did not found monster " + std::to_string(item.monterID));
          continue;
        }
        const MonsterEffectConfig::MonsterEffectObject* look = looks ? looks->GetConfigElementByID(row->MonsterRes)
                                                                     : nullptr;
        if (!look) {
          eng::Log::Error("did not found monster look " + std::to_string(row->MonsterRes) + " of monster " +
                          std::to_string(item.monterID));
          continue;
        }
        rm->AddFightPerLoad("ZombiePrefab/" + Text(look->ResName));
        QueueEffect(rm, look->AttackTargetEffect);
        QueueEffect(rm, look->HeavyAttackTargetEffect);
      }
    }
  }
  PlayerData* player = PlayerData::Instance();
  const MercenaryEffectConfig* heroLooks = Table<MercenaryEffectConfig>();
  const std::map<int32_t, int32_t>& team = BattleTeam();
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    auto it = team.find(slot);
    if (it == team.end() || it->second < 1) continue;
    const int32_t id = it->second;
    auto merc = player->MercenaryDic.find(id);
    // Weapon effects and skill effects are independent. A hero without a weapon still goes on to
    // the skill effects below, which is why this is not a continue.
    if (merc != player->MercenaryDic.end() && merc->second.weapon && merc->second.weapon->weaponEffcet) {
      const WeaponEffectConfig::WeaponEffectObject* fx = merc->second.weapon->weaponEffcet;
      QueueEffect(rm, fx->FireEffect);
      QueueEffect(rm, fx->TraceEffect);
      QueueEffect(rm, fx->NormalAttackEffect);
      QueueEffect(rm, fx->HeadShotEffect);
      QueueEffect(rm, fx->CriticalEffect);
    }
    const MercenaryEffectConfig::MercenaryEffectObject* look = heroLooks ? heroLooks->GetConfigElementByID(id)
                                                                         : nullptr;
    if (!look || !look->UniqueSkillEffectExtra) continue;
    const std::string extra = look->UniqueSkillEffectExtra->str();
    // Splits the field at each bar and skips empty pieces: "a|b||c" queues a, b and c. After the
    // last piece start is one past the length, which ends the loop. These names are queued as
    // written, without the Effects folder in front.
    size_t start = 0;
    while (start <= extra.size()) {
      size_t bar = extra.find('|', start);
      if (bar == std::string::npos) bar = extra.size();
      if (bar > start) rm->AddFightPerLoad(extra.substr(start, bar - start));
      start = bar + 1;
    }
  }
  rm->AddFightPerLoad(FightEffects::PlaneEffectBomb);
  rm->AddFightPerLoad(FightEffects::PlaneEffectExpilotion);
  // Comes after the queuing above, so that the load covers the whole list.
  rm->LoadPerFightRes();
  if (SoundManager* sound = Globals::MSoundManager.Get()) {
    sound->soundfight["FT_ChongFeng"] = 5;
    sound->soundfight["FT_BaoZha"] = 3;
    sound->soundfight["FT_ShouQiang"] = 2;
    sound->soundfight["behit"] = 4;
    sound->CreatSoundPool();
  }
}

// Creates the hero's object, opens its entry in fightedDic and wires its events to this controller
// and the lanes. Returns null if the model cannot be created, and in that case nothing has been
// recorded. Putting the hero into mercenarys is left to the caller.
Hero* Battle::BronMercenary(MercenaryData& data, eng::Vec3 pos, int32_t formationIndex) {
  ResourceManager* rm = Globals::MResourceManager.Get();
  eng::Object* obj = rm ? rm->CreatObjectAtWord("MercenaryPrefab/" + data.ResName(), pos, eng::Vec3{}) : nullptr;
  if (!obj) return nullptr;  // the resource manager has logged the missing model
  const int32_t id = data.ID;
  obj->SetName(std::to_string(id));
  Hero* hero = obj->AddComponent<Hero>();
  hero->Hero1008SkillNum = stageData ? stageData->Hero1008Skill : 0;
  // The count of shows belongs to the battle, not the hero, so one fielded later carries on from
  // the shows already used.
  hero->_hero1008SkillNum = Hero1008ShowTimes;
  hero->pos(formationIndex);
  // Keeps the experience from before the fight; AccountBattle computes the new total and the bar's
  // starting point from it.
  FightedHero fighted(id, data.Exp());
  fighted.StartEmitonActivedCount = static_cast<int32_t>(data.ActivedEmontion.size());
  fightedDic.Set(id, fighted);

  // The handlers live inside the hero and may fire after the controller or the lanes are gone, so
  // they hold weak handles and test them on each call.
  eng::Weak<Battle> self(this);
  eng::Weak<Hero> weakHero(hero);
  eng::Weak<MonsterManager> lanes = zombieManager;
  hero->Hero1008Show.Add([self] {
    if (Battle* b = self.Get()) ++b->Hero1008ShowTimes;
  });
  hero->heroDead.Add([self, weakHero] {
    Battle* b = self.Get();
    Hero* h = weakHero.Get();
    if (b && h) b->HeroDead(h);
  });
  hero->heroFire.Add([lanes](Hero* h, bool normalAttack) {
    if (MonsterManager* m = lanes.Get()) m->HeroFire(h, normalAttack);
  });
  hero->heroSkill.Add([lanes](Hero* h, int32_t name, float time) {
    if (MonsterManager* m = lanes.Get()) m->HeroSkill(h, name, time);
  });
  hero->findMonster = [lanes](Hero* h) {
    MonsterManager* m = lanes.Get();
    return m ? m->FindMonster(h) : Hero::EState::Idle;
  };
  hero->InitData(id);
  // PauseBattle reaches only heroes already in mercenarys, so one fielded during a pause has to
  // take over the state here.
  hero->pause = battlePause;

  // Hero 1011 comes on with its arrow shown, whatever its magazine holds.
  if (eng::Object* arrow = hero->Hero1011Arrow()) arrow->SetActive(true);
  if (id == kHero1020) {
    if (MonsterManager* m = lanes.Get()) {
      m->hero1020 = hero;
      const HeroFightData* fight = hero->heroFightData();
      // strtof reads the leading number of the text: "0.3" gives 0.3, and text with no number at
      // the front gives 0. The skill data is read after InitData has set the hero up.
      m->hero1020Share = fight ? std::strtof(fight->SkillParm.c_str(), nullptr) : 0.0f;
    }
  }
  return hero;
}

void Battle::HeroDead(Hero* hero) {
  MonsterManager* lanes = zombieManager.Get();
  // Matched by object, not by id. Hero 1020 alone is taken out of mercenarys on death, and its
  // share is cleared before the two refreshes below, so they run with the hero already gone. Other
  // fallen heroes keep their entry.
  if (lanes && lanes->hero1020.Get() == hero) {
    mercenarys.erase(hero->pos());
    lanes->hero1020Share = 0;
    lanes->hero1020 = nullptr;
  }
  if (MercenaryData* merc = hero->mercenaryData()) merc->MercenaryStates = EMercenaryStates::DYING;
  HideHero1016Effect();
  SetHero1020Effect();
}

// Unhooks the display first, then removes what the battle put into the scene: heroes, position
// markers and the arr object. If the screen has already gone, there is nothing to unhook and the
// tokens are just dropped.
void Battle::OnDestroy() {
  if (IFightView* view = uiFight()) {
    // The display may outlive the battle; leave it no handler into a gone controller.
    view->EClicksetformation.Remove(viewHandlers_.setFormation);
    view->EClicksetformationok.Remove(viewHandlers_.formationOk);
    view->EClickEscape.Remove(viewHandlers_.escape);
    view->ClickPause.Remove(viewHandlers_.pause);
    view->EChooseFormation.Remove(viewHandlers_.chooseFormation);
  }
  viewHandlers_ = {};
  DestroyHeroes(true);
  for (auto& [slot, marker] : posList)
    if (eng::Object* o = marker.Get()) eng::Destroy(o);
  if (eng::Object* o = arr.Get()) eng::Destroy(o);
}
