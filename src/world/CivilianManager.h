#pragma once
// The refuge's room on the people screen ("Anchor_Center/room"): keeps as
// many civilians inside as the idle people call for, lets more arrive through
// the doors at random intervals, and passes the order to drive people away.
// Civilians are copies of the child "Civilian" (never shown itself), pooled
// as inactive siblings and reused before a new copy is made.
#include <cstdint>

#include "platform/object.h"
#include "platform/routine.h"

class CivilianAI;
class PeopleTalkingConfig;

class CivilianManager : public eng::Component {
 public:
  static constexpr const char* kTemplateName = "Civilian";

  void Awake() override;

  // The people screen's refresh: idle people and mood band (1 to 4).
  void FreshRoom(int32_t peopleNum, int32_t statu);
  // Every active civilian gets the drive order.
  void DrivePeople();
  // `num` civilians placed inside the room.
  void CreatSome(int32_t num);
  // Deactivates `num` active civilians in sibling order.
  void DeleteSome(int32_t num);
  CivilianAI* CreatOne(bool fromDoor);

  int32_t maxRoomPeople = 10;
  float comeInRate = 0;
  int32_t _case = 1;
  eng::Object* Pfb = nullptr;
  eng::RoutineHandle routine;
  int32_t depth = 4;
  int32_t allPeople = 0;
  int32_t RoomPeople = 0;
  // Handed to every civilian made (the talk-line table).
  const PeopleTalkingConfig* talk = nullptr;

 private:
  eng::Routine ComeIn();
};
