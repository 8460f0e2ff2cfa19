/*
 * Keeps the battle's zombies in numbered lanes and answers the heroes' and bombs' questions about
 * whom to hit. CreatOneZombie makes a zombie from its table rows and appends it to its lane,
 * handing it weak callbacks that lead back here. A death comes in through WhenMonsterDead, which
 * books state, experience and drops and last of all takes the zombie out through DeleteZombie. A
 * lane holds its zombies in spawn order with the front one meant to have the lowest x, and many
 * queries look at the front or stop early because of that. Awake must run before the rest, since
 * it creates the lanes and reads the distances and chances from the tables.
 */
#include "battle/MonsterManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/units/DropItemSprite.h"
#include "battle/units/Gravity.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/PlaneConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(MonsterManager);

namespace {

constexpr int32_t kFirstLane = 1;
constexpr int32_t kLaneCount = 7;
constexpr int32_t kBomberBranch = 11;
// Stands for "nobody ahead": an x far down the side the zombies walk towards, since the lower x is
// the one further forward.
constexpr float kNoZombieAhead = -1000;
constexpr float kDefaultMaxX = 16;

float X(const Monster* m) { return m->transform().Position().x; }

// A negative maxX asks for the default right edge: -1 gives 16, while 0 is kept as a real limit.
float MaxOr16(float maxX) { return maxX < 0 ? kDefaultMaxX : maxX; }

// Null on an empty list, so callers can pass the result on without a size check of their own. The
// index counts on the integer Range leaving out its upper bound.
template <class T>
T* PickOne(const std::vector<T*>& from) {
  if (from.empty()) return nullptr;
  return from[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(from.size())))];
}

void PlaySound(const std::string& name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// A branch with no record counts as not done.
bool BranchDone(int32_t branch) {
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  const auto it = record.find(static_cast<uint8_t>(branch));
  return it != record.end() && it->second;
}

}  // namespace

// The two chances are stored in ten-thousandths, and val1 is what they leave over. With 1000 and
// 500 in the table, p8 is 0.1, p9 is 0.05, val1 becomes 0.85 and val2 0.05; ChongFengQiang3 reads
// its third case from the remaining 0.1.
void MonsterManager::Awake() {
  FLine = NormalStageData::FLine;
  MLine = NormalStageData::MLine;
  BLine = NormalStageData::BLine;
  if (DataTableManager* tables = Tables()) {
    const float p8 = tables->GetFuncPara(8) / 10000.0f;
    const float p9 = tables->GetFuncPara(9) / 10000.0f;
    val1 = 1 - p8 - p9;
    val2 = p9;
    myRange = tables->GetFuncPara(14);
    miniLine = tables->GetFuncPara(13);
    meleeThreshold = tables->GetFuncPara(10);
  } else {
    eng::Log::Error("lanes woke without the tables: burst and reach settings stay at their defaults");
  }
  InitZombieDict();
  InitItemCount();
  skillCount = 0;
}

IFightView* MonsterManager::uiFight() const {
  UIManager* ui = Globals::MUIManager.Get();
  return ui ? ui->GetUI<IFightView>() : nullptr;
}

void MonsterManager::OnDestroy() { WakeAll(); }

// Each zombie left with nothing ahead looks again at its next step. Only the
// weak list: the lanes' own pointers may outlive their zombies at a teardown.
void MonsterManager::WakeAll() {
  for (const eng::Weak<Monster>& w : spawned_)
    if (Monster* m = w.Get()) m->WakeDaze();
}

// The wake-up has to come before the clearing, because spawned_ is the list it walks. Lanes 1 to 7
// are then made again as empty lists; the zombies themselves are only forgotten here, not returned
// to their pool.
void MonsterManager::InitZombieDict() {
  WakeAll();
  spawned_.clear();
  allZombie.clear();
  for (int32_t lane = kFirstLane; lane < kFirstLane + kLaneCount; ++lane) allZombie[lane];
}

// Fills the held counts that drops are measured against. Money is clamped to fit a 32-bit count,
// and the item dictionary goes in last, filed under each item's TypeID rather than its dictionary
// key.
void MonsterManager::InitItemCount() {
  PlayerData* player = PlayerData::Instance();
  StartBullets = player->BasicData.Bullets();
  auto& held = dropCap.ItemCount;
  held.clear();
  held.Set(1, numtext::ClampToInt32(player->BasicData.Money()));
  held.Set(3, player->BasicData.Food());
  held.Set(4, player->BasicData.Bullets());
  for (const auto& [key, item] : player->ItemDic) held.Set(item.TypeID, item.Count);
}

