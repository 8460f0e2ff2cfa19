#pragma once
// The armed helicopter of a battle. This holds what the battle controller
// uses of it now; its flight, fuel and gun come with its own work.
#include <cstdint>

#include "platform/object.h"

class Helicopter : public eng::Component {
 public:
  static constexpr const char* ClassName = "Helicopter";
  bool pause = false;     // the gun holds fire while set
  int32_t callCount = 0;  // times the player called it in this battle

  // Stops its routines and sound, reports the fuel used
  // (NetSender::OnUpdateFightOilPlane(1, used)) and takes it from the
  // player's plane oil; a helicopter that never flew used none.
  void AccountGame();
  bool accounted() const { return accounted_; }

 private:
  bool accounted_ = false;
};
