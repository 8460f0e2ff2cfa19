#pragma once
// A subscription handle of the notification bus.
#include <functional>

// EventArgs: the arguments of a notification, values of mixed types taken by
// position and type as agreed with the publisher of the name.
#include "core/Event.h"

using EventHandler = std::function<void(const EventArgs&)>;

class ISubscriber {
 public:
  virtual ~ISubscriber() = default;
  // Sets the function called for each notification of the subscribed name.
  virtual void Handler(EventHandler handler) = 0;
  // Removes the subscription; a second call does nothing.
  virtual void Unsubscribe() = 0;
};