void MonsterManager::ClearZombieDic() { InitZombieDict(); }

// ---- Spawning --------------------------------------------------------------

namespace {

// The state byte of a spawn number; the numbers come from the server, so a
// number outside the list is reported and skipped.
void ClearState(std::vector<uint8_t>* states, int32_t index) {
  if (!states || index < 0 || static_cast<size_t>(index) >= states->size()) {
    eng::Log::Error("zombie state index " + std::to_string(index) + " outside the stage's " +
                    std::to_string(states ? states->size() : 0) + " state bytes");
    return;
  }
  (*states)[static_cast<size_t>(index)] = 0;
}

}  // namespace

// Returns null when a row, a model name or the pooled object is lacking. Each of those exits first
// clears the spawn number's state byte, just as a death would, because a zombie that was never
// made can't report its own death.
Monster* MonsterManager::CreatOneZombie(const NormalStageData::MonsterItem& item, float maxFC, bool trigerRage) {
  DataTableManager* tables = Tables();
  const MonsterConfig* monsters = tables ? tables->GetConfig<MonsterConfig>() : nullptr;
  const MonsterConfig::MonsterObject* row = monsters ? monsters->GetConfigElementByID(item.monterID) : nullptr;
  if (!row) {
    eng::Log::Error("wave zombie " + std::to_string(item.monterID) + " has no monster row");
    ClearState(monsterState, item.monterNum);
    return nullptr;
  }
  // No null check on the tables is needed here: a row was found, so they exist.
  const MonsterEffectConfig* looks = tables->GetConfig<MonsterEffectConfig>();
  const MonsterEffectConfig::MonsterEffectObject* look = looks ? looks->GetConfigElementByID(row->MonsterRes) : nullptr;
  if (!look || !look->ResName || look->ResName->empty()) {
    eng::Log::Error("zombie " + std::to_string(row->ID) + " has no look row " + std::to_string(row->MonsterRes) +
                    " with a model");
    ClearState(monsterState, item.monterNum);
    return nullptr;
  }
  ResourceManager* resources = Globals::MResourceManager.Get();
  std::shared_ptr<MPoolObject> res = resources ? resources->PoolCreateObject(resPath + look->ResName->str(), item.postion)
                                               : nullptr;
  eng::Object* obj = res ? res->obj.Get() : nullptr;
  if (!obj) {
    eng::Log::Error("zombie " + std::to_string(row->ID) + " could not be made from " + resPath + look->ResName->str());
    ClearState(monsterState, item.monterNum);
    return nullptr;
  }
  obj->transform().SetPosition(item.postion);
  Monster* mo = obj->GetComponent<Monster>();
  // A body from the pool may already carry its Monster from an earlier life; only a new one gets
  // the component added.
  if (!mo) mo = obj->AddComponent<Monster>();
  obj->SetName(std::to_string(item.monterNum) + "_" + std::to_string(item.monterID));
  mo->Path(item.path);
  mo->monster(item);
  // Lane 4 is the middle of the seven, so this tells on which side of it the zombie's lane lies.
  const bool upSide = NormalStageData::LinePos(item.path).z < NormalStageData::LinePos(4).z;

  // The zombie may sit in its pool after this fight's lanes are gone.
  eng::Weak<MonsterManager> self(this);
  // Set before InitZombie because AheadOf, handed over in that call, finds its way back to the
  // lanes through this pointer alone.
  mo->spawnedBy = self;
  mo->InitZombie(
      row->ID, upSide,
      [self](Monster* m) {
        if (MonsterManager* lanes = self.Get()) lanes->WhenMonsterDead(m);
      },
      &MonsterManager::AheadOf, maxFC, res);
  // The index is read before the push, so it is the place the zombie is about to take. Adding at
  // the back is what makes the one spawned earlier in a lane the one ahead.
  std::vector<Monster*>& lane = allZombie[item.path];
  mo->laneIndex = lane.size();
  lane.push_back(mo);
  // A pooled body comes back for many spawns: the list is rebuilt from the
  // lanes before it grows past twice their zombies.
  size_t standing = 0;
  for (const auto& [key, zombies] : allZombie) standing += zombies.size();
  // The new zombie is already in its lane, so the rebuild picks it up and needs no extra push.
  // With 64 entries and 32 standing the list is rebuilt to 32; with 33 standing it just grows, and
  // below 64 entries it is never rebuilt.
  if (spawned_.size() >= 64 && spawned_.size() >= 2 * standing) {
    spawned_.clear();
    for (const auto& [key, zombies] : allZombie) spawned_.insert(spawned_.end(), zombies.begin(), zombies.end());
  } else {
    spawned_.emplace_back(mo);
  }
  mo->monsterAttack = [self](Monster* m) {
    if (MonsterManager* lanes = self.Get()) lanes->MonsterAttack(m);
  };

  // The handbook goes by the look's Id, not the monster's, so two monster rows sharing one look
  // count as a single discovery.
  auto& handbook = PlayerData::Instance()->ZombieAltData;
  const auto known = [&](const std::vector<int32_t>& ids) {
    return std::find(ids.begin(), ids.end(), look->Id) != ids.end();
  };
  if (!known(handbook.ZombiesIdData) && !known(NewZombie)) {
    NewZombie.push_back(look->Id);
    handbook.ZombiesIdData.push_back(look->Id);
    handbook.HasNewZombie = true;
  }
  if (fightType != EFightType::UNLIMITED_MODE && (look->Gender == 0 || look->Gender == 1)) {
    if (IBattleWorld* world = IBattleWorld::Get()) world->AddBettor(look->Gender);
  }
  // Checked before RageState is read, so a rage that starts with this zombie takes it in as well.
  if (trigerRage) CheckRage(row->Rage);
  if (RageState == ERageState::Raging) RageOneZombie(mo);
  return mo;
}

