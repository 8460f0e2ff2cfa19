#pragma once
// The screen manager (a manager of the holder): the interface root and the
// registry of open screens keyed by the logic's class name, the click sound,
// long-press tips, message boxes, toasts and the waiting overlay. Screens open
// by class or by name (ScreenRegistry.h); lower layers reach particular
// screens through the hooks of ScreenHooks.h. The core and the client state
// see it as IScreenManager (core/ScreenManager.h), installed by the root.
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ScreenManager.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/template.h"
#include "platform/tween.h"
#include "platform/ui/core.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UI_Logic.h"

class SPUI_Message;
class SPUI_MessageBox;

class UIManager : public eng::Component, public IScreenManager {
 public:
  template <class T>
  using GUICallback = std::function<void(T* guiPage)>;
  using IScreenManager::ClickHandler;

  static inline const std::string uiPfbPath = "UI/UIPerfab/";
  // The interface root of the current holder.
  static inline eng::Weak<eng::Object> uiRoot;

  // A destroyed screen manager is not left installed.
  ~UIManager() override;
  // Creates the interface root "UI_Root", kept across scene loads.
  void Awake() override;
  // Opens the message layer, which stays for the whole run.
  void Start() override;
  // Click sound: a release within 1 pixel of its press plays "SoundButton".
  void Update() override;

  // ---- Screen registry ----
  //
  // T is a screen's logic class (its header included), or a hook interface of
  // ScreenHooks.h, which names the screen that implements it: that screen is
  // then opened by name and handed over as the interface. Code that must not
  // include a screen's header opens it by name or through a hook.

  // Opens screen T (an open AwaysExits screen is shown again; any other open
  // one is left as it is), then hands it to `callback`. "UI_Drama" gets its
  // callback 1.6 s later. A missing template is logged and nothing is called.
  template <class T>
  void AddUI(GUICallback<T> callback = nullptr) {
    GUICallback<UI_Logic> deliver;
    if constexpr (std::is_base_of_v<UI_Logic, T>) {
      if (callback) deliver = [callback](UI_Logic* l) { callback(static_cast<T*>(l)); };
      Open(T::ClassName, &screens::AddLogicOf<T>, std::move(deliver));
    } else {
      if (callback)
        deliver = [callback](UI_Logic* l) {
          if (T* hook = As<T>(l)) callback(hook);
        };
      AddUI(T::ClassName, std::move(deliver));
    }
  }
  // The same for the screen registered as `name` (MF_SCREEN). An unregistered
  // name is logged and nothing is called.
  void AddUI(const std::string& name, GUICallback<UI_Logic> callback = nullptr);

  // The open screen of class T (or implementing hook T), or null.
  template <class T>
  T* GetUI() const {
    if constexpr (std::is_base_of_v<UI_Logic, T>) {
      return static_cast<T*>(Find(T::ClassName));
    } else {
      UI_Logic* open = Find(T::ClassName);
      return open ? As<T>(open) : nullptr;
    }
  }
  UI_Logic* GetUI(const std::string& name) const { return Find(name); }

  // IScreenManager: the registry by name (AddUI, GetUI and DeleteUI).
  using IScreenManager::OpenScreen;
  void OpenScreen(const std::string& name, ScreenCallback callback) override;
  eng::Component* FindScreen(const std::string& name) const override { return Find(name); }
  void CloseScreen(const std::string& name) override { DeleteUI(name); }

  template <class T>
  void DeleteUI() {
    DeleteUI(std::string(T::ClassName));
  }
  // An AwaysExits screen is hidden; any other is unregistered and destroyed.
  void DeleteUI(const std::string& name);
  void DeleteUI(eng::Object* uiObj);
  // Deletes every screen that is not AwaysExits.
  void DeleteAllUI();
  void HideUI(eng::Object* obj, bool hide);
  // Builds and drops a copy of T's template, to warm the template cache (and
  // the atlases and fonts it names); nothing once the template is cached.
  template <class T>
  void LoadPerfab() {
    LoadPerfab(std::string(T::ClassName));
  }
  // The same for the screen template `name`; a missing one is logged.
  void LoadPerfab(const std::string& name);
  // Warms the mercenary screen's template; the map does it when it sets up.
  void LoadChildrenPanel() { LoadPerfab(std::string("UI_Mercenary")); }
  // The map screen is registered and shown, and every other screen is AwaysExits.
  bool OnlyUIMain() const;
  // The shown screen asking for a blurred background (NeedBlurEffect) that
  // draws on top, by the depth of its base panel; null when none is shown.
  UI_Logic* BlurringScreen() const;
  // With true only dragging the map works.
  void OnlyDriveMap(bool yes);
  void AddTweener(eng::TweenPtr tween) override;
  // Kills every registered tween without completing it.
  void ClearAllTweener() override;

