#pragma once
// The screen manager (a manager of the holder): the interface root and the
// registry of open screens, keyed by the logic's class name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui/core.h"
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

  // The waiting overlay. Showing blocks clicks on every screen at once and
  // shows the mask and dots after `time` seconds; hiding happens after `time`
  // seconds (0: at once) and gives the clicks back. Every call first cancels a
  // delayed hide. Nothing happens while a battle is being fought.
  void ShowUILoading(bool show, float time);
  // Whether the overlay is up (clicks blocked).
  bool IsLoadingShown() const { return loadingShown_; }

  // A message box with text `messge` and one button labelled `fbtLb`; a click
  // closes the box, then runs `fbtEvt`. `skin` picks the background (0 or 1).
  void CreatMessageBox(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb, const std::string& messge,
                       int32_t skin);
  // The same box, but a click only runs `fbtEvt` and the box stays open.
  void CreatMessageBoxNoClose(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb,
                              const std::string& messge, int32_t skin);

  std::map<std::string, eng::Weak<UI_Logic>> existingUI;

 private:
  UI_Logic* Find(const std::string& name) const;
  // The copy of the screen's template, named and placed under the root.
  eng::Object* CreateScreenObject(const std::string& name);
  void BlockClicks(bool block);
  void OpenMessageBox(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb, const std::string& messge,
                      int32_t skin, bool closeOnClick);
  eng::Routine DelayedHide(double seconds);

  bool loadingShown_ = false;
  eng::RoutineHandle hideRoutine_;
  // Event masks of the interface cameras while clicks are blocked.
  std::vector<std::pair<eng::Weak<eng::ui::UICamera>, int>> savedMasks_;
};
