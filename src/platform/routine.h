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
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async.h"

namespace eng {

// What a suspended routine waits for, as its step left it: plain data. The
// engine turns it into a due frame, step or clock value once the step is
// over (the clock cannot move between the co_await and the step's end).
struct WaitState {
  enum class Kind : uint8_t { Frame, ScaledTime, RealTime, PhysicsStep, Predicate, Async };
  Kind kind = Kind::Frame;
  double seconds = 0;         // ScaledTime / RealTime: from now; PhysicsStep: the scaled time not before
  std::shared_ptr<void> held;  // Predicate: std::function<bool()>; Async: AsyncOperation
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
    // Frames are packed by size in the engine's frame blocks, so the frames a
    // walk resumes lie close together rather than across the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    // Each wait only notes what it asks for; a step ends at its co_await.
    std::suspend_always await_transform(NextFrame) { return Note(WaitState::Kind::Frame, 0); }
    std::suspend_always await_transform(WaitSeconds w) { return Note(WaitState::Kind::ScaledTime, w.seconds); }
    std::suspend_always await_transform(WaitRealSeconds w) { return Note(WaitState::Kind::RealTime, w.seconds); }
    std::suspend_always await_transform(WaitPhysicsStep w) {
      return Note(WaitState::Kind::PhysicsStep, w.notBefore);
    }
    std::suspend_always await_transform(WaitUntil&& w) {
      Note(WaitState::Kind::Predicate, 0);
      wait.held = std::move(w.predicate);
      return {};
    }
    std::suspend_always await_transform(WaitAsync&& w) {
      Note(WaitState::Kind::Async, 0);
      wait.held = std::move(w.op);
      return {};
    }

   private:
    // What the last wait held goes at the next one.
    std::suspend_always Note(WaitState::Kind kind, double seconds) {
      if (wait.held) wait.held.reset();
      wait.kind = kind;
      wait.seconds = seconds;
      return {};
    }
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

// The routines one component owns, in start order (ids ascending), each with
// its place in the engine's schedule. Held by the component, filled and
// emptied by the engine: a stopped routine's record stays, marked ended,
// until the engine's next safe point.
class RoutineSet {
 private:
  friend class Engine;
  static constexpr size_t kEnded = ~size_t{0};
  struct Record {
    uint64_t id;
    size_t slot;  // kEnded once stopped or finished
  };
  std::vector<Record> records_;
  bool sweepQueued_ = false;  // has ended records; listed for the next safe point
};

}  // namespace eng
