#pragma once
// The screen manager as the core and the client state see it: boxes, toasts,
// the waiting overlay, the tween list, and screens opened, found and closed by
// name. `UIManager` implements it; the composition root installs the current
// holder's one when the holder wakes and removes it when the holder goes.
// Without one installed, Get() says so once and returns null:
//   if (IScreenManager* screens = IScreenManager::Get()) screens->CreatMessageLabel(1004005);
// The screen hooks below name the screen implementing them (ClassName):
//   screens->Open<IUpgradeView>([](IUpgradeView* v) { v->UI_ShowInitializing(); });
//   if (ILoadingView* l = screens->Find<ILoadingView>()) l->SetValue(0.5f);
//   screens->Close<IUpgradeView>();
// A new hook is a few lines here (or in a layer above) and the screen's `override`s.
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/object.h"
#include "platform/tween.h"

// The download screen, driven by the start-up update check.
class IUpgradeView {
 public:
  static constexpr const char* ClassName = "UI_Upgrade";
  virtual ~IUpgradeView() = default;
  virtual void UI_ShowInitializing() = 0;
  virtual void UI_ShowDownloading() = 0;
  // 0..1.
  virtual void UI_ShowProgress(float val) = 0;
  // Bytes.
  virtual void ShowSize(int64_t nowSize, int64_t allSize) = 0;
};

// The loading screen shown while scenes change.
class ILoadingView {
 public:
  static constexpr const char* ClassName = "UI_Loading";
  virtual ~ILoadingView() = default;
  // Adds an action run once the bar is full and the screen has closed; sets the target.
  virtual void SetLoad(std::function<void()> afterLoad, float val) = 0;
  // The loader's reported fraction, 0..1; the bar follows it.
  virtual void SetValue(float val) = 0;
};

// The waiting overlay over every screen.
class IWaitingOverlay {
 public:
  static constexpr const char* ClassName = "UI_WaiteLoading";
  virtual ~IWaitingOverlay() = default;
  // Hides the overlay and draws it `time` seconds later.
  virtual void ShowLoading(float time) = 0;
};

class IScreenManager {
 public:
  // A button handler: receives the clicked object (may be null when called by code).
  using ClickHandler = std::function<void(eng::Object*)>;
  // Receives the opened screen's logic component.
  using ScreenCallback = std::function<void(eng::Component*)>;

  virtual ~IScreenManager() = default;

  // ---- Screens by name (the names screens register under) ----
  // Opens screen `name` (an open one is handed over as it is); an unknown name
  // is logged and nothing is called.
  virtual void OpenScreen(const std::string& name, ScreenCallback callback) = 0;
  void OpenScreen(const std::string& name) { OpenScreen(name, nullptr); }
  // The open screen `name`, or null.
  virtual eng::Component* FindScreen(const std::string& name) const = 0;
  virtual void CloseScreen(const std::string& name) = 0;

  // The same for the screen implementing hook H; a screen that does not
  // implement it is logged and not handed over.
  template <class H>
  void Open(std::function<void(H*)> callback = nullptr) {
    ScreenCallback deliver;
    if (callback)
      deliver = [callback](eng::Component* screen) {
        if (H* hook = As<H>(screen)) callback(hook);
      };
    OpenScreen(H::ClassName, std::move(deliver));
  }
  template <class H>
  H* Find() const {
    eng::Component* open = FindScreen(H::ClassName);
    return open ? As<H>(open) : nullptr;
  }
  template <class H>
  void Close() {
    CloseScreen(H::ClassName);
  }

  // ---- Message boxes (one box at a time; every button closes it first) ----
  // `skin` picks the box's frame.
  virtual void CreatMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin) = 0;
  // First button: cancel text, runs sectEvt; second: confirm text, runs fbtEvt.
  virtual void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& messge, int skin) = 0;
  // First button labelled fbtStr runs sectEvt; second labelled secbtStr runs fbtEvt.
  virtual void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& fbtStr,
                               const std::string& secbtStr, const std::string& messge, int skin) = 0;
  // One button that runs fbtEvt and leaves the box open.
  virtual void CreatMessageBoxNoClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge,
                                      int skin) = 0;
  // Cancel only closes; confirm closes and runs secbtEvt.
  virtual void CreatMBSuerDo(ClickHandler secbtEvt, const std::string& messge, int skin) = 0;
  // A box with only its close button, returned for the caller's handler.
  virtual eng::Object* CreatOneBtMessageBox(const std::string& str, int skin) = 0;

  // ---- Toasts ----
  virtual void CreatMessageLabel(const std::string& str) = 0;
  // The text of language row `id`.
  virtual void CreatMessageLabel(int32_t id) = 0;
  virtual void CreatMessageLabel2(const std::string& str) = 0;

  // ---- Waiting overlay ----
  // Showing blocks clicks at once and draws the overlay after `time` seconds;
  // hiding after `time` seconds (0: at once).
  virtual void ShowUILoading(bool show, float time) = 0;

  // ---- Tweens killed together at a scene change ----
  virtual void AddTweener(eng::TweenPtr tween) = 0;
  // Kills every registered tween without completing it.
  virtual void ClearAllTweener() = 0;

  // The installed screen manager; null, said once at error level, when none is.
  static IScreenManager* Get();
  // Null removes it. Each change lets the missing one be said again.
  static void Install(IScreenManager* screens);
  // Whether `screens` is the installed one (says nothing when none is).
  static bool Installed(const IScreenManager* screens);

 private:
  template <class H>
  static H* As(eng::Component* screen) {
    H* hook = dynamic_cast<H*>(screen);
    if (!hook) LogNotAHook(H::ClassName, typeid(H));
    return hook;
  }
  static void LogNotAHook(const std::string& name, const std::type_info& hook);
};
