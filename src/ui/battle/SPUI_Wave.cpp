/*
 * Drives a two-faced wave screen: a start face where the player picks one refuge, and an over face
 * that shows the outcome and a list of gains and losses. InitializeSPUI looks up the nodes and
 * fills one button map per face, so it has to run before the other calls. SetState and
 * SetAfterState switch faces and hand their map to SetNames, which lets Look dress each button by
 * its state. Both faces share a single marker node that is moved under the chosen button, while
 * secletedBt remembers the start face's choice between taps.
 */
#include "ui/battle/SPUI_Wave.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/ResourcePoint.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Wave);

namespace {

constexpr int32_t kRed = static_cast<int32_t>(EResPointStatus::Red);
constexpr int32_t kGreen = static_cast<int32_t>(EResPointStatus::Green);
constexpr int32_t kColorful = static_cast<int32_t>(EResPointStatus::Colorful);

// The refuge buttons of each face, by point id.
struct ButtonPath {
  int32_t id;
  const char* name;
};
constexpr ButtonPath kButtons[] = {{3000001, "BT_Farm"}, {3000006, "BT_Prison"}, {3000011, "BT_Town"}};

// These helpers accept null, so callers can pass the result of a failed lookup straight in and
// that part is simply left out.
void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}
void SetScale(Object* o, float s) {
  if (o) o->transform().localScale = {s, s, s};
}
void Tint(Object* o, eng::Color c) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->color = c;
}

}  // namespace

void SPUI_Wave::InitializeSPUI() {
  SP_Secleted = Node("Anchor_Center/Choose");
  BT_Item_Left = Node("Anchor_Center/Over/BT_Left");
  BT_Item_Right = Node("Anchor_Center/Over/BT_Right");
  LB_Time = Widget<UILabel>("Anchor_Center/Start/BG/LB_Time");
  LB_Result = Widget<UILabel>("Anchor_Center/Over/BG/L");
  BT_Close = Node("Anchor_Center/BT_Close");
  start_ = Node("Anchor_Center/Start");
  over_ = Node("Anchor_Center/Over");
  startNames_ = Node("NAMES", start_);
  overNames_ = Node("NAMES", over_);
  for (const ButtonPath& b : kButtons) {
    // A button that isn't found gets no map entry, and SetNames then skips its point.
    if (Object* bt = Node(std::string("Anchor_Center/Start/BTS/") + b.name)) DicID[b.id] = bt;
    if (Object* bt = Node(std::string("Anchor_Center/Over/BTS/") + b.name)) DicIDAfter[b.id] = bt;
  }
  itemGrid_ = Widget<UIGrid>("Anchor_Center/Over/SV_Item/GD_Item");
  itemTemplate_ = itemGrid_ ? Node("Item", itemGrid_->GetObject()) : nullptr;
  itemScroll_ = Widget<UIScrollView>("Anchor_Center/Over/SV_Item");
  // The marker's pulse plays only once a refuge is tapped.
  if (SP_Secleted) {
    if (auto* alpha = Widget<TweenAlpha>(".", SP_Secleted)) markerTweens_.push_back(alpha);
    if (auto* scale = Widget<TweenScale>(".", SP_Secleted)) markerTweens_.push_back(scale);
    for (UITweener* t : markerTweens_) t->SetEnabled(false);
  }
}

void SPUI_Wave::Tap(Object* button, bool on) {
  if (auto* c = button ? button->GetComponent<BoxCollider>() : nullptr) c->SetEnabled(on);
}

// Red and Green differ only in hand sprite and button tint; any state outside the three named ones
// shows the lock instead of the icon. `warning` is true for the start face, the only one where the
// choice is recorded and tapping is enabled.
void SPUI_Wave::Look(Object* button, const BTState& s, bool warning) {
  Object* hand = Node("Hand", button);
  Object* lock = Node("Lock", button);
  Object* icon = Node("Icon", button);
  switch (s.state) {
    case kRed:
    case kGreen:
      SetActive(hand, true);
      SetSprite(hand, s.state == kRed ? "redHand" : "greenHand");
      SetActive(lock, false);
      SetActive(icon, true);
      Tint(icon, DimIcon());
      Tint(button, s.state == kRed ? RedTint() : GreenTint());
      break;
    case kColorful:
      Tint(button, eng::Color::White());
      SetActive(hand, false);
      SetActive(lock, false);
      SetActive(icon, true);
      if (s.selected) {
        if (warning) {
          // The chosen button keeps the disabled collider SetNames gave it. Storing it in
          // secletedBt lets ClickBT dim, shrink and re-enable it once another refuge is tapped.
          Tint(icon, eng::Color::White());
          SetScale(button, kChosenScale);
          secletedBt = button;
        }
        SetStartChoose(button);
      } else {
        if (warning) Tap(button, true);
        Tint(icon, DimIcon());
      }
      break;
    default:
      Tint(button, eng::Color::White());
      SetActive(hand, false);
      SetActive(lock, true);
      Tint(lock, DimIcon());
      SetActive(icon, false);
      break;
  }
}

