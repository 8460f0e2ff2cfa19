#pragma once
// Item ids and level limits that the game's rules name directly. One
// instance lives in the player model (PlayerData::DataReadOnly).
#include <cstdint>
#include <map>

class DataDefine {
 public:
  DataDefine();

  const int32_t BuildingMaterial;
  const int32_t FirstAidKit;
  const int32_t TransMed;
  const uint8_t MaxBodyLevel;
  const uint8_t MaxBuilingLevel;
  const uint8_t MaxWeaponLv;
  const uint8_t MaxHeadShotLevel;
  const uint8_t MaxMapPiece;
  // Body level -> item id of the medicine that raises it.
  const std::map<int32_t, int32_t> Body2Med;
  // Map area -> item id of its map piece.
  const std::map<uint8_t, int32_t> Location2Item;
  // A zombie whose drops add up to more than this makes a big drop.
  const uint8_t BigDrop;
  const int32_t BullionID;
  const int32_t PlanRemouldMaterial;
  const int32_t PlanRemouldCount;
  const int32_t ResourceBoxID;
  const int32_t GiftBoxID;
  // Gathering starts only while the bag holds fewer resource boxes than this.
  const int32_t ResourceBoxClientLimit;
};
