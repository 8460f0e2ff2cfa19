#pragma once
// The tutorial and map services as the screens see them: a recorder of the
// tutorial branches asked for, standing in for the installed services while
// it lives.
#include <cstdint>
#include <vector>

#include "ui/map/MapHooks.h"

namespace mftest {

class BranchRecorder : public IMapServices {
 public:
  // Installed at once, unless `later`: then Install() puts it in place.
  explicit BranchRecorder(bool later = false) {
    if (!later) Install();
  }
  ~BranchRecorder() override {
    if (installed_ && IMapServices::Get() == this) IMapServices::Install(previous_);
  }
  BranchRecorder(const BranchRecorder&) = delete;
  BranchRecorder& operator=(const BranchRecorder&) = delete;

  void Install() {
    if (installed_) return;
    previous_ = IMapServices::Get();
    IMapServices::Install(this);
    installed_ = true;
  }

  void InitGuidance(UI_Main&) override {}
  bool WaitingGuidance() const override { return false; }
  bool BranchPending(uint8_t) const override { return pending; }
  void BranchGuidance(uint8_t startIndex, uint8_t child) override {
    asked.push_back(startIndex);
    children.push_back(child);
  }
  bool IsFunctionOpen(EModelOpen) const override { return true; }
  int32_t GuidanceStep() const override { return 0; }
  bool RadioHasNew() const override { return false; }
  bool FriendChatHasNew() const override { return false; }
  bool MilitaryChatHasNew() const override { return false; }

  bool pending = false;       // what BranchPending answers
  std::vector<int> asked;     // the branches started, in order
  std::vector<int> children;  // the child branch given with each

 private:
  IMapServices* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace mftest
