#pragma once
// A screen manager for tests of the core and the client state: records the
// boxes, toasts, waiting overlays, screens and tweens asked of it, and shows
// nothing; the screens a test puts in `open` are found and handed over by
// name. Installed while it lives (replacing the one installed before);
// removed when it goes.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ScreenManager.h"

namespace mftest {

class RecordingScreens : public IScreenManager {
 public:
  struct Box {
    // "box", "no-close", "sure" or "one-button", after the call that made it.
    std::string kind;
    std::string message;
    std::vector<std::string> buttons;  // labels the caller gave, in order
    int skin = 0;
    ClickHandler first, second;
  };
  struct Toast {
    std::string text;
    int32_t id = -1;      // the language row when asked by id
    bool second = false;  // CreatMessageLabel2
  };

  RecordingScreens() { Install(this); }
  ~RecordingScreens() override {
    if (Installed(this)) Install(nullptr);
  }
  RecordingScreens(const RecordingScreens&) = delete;
  RecordingScreens& operator=(const RecordingScreens&) = delete;

  void OpenScreen(const std::string& name, ScreenCallback callback) override {
    opened.push_back(name);
    if (eng::Component* screen = FindScreen(name); screen && callback) callback(screen);
  }
  eng::Component* FindScreen(const std::string& name) const override {
    auto it = open.find(name);
    return it == open.end() ? nullptr : it->second;
  }
  void CloseScreen(const std::string& name) override { closed.push_back(name); }

  void CreatMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin) override {
    boxes.push_back({"box", messge, {fbtLb}, skin, std::move(fbtEvt), nullptr});
  }
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& messge, int skin) override {
    boxes.push_back({"box", messge, {}, skin, std::move(fbtEvt), std::move(sectEvt)});
  }
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& fbtStr,
                       const std::string& secbtStr, const std::string& messge, int skin) override {
    boxes.push_back({"box", messge, {fbtStr, secbtStr}, skin, std::move(fbtEvt), std::move(sectEvt)});
  }
  void CreatMessageBoxNoClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge,
                              int skin) override {
    boxes.push_back({"no-close", messge, {fbtLb}, skin, std::move(fbtEvt), nullptr});
  }
  void CreatMBSuerDo(ClickHandler secbtEvt, const std::string& messge, int skin) override {
    boxes.push_back({"sure", messge, {}, skin, std::move(secbtEvt), nullptr});
  }
  eng::Object* CreatOneBtMessageBox(const std::string& str, int skin) override {
    boxes.push_back({"one-button", str, {}, skin, nullptr, nullptr});
    return nullptr;
  }

  void CreatMessageLabel(const std::string& str) override { toasts.push_back({str}); }
  void CreatMessageLabel(int32_t id) override { toasts.push_back({"", id}); }
  void CreatMessageLabel2(const std::string& str) override { toasts.push_back({str, -1, true}); }

  void ShowUILoading(bool show, float time) override { waiting.emplace_back(show, time); }

  void AddTweener(eng::TweenPtr tween) override { tweens.push_back(std::move(tween)); }
  void ClearAllTweener() override {
    tweens.clear();
    ++tweenClears;
  }

  std::map<std::string, eng::Component*> open;  // by name, filled by the test
  std::vector<Box> boxes;
  std::vector<Toast> toasts;
  std::vector<std::pair<bool, float>> waiting;  // (show, time)
  std::vector<std::string> opened, closed;
  std::vector<eng::TweenPtr> tweens;
  int tweenClears = 0;
};

}  // namespace mftest
