#pragma once
// The support planes of a battle: transporters that drop parachuted crates
// and the bomber. This holds what the battle controller and the lanes use of
// it now; the planes' flight, crates and bomb run come with their own work.
#include <cstdint>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/object.h"

class SignalPlane : public eng::Component {
 public:
  static constexpr const char* ClassName = "SignalPlane";

  // One parachute of a transporter plane (planeType 0).
  struct Parachute {
    std::vector<int32_t> items;  // item ids, one per unit
    bool clicked = false;        // the player caught it
  };
  struct Plane {
    int32_t planeType = 0;
    std::vector<Parachute> parachutes;
  };
  std::vector<Plane> planes;  // planes brought in so far

  // Counts the item ids of every caught parachute of the transporters into
  // `drops` (item id -> amount), merged like the lanes' drop total.
  void AccountDrops(OrderedMap<int32_t, int32_t>& drops) const;
  // Stops the plane routines and, when the battle has plane data, reports the
  // parachute flags (NetSender::OnPlaneInfo).
  void AccountPlane();
  // When the battle has plane data and `index` is one of its zombie marks,
  // brings in the next plane.
  void CheckShow(int32_t index);
  // Queues the next support plane.
  void ShowPlane();

  int32_t shownPlanes() const { return shownPlanes_; }  // planes queued so far
  bool accounted() const { return accounted_; }

 private:
  int32_t shownPlanes_ = 0;
  bool accounted_ = false;
};
