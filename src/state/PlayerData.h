#pragma once
// The client's copy of the player's state: what the item helpers credit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PlayerBasicData {
 public:
  // Setters store the value, replacing a negative one by 0.
  int64_t Money() const { return money_; }
  void SetMoney(int64_t v) { money_ = v < 0 ? 0 : v; }
  int32_t Oil() const { return oil_; }
  void SetOil(int32_t v) { oil_ = v < 0 ? 0 : v; }
  int32_t Food() const { return food_; }
  void SetFood(int32_t v) { food_ = v < 0 ? 0 : v; }
  int32_t Bullets() const { return bullets_; }
  void SetBullets(int32_t v) { bullets_ = v < 0 ? 0 : v; }
  int32_t PlaneOil() const { return planeOil_; }
  void SetPlaneOil(int32_t v) { planeOil_ = v < 0 ? 0 : v; }
  int32_t People() const { return people_; }
  void SetPeople(int32_t v) { people_ = v < 0 ? 0 : v; }

  uint64_t ID = 0;

 private:
  int64_t money_ = 0;
  int32_t oil_ = 0, food_ = 0, bullets_ = 0, planeOil_ = 0, people_ = 0;
};

// One bag entry.
class ItemData {
 public:
  // nType 0: resource box, 1: gift box, anything else: a plain item of typeID.
  ItemData(int32_t typeID, int32_t logicID, int32_t param, int32_t nType, std::string szName);
  int32_t TypeID = 0;
  int32_t LogicID = 0;
  int32_t Count = 0;
  std::string Name;
};

class PlayerData {
 public:
  // The singleton, made on first use.
  static PlayerData& Instance();
  // Drops the model; the next Instance() builds a new, empty one.
  static void RestData();

  PlayerBasicData BasicData;
  std::map<int32_t, ItemData> ItemDic;

 private:
  static std::unique_ptr<PlayerData>& Slot();
};