void SPUI_Wave::SetNames(Object* names, const std::map<int32_t, Object*>& buttons, const std::vector<BTState>& states,
                         bool warning) {
  // Counts shown buttons, not states, so names stay packed: if the second of three points has no
  // button, the third takes label 1 rather than 2.
  size_t label = 0;
  for (const BTState& s : states) {
    const auto it = buttons.find(s.id);
    // A main point the screen has no button for shows neither button nor name.
    if (it == buttons.end()) {
      if (warning) eng::Log::Info("SPUI_Wave: main point " + std::to_string(s.id) + " has no refuge button; not shown");
      continue;
    }
    Object* button = it->second;
    if (names && label < names->Children().size()) SetLabelText(names->Children()[label], s.name);
    ++label;
    if (warning) {
      // Must come before Look, which turns tapping back on for Colorful refuges that aren't
      // chosen; the rest stay untappable.
      Tap(button, false);
      SetScale(button, kIdleScale);
    } else if (s.selected) {
      SetActive(Node("Lock", button), false);
      SetActive(Node("Icon", button), true);
      // Look places the marker for Colorful alone; here a chosen refuge in any other state gets it
      // too.
      SetStartChoose(button);
    }
    Look(button, s, warning);
    if (warning) OnClick(button, &SPUI_Wave::ClickBT);
  }
}

void SPUI_Wave::SetState(const std::vector<BTState>& states) {
  // Hidden before SetNames, since Look shows the marker again when a Colorful refuge is already
  // chosen.
  SetActive(SP_Secleted, false);
  SetActive(over_, false);
  SetActive(start_, true);
  SetNames(startNames_, DicID, states, true);
}

void SPUI_Wave::SetAfterState(const std::vector<BTState>& states) {
  SetActive(over_, true);
  SetActive(start_, false);
  SetNames(overNames_, DicIDAfter, states, false);
}

void SPUI_Wave::SetStartChoose(Object* parent) {
  if (!SP_Secleted || !parent) return;
  SP_Secleted->SetParent(parent, false);
  SP_Secleted->transform().localScale = {1, 1, 1};
  // Local to the button, so the marker follows its position and scale.
  SP_Secleted->transform().localPosition = {2, -27, 0};
  SP_Secleted->SetActive(true);
}

void SPUI_Wave::ClickBT(Object* sender) {
  if (!sender) return;
  // Undoes the previous choice first, so one button at most looks chosen. The new one stops taking
  // taps until another replaces it.
  if (secletedBt && secletedBt != sender) {
    Tint(Node("Icon", secletedBt), DimIcon());
    SetScale(secletedBt, kIdleScale);
    Tap(secletedBt, true);
  }
  Tap(sender, false);
  SetScale(sender, kChosenScale);
  Tint(Node("Icon", sender), eng::Color::White());
  SetStartChoose(sender);
  for (UITweener* t : markerTweens_) {
    t->SetEnabled(true);
    t->ResetToBeginning();
    t->PlayForward();
  }
  secletedBt = sender;
}

std::vector<Object*> SPUI_Wave::SetItems(std::vector<Item> goods) {
  std::vector<Object*> entries;
  if (goods.empty() || !itemTemplate_ || !itemGrid_) {
    SetActive(BT_Item_Left, false);
    SetActive(BT_Item_Right, false);
    return entries;
  }
  // Lowest rank first; the stable sort keeps equal ranks in the order given.
  std::stable_sort(goods.begin(), goods.end(), [](const Item& a, const Item& b) { return a.rank < b.rank; });
  for (const Item& item : goods) {
    Object* entry = eng::Instantiate(itemTemplate_, itemTemplate_->Parent());
    // A failed copy is skipped, so the result can be shorter than `goods`.
    if (!entry) continue;
    entry->SetName(std::to_string(item.id));
    auto* amount = Widget<UILabel>("LB_Amount", entry);
    if (amount) {
      amount->SetText(std::to_string(item.num));
      if (!item.isUp) amount->color = LossColor();
    }
    if (auto* icon = Widget<UISprite>("SP_Icon", entry)) icon->SetSpriteName(item.icon);
    if (auto* des = Widget<UISprite>("SP_Des", entry)) des->SetSpriteName(item.isUp ? "huang_jiantou" : "hong_jiantou");
    entry->SetActive(true);
    NormalizeTransform(entry);
    entries.push_back(entry);
  }
  itemGrid_->Reposition();
  // The hidden template is a child of the grid too, hence n - 1 for the entries: with 6 entries n
  // is 7, and the arrows show if itemNum is below 6.
  const int32_t n = static_cast<int32_t>(itemGrid_->GetObject()->Children().size());
  SetActive(BT_Item_Left, n - 1 > itemNum);
  SetActive(BT_Item_Right, n - 1 > itemNum);
  if (itemScroll_) itemScroll_->SetEnabled(n > itemNum);
  return entries;
}

void SPUI_Wave::SetCountDown(int32_t time) {
  // Stops the running count first, otherwise two routines would write to LB_Time in turn.
  StopRoutine(countDown_);
  countDown_ = StartRoutine(CountDown(time));
}

eng::Routine SPUI_Wave::CountDown(int32_t time) {
  if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(time));
  const double t0 = eng::Time::RealtimeSinceStartup();
  int32_t rest = time;
  while (rest > 0) {
    // Recomputed from the real-time clock instead of subtracting 1 per pass, so late wake-ups
    // don't add up. The fraction is cut off: from 10, after 3.2 seconds, 6.8 shows as 6. A start
    // of zero or less never enters the loop.
    rest = static_cast<int32_t>(static_cast<double>(time) - (eng::Time::RealtimeSinceStartup() - t0));
    if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(rest));
    co_await eng::WaitSeconds{1};
  }
}
