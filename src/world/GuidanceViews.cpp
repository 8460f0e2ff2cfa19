// What the tutorial engine shows in its views, in one place. Each step opens
// its view and fills it when the view is ready, from the row current by then:
// a new story scene answers 1.6 s late, and the walk may have moved on.
#include <string>

#include "platform/log.h"
#include "platform/ui/core.h"
#include "platform/weak_bind.h"
#include "ui/map/UI_Main.h"
#include "world/GuidanceManager.h"

namespace {

using Row = GuidanceConfig::GuidanceObject;
using View = IGuidanceScreens::View;

// Nearly all the methods here hand WhenReady a view and a lambda, and the lambda draws with the
// manager, screens and row it is given at that later moment. Row columns are therefore read inside
// the lambda, while values passed by a caller are captured by copy. Text turns an unset optional
// column into an empty string, so the screens get a plain string either way.
// GuidanceHighLightArea, GuidanceCloseHighLight and InitPath open no view and act at once.
std::string Text(const std::optional<TableText>& t) { return t ? std::string(*t) : std::string(); }

}  // namespace

// Both checks run when the view answers, not when it is requested. If the manager is gone or no
// row is current by then, fill is skipped silently, so a caller cannot count on it having run. The
// row reference is meant for use during fill only.
template <class Fill>
void GuidanceManager::WhenReady(IGuidanceScreens::View view, Fill fill) {
  Screens().Open(view, [self = eng::Weak<GuidanceManager>(this), fill] {
    GuidanceManager* g = self.Get();
    if (g && g->currentGuidanceData) fill(*g, g->Screens(), *g->currentGuidanceData);
  });
}

// ---- Story scene ----

void GuidanceManager::DramaText() {
  WhenReady(View::Drama, [](GuidanceManager& g, IGuidanceScreens& s, const Row& row) {
    s.ShowText(g.currentGuidanceText(), Text(row.Texture));
  });
}

void GuidanceManager::DramaInputName() {
  WhenReady(View::Drama, [](GuidanceManager&, IGuidanceScreens& s, const Row&) { s.ShowInputName(); });
}

void GuidanceManager::DramaOption() {
  WhenReady(View::Drama, [](GuidanceManager& g, IGuidanceScreens& s, const Row& row) {
    // A null option only skips the click handler; the walk still advances.
    if (eng::Object* option = s.AddOption(g.currentGuidanceText(), Text(row.Back), Text(row.Texture)))
      eng::ui::UIEventListener::Get(option)->onClick.Add(eng::WeakBind(&g, &GuidanceManager::ClickOption));
    // Advances as soon as the option is added, without waiting for a click. Keep it last:
    // afterwards row may no longer be the current one.
    g.NextGuidance();
  });
}

void GuidanceManager::DramaHero() {
  WhenReady(View::Drama, [](GuidanceManager&, IGuidanceScreens& s, const Row& row) { s.ShowHero(row.AddHero); });
}

// The counts are copied into the lambda because the caller's reference may have ended before the
// view is ready.
void GuidanceManager::DramaDrop(const EventNames::ItemCounts& items) {
  WhenReady(View::Drama, [items](GuidanceManager&, IGuidanceScreens& s, const Row&) { s.ShowDrop(items); });
}

// ---- Overlay ----

void GuidanceManager::GuidanceTip() {
  WhenReady(View::Guidance, [](GuidanceManager& g, IGuidanceScreens& s, const Row&) {
    s.ShowUITip(g.currentGuidanceText());
  });
}

void GuidanceManager::GuidanceTipWithHighLight() {
  WhenReady(View::Guidance, [](GuidanceManager& g, IGuidanceScreens& s, const Row& row) {
    s.ShowUITipWithHighLight(g.currentGuidanceText(), Text(row.HighLightArea), Text(row.TipPos));
  });
}

void GuidanceManager::GuidanceTipWithHighLight2() {
  WhenReady(View::Guidance, [](GuidanceManager& g, IGuidanceScreens& s, const Row& row) {
    s.ShowUITipWithHighLight2(g.currentGuidanceText(), Text(row.HighLightArea), Text(row.TipPos), g.TargeObj.Get());
  });
}

// Area and position are fixed at the call, while the text is looked up when the view is ready.
void GuidanceManager::GuidanceTipAt(const std::string& highlight, const std::string& tipPos) {
  WhenReady(View::Guidance, [highlight, tipPos](GuidanceManager& g, IGuidanceScreens& s, const Row&) {
    s.ShowUITipWithHighLight(g.currentGuidanceText(), highlight, tipPos);
  });
}

void GuidanceManager::GuidanceMaskOnly() {
  WhenReady(View::Guidance, [](GuidanceManager&, IGuidanceScreens& s, const Row&) {
    s.ShowUITipWithHighLight("", "", "");
  });
}

// The callback runs last, after the other content is closed and the black foreground is requested.
// An empty function is allowed.
void GuidanceManager::GuidanceDark(std::function<void()> ready) {
  WhenReady(View::Guidance, [ready = std::move(ready)](GuidanceManager&, IGuidanceScreens& s, const Row&) {
    s.CloseOther();
    s.ShowBlackFG();
    if (ready) ready();
  });
}

eng::Object* GuidanceManager::GuidanceHighLightArea() {
  return currentGuidanceData ? Screens().HighLightArea(Text(currentGuidanceData->HighLightArea)) : nullptr;
}

void GuidanceManager::GuidanceCloseHighLight() { Screens().CloseHighLightArea(); }

void GuidanceManager::GuidanceHighLightThrough() {
  WhenReady(View::Guidance, [](GuidanceManager&, IGuidanceScreens& s, const Row& row) {
    s.HighLightArea(Text(row.HighLightArea));
    s.CameraCan(false);
  });
}

// ---- Map paths ----

void GuidanceManager::InitPath(eng::Object* path) {
  // The path must not be null, since the failure branch reads its name. A missing map is tolerated
  // and passes a null path point.
  UI_Main* map = Map();
  if (!Screens().InitPath(path, eng::WeakBind(this, &GuidanceManager::PathDone), map ? map->PathPoint() : nullptr))
    eng::Log::Error("GuidanceManager: path \"" + path->Name() + "\" has no path component");
}