// ---- Deaths and drops ------------------------------------------------------

void MonsterManager::WhenMonsterDead(Monster* zombie) {
  // The zombie stays in its lane until the last step, so the queries made on the way, HasMonster
  // among them, still count it.
  if (!zombie) return;
  DataTableManager* tables = Tables();
  PlayerData* player = PlayerData::Instance();

  if (!BranchDone(kBomberBranch)) {
    // Deaths are counted only while the branch is open. The test below is "at least", so when
    // zombies stand too far right for the plane, the next death simply tries again.
    ++deadCount;
    if (tables && deadCount >= tables->GetFuncParaInt(1101)) {
      const PlaneConfig* planes = tables->GetConfig<PlaneConfig>();
      int32_t bombs = 0;
      float radius = 0;
      bool read = false;
      try {
        const auto& bombText = planes ? planes->GetConfigElementByID(10) : std::optional<TableText>();
        const auto& radiusText = planes ? planes->GetConfigElementByID(11) : std::optional<TableText>();
        // Refusing a negative bomb count also keeps the division by bombs + 1 below from dividing
        // by zero. A successful read implies that planes is not null.
        read = bombText && radiusText && numtext::TryParseInt32(bombText->view(), bombs) &&
               numtext::TryParseFloat(radiusText->view(), radius) && bombs >= 0;
      } catch (const std::out_of_range&) {
        read = false;
      }
      if (!read) {
        eng::Log::Error("plane settings 10 and 11 (bomb count, blast radius) unreadable: no tutorial bomber");
      } else {
        // The right end of what the last bomb is sure to cover: the same spacing as RandomOnePoint
        // with the index equal to the count, at its lowest jitter of -0.5. For MinX 0, MaxX 12, 3
        // bombs and radius 2 it is 9 + 2 - 0.5 = 10.5, and a zombie beyond that holds the plane
        // back.
        const float edge = planes->MinX + (planes->MaxX - planes->MinX) * static_cast<float>(bombs) /
                                              static_cast<float>(bombs + 1) +
                           radius - 0.5f;
        if (!HasMonster(edge)) {
          if (SignalPlane* plane = BattleManager::Instance()->MSignalPlane.Get()) plane->ShowPlane();
        }
      }
    }
  }

  if (fightType == EFightType::UNLIMITED_MODE) {
    const int32_t kills = ++player->UnlimitedModeData.currentKilling;
    if (IFightView* view = uiFight()) view->SetKillNum(kills);
  }

  ClearState(monsterState, zombie->monster().monterNum);

  if (Battle* battle = BattleManager::Instance()->MBattle.Get()) battle->AddExp(zombie->exp());

  OrderedMap<int32_t, int32_t> tally;
  const auto& lines = zombie->monster().DropItem;
  // Summed in 64 bits so that several large counts can't overflow. A sum equal to BigDrop is still
  // a normal drop.
  int64_t sum = 0;
  for (const auto& line : lines) sum += line.count;
  if (sum > player->DataReadOnly.BigDrop) {
    PlaySound("SoundPlentyItemDrop");
    ThrowDrops(zombie, lines, true, &tally);
    zombie->ShowGoodEffect();
  } else {
    PlaySound("SoundItemDrop");
    ThrowDrops(zombie, lines, false, &tally);
  }

  if (zombie->BeHero1008Tag) {
    // Each tagged death uses up one list: the index moves on only after a throw, and once the
    // lists run out it is reported and nothing extra falls. A null list set counts as zero lists.
    const size_t lists = Hero1008Drops ? Hero1008Drops->size() : 0;
    if (Hero1008SkillShow < 0 || static_cast<size_t>(Hero1008SkillShow) >= lists) {
      eng::Log::Error("hero 1008 drop list index " + std::to_string(Hero1008SkillShow) + " outside the stage's " +
                      std::to_string(lists) + " lists");
    } else {
      ThrowDrops(zombie, (*Hero1008Drops)[static_cast<size_t>(Hero1008SkillShow)], false, &tally);
      ++Hero1008SkillShow;
    }
  }

  // Both throws above share one tally, so items from the normal and the tagged drop are converted
  // together, once.
  HelpUtil::ConvertItem(allDropItem, tally);
  DeleteZombie(zombie);
}

