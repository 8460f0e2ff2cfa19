#pragma once
// Resumable per-frame routines as C++20 coroutines.
//
//   eng::Routine Blink(int times) {            // parameters by value
//     for (int i = 0; i < times; ++i) {
//       co_await eng::WaitSeconds(0.5);
//       ...
//     }
//   }
//   handle = StartRoutine(Blink(3));            // from a component
//
// A routine is owned by the component that started it: it stops when the
// component is destroyed or its object is deactivated or destroyed. The first
// step runs inside StartRoutine; later steps run in the engine's frame phases.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async.h"

namespace eng {

// What a suspended routine waits for.
struct WaitState {
  enum class Kind { Frame, ScaledTime, RealTime, PhysicsStep, Predicate, Async };
  Kind kind = Kind::Frame;
  uint64_t frame = 0;        // Frame: the frame the wait began in
  double until = 0;          // ScaledTime / RealTime: the clock value to reach
  uint64_t physicsStep = 0;  // PhysicsStep: the step counter when the wait began (and `until`)
  std::shared_ptr<std::function<bool()>> predicate;
  std::shared_ptr<AsyncOperation> op;
};

// Awaitables. Each is `co_await`ed inside a Routine.
struct NextFrame {};                         // resume on the next frame
struct WaitSeconds { double seconds; };      // scaled time; never at time scale 0
struct WaitRealSeconds { double seconds; };  // real time; ignores the time scale
// Resume after the next physics step that comes once scaled time has reached
// `notBefore` (0: the next step), so a routine with a far wait does not wake
// every step to look at the clock.
struct WaitPhysicsStep {
  double notBefore = 0;
};
// Awaitables that own resources hold them behind a shared pointer, so a
// compiler that copies or destroys the temporary of a co_await expression an
// extra time (GCC 12 does) only touches a reference count.
struct WaitUntil {  // checked once per frame
  explicit WaitUntil(std::function<bool()> p) : predicate(std::make_shared<std::function<bool()>>(std::move(p))) {}
  std::shared_ptr<std::function<bool()>> predicate;
};
struct WaitAsync {
  explicit WaitAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  std::shared_ptr<AsyncOperation> op;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // An exception ends the routine and is logged, like any engine callback.
    void unhandled_exception();

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(WaitPhysicsStep w);
    std::suspend_always await_transform(WaitUntil&& w);
    std::suspend_always await_transform(WaitAsync&& w);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine to the engine scheduler.
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

class Component;
class Engine;
struct RoutineEntry;

// Identifies a started routine. Default-constructed handles name nothing.
// Ids are never reused within an engine. A handle also names its owner, so
// stopping or asking about it costs only that owner's routines, and a handle
// that outlives its owner reads as not running.
class RoutineHandle {
 public:
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.id == b.id; }

 private:
  friend class Engine;
  Component* owner_ = nullptr;
  std::weak_ptr<char> ownerLife_;  // the owner's lifetime token
};

// The routines one component owns, in start order (ids ascending). Held by
// the component, filled and emptied by the engine: a stopped routine's record
// stays, marked dead, until the engine's next safe point.
class RoutineSet {
 public:
  RoutineSet();
  ~RoutineSet();
  RoutineSet(const RoutineSet&) = delete;
  RoutineSet& operator=(const RoutineSet&) = delete;

 private:
  friend class Engine;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  bool sweepQueued_ = false;  // has dead records; listed for the next safe point
};

}  // namespace eng
