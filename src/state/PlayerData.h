#pragma once
// The client's copy of the player's state: a lazily created singleton that
// lives until the next restart drops it. Handlers write it, then notify.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/MercenaryData.h"
#include "core/DataDefine.h"
#include "platform/math.h"
#include "state/AchivementData.h"
#include "state/PlayerBasicData.h"
#include "state/Airport.h"
#include "state/RandomEvent.h"
#include "state/ResourcePoint.h"

// One bag entry. Plain items are keyed by their item id, boxes by the
// negative of the server's box id, which keeps the two key spaces apart.
class ItemData {
 public:
  enum class EType : int32_t { Drug = 1, Parts = 2, HandBook = 3, Clue = 4, Other = 5 };

  // nType 0: resource box (param: the point it came from), 1: gift box
  // named szName, anything else (the handlers pass 255): a plain item.
  ItemData(int32_t typeID, int32_t logicID, int32_t param, uint8_t nType, std::string szName);

  int32_t LogicID = 0;
  int32_t TypeID = 0;
  int32_t Count = 0;

  // Plain accessors of the item row; the texts stay unset (nullopt) when
  // the item table has no row for TypeID.
  std::optional<std::string> Icon;
  std::optional<std::string> Name;
  std::optional<std::string> Desc;
  int32_t Price = 0;
  int32_t Tpye = 0;  // EType
};

class GuidanceData {
 public:
  int32_t CurrentTrunkStep = 0;  // main step + 100000, 0 for none
  std::map<uint8_t, bool> BranchRecord;
};

class SignUpData {
 public:
  // Days 0..6 of the cycle (0 unsigned, 1 signed, 2 signed late); index 7
  // marks day 7 signed.
  std::array<uint8_t, 8> Signed{};
  int64_t restTime = 0;
  int32_t currentDay = 0;
  int32_t sigingDay = 0;  // 255 once the sign-in is recorded
};

class WellData {
 public:
  struct WellNode {
    int32_t depth = 0;
    int32_t amounts = 0;
  };
  bool Show = true;
  float x = 0;
  float y = -200.0f;
  eng::Vec2 Pos{};
  std::vector<WellNode> well;  // one per 100 m layer that holds oil
  int64_t StartDigTime = 0;
  int32_t KeepDigTime = 3600;
  int32_t FoodCost = 0;
  int32_t OilGet = 0;
  int32_t CurrentDepth = 0;
  int32_t TargetDepth = 0;
  int32_t TimeCost = 0;
  int32_t message = 0;  // tip id

  // Forgets the dig; TargetDepth and message keep their values.
  void Reset();
};

class UnlimitedData {
 public:
  UnlimitedData();  // AllSafeTime from tuning parameter 201 (minutes)
  int64_t StartSafeTime = 0;
  int32_t AllSafeTime = 0;
  int32_t winCount = 0;
  int32_t currentStage = 0;
  float paraInc = 0;
  int32_t currentKilling = 0;
  int32_t recentKilling = 0;
  int32_t bestKilling = 0;
  int32_t pretKilling = 0;
};

class DeadTide {
 public:
  enum DEAD_TIDE_STATUS : uint8_t {
    DEAD_TIDE_STATUS_UNKNOWN = 0,
    DEAD_TIDE_STATUS_INIT = 1,
    DEAD_TIDE_STATUS_SAFE = 2,
    DEAD_TIDE_STATUS_WARNING = 3,
    DEAD_TIDE_STATUS_DO = 4,
  };
  struct DopItems {
    int32_t count = 0;
    int32_t id = 0;
    int32_t add = 0;
  };
  std::vector<eng::Vec2> path;
  int64_t startTime = 0;
  int64_t keepTime = 0;
  bool refugeWillFall = false;
  int64_t comeTime = 0;
  int32_t refugetRespoint = 0;
  std::vector<int32_t> fallRespint;
  std::vector<DopItems> items;
  // The wave screen has credited `items`; a new item list clears it, so a
  // tide's items count once however often the screen opens.
  bool itemsCredited = false;

  uint8_t status() const { return _status; }
  void SetStatus(uint8_t num) { _status = num; }