// Adds to the caller's tally what ChekItem lets through of each line, and sends it flying to the
// money counter. Tallying and crediting are separate: the tally is written at once, while a share
// travels with its thrown object.
void MonsterManager::ThrowDrops(Monster* zombie, const std::vector<NormalStageData::MonsterDropItem>& lines, bool big,
                                OrderedMap<int32_t, int32_t>* tally) {
  ResourceManager* resources = Globals::MResourceManager.Get();
  IFightView* view = uiFight();
  eng::Object* target = view ? view->moneyPoint() : nullptr;
  const eng::Vec3 from = zombie->transform().Position();
  // Landed flights give their place to the new ones.
  flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                [](const eng::Weak<Gravity>& g) { return !g.Get() || !g.Get()->flying(); }),
                 flights_.end());
  for (const auto& line : lines) {
    // A line that comes back below 1 leaves no entry in the tally and throws nothing.
    const int32_t n = ChekItem(line.id, line.count);
    if (n < 1) continue;
    int32_t& tallied = (*tally)[line.id];
    // Two lines with the same id add up in one entry, which stops at the integer limit instead of
    // wrapping.
    tallied = numtext::SaturatingAdd(tallied, n);
    // The count is credited whole; only the number of objects is bounded.
    const int32_t objects = std::min(n, kMaxFlightsPerLine);
    // What no flight carries yet. If the third object fails, the first two keep their shares and
    // only this rest is credited directly.
    int32_t left = n;
    for (int32_t i = 0; i < objects; ++i) {
      // The remainder goes one apiece to the first objects, so the shares add up to n exactly: 10
      // over 4 objects gives 3, 3, 2, 2.
      const int32_t share = n / objects + (i < n % objects ? 1 : 0);
      std::shared_ptr<MPoolObject> drop = resources ? resources->PoolCreateObject("DropItem") : nullptr;
      eng::Object* obj = drop ? drop->obj.Get() : nullptr;
      Gravity* gravity = obj ? obj->GetComponent<Gravity>() : nullptr;
      DropItemSprite* sprite = obj ? obj->GetComponent<DropItemSprite>() : nullptr;
      if (!gravity || !sprite) {
        // The player still gets what the zombie dropped, only unseen.
        eng::Log::Error("drop of item " + std::to_string(line.id) + " has no thrown object: " +
                        std::to_string(left) + " credited at once");
        // A body without the needed components still goes back to its pool.
        if (drop && obj) resources->PoolDeleteObject(drop, 0);
        Gravity::Credit(line.id, left);
        break;
      }
      sprite->spriteName(line.icon);
      if (big)
        gravity->DropBig(from, target, line.id, drop, share);
      else
        gravity->Drop(from, target, line.id, drop, share);
      flights_.push_back(gravity);
      left -= share;
    }
  }
}

// Lands the listed drops early instead of waiting for their flights to end; those whose object is
// gone are passed over by the weak pointer.
void MonsterManager::LandDrops() {
  for (const eng::Weak<Gravity>& flight : flights_)
    if (Gravity* g = flight.Get()) g->Land();
  flights_.clear();
}

bool MonsterManager::HasMonster(float from) const {
  for (const auto& [lane, zombies] : allZombie)
    for (const Monster* m : zombies)
      if (X(m) > from) return true;
  return false;
}

