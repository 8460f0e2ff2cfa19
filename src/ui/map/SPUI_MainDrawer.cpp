// The fog drawer's widgets on the map: the drawer over the area being drawn,
// the areas' mask pictures, the download icons and the reveal of districts.
#include <string>

#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/map/SPUI_Main.h"

using eng::Object;
using namespace eng::ui;

namespace {
// Puts one drawer on the map over an area's mask and keeps its progress, remaining count and mask
// picture up to date. CreateDrawer instantiates it under the area's mask node and stores it in
// MapDrawer; FreshDrawer and FadeOutDrawer work on that stored object and return quietly when it
// is gone. The mask picture comes from the area id and the progress, so both drawing paths go
// through GetDrawerRoot for it. Reveals and delayed icons run as routines that hold weak
// references, because their objects may be destroyed during the wait.
constexpr const char* kAreaMask = "Anchor_Center/MapPanel/AreaMask/";
constexpr double kOpenDelay = 1.2;
constexpr float kOpenFade = 1;
constexpr double kIconDelay = 2;
constexpr float kFadeDelay = 1;
constexpr float kFadeTime = 1;
constexpr float kGainTime = 1;

UITexture* MaskOf(Object* root) { return root ? root->GetComponent<UITexture>() : nullptr; }

UISprite* IconSprite(Object* p) { return p ? p->GetComponent<UISprite>() : nullptr; }

// An icon that is not shown must not take taps meant for the map below.
void ShowIcon(Object* p, bool show) {
  if (UISprite* s = IconSprite(p)) s->SetEnabled(show);
  if (auto* box = p ? p->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(show);
}

// The drawer's icon and count: black and grey with no piece left, else white and gold.
void PaintStock(Object* drawer, int32_t restNum) {
  Object* button = drawer && !drawer->Children().empty() ? drawer->Children().front() : nullptr;
  if (!button) return;
  const bool empty = restNum <= 0;
  if (auto* sprite = button->GetComponent<UISprite>())
    sprite->color = empty ? eng::Color::Black() : eng::Color::White();
  if (auto* label = button->GetComponentInChildren<UILabel>())
    label->color = empty ? SPUI_Main::kDrawerLabelEmpty : SPUI_Main::kDrawerLabel;
}

// A maxNum of 0 or less gives an empty bar instead of a division by zero; 3 of 6 gives 0.5.
float Progress(int32_t activeNum, int32_t maxNum) {
  return maxNum > 0 ? static_cast<float>(activeNum) / static_cast<float>(maxNum) : 0.0f;
}

eng::Routine RevealAfter(SPUI_Main* view, eng::Weak<Object> obj) {
  co_await eng::WaitSeconds{kOpenDelay};
  // Looked up after the wait, not before it: the object may have been destroyed in those 1.2
  // seconds.
  Object* o = obj.Get();
  if (!o) co_return;
  o->SetActive(true);
  // The widget's own colour is read here as the end of the tween, before the tween starts from
  // transparent black, so it ends up looking as it was laid out.
  if (auto* w = o->GetComponent<UIWidget>()) view->TweenColor(w, eng::Color{0, 0, 0, 0}, w->color, kOpenFade);
}

eng::Routine IconAfter(eng::Weak<Object> p) {
  co_await eng::WaitSeconds{kIconDelay};
  // ShowIcon accepts null, so an object that expired during the wait needs no test of its own.
  ShowIcon(p.Get(), true);
}
}  // namespace

// Integer division moves to the next picture at every second step: activeNum 0 and 1 give suffix
// 1, 2 and 3 give 2, 5 gives 3. Ids other than 2 and 3 give an empty string.
std::string SPUI_Main::MaskTexture(int32_t id, int32_t activeNum) {
  const char* base = id == 3 ? "UI/UIAtlas/UITextrue/MapMask/ditu_xiaozhen_0"
                     : id == 2 ? "UI/UIAtlas/UITextrue/MapMask/ditu_jianyu_0"
                               : nullptr;
  return base ? base + std::to_string(activeNum / 2 + 1) : std::string();
}

// AtName is left untouched. SpName is written for ids 2 and 3; with another id it keeps the
// caller's value and the result is null. The returned node is the one that carries the mask
// texture.
Object* SPUI_Main::GetDrawerRoot(int32_t id, int32_t activeNum, std::string& AtName, std::string& SpName) {
  (void)AtName;
  if (id != 2 && id != 3) return nullptr;
  SpName = MaskTexture(id, activeNum);
  return Node(kAreaMask + std::to_string(id));
}

// Returns the drawer's first child, the same one PaintStock colours, or null when the holder, the
// drawer or that child is absent. The child is renamed to the area id, so its name tells which
// area it belongs to.
Object* SPUI_Main::CreateDrawer(int32_t id, int32_t activeNum, int32_t maxNum, int32_t restNum) {
  std::string at, sp;
  Object* root = GetDrawerRoot(id, activeNum, at, sp);
  Object* holder = Node("P", root);
  if (!holder) return nullptr;
  Object* drawer = eng::Instantiate(kDrawerTemplate, holder);
  if (!drawer) return nullptr;
  MapDrawer = drawer;
  PaintStock(drawer, restNum);
  drawer->SetName("MapPG");
  if (UITexture* mask = MaskOf(root)) mask->SetTexture(eng::Resources::LoadTexture(sp));
  NormalizeTransform(drawer);
  if (auto* bar = Widget<UIProgressBar>("ProgressBar", drawer)) bar->SetValue(Progress(activeNum, maxNum));
  // The strip behind the progress starts empty; FreshDrawer fills it when there is a gain to show.
  if (auto* back = Widget<UISprite>("ProgressBar/back", drawer)) back->SetFillAmount(0);
  if (auto* lb = Widget<UILabel>("LB", drawer)) lb->SetText(std::to_string(restNum));
  drawer->SetActive(true);
  Object* button = drawer->Children().empty() ? nullptr : drawer->Children().front();
  if (button) button->SetName(std::to_string(id));
  return button;
}

void SPUI_Main::FreshDrawer(int32_t id, int32_t activeNum, int32_t maxNum, int32_t restNum, bool _animation) {
  std::string at, sp;
  // Called for the picture name in sp; the node it returns is not needed here.
  GetDrawerRoot(id, activeNum, at, sp);
  Object* drawer = MapDrawer.Get();
  if (!drawer) return;
  if (_animation) {
    auto* fore = Widget<UISprite>("ProgressBar/Foreground", drawer);
    auto* back = Widget<UISprite>("ProgressBar/back", drawer);
    // The old progress stays behind the new one while the gain flashes.
    if (fore && back) back->SetFillAmount(fore->fillAmount());
    // Must follow the copy above, which needs the fill from before the new value. Going from 2 of
    // 6 to 3 of 6 leaves the back strip at a third and sets the bar to a half.
    if (auto* bar = Widget<UIProgressBar>("ProgressBar", drawer)) bar->SetValue(Progress(activeNum, maxNum));
    if (fore && back) TweenColor(fore, kDrawerGain, back->color, kGainTime);
  }
  if (auto* lb = Widget<UILabel>("LB", drawer)) lb->SetText(std::to_string(restNum));
  PaintStock(drawer, restNum);
  // CreateDrawer put the drawer two levels below the mask node, so the mask is the grandparent's
  // texture.
  Object* holder = drawer->Parent();
  if (UITexture* mask = MaskOf(holder ? holder->Parent() : nullptr)) {
    if (activeNum < maxNum) {
      mask->SetTexture(eng::Resources::LoadTexture(sp));
    } else {
      // A fully drawn area loses its mask. The component is switched off, not the object, because
      // the drawer hangs below that object and would vanish with it.
      mask->SetEnabled(false);
    }
  }
}

void SPUI_Main::FadeOutDrawer() {
  Object* drawer = MapDrawer.Get();
  if (!drawer) return;
  auto* fade = drawer->AddComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0;
  fade->delay = kFadeDelay;
  fade->duration = kFadeTime;
  fade->ResetToBeginning();
  fade->PlayForward();
  eng::Destroy(drawer, kFadeDelay);
}

// Expects obj to be inactive: an active one would stay visible for the 1.2 second wait and then
// jump to transparent before fading in. Null gives an empty handle.
eng::RoutineHandle SPUI_Main::OpenRespoint(Object* obj) {
  if (!obj) return {};
  return StartRoutine(RevealAfter(this, obj));
}

// Switches the sprite and collider alone. The node stays active, and so does a drawer parented to
// it.
Object* SPUI_Main::ShowDownloadIcon(int32_t locationID, bool show) {
  Object* p = Node(kAreaMask + std::to_string(locationID) + "/P");
  ShowIcon(p, show);
  return p;
}

// The show argument has no effect: the icon is switched on 2 seconds later. The node is returned
// at once, before that happens.
Object* SPUI_Main::ShowDownloadIconFadeIn(int32_t locationID, bool show) {
  (void)show;
  Object* p = Node(kAreaMask + std::to_string(locationID) + "/P");
  if (p) StartRoutine(IconAfter(p));
  return p;
}

void SPUI_Main::ShowLocationMask(int32_t locationID, bool show) {
  if (UITexture* mask = MaskOf(Node(kAreaMask + std::to_string(locationID)))) mask->SetEnabled(show);
}
