// Random-event markers on the map.
#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/map/SPUI_Main.h"

using eng::Object;
using namespace eng::ui;

namespace {
// Redraws the map's event markers from scratch on each call of SetEvent: old markers are hidden
// and destroyed, then the given events are sorted by height and instantiated one by one with
// colour, difficulty sprite and position. Draw depth follows the sorted order, so markers lower on
// the map cover those above them. The returned list is the member eventBts itself, so a caller's
// reference changes with the next call.
constexpr eng::Color kFight{1, 0, 0, 1};
constexpr eng::Color kFightMid{1, 0, 0, 128 / 255.0f};
constexpr eng::Color kStory{17 / 255.0f, 68 / 255.0f, 33 / 255.0f, 1};
constexpr eng::Color kStoryMid{17 / 255.0f, 68 / 255.0f, 33 / 255.0f, 128 / 255.0f};
constexpr int kFirstDepth = 7;
}  // namespace

const std::vector<Object*>& SPUI_Main::SetEvent(std::vector<EventUI> ids) {
  // Hidden now, gone at the end of the frame: a redraw may run inside a marker's own tap.
  for (Object* o : eventBts) {
    o->SetActive(false);
    eng::Destroy(o);
  }
  eventBts.clear();
  if (!PFB_Event || !Root_Event) return eventBts;
  // Exact y, stable: markers at nearly the same height keep the server's order.
  std::stable_sort(ids.begin(), ids.end(), [](const EventUI& a, const EventUI& b) { return a.pos.y > b.pos.y; });
  // A marker uses two depths, its own and one above for the inner colour, so the next starts two
  // higher: 7 and 8, then 9 and 10. A smaller step would let neighbouring markers interleave.
  int depth = kFirstDepth;
  for (const EventUI& e : ids) {
    Object* bt = eng::Instantiate(PFB_Event, Root_Event);
    if (!bt) continue;
    bt->SetName(std::to_string(e.id));
    auto* up = Widget<UIWidget>("Jitter/Up", bt);
    auto* upDown = Widget<UIWidget>("Jitter/Up/Down", bt);
    auto* mid = Widget<UIWidget>("Mid", bt);
    Object* down = Node("Down", bt);
    if (upDown) upDown->color = e.isFight ? kFight : kStory;
    if (mid) mid->color = e.isFight ? kFightMid : kStoryMid;
    if (down) {
      // The difficulty sprite is for fights; story markers hide it.
      down->SetActive(e.isFight);
      if (e.isFight) {
        SetSprite(down, "xue_" + std::to_string(e.diff));
        if (auto* sp = down->GetComponent<UISprite>()) sp->MakePixelPerfect();
      }
    }
    if (up) up->depth = depth;
    if (upDown) upDown->depth = depth + 1;
    if (auto* w = down ? down->GetComponent<UIWidget>() : nullptr) w->depth = depth;
    if (mid) mid->depth = depth;
    bt->transform().localPosition = e.pos;
    bt->transform().localScale = {1, 1, 1};
    bt->SetActive(true);
    if (auto* box = bt->GetComponent<BoxCollider>()) box->SetEnabled(ENABLE_RESPONT_EVENT_OIL_DRAWMAP);
    eventBts.push_back(bt);
    depth += 2;
  }
  return eventBts;
}