namespace {

// The zombie's place in its lane: the index it keeps when that is still
// right (every zombie asks each physics step), else a search; none when it
// is not there.
std::optional<size_t> PlaceIn(const std::vector<Monster*>& list, const Monster* zombie) {
  if (zombie->laneIndex < list.size() && list[zombie->laneIndex] == zombie) return zombie->laneIndex;
  const auto it = std::find(list.begin(), list.end(), zombie);
  if (it == list.end()) return std::nullopt;
  return static_cast<size_t>(it - list.begin());
}

}  // namespace

// The place is taken before the erase, because afterwards the same index holds the zombie that
// stood behind. Removing B from A, B, C gives place 1, where C now stands and is woken. The
// indexes are renumbered before anyone is woken, so a fresh look ahead finds the right neighbour.
// A zombie no longer in the lane wakes only itself.
void MonsterManager::DeleteZombie(Monster* zombie) {
  if (!zombie) return;
  auto lane = allZombie.find(zombie->Path());
  if (lane == allZombie.end()) return;
  auto& list = lane->second;
  const std::optional<size_t> at = PlaceIn(list, zombie);
  list.erase(std::remove(list.begin(), list.end(), zombie), list.end());
  for (size_t i = 0; i < list.size(); ++i) list[i]->laneIndex = i;
  // The one behind it now has another ahead, and it has none.
  if (at && *at < list.size()) list[*at]->WakeDaze();
  zombie->WakeDaze();
}

// Static, so a zombie can hold it as a plain function without keeping a manager pointer; when the
// manager is gone, the answer is that nobody is ahead.
float MonsterManager::AheadOf(Monster* zombie) {
  MonsterManager* lanes = zombie ? zombie->spawnedBy.Get() : nullptr;
  return lanes ? lanes->GetForwardZombie(zombie) : kNoZombieAhead;
}

// Expects a zombie that is not null. For the last in the lane, or one not listed, it does nothing.
void MonsterManager::WakeBehind(const Monster* zombie) const {
  const auto lane = allZombie.find(zombie->Path());
  if (lane == allZombie.end()) return;
  const auto& list = lane->second;
  const std::optional<size_t> at = PlaceIn(list, zombie);
  if (at && *at + 1 < list.size()) list[*at + 1]->WakeDaze();
}

// "Ahead" is the next lower index in the lane, not a search by x.
float MonsterManager::GetForwardZombie(Monster* zombie) const {
  if (!zombie) return kNoZombieAhead;
  const auto lane = allZombie.find(zombie->Path());
  if (lane == allZombie.end()) return kNoZombieAhead;
  const auto& list = lane->second;
  const std::optional<size_t> at = PlaceIn(list, zombie);
  if (!at || *at == 0) return kNoZombieAhead;
  return X(list[*at - 1]);
}

// Same neighbour as GetForwardZombie, but as a pointer, and a zombie without hit points gets none.
// Only the asker's HP is looked at, not the neighbour's.
Monster* MonsterManager::GetFrontZombie(Monster* zombie) const {
  if (!zombie || zombie->HP <= 0) return nullptr;
  const auto lane = allZombie.find(zombie->Path());
  if (lane == allZombie.end()) return nullptr;
  const auto& list = lane->second;
  const std::optional<size_t> at = PlaceIn(list, zombie);
  if (!at || *at == 0) return nullptr;
  return list[*at - 1];
}

void MonsterManager::Pause(bool pause) {
  battlePause = pause;
  for (auto& [lane, zombies] : allZombie)
    for (Monster* m : zombies) m->pause(pause);
}

// ---- Target queries --------------------------------------------------------

std::vector<Monster*> MonsterManager::AllZombies() const {
  std::vector<Monster*> all;
  for (const auto& [lane, zombies] : allZombie) all.insert(all.end(), zombies.begin(), zombies.end());
  return all;
}

// Compares only the front zombie of each lane, which relies on the lane order described above.
Monster* MonsterManager::FindFirstZombie() const {
  Monster* first = nullptr;
  for (const auto& [lane, zombies] : allZombie) {
    if (zombies.empty()) continue;
    // Strictly smaller: on equal x the lower lane, visited first, stays.
    if (!first || X(zombies.front()) < X(first)) first = zombies.front();
  }
  return first;
}

bool MonsterManager::InAttackRange(float fromPos, float attackRange, const Monster* zombie) {
  return std::abs(fromPos - X(zombie)) <= attackRange;
}

