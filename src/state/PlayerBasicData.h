#pragma once
// The player's ids, name and resources. Resource setters clamp at 0, so no
// resource is ever negative whatever the server or a caller sends.
#include <cstdint>
#include <string>

class PlayerBasicData {
 public:
  uint64_t ServerID = 0;  // the role id on the game server
  uint64_t ID = 0;        // the account's increase id; keys the stored tutorial step
  uint16_t GMLEVEL = 0;   // test-console privilege; 0 for ordinary accounts
  std::string Name;
  int64_t StartGameDate = 0;  // epoch seconds at which the role entered the game

  // The 10-digit player code: ID mod 10^10, left-padded with '0'. Derived
  // from ID on every read, so it can never disagree with it.
  std::string Code() const;

  float HungryVal() const { return hungryVal_; }
  void HungryVal(float v) { hungryVal_ = v < 0.0f ? 0.0f : v; }
  int32_t Bullets() const { return bullets_; }
  void Bullets(int32_t v) { bullets_ = Clamp(v); }
  int32_t Food() const { return food_; }
  void Food(int32_t v) { food_ = Clamp(v); }
  int64_t Money() const { return money_; }
  void Money(int64_t v) { money_ = v < 0 ? 0 : v; }
  int32_t Oil() const { return oil_; }
  void Oil(int32_t v) { oil_ = Clamp(v); }
  int32_t PlaneOil() const { return planeOil_; }
  void PlaneOil(int32_t v) { planeOil_ = Clamp(v); }
  int32_t People() const { return people_; }
  void People(int32_t v) { people_ = Clamp(v); }

 private:
  static int32_t Clamp(int32_t v) { return v < 0 ? 0 : v; }
  float hungryVal_ = 0;
  int32_t bullets_ = 0;
  int32_t food_ = 0;
  int64_t money_ = 0;
  int32_t oil_ = 0;
  int32_t planeOil_ = 0;
  int32_t people_ = 0;
};
