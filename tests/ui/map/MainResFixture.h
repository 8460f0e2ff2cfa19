#pragma once
// The main resource-point screen on a running client with the map's fixture:
// the real screen stands in for the map's probe, the reward pop-up and the
// backpack are probes, and requests are read back as the bytes they would
// be sent as (the connection is down, so they wait in the hold list).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/FrameBuilder.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "ui/map/UI_MainRes.h"

namespace mftest {

class ProbeReward : public UI_Logic, public IRewardView {
 public:
  static constexpr const char* ClassName = "UI_Event";
  void InitializeUI() override {}
  void ShowItemsElsewhere(const OrderedMap<int32_t, int32_t>& items, std::function<void(eng::Object*)> onClose) override;
  static std::vector<std::map<int32_t, int32_t>>& Shown();
};

class ProbeBackpack : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Backpack";
  void InitializeUI() override {}
  void OnResume() override { ++resumes; }
  int resumes = 0;
};

class MainResTest : public MapTest {
 protected:
  static constexpr int32_t kFarm = UI_MainRes::kFarm, kPrison = UI_MainRes::kPrison, kTown = UI_MainRes::kTown;
  static constexpr uint64_t kNow = 1800000000;

  MainResTest();
  // A main point of the player at `level`, with its production rows bound.
  ResourcePoint& MainPoint(int32_t id, int32_t level, EResPointStatus status = EResPointStatus::Colorful);
  // An idle mercenary with `exp` experience and `hp` hit points.
  MercenaryData& Mercenary(int32_t id, int32_t exp, int32_t hp);
  UI_MainRes* Open(int32_t id, bool fromBackpack = false);
  // Id and payload of every request queued since the last call, in order.
  std::vector<ByteVec> TakeSent();
  // Moves the server clock on by whole seconds and steps one frame.
  void Wait(int32_t seconds);
  std::string TextOf(eng::ui::UILabel* label) const;
  std::string LabelAt(eng::Object* from, const std::string& path) const;
  bool Shown(eng::Object* o) const { return o && o->ActiveInHierarchy(); }
  // The confirm box's text, then a tap on its confirm button.
  std::string ConfirmBox();
  Bytes Req(uint16_t id) { return std::move(Bytes().u16(id)); }

  UI_MainRes* screen = nullptr;
  SPUI_MainRes* view = nullptr;
  // Stands in for the tutorial, whose shipped table has no branch lessons.
  BranchRecorder tutorial_;

 private:
  ScopedScreen<UI_MainRes> real_;
  ScopedScreen<ProbeReward> reward_;
  ScopedScreen<ProbeBackpack> backpack_;
};

}  // namespace mftest