 private:
  uint8_t _status = DEAD_TIDE_STATUS_UNKNOWN;
};

class RankingItem {
 public:
  int32_t rank = 0;
  uint64_t id = 0;  // role id
  std::string name;
  int32_t count = 0;
  std::string res;
};

class Ranking {
 public:
  Ranking();  // one empty list per RankingConfig id
  std::map<int32_t, std::vector<RankingItem>> RankingData;
  std::map<uint64_t, RankingItem> RankItemsData;
};

class ZombieAlt {
 public:
  std::vector<int32_t> ZombiesIdData;
  bool HasNewZombie = false;
};

class MilitaryActionData {
 public:
  struct MilitaryGroupItem {
    uint64_t id = 0;
    std::string name;
    int32_t killNum = 0;
    int64_t tmSignTime = 0;
  };
  bool isApply = false;
  int32_t remainSecond = 0;
  int64_t stateChangeTime = 0;
  bool canGetAward = false;
  std::vector<MilitaryGroupItem> GroupItems;
  int32_t militaryActstatus = 0;
};

class SystemNoticeItem {
 public:
  std::string Title;
  std::string Content;
  int64_t Time = 0;
  int32_t ID = 0;
};

// One row of the mercenary screen's list.
class MercenaryOverview {
 public:
  int32_t ID = 0;
  int32_t ClueItemID = 0;
  std::string ResName;
  std::string name;
  int32_t weaponType = 0;
  MercenaryData* mercenary = nullptr;  // set when owned
  bool achived = false;
  int32_t clueCount = 0;  // clue items held plus clues activated
  std::string clue1;
  std::string clue2;
  std::string clue3;
  int32_t alltime = 0;
  int32_t restTime = 0;
};

class PlayerData {
 public:
  // Reads tuning parameter 201 and the ranking table: build it after the
  // tuning table is loaded.
  PlayerData();

  // The model, created empty on first use.
  static PlayerData* Instance();
  // Drops the model; the next Instance() builds a new, empty one.
  static void RestData();

  PlayerBasicData BasicData;
  const DataDefine DataReadOnly;
  std::map<int32_t, MercenaryData> MercenaryDic;
  std::map<int32_t, int32_t> BattleTeam;          // slot -> mercenary id, 0 empty
  std::array<std::array<int32_t, 5>, 3> Teams{};  // formation x slot -> mercenary id
  std::map<int32_t, ItemData> ItemDic;
  std::map<int32_t, ResourcePoint> ResourcePointDic;
  std::map<int32_t, int32_t> MercenaryClues;
  std::map<uint8_t, int32_t> MapLocation;
  std::map<int32_t, uint32_t> Collections;
  SignUpData SignUp;
  WellData OilWellData;
  UnlimitedData UnlimitedModeData;
  DeadTide DeadTideData;
  RandomEvent RandomEventData;
  GuidanceData Guidance;
  AchivementData Achievement;
  Ranking RankingData;
  ZombieAlt ZombieAltData;
  Airport AirportData;
  MilitaryActionData MilActitonData;
  std::vector<SystemNoticeItem> AllSystemNotice;
  bool HasNewNotice = false;
  int32_t TodayChatLimit = 10;
  int64_t Chat_TimePre = 0;
  bool BattleWin = false;

  // The selected formation, always 0..2: an index of 3 or more reads (and
  // is stored back) as 0.
  uint8_t SelectedTeam();
  void SelectedTeam(uint8_t value) { _electedTeam = value < 3 ? value : 0; }

  int32_t GetItemNum(int32_t id) const;
  int32_t GetActivedCluesNum(int32_t id) const;
  // Bag entries that are resource boxes (entries, not their counts).
  int32_t GetResourceBoxNum() const;
  // Takes `count` of bag entry `id`, removing it when nothing is left.
  void UseItem(int32_t id, int32_t count);
  // Strength of the player's side: the five strongest mercenaries' summed
  // FC times tuning parameter 47, plus the helicopter level's MonsterPara.
  float FCfactor();

 private:
  uint8_t _electedTeam = 0;
  static inline std::unique_ptr<PlayerData> instance_;
};
