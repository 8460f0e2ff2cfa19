#pragma once
// A dropped item's throw from where a zombie fell to the HUD marker of its
// kind, and the crediting of the item when it arrives. The component sits on
// the pooled "DropItem" object.
#include <cstdint>
#include <memory>

#include "platform/math.h"
#include "platform/object.h"

class MPoolObject;

class Gravity : public eng::Component {
 public:
  static constexpr const char* ClassName = "Gravity";
  // A low throw.
  void Drop(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo);
  // A high throw (big drops).
  void DropBig(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo);

  int32_t itemId() const { return id_; }
  bool big() const { return big_; }
  bool arrived() const { return arrived_; }

 private:
  void Start(eng::Vec3 from, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo, bool big);
  eng::Routine Fly(eng::Vec3 from, eng::Weak<eng::Object> sp, std::shared_ptr<MPoolObject> mgo, bool big);

  int32_t id_ = 0;
  bool big_ = false;
  bool arrived_ = false;
};
