#pragma once
// The screen manager (a manager of the holder): the interface root and the
// registry of open screens, keyed by the logic's class name.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/tween.h"
#include "ui/framework/UI_Logic.h"

class UIManager : public eng::Component {
 public:
  template <class T>
  using GUICallback = std::function<void(T* guiPage)>;

  static inline const std::string uiPfbPath = "UI/UIPerfab/";
  // The interface root of the current holder.
  static inline eng::Weak<eng::Object> uiRoot;

  // Creates the interface root "UI_Root", kept across scene loads.
  void Awake() override;
  // Opens the message layer, which stays for the whole run.
  void Start() override;

  // Opens screen T (an open AwaysExits screen is shown again), then hands it to
  // `callback`. A missing template is logged and the callback is not called.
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
    if (callback) callback(logic);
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
  void HideUI(eng::Object* obj, bool hide);

  std::map<std::string, eng::Weak<UI_Logic>> existingUI;

  // ---- Messages, overlay, tweens and the update and loading screens ----
  // Kept as plain state until their screens exist (UIManagerUpdate.cpp).
  struct MessageBoxState {
    std::function<void()> fbtEvt;
    std::string fbtLb;
    std::string messge;
    int32_t skin = 0;
    bool closeOnClick = true;
  };
  // A toast that goes away by itself after 2.5 seconds.
  void CreatMessageLabel(const std::string& str);
  void CreatMessageLabel(int32_t str);  // the localised text of that id
  // A box with one button: a click closes the box, then runs `fbtEvt`.
  void CreatMessageBox(std::function<void()> fbtEvt, const std::string& fbtLb, const std::string& messge, int32_t skin);
  // The same box, but a click only runs `fbtEvt` and the box stays.
  void CreatMessageBoxNoClose(std::function<void()> fbtEvt, const std::string& fbtLb, const std::string& messge,
                              int32_t skin);
  // Presses the button of the newest open box; false when none is open.
  bool ClickMessageBox();
  std::vector<MessageBoxState> messageBoxes;  // open boxes, oldest first
  std::vector<std::string> toasts;            // every toast shown, in order

  // The waiting overlay; nothing happens while a battle is being fought.
  void ShowUILoading(bool show, float time);
  bool uiLoadingShown = false;
  eng::RoutineHandle uiLoadingHide{};

  void AddTweener(eng::TweenPtr tween);
  void ClearAllTweener();
  std::vector<eng::TweenPtr> tweeners;

  // The download screen: a label and a bar.
  void OpenUpgrade();
  void CloseUpgrade();
  void UpgradeShowInitializing();
  void UpgradeShowDownloading();
  void UpgradeShowProgress(float val);
  void UpgradeShowSize(int64_t nowSize, int64_t allSize);
  bool upgradeOpen = false;
  std::string upgradeLabel;
  float upgradeProgress = 0;

  // The loading screen: its bar moves toward the target by 0.008 per physics
  // step; at 1 the screen closes and runs its completion callbacks.
  void LoadingSetLoad(std::function<void()> afterLoad, float val);
  void LoadingSetValue(float val);
  void FixedUpdate() override;
  bool loadingOpen = false;
  float loadingBar = 0;
  float loadingTarget = 0;
  std::vector<std::function<void()>> loadingCallbacks;

 private:
  UI_Logic* Find(const std::string& name) const;
  // The copy of the screen's template, named and placed under the root.
  eng::Object* CreateScreenObject(const std::string& name);
};