// Tests the overall first zombie and no other: if that one is out of range the result is null.
Monster* MonsterManager::FirstMonsterInAttackRange(float fromPos, float attackRange) const {
  Monster* first = FindFirstZombie();
  return first && InAttackRange(fromPos, attackRange, first) ? first : nullptr;
}

// Takes the first match lane by lane, so a lower lane wins over a nearer zombie in a higher one.
// Distances are signed and both limits are exclusive: with a limit of 2 and a range of 8, a zombie
// at distance 1 is skipped, one at 5 is returned, and one at 9 ends its lane.
Monster* MonsterManager::FirstMonsterInAttackRange(float fromPos, float attackRange, float minAttakLimit) const {
  for (const auto& [lane, zombies] : allZombie) {
    for (Monster* m : zombies) {
      const float d = X(m) - fromPos;
      if (d > attackRange) break;
      if (d > minAttakLimit && d < attackRange) return m;
    }
  }
  return nullptr;
}

std::vector<Monster*> MonsterManager::FindAllMonster(float from, float range) const {
  std::vector<Monster*> found;
  for (const auto& [lane, zombies] : allZombie) {
    for (Monster* m : zombies) {
      if (!InAttackRange(from, range, m)) break;
      found.push_back(m);
    }
  }
  return found;
}

std::vector<Monster*> MonsterManager::FindFistInEachLine(float fromPos, float attackRange) const {
  std::vector<Monster*> found;
  for (const auto& [lane, zombies] : allZombie)
    if (!zombies.empty() && InAttackRange(fromPos, attackRange, zombies.front())) found.push_back(zombies.front());
  return found;
}

std::vector<Monster*> MonsterManager::FindFistLine(float fromPos, float attackRange) const {
  std::vector<Monster*> found;
  const Monster* first = FindFirstZombie();
  if (!first) return found;
  const auto lane = allZombie.find(first->Path());
  if (lane == allZombie.end()) return found;
  for (Monster* m : lane->second) {
    if (!InAttackRange(fromPos, attackRange, m)) break;
    found.push_back(m);
  }
  return found;
}

// The shield type is a preference, not a condition: without a match in range, the ordinary first
// zombie is returned, whatever its shield.
Monster* MonsterManager::FindFirstTypeMonster(float from, float range, MonsterData::EShieldType shieldType) const {
  Monster* best = nullptr;
  for (Monster* m : FindAllMonster(from, range)) {
    if (!m->monsterData || m->monsterData->ShieldType != shieldType) continue;
    if (!best || X(m) < X(best)) best = m;
  }
  return best ? best : FirstMonsterInAttackRange(from, range);
}

Monster* MonsterManager::RandomOneMonster(float minX, eng::Vec3& targetZombiePos, float& zombieSpeed,
                                          float maxX) const {
  const float top = MaxOr16(maxX);
  std::vector<Monster*> candidates;
  for (Monster* m : AllZombies())
    if (X(m) >= minX && X(m) <= top) candidates.push_back(m);
  Monster* pick = PickOne(candidates);
  targetZombiePos = pick ? pick->transform().Position() : eng::Vec3{};
  zombieSpeed = pick ? pick->speed : 0;
  return pick;
}

// The zombies hit are taken from the whole field, not just the candidates, so one outside minX to
// top can be included. A width of 3 around x = 5 covers 3.5 to 6.5. With no candidate the target
// is a random point and the list is empty.
std::vector<Monster*> MonsterManager::RandomOneMonster(float minX, float wth, eng::Vec3& targetZombiePos,
                                                       float maxX) const {
  const float top = MaxOr16(maxX);
  targetZombiePos = eng::Vec3{eng::Random::Range(minX, top), 0, 0};
  const std::vector<Monster*> all = AllZombies();
  std::vector<Monster*> candidates;
  for (Monster* m : all)
    if (X(m) >= minX && X(m) <= top) candidates.push_back(m);
  std::vector<Monster*> found;
  if (candidates.empty()) return found;
  targetZombiePos = PickOne(candidates)->transform().Position();
  for (Monster* m : all)
    if (std::abs(X(m) - targetZombiePos.x) <= wth / 2) found.push_back(m);
  return found;
}

