#pragma once
// The screen manager (a manager of the holder): the interface root and the
// registry of open screens keyed by the logic's class name, the click sound,
// long-press tips, message boxes, toasts and the waiting overlay.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/template.h"
#include "platform/tween.h"
#include "platform/ui/core.h"
#include "ui/framework/UI_Logic.h"

class UIManager : public eng::Component {
 public:
  template <class T>
  using GUICallback = std::function<void(T* guiPage)>;
  // A click handler: receives the clicked object (may be null when called by code).
  using ClickHandler = std::function<void(eng::Object*)>;

  static inline const std::string uiPfbPath = "UI/UIPerfab/";
  // The interface root of the current holder.
  static inline eng::Weak<eng::Object> uiRoot;

  // Creates the interface root "UI_Root", kept across scene loads.
  void Awake() override;
  // Opens the message layer, which stays for the whole run.
  void Start() override;
  // Click sound: a release within 1 pixel of its press plays "SoundButton".
  void Update() override;

  // ---- Screen registry ----

  // Opens screen T (an open AwaysExits screen is shown again; any other open
  // one is left as it is), then hands it to `callback`. "UI_Drama" gets its
  // callback 1.6 s later. A missing template is logged and nothing is called.
  template <class T>
  void AddUI(GUICallback<T> callback = nullptr) {
    const std::string name = T::ClassName;
    if (UI_Logic* open = Find(name)) {
      if (open->AwaysExits) open->Hide(false);
      if (callback) callback(static_cast<T*>(open));
      return;
    }
    eng::Object* obj = CreateScreenObject(name);
    if (!obj) return;
    T* logic = obj->AddComponent<T>();
    logic->InitializeUI();
    existingUI[name] = logic;
    if (!callback) return;
    if (obj->Name() == "UI_Drama") {
      eng::Weak<T> screen(logic);
      StartRoutine(BlurIn([screen, callback] {
        if (T* t = screen.Get()) callback(t);
      }));
    } else {
      callback(logic);
    }
  }

  // The open screen of class T, or null.
  template <class T>
  T* GetUI() const {
    return static_cast<T*>(Find(T::ClassName));
  }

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
  // Builds and drops a copy of T's template, to warm the template cache.
  template <class T>
  void LoadPerfab() {
    eng::Object* obj = eng::Instantiate(uiPfbPath + T::ClassName, nullptr);
    if (!obj) return;
    obj->SetActive(false);
    eng::DestroyImmediate(obj);
  }
  // The map screen is registered and shown, and every other screen is AwaysExits.
  bool OnlyUIMain() const;
  // With true only dragging the map works.
  void OnlyDriveMap(bool yes);
  void AddTweener(eng::TweenPtr tween);
  // Kills every registered tween without completing it.
  void ClearAllTweener();

  // ---- Long-press tips of item icons ----
  // Press handler of item icons: a hold of 0.5 s shows the item's name.
  void PressGameObj(eng::Object* go, bool state);
  // The press handler of a sign-in prize icon: the tip names the sign-in row
  // whose id is the icon's parent's name.
  void PressSginGameObj(eng::Object* go, bool state);

  // ---- Message boxes (one box at a time; every button closes it first) ----
  void CreatMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin);
  // First button: cancel text, runs sectEvt; second: confirm text, runs fbtEvt.
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& messge, int skin);
  // First button labelled fbtStr runs sectEvt; second labelled secbtStr runs fbtEvt.
  void CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& fbtStr,
                       const std::string& secbtStr, const std::string& messge, int skin);
  // One button that runs fbtEvt and leaves the box open.
  void CreatMessageBoxNoClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin);
  // Cancel only closes; confirm closes and runs secbtEvt.
  void CreatMBSuerDo(ClickHandler secbtEvt, const std::string& messge, int skin);
  // A box with only its close button, returned for the caller's handler; the skin stays.
  eng::Object* CreatOneBtMessageBox(const std::string& str, int skin);

  // ---- Toasts, tips and masks (on the message layer) ----
  void CreatMessageLabel(const std::string& str);
  void CreatMessageLabel(int32_t id);
  void CreatMessageLabel2(const std::string& str);
  void CreatTips(const std::string& messge, eng::Vec3 pos, int32_t depth);
  void HideTips();
  // false raises the transparent full-screen blocker; true removes it.
  void CanClickUI(bool can);

  // ---- Waiting overlay ----
  // Showing blocks clicks at once and draws the overlay after `time` seconds;
  // hiding after `time` seconds (0: at once). While a fight is being fought a
  // show does nothing, but a hide still takes the blocker down.
  void ShowUILoading(bool show, float time);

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
  // The copy of the screen's template, named and placed under the root.
  eng::Object* CreateScreenObject(const std::string& name);
  eng::Routine BlurIn(std::function<void()> deliver);
  eng::Routine ShowTips(eng::Weak<eng::Object> go, bool isSgin);
  void PressTip(eng::Object* go, bool state, bool isSgin);
  eng::Routine IEHideWaite(float time);
  void ShowLoading(float time);
  void HideLoading();
  bool pointerDown_ = false;

  eng::Weak<eng::ui::UICamera> uicamera_;
  eng::Weak<eng::ui::UICamera> uicameraMap_;
};