  // ---- Long-press tips of item icons ----
  // Press handler of item icons: a hold of 0.5 s shows the item's name.
  void PressGameObj(eng::Object* go, bool state);
  // The press handler of a sign-in prize icon: the tip names the sign-in row
  // whose id is the icon's parent's name.
  void PressSginGameObj(eng::Object* go, bool state);

  // ---- Message boxes (one box at a time; every button closes it first) ----
  void CreatMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin) override;
  // First button: cancel text, runs sectEvt; second: confirm text, runs fbtEvt.
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& messge, int skin) override;
  // First button labelled fbtStr runs sectEvt; second labelled secbtStr runs fbtEvt.
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& fbtStr,
                       const std::string& secbtStr, const std::string& messge, int skin) override;
  // One button that runs fbtEvt and leaves the box open.
  void CreatMessageBoxNoClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge,
                              int skin) override;
  // Cancel only closes; confirm closes and runs secbtEvt.
  void CreatMBSuerDo(ClickHandler secbtEvt, const std::string& messge, int skin) override;
  // A box with only its close button, returned for the caller's handler; the skin stays.
  eng::Object* CreatOneBtMessageBox(const std::string& str, int skin) override;

  // ---- Toasts, tips and masks (on the message layer) ----
  void CreatMessageLabel(const std::string& str) override;
  void CreatMessageLabel(int32_t id) override;
  void CreatMessageLabel2(const std::string& str) override;
  void CreatTips(const std::string& messge, eng::Vec3 pos, int32_t depth);
  void HideTips();
  // false raises the transparent full-screen blocker; true removes it.
  void CanClickUI(bool can);

  // ---- Waiting overlay ----
  // Showing blocks clicks at once and draws the overlay after `time` seconds;
  // hiding after `time` seconds (0: at once). While a fight is being fought a
  // show does nothing, but a hide still takes the blocker down.
  void ShowUILoading(bool show, float time) override;

  eng::ui::UICamera* uicamera() const { return uicamera_.Get(); }
  eng::ui::UICamera* uicameraMap() const { return uicameraMap_.Get(); }
  void uicameraMap(eng::ui::UICamera* cam) { uicameraMap_ = cam; }

  std::map<std::string, eng::Weak<UI_Logic>> existingUI;
  std::vector<eng::TweenPtr> allTweener;
  eng::Vec2 startPos{};
  eng::RoutineHandle routine;
  eng::RoutineHandle hideLoading;
  bool showingLoading = false;

 private:
  UI_Logic* Find(const std::string& name) const;
  // Opens screen `name`, adding its logic with `add` to a fresh copy.
  void Open(const std::string& name, screens::AddLogic add, GUICallback<UI_Logic> callback);
  // The open screen as hook T; logged and null when it does not implement T.
  template <class T>
  static T* As(UI_Logic* screen) {
    T* hook = dynamic_cast<T*>(screen);
    if (!hook) LogNotAHook(screen, typeid(T));
    return hook;
  }
  static void LogNotAHook(const UI_Logic* screen, const std::type_info& hook);
  // The copy of the screen's template, named and placed under the root.
  eng::Object* CreateScreenObject(const std::string& name);
  eng::Routine BlurIn(std::function<void()> deliver);
  eng::Routine ShowTips(eng::Weak<eng::Object> go, bool isSgin);
  void PressTip(eng::Object* go, bool state, bool isSgin);
  eng::Routine IEHideWaite(float time);
  void ShowLoading(float time);
  void HideLoading();
  // Opens the one message box in `skin` and lets `show` fill it.
  void WithBox(int skin, std::function<void(SPUI_MessageBox*)> show);
  // The message layer's view, or null.
  SPUI_Message* MessageView() const;
  bool pointerDown_ = false;

  eng::Weak<eng::ui::UICamera> uicamera_;
  eng::Weak<eng::ui::UICamera> uicameraMap_;
};