// The blast is moved off the picked zombie by two thirds of a random offset. With radius 3 the
// shift is at most 2, so the picked zombie stays inside its own blast.
std::vector<Monster*> MonsterManager::RandomOneMonster(float minX, float explotionRadius, eng::Vec3& targetZombiePos,
                                                       float& zombieSpeed, float maxX) const {
  const float top = MaxOr16(maxX);
  targetZombiePos = eng::Vec3{eng::Random::Range(minX, top), 0, 0};
  zombieSpeed = 0;
  std::vector<Monster*> candidates;
  for (Monster* m : AllZombies())
    if (X(m) >= minX && X(m) <= top) candidates.push_back(m);
  if (candidates.empty()) return {};
  const Monster* c = PickOne(candidates);
  const float d = eng::Random::Range(-explotionRadius, explotionRadius);
  const eng::Vec3 at = c->transform().Position();
  targetZombiePos = eng::Vec3{at.x + 2 * d / 3, at.y, at.z};
  zombieSpeed = c->speed;
  return GetMonsterByPoint(targetZombiePos, explotionRadius);
}

// Starts at a random lane and wraps round so that each is tried once: from 6 the order is 6, 7, 1,
// 2, 3, 4, 5. Here maxX is used as given, with no default for a negative value.
Monster* MonsterManager::HelicopterGetMonster(float minX, float maxX) const {
  const int32_t start = eng::Random::Range(kFirstLane, kFirstLane + kLaneCount);
  for (int32_t step = 0; step < kLaneCount; ++step) {
    const int32_t lane = kFirstLane + (start - kFirstLane + step) % kLaneCount;
    const auto it = allZombie.find(lane);
    if (it == allZombie.end()) continue;
    for (Monster* m : it->second)
      if (X(m) >= minX && X(m) <= maxX) return m;
  }
  return nullptr;
}

// Splits the stretch into allCount + 1 parts, so for 0 to 12 with 3 points, index 1 lies at 3,
// give or take 0.5. Height and depth are fixed, and as the blast is measured in three dimensions,
// lanes further away in depth are reached over a shorter stretch of x.
std::vector<Monster*> MonsterManager::RandomOnePoint(float minX, float maxX, float explotionRadius, int32_t allCount,
                                                     int32_t index, eng::Vec3& targetPos) const {
  const float x = minX + (maxX - minX) * static_cast<float>(index) / static_cast<float>(allCount + 1) +
                  eng::Random::Range(-0.5f, 0.5f);
  targetPos = eng::Vec3{x, -1.706f, 4.485f};
  return GetMonsterByPoint(targetPos, explotionRadius);
}

std::vector<Monster*> MonsterManager::GetMonsterByPoint(eng::Vec3 targetPos, float explotionRadius) const {
  std::vector<Monster*> found;
  for (Monster* m : AllZombies())
    if (eng::Vec3::Distance(m->transform().Position(), targetPos) <= explotionRadius) found.push_back(m);
  return found;
}

Monster* MonsterManager::RandomOneFormZomibe(const Monster* centerMonster, float explotionRadius) const {
  if (!centerMonster) return nullptr;
  const eng::Vec3 centre = centerMonster->transform().Position();
  std::vector<Monster*> candidates;
  for (Monster* m : GetMonsterByPoint(centre, explotionRadius))
    if (m != centerMonster && !m->isLightning) candidates.push_back(m);
  return PickOne(candidates);
}

// Null has two meanings, told apart by missed: false means there was no target in range, true
// means the shot goes to missPoint.
Monster* MonsterManager::ChongFengQiang3(float fromPos, float attackRange, eng::Vec3* missPoint, bool* missed) const {
  if (missed) *missed = false;
  Monster* m = FirstMonsterInAttackRange(fromPos, attackRange);
  if (!m) return nullptr;
  const float a = eng::Random::Range(0.0f, 1.0f);
  std::vector<Monster*> neighbours;
  // Up to two lanes to either side, cut at the edges: lane 1 looks at 1 to 3, lane 4 at 2 to 6.
  // Only front zombies count, and none has a lower x than m, so the difference below is never
  // negative.
  for (int32_t lane = std::max(m->Path() - 2, kFirstLane); lane <= std::min(m->Path() + 2, kLaneCount); ++lane) {
    const auto it = allZombie.find(lane);
    if (it == allZombie.end() || it->second.empty()) continue;
    Monster* f = it->second.front();
    if (f != m && X(f) - X(m) <= myRange) neighbours.push_back(f);
  }
  const float missY = eng::Random::Range(0.5f, 2.0f);
  const float missZ = eng::Random::Range(-0.5f, 0.5f);
  const eng::Vec3 miss = m->transform().Position() + eng::Vec3{myRange, missY, missZ};
  const auto missAt = [&]() -> Monster* {
    if (missPoint) *missPoint = miss;
    if (missed) *missed = true;
    return nullptr;
  };
  // With val1 0.85 and val2 0.05, a draw under 0.85 hits the first zombie. From there up to 0.9 a
  // single neighbour is enough to be hit; above that at least two are needed, otherwise the shot
  // misses.
  if (a < val1) return m;
  if (a < val1 + val2) return neighbours.empty() ? missAt() : PickOne(neighbours);
  return neighbours.size() >= 2 ? PickOne(neighbours) : missAt();
}

