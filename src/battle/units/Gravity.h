#pragma once
// One dropped item in flight, on the pooled "DropItem" object (with
// DropItemSprite and a mesh renderer). It is thrown up from where it
// appeared, falls back to that height, then homes on the fight display's
// counter for its kind (points beside the battle camera) and credits the
// item to the player's copy when it gets there, giving its pooled object
// back at once. Fall and homing advance on physics steps, so a paused battle
// freezes them. Every throw sets the fields anew.
#include <cstdint>
#include <memory>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"

class MPoolObject;

class Gravity : public eng::Component {
 public:
  static constexpr const char* ClassName = "Gravity";

  // Throws of an item dropped by a killed zombie: the large drop throws
  // higher. `sp` is kept only. An id without an item row is not thrown: its
  // object goes back to the pool and the error names the id. `count` is how
  // many of the item this flight carries: a drop line of many flies as a
  // few objects that share its count.
  void DropBig(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo,
               int32_t count = 1);
  void Drop(eng::Vec3 startPositon, eng::Object* sp, int32_t id, std::shared_ptr<MPoolObject> mgo,
            int32_t count = 1);
  // The low throw of an item out of an opened crate.
  void DropSmall(eng::Vec3 startPositon, int32_t id, std::shared_ptr<MPoolObject> mgo, int32_t count = 1);

  // Ends a flight still under way as its arrival would: credits the item and
  // gives the object back. Nothing when no flight is under way.
  void Land();
  bool flying() const { return flying_; }

  // Credits `count` of item `id` to the player's copy, as an arrival does: a
  // food, bullet or money pack adds its size times `count` to that counter,
  // money, oil, food, bullets, plane oil and people go to their counters, any
  // other item to the bag. The fight display refreshes its figures.
  static void Credit(int32_t id, int64_t count);

  void OnDisable() override { speedx = 0; }

  eng::Weak<eng::Object> sprite;
  eng::Weak<eng::Camera> mainCamera;    // the battle camera, found when the homing starts
  float speedx = 0;
  int32_t itemType = 0;  // FuncType of the item's row
  int32_t itemNum = 0;   // the row's Function as an integer; 0 when it is not one
  int32_t itemid = 0;
  int32_t units = 1;  // how many of the item this flight carries
  float g = 11;
  eng::Vec3 speed{1.2f, 4.2f, 0};
  eng::Vec3 startPos{0, 2, 0};
  float floor = 0;
  std::shared_ptr<MPoolObject> _mgo;
  eng::Vec3 currentPos{};
  eng::Color tranp = eng::Color::FromBytes(255, 255, 255, 0);
  eng::Vec3 targetPosFixed{};
  // x is an offset from the battle camera's x; y and z are absolute.
  eng::Vec3 moneyPoint{4.5f, 5, 5.5f};
  eng::Vec3 bulletPoint{-2.2f, 5, 5.5f};
  eng::Vec3 foodPoint{1.2f, 5, 5.5f};
  eng::Vec3 otherPoint{0, -2, 10.3f};

  bool big() const { return kind_ == Kind::Big; }  // the last throw was the large drop's
  bool homing() const { return homing_; }

 private:
  enum class Kind { Big, Normal, Small };
  void Throw(eng::Vec3 from, int32_t id, std::shared_ptr<MPoolObject> mgo, Kind kind, int32_t count);
  eng::Routine Fall(float tilt);
  eng::Routine Homing();
  void SetColor(eng::Color c);

  Kind kind_ = Kind::Normal;
  bool homing_ = false;
  bool flying_ = false;
};
