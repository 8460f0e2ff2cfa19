#pragma once
// An engine with a managers holder carrying the interface manager, the
// server clock and the three connection managers, Globals filled and the
// login's process-wide state (bus, player model, game state, battle flags,
// session key, login identity) at its start values.
#include <chrono>
#include <functional>

#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "support/EngineFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace mftest {

class NetClientTest : public EngineTest {
 protected:
  NetClientTest();
  ~NetClientTest() override;

  // Steps frames, each as long as the real time since the last one (at
  // least 1 ms), until `done` holds or `timeout` passes.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // One frame of `seconds`: the real-time limits see it all at once.
  void Jump(double seconds) { engine->Step(seconds); }

  // A new engine and holder, with the login state back at its start values.
  void RebuildClient();

  // The open message box, or null.
  UI_MessageBox* Box() const;
  bool OverlayShown() const;
  // The open message box's text, its first button and that button's label.
  std::string BoxMessage() const;
  eng::Object* BoxButton() const;
  std::string BoxButtonLabel() const;
  // Clicks the box's first button.
  void PressBoxButton();

  eng::Object* holder = nullptr;
  UIManager* ui = nullptr;
  GSNetMgr* gs = nullptr;
  LSNetMgr* ls = nullptr;
  CSNetMgr* cs = nullptr;

 private:
  void BuildClient();
  std::chrono::steady_clock::time_point last_;
};

}  // namespace mftest
