#pragma once
// An operation that completes on a later frame (scene loads, downloads).
#include <atomic>

namespace eng {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  // True once the operation has finished, successfully or not.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // 0..1; 1 when done.
  float Progress() const { return progress_.load(std::memory_order_acquire); }

  void SetProgress(float p) { progress_.store(p, std::memory_order_release); }
  void Finish() {
    progress_.store(1.0f, std::memory_order_release);
    done_.store(true, std::memory_order_release);
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
};

}  // namespace eng
