#pragma once
// A component that writes every callback it receives into a shared journal,
// as "<label>.<callback>", and can run a hook inside any callback.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"

namespace mftest {

using Journal = std::vector<std::string>;

class Recorder : public eng::Component {
 public:
  Recorder() = default;
  Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  // Runs `hook` (once) when the named callback fires, after it is journalled.
  void On(const std::string& callback, std::function<void()> hook) { hooks_[callback] = std::move(hook); }
  // Journals the physics, update and late-update callbacks too (off by default
  // so lifecycle journals stay short).
  bool recordFrames = true;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFrames) Note("FixedUpdate");
  }
  void Update() override {
    if (recordFrames) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnDestroy() override { Note("OnDestroy"); }

  Journal* journal_ = nullptr;
  std::string label_;

 private:
  void Note(const std::string& callback) {
    if (journal_) journal_->push_back(label_ + "." + callback);
    auto it = hooks_.find(callback);
    if (it != hooks_.end()) {
      auto hook = std::move(it->second);
      hooks_.erase(it);
      hook();
    }
  }
  std::map<std::string, std::function<void()>> hooks_;
};

}  // namespace mftest
