/*
 * Passes the tutorial's display calls on to the story scene and the overlay. Open asks the screen
 * manager for a view and runs the caller's callback when the view is delivered; the other view
 * calls look the screen up afresh each time and keep no pointer to it. When the screen is not
 * found they do nothing or return null, so callers should fill a view from the callback of Open.
 * InitPath is apart from this and works on the path object it is given.
 */
#include "world/GuidanceScreens.h"

#include "core/Globals.h"
#include "platform/log.h"
#include "ui/framework/UIManager.h"
#include "world/PathBase.h"
#include "world/UI_Drama.h"
#include "world/UI_Guidance.h"

namespace {

// Gives null both without a screen manager and when the manager has no such screen, so callers
// need one check.
template <class T>
T* Open() {
  UIManager* ui = Globals::MUIManager.Get();
  return ui ? ui->GetUI<T>() : nullptr;
}

class ShippedScreens final : public IGuidanceScreens {
 public:
  void Open(View view, std::function<void()> ready) override {
    UIManager* ui = Globals::MUIManager.Get();
    // Without a screen manager `ready` is dropped, and whatever the caller chained to it does not
    // happen.
    if (!ui) return;
    if (view == View::Drama)
      ui->AddUI<UI_Drama>([ready = std::move(ready)](UI_Drama*) {
        if (ready) ready();
      });
    else
      ui->AddUI<UI_Guidance>([ready = std::move(ready)](UI_Guidance*) {
        if (ready) ready();
      });
  }

  void ShowText(const std::string& text, const std::string& texture) override {
    // The leading :: is needed: inside the class a plain Open names the member function and hides
    // the template above.
    if (UI_Drama* d = ::Open<UI_Drama>()) d->ShowText(text, texture);
  }
  void ShowInputName() override {
    if (UI_Drama* d = ::Open<UI_Drama>()) d->ShowInputName();
  }
  eng::Object* AddOption(const std::string& text, const std::string& id, const std::string& texture) override {
    UI_Drama* d = ::Open<UI_Drama>();
    return d ? d->AddOption(text, id, texture) : nullptr;
  }
  void ShowHero(int32_t id) override {
    if (UI_Drama* d = ::Open<UI_Drama>()) d->ShowHero(id);
  }
  void ShowDrop(const EventNames::ItemCounts& items) override {
    if (UI_Drama* d = ::Open<UI_Drama>()) d->ShowDrop(items);
  }

  void ShowUITip(const std::string& text) override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->ShowUITip(text);
  }
  void ShowUITipWithHighLight(const std::string& text, const std::string& rects, const std::string& pos) override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->ShowUITipWithHighLight(text, rects, pos);
  }
  void ShowUITipWithHighLight2(const std::string& text, const std::string& size, const std::string& pos,
                               eng::Object* target) override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->ShowUITipWithHighLight2(text, size, pos, target);
  }
  eng::Object* HighLightArea(const std::string& rects) override {
    UI_Guidance* g = ::Open<UI_Guidance>();
    return g ? g->HighLightArea(rects) : nullptr;
  }
  void ShowBlackFG() override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->ShowBlackFG();
  }
  void CloseHighLightArea() override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->CloseHighLightArea();
  }
  void CloseOther() override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->CloseOther();
  }
  void CameraCan(bool yes) override {
    if (UI_Guidance* g = ::Open<UI_Guidance>()) g->CameraCan(yes);
  }

  bool InitPath(eng::Object* path, std::function<void()> done, eng::Object* marker) override {
    // A null object and an object without a PathBase both give false, and `done` is then not kept.
    PathBase* line = path ? path->GetComponent<PathBase>() : nullptr;
    if (!line) return false;
    line->Init(std::move(done), marker);
    return true;
  }
};

}  // namespace

IGuidanceScreens& IGuidanceScreens::Shipped() {
  // Built on the first call and shared from then on; it holds no data, so sharing carries no state
  // between callers.
  static ShippedScreens screens;
  return screens;
}
