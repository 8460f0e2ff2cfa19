#pragma once
// The picture on a dropped item: an atlas sprite by name.
#include <string>

#include "platform/object.h"

class DropItemSprite : public eng::Component {
 public:
  static constexpr const char* ClassName = "DropItemSprite";
  const std::string& spriteName() const { return spriteName_; }
  // Shows that atlas sprite on the drop object.
  void spriteName(const std::string& name);

 private:
  std::string spriteName_;
};
