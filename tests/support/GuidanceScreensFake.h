/*
 * Replaces the guidance views with a log: each override appends to the one `calls` list, so a test
 * can check the order across methods as well as the arguments. Open either runs its callback
 * inside the call or parks it in `pending`. AddOption and HighLightArea create their objects
 * through the current engine, so one must exist. The callback given to InitPath is only stored in
 * `pathDone`, and the test runs it to finish the path.
 */
#pragma once
// The tutorial's views for engine tests: records every call as one line
// ("ShowText <text>|<picture>") and answers an open at once, or holds the
// answers while `hold` is set until Release(). Options and highlights are
// real objects, so a test taps them through their listeners.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/core.h"
#include "world/GuidanceScreens.h"

namespace mftest {

class RecordingGuidanceScreens : public IGuidanceScreens {
 public:
  void Open(View view, std::function<void()> ready) override {
    // Logged before `ready` runs, so the lines its callback adds come after this one.
    calls.push_back(view == View::Drama ? "Open Drama" : "Open Guidance");
    if (hold)
      pending.push_back(std::move(ready));
    else if (ready)
      ready();
  }
  // Answers the held opens, in order.
  void Release() {
    // Cleared first, so an Open made from inside an answer is answered at once instead of being
    // held again.
    hold = false;
    // Moved out before the loop because an answer may set `hold` and call Open again, and growing
    // the vector being walked would invalidate its iterators.
    auto answers = std::move(pending);
    pending.clear();
    for (auto& ready : answers)
      if (ready) ready();
  }

  void ShowText(const std::string& text, const std::string& texture) override {
    calls.push_back("ShowText " + text + "|" + texture);
  }
  void ShowInputName() override { calls.push_back("ShowInputName"); }
  eng::Object* AddOption(const std::string& text, const std::string& id, const std::string& texture) override {
    calls.push_back("AddOption " + text + "|" + id + "|" + texture);
    options.push_back(eng::Engine::Current().CreateObject(id));
    return options.back();
  }
  void ShowHero(int32_t id) override { calls.push_back("ShowHero " + std::to_string(id)); }
  void ShowDrop(const EventNames::ItemCounts& items) override {
    std::string line = "ShowDrop";
    // Id 5 with count 2 reads "ShowDrop 5x2"; with no items the line is just "ShowDrop".
    for (const auto& [id, count] : items) line += " " + std::to_string(id) + "x" + std::to_string(count);
    calls.push_back(line);
  }
  void ShowUITip(const std::string& text) override { calls.push_back("ShowUITip " + text); }
  void ShowUITipWithHighLight(const std::string& text, const std::string& rects, const std::string& pos) override {
    calls.push_back("ShowUITipWithHighLight " + text + "|" + rects + "|" + pos);
  }
  void ShowUITipWithHighLight2(const std::string& text, const std::string& size, const std::string& pos,
                               eng::Object* target) override {
    calls.push_back("ShowUITipWithHighLight2 " + text + "|" + size + "|" + pos + "|" +
                    (target ? target->Name() : std::string("none")));
  }
  eng::Object* HighLightArea(const std::string& rects) override {
    calls.push_back("HighLightArea " + rects);
    // Empty `rects` creates nothing and leaves `highlight` as the last successful call set it.
    if (rects.empty()) return nullptr;
    highlight = eng::Engine::Current().CreateObject("OUTLINE");
    return highlight;
  }
  void ShowBlackFG() override { calls.push_back("ShowBlackFG"); }
  void CloseHighLightArea() override { calls.push_back("CloseHighLightArea"); }
  void CloseOther() override { calls.push_back("CloseOther"); }
  void CameraCan(bool yes) override { calls.push_back(std::string("CameraCan ") + (yes ? "true" : "false")); }
  bool InitPath(eng::Object* path, std::function<void()> done, eng::Object*) override {
    // A null path leaves nothing after the space, unlike the "none" that ShowUITipWithHighLight2
    // writes for a null target.
    calls.push_back("InitPath " + (path ? path->Name() : std::string()));
    pathDone = std::move(done);
    return true;
  }

  // A tap on `obj`, as the widget toolkit delivers it.
  static void Tap(eng::Object* obj) { eng::ui::UIEventListener::Get(obj)->onClick(obj); }

  std::vector<std::string> calls;
  bool hold = false;
  std::vector<std::function<void()>> pending;
  std::vector<eng::Object*> options;
  eng::Object* highlight = nullptr;
  std::function<void()> pathDone;
};

}  // namespace mftest