void MonsterManager::TagMonster(int32_t count, float parm, const Hero* hero) {
  const std::vector<Monster*> all = AllZombies();
  const size_t n = static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(all.size())));
  std::vector<Monster*> chosen;
  const auto isChosen = [&](Monster* m) { return std::find(chosen.begin(), chosen.end(), m) != chosen.end(); };
  // Draws at random until the first repeat, then the loop below fills up in lane order. Wanting 3
  // of A to E and drawing C, A, C, it keeps C and A and adds B. This ends after a bounded number
  // of steps and never tags a zombie twice.
  for (size_t i = 0; i < n; ++i) {
    Monster* pick = PickOne(all);
    if (isChosen(pick)) break;
    chosen.push_back(pick);
  }
  for (Monster* m : all) {
    if (chosen.size() >= n) break;
    if (!isChosen(m)) chosen.push_back(m);
  }
  const HeroFightData* stats = hero ? hero->heroFightData() : nullptr;
  const std::string effect = stats && !stats->SkillEffectExtra.empty() ? stats->SkillEffectExtra.front() : "";
  for (Monster* m : chosen) m->Hero1010Tag(parm, effect);
}

void MonsterManager::TagDropMonster(const std::string& effect) {
  if (Monster* m = PickOne(AllZombies())) m->Hero1008Tag(effect);
}

// Chooses the hero's next state from ammunition, distance and weapon type, in that order.
Hero::EState MonsterManager::FindMonster(Hero* hero) {
  const HeroFightData* stats = hero ? hero->heroFightData() : nullptr;
  if (!stats) {
    eng::Log::Error("a hero without fight data looked for a target");
    return Hero::EState::Idle;
  }
  using AttackType = WeaponData::EWeaponAttackType;
  const float fromPos = NormalStageData::McyPos(hero->pos()).x;
  Monster* g = nullptr;
  // Only this type has a minimum distance, so it needs a second search for a zombie beyond
  // miniLine.
  if (stats->AttackType == AttackType::LiuDan) g = FirstMonsterInAttackRange(fromPos, stats->AttackRange, miniLine);
  Monster* t = FirstMonsterInAttackRange(fromPos, stats->AttackRange);
  // A weapon that costs no ammunition never counts as empty. When short of bullets, the hero can
  // still go to melee on a close target; otherwise the view is told and the hero idles.
  if (PlayerData::Instance()->BasicData.Bullets() < stats->AmmoCost && stats->AmmoCost > 0) {
    if (t && X(t) - fromPos <= meleeThreshold) return Hero::EState::Melee;
    if (IFightView* view = uiFight()) view->PointOutBulletEmpty();
    return Hero::EState::Idle;
  }
  if (!t) return Hero::EState::Idle;
  const bool far = X(t) - fromPos > meleeThreshold;
  switch (stats->AttackType) {
    // Attacks at any distance within its range, so the melee threshold plays no part.
    case AttackType::Dao: return Hero::EState::Attack;
    case AttackType::LiuDan:
      if (far) return g ? Hero::EState::Attack : Hero::EState::Idle;
      return Hero::EState::Melee;
    default: return far ? Hero::EState::Attack : Hero::EState::Melee;
  }
}

// Also refreshes firstMonster, which becomes null when the field is empty.
bool MonsterManager::IsFall() {
  firstMonster = FindFirstZombie();
  return firstMonster && X(firstMonster) < BLine;
}

// Tested from BLine outwards so that the furthest advance wins; this needs BLine below MLine and
// MLine below FLine. An empty field uses x = 10000, which lies beyond lines of ordinary size and
// so gives 0.
int32_t MonsterManager::GetPosState() const {
  const Monster* first = FindFirstZombie();
  const float x = first ? X(first) : 10000.0f;
  if (x < BLine) return 5;
  if (x < MLine) return 3;
  if (x < FLine) return 2;
  return 0;
}
