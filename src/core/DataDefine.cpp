/*
 * Gives the constants their values in the initialiser list, because const members cannot be
 * assigned later. The maps hold just the keys listed here.
 */
#include "core/DataDefine.h"

DataDefine::DataDefine()
    : BuildingMaterial(101),
      FirstAidKit(1101),
      TransMed(406),
      MaxBodyLevel(10),
      MaxBuilingLevel(10),
      MaxWeaponLv(5),
      MaxHeadShotLevel(10),
      MaxMapPiece(12),
      Body2Med{{1, 401}, {2, 402}, {3, 403}, {4, 404}, {5, 405}},
      Location2Item{{2, 302}, {3, 301}},
      BigDrop(10),
      BullionID(1000),
      PlanRemouldMaterial(1401),
      PlanRemouldCount(1),
      ResourceBoxID(1501),
      GiftBoxID(1309),
      ResourceBoxClientLimit(99) {}
