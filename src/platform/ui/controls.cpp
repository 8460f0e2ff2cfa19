/*
 * Runs the behaviour of the interactive widgets: bars, sliders, toggles, text fields, drop-down
 * lists and buttons. Configure stores plain settings and object paths from template data, and
 * Awake turns those paths into weak handles, so Configure has to come first for the paths to
 * count. Pointer handlers and code then meet in the same setters, which drop an unchanged value,
 * store the new one, refresh the visuals and only then raise onChange, so a handler sees the
 * finished state. While a handler runs, a static pointer per class names the control that raised
 * the event.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/ui/config.h"
#include "platform/ui/sprite.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"

namespace eng::ui {

// These stay null outside events; CurrentScope fills them in around a callback and puts the
// earlier value back.
UIProgressBar* UIProgressBar::current = nullptr;
UIToggle* UIToggle::current = nullptr;
UIInput* UIInput::current = nullptr;
UIButton* UIButton::current = nullptr;
UIPopupList* UIPopupList::current = nullptr;

namespace {

// Sets a static "current" pointer for the length of an event.
template <class T>
class CurrentScope {
 public:
  // Keeps the previous pointer because events nest: if a handler of bar A sets bar B, `current`
  // goes A, B, then A again, and the rest of A's handler still sees A.
  CurrentScope(T*& slot, T* value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~CurrentScope() { slot_ = saved_; }
  // A copy would write the saved pointer back a second time, possibly in the middle of a later
  // event.
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  T*& slot_;
  T* saved_;
};

// Yields null in three cases: an empty path and an object without a T do so silently, while a path
// that leads nowhere also logs a warning. Callers therefore have to cope with a null handle.
template <class T>
T* ResolveComponent(Object* from, const std::string& path) {
  if (path.empty()) return nullptr;
  Object* o = ResolvePath(from, path);
  if (!o) {
    Log::Warning("'" + PathOf(from) + "': no object at '" + path + "'");
    return nullptr;
  }
  return o->GetComponent<T>();
}

}  // namespace

// ---- Progress bar ----

void UIProgressBar::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadEnum(fields, "fillDirection", fillDirection,
                {{"LeftToRight", BarDirection::LeftToRight},
                 {"RightToLeft", BarDirection::RightToLeft},
                 {"BottomToTop", BarDirection::BottomToTop},
                 {"TopToBottom", BarDirection::TopToBottom}});
  cfg::Read(fields, "numberOfSteps", numberOfSteps);
  cfg::Read(fields, "foregroundWidget", foregroundPath_);
  cfg::Read(fields, "backgroundWidget", backgroundPath_);
  cfg::Read(fields, "thumb", thumbPath_);
  // Starting from the present value lets a missing key keep it, yet it still passes through the
  // clamp and the snap, which by now know numberOfSteps. No onChange is raised for a configured
  // value.
  float v = value_;
  cfg::Read(fields, "value", v);
  value_ = Snap(std::clamp(v, 0.0f, 1.0f));
}

// References set from code before this point win over the configured paths. Without a background
// path the widget on the bar's own object serves as the track; the foreground has no such
// fallback.
void UIProgressBar::Awake() {
  if (!foreground_ && !foregroundPath_.empty()) foreground_ = ResolveComponent<UIWidget>(GetObject(), foregroundPath_);
  if (!background_) {
    if (!backgroundPath_.empty()) background_ = ResolveComponent<UIWidget>(GetObject(), backgroundPath_);
    else background_ = GetObject()->GetComponent<UIWidget>();
  }
  if (!thumb_ && !thumbPath_.empty()) thumb_ = ResolvePath(GetObject(), thumbPath_);
  ForceUpdate();
}

float UIProgressBar::Snap(float v) const {
  if (numberOfSteps > 1) {
    // N steps are N stops with both ends included, hence N - 1 intervals. With numberOfSteps = 5,
    // 0.6 becomes round(2.4) / 4 = 0.5. At 0 or 1 the value stays continuous, which also avoids a
    // division by zero.
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void UIProgressBar::SetValueSilently(float v) {
  value_ = Snap(std::clamp(v, 0.0f, 1.0f));
  ForceUpdate();
}

void UIProgressBar::SetValue(float v) {
  // NaN has to be replaced before clamping: std::clamp would let it through, and as NaN equals
  // nothing, the comparison below could never stop a repeat. Comparing after the snap means that
  // small moves within one step raise nothing.
  const float next = Snap(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f));
  if (next == value_) return;
  value_ = next;
  ForceUpdate();
  if (GetObject() && GetObject()->ActiveInHierarchy() && !onChange.Empty()) {
    CurrentScope scope(current, this);
    onChange();
  }
}

void UIProgressBar::ForceUpdate() {
  if (UIWidget* fg = foreground_.Get()) {
    auto* sprite = dynamic_cast<UISprite*>(fg);
    if (sprite && sprite->type == SpriteType::Filled) {
      sprite->SetFillAmount(value_);
    } else {
      // The region is left, bottom, right, top as fractions of the widget. Filling moves the edge
      // opposite the bar's origin: at 0.3, LeftToRight gives right = 0.3 and RightToLeft gives
      // left = 0.7.
      float r[4] = {0, 0, 1, 1};
      switch (fillDirection) {
        case BarDirection::LeftToRight: r[2] = value_; break;
        case BarDirection::RightToLeft: r[0] = 1 - value_; break;
        case BarDirection::BottomToTop: r[3] = value_; break;
        case BarDirection::TopToBottom: r[1] = 1 - value_; break;
      }
      std::copy(r, r + 4, fg->drawRegion);
    }
  }
  Object* thumb = thumb_.Get();
  // The thumb travels along the background, whose full extent does not depend on the value; the
  // foreground is the substitute when there is no background.
  const UIWidget* track = background_ ? background_.Get() : foreground_.Get();
  if (thumb && track) {
    const auto c = track->WorldCorners();  // bl, tl, tr, br
    // Midpoints of opposite edges, taken in world space, keep the thumb on the centre line even
    // when the bar is rotated or scaled.
    const Vec3 left = (c[0] + c[1]) * 0.5f, right = (c[2] + c[3]) * 0.5f;
    const Vec3 bottom = (c[0] + c[3]) * 0.5f, top = (c[1] + c[2]) * 0.5f;
    Vec3 p;
    switch (fillDirection) {
      case BarDirection::LeftToRight: p = Vec3::Lerp(left, right, value_); break;
      case BarDirection::RightToLeft: p = Vec3::Lerp(right, left, value_); break;
      case BarDirection::BottomToTop: p = Vec3::Lerp(bottom, top, value_); break;
      case BarDirection::TopToBottom: p = Vec3::Lerp(top, bottom, value_); break;
    }
    // The thumb keeps its own depth, so moving it does not change how it is layered against the
    // track.
    p.z = thumb->transform().Position().z;
    thumb->transform().SetPosition(p);
  }
}

// Inverse of the thumb placement. The camera handling the current event is preferred, then one
// found for the object's layer; lacking a camera or a track, the present value comes back, so a
// slider's SetValue changes nothing.
float UIProgressBar::ValueAt(Vec2 screen) const {
  const UIWidget* track = background_ ? background_.Get() : foreground_.Get();
  const UICamera* cam = UICamera::CurrentEventCamera();
  if (!cam) cam = UICamera::FindForLayer(GetObject()->Layer());
  if (!track || !cam) return value_;
  // Working in the track's local space makes rotation and scale drop out. For a track from x =
  // -100 to 100, a touch at local x = -50 gives 50 / 200 = 0.25 LeftToRight and 150 / 200 = 0.75
  // RightToLeft. A track without extent gives 0, and touches past the ends are clamped.
  const Vec3 local = track->transform().InverseTransformPoint(cam->ScreenToWorldPoint({screen.x, screen.y, 0}));
  const auto c = track->LocalCorners();
  const float w = c[2].x - c[0].x, h = c[1].y - c[0].y;
  float f = value_;
  switch (fillDirection) {
    case BarDirection::LeftToRight: f = w > 0 ? (local.x - c[0].x) / w : 0; break;
    case BarDirection::RightToLeft: f = w > 0 ? (c[2].x - local.x) / w : 0; break;
    case BarDirection::BottomToTop: f = h > 0 ? (local.y - c[0].y) / h : 0; break;
    case BarDirection::TopToBottom: f = h > 0 ? (c[1].y - local.y) / h : 0; break;
  }
  return std::clamp(f, 0.0f, 1.0f);
}

// ---- Slider ----

void UISlider::OnPointerPress(bool pressed) {
  if (pressed) SetValue(ValueAt(UICamera::CurrentEventPosition()));
}

// Uses the absolute position rather than the delta, so the value cannot drift from the pointer,
// and SetValue filters out moves that leave it unchanged.
void UISlider::OnPointerDrag(Vec2 /*delta*/) { SetValue(ValueAt(UICamera::CurrentEventPosition())); }

// ---- Toggle ----

void UIToggle::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "group", group);
  cfg::Read(fields, "optionCanBeNone", optionCanBeNone);
  // Two keys feed the same flag; "value" is read last and wins when both are present.
  cfg::Read(fields, "startsActive", value_);
  cfg::Read(fields, "value", value_);
  cfg::Read(fields, "activeSprite", activeSpritePath_);
}

void UIToggle::Awake() {
  // Registration is what lets Set and GetActiveToggle find the other members of a group.
  EventSystem::Get().AddToggle(this);
  if (!activeSprite_ && !activeSpritePath_.empty()) activeSprite_ = ResolvePath(GetObject(), activeSpritePath_);
  ShowState();
}

void UIToggle::ShowState() {
  Object* mark = activeSprite_.Get();
  if (!mark) return;
  // A mark with a widget is only made transparent and its object stays active; a mark without one
  // is switched on or off as a whole.
  if (auto* w = mark->GetComponent<UIWidget>()) w->SetAlpha(value_ ? 1.0f : 0.0f);
  else mark->SetActive(value_);
}

UIToggle* UIToggle::GetActiveToggle(int group) {
  // Group 0 means ungrouped, so it has no single active toggle.
  if (group == 0) return nullptr;
  for (UIToggle* t : EventSystem::Get().Toggles())
    if (t->group == group && t->value_ && t->GetObject()->ActiveInHierarchy()) return t;
  return nullptr;
}

// Turning a grouped toggle on first turns off the others, each raising its own onChange, and only
// then changes this one. During those callbacks this toggle still reads as off. With `notify`
// false the group rule still applies, but no event is raised.
void UIToggle::Set(bool on, bool notify) {
  if (on == value_) return;
  if (on && group != 0) {
    for (UIToggle* t : EventSystem::Get().Toggles())
      if (t != this && t->group == group && t->value_) {
        t->value_ = false;
        t->ShowState();
        if (notify && t->GetObject()->ActiveInHierarchy() && !t->onChange.Empty()) {
          CurrentScope scope(current, t);
          t->onChange();
        }
      }
  }
  value_ = on;
  ShowState();
  if (notify && GetObject() && GetObject()->ActiveInHierarchy() && !onChange.Empty()) {
    CurrentScope scope(current, this);
    onChange();
  }
}

void UIToggle::OnPointerClick() {
  // A tap never leaves a radio group with no option on.
  if (value_ && group != 0 && !optionCanBeNone) return;
  Set(!value_, true);
}

// ---- Input ----

void UIInput::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "value", value_);
  cfg::Read(fields, "defaultText", defaultText);
  cfg::Read(fields, "characterLimit", characterLimit);
  cfg::Read(fields, "password", password);
  cfg::Read(fields, "label", labelPath_);
  cfg::ReadEnum(fields, "validation", validation,
                {{"None", InputValidation::None},
                 {"Integer", InputValidation::Integer},
                 {"Float", InputValidation::Float},
                 {"Alphanumeric", InputValidation::Alphanumeric},
                 {"Username", InputValidation::Username},
                 {"Name", InputValidation::Name}});
}

void UIInput::Awake() {
  if (!label_) {
    if (!labelPath_.empty()) label_ = ResolveComponent<UILabel>(GetObject(), labelPath_);
    else label_ = GetObject()->GetComponentInChildren<UILabel>(true);
  }
  UpdateLabel();
}

void UIInput::UpdateLabel() {
  UILabel* label = label_.Get();
  if (!label) return;
  // The default text gives way as soon as the field is selected, so an empty selected field shows
  // an empty label.
  if (value_.empty() && !selected_) {
    label->SetText(defaultText);
  } else if (password) {
    label->SetText(std::string(Utf8Length(value_), '*'));
  } else {
    label->SetText(value_);
  }
}

void UIInput::SetValue(std::string v) {
  if (characterLimit > 0) {
    // The limit counts decoded characters, not bytes, so the cut cannot split a multi-byte UTF-8
    // sequence.
    const auto cps = DecodeUtf8(v);
    if (static_cast<int>(cps.size()) > characterLimit) {
      std::string cut;
      for (int i = 0; i < characterLimit; ++i) cut += EncodeUtf8(cps[static_cast<size_t>(i)]);
      v = cut;
    }
  }
  if (v == value_) return;
  value_ = std::move(v);
  UpdateLabel();
  if (GetObject() && GetObject()->ActiveInHierarchy() && !onChange.Empty()) {
    CurrentScope scope(current, this);
    onChange();
  }
}

// `current` here is the text typed so far, hiding the static member of that name. It makes the
// sign and the point depend on position: for Float, "-1.5" passes character by character, but a
// later '-' or a second '.' is refused.
bool UIInput::Accepts(char32_t c, const std::string& current) const {
  if (c == U'\n' || c == U'\r') return false;
  const bool digit = c >= U'0' && c <= U'9';
  const bool alpha = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  switch (validation) {
    case InputValidation::None: return true;
    case InputValidation::Integer:
      return digit || (c == U'-' && current.empty());
    case InputValidation::Float:
      return digit || (c == U'-' && current.empty()) || (c == U'.' && current.find('.') == std::string::npos);
    case InputValidation::Alphanumeric: return digit || alpha;
    case InputValidation::Username: return digit || alpha || c == U'_';
    case InputValidation::Name: return alpha || c == U' ' || c == U'\'';
  }
  return true;
}

void UIInput::Insert(std::string_view text) {
  // Characters are checked against this growing copy, so each one sees those accepted before it.
  // With Integer validation and the value "1", inserting "-2a3" gives "123". Building it aside
  // also means a single onChange for the whole text.
  std::string next = value_;
  size_t count = Utf8Length(next);
  bool submit = false;
  for (char32_t c : DecodeUtf8(text)) {
    if (c == U'\n' || c == U'\r') {
      submit = true;
      break;
    }
    if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
    if (!Accepts(c, next)) continue;
    next += EncodeUtf8(c);
    ++count;
  }
  // The value is stored before submitting, so an onSubmit handler reads the complete text.
  // Characters after the line break are dropped.
  SetValue(next);
  if (submit) Submit();
}

void UIInput::Submit() {
  if (!GetObject() || !GetObject()->ActiveInHierarchy()) return;
  CurrentScope scope(current, this);
  onSubmit();
}

void UIInput::RemoveFocus() {
  // The shared selection is cleared only if this object holds it, so another field's focus
  // survives; the flag below is reset either way.
  if (UICamera::SelectedObject() == GetObject()) UICamera::SetSelectedObject(nullptr);
  selected_ = false;
  UpdateLabel();
}

void UIInput::OnPointerSelect(bool selected) {
  selected_ = selected;
  UpdateLabel();
}

// ---- Drop-down list ----

void UIPopupList::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  // An "items" array replaces the list and entries that are not strings are skipped; any other
  // shape leaves the items as they were.
  if (auto it = fields.find("items"); it != fields.end() && it->is_array()) {
    items.clear();
    for (const auto& item : *it)
      if (item.is_string()) items.push_back(item.get<std::string>());
  }
  cfg::Read(fields, "value", value_);
  cfg::Read(fields, "label", labelPath_);
  cfg::Read(fields, "option", optionPath_);
  cfg::Read(fields, "optionHeight", optionHeight);
}

void UIPopupList::Awake() {
  if (!label_ && !labelPath_.empty()) label_ = ResolveComponent<UILabel>(GetObject(), labelPath_);
  if (!option_ && !optionPath_.empty()) option_ = ResolvePath(GetObject(), optionPath_);
  // The template itself is never shown; Open activates the copies it makes of it.
  if (Object* option = option_.Get()) option->SetActive(false);
  UpdateLabel();
}

void UIPopupList::UpdateLabel() {
  if (UILabel* label = label_.Get()) label->SetText(value_);
}

void UIPopupList::SetValue(std::string v) {
  if (v == value_) return;
  value_ = std::move(v);
  UpdateLabel();
  if (GetObject() && GetObject()->ActiveInHierarchy() && !onChange.Empty()) {
    CurrentScope scope(current, this);
    onChange();
  }
}

// Empties the value directly rather than through SetValue, so no onChange is raised.
void UIPopupList::Clear() {
  Close();
  items.clear();
  value_.clear();
  UpdateLabel();
}

void UIPopupList::AddItem(std::string item) { items.push_back(std::move(item)); }

void UIPopupList::Open() {
  Object* option = option_.Get();
  if (IsOpen() || !option) return;
  Object* parent = option->Parent();
  const Vec3 at = option->transform().localPosition;
  for (size_t i = 0; i < items.size(); ++i) {
    Object* copy = Instantiate(option, parent);
    copy->SetName(items[i]);
    // The first copy takes the template's own place and the rest stack downwards: with
    // optionHeight 40 and a template at y = -50 they sit at -50, -90 and -130.
    copy->transform().localPosition = {at.x, at.y - optionHeight * static_cast<float>(i), at.z};
    if (auto* label = copy->GetComponentInChildren<UILabel>(true)) label->SetText(items[i]);
    copy->SetActive(true);
    // The weak handle covers a list destroyed before its option is tapped. The choice travels as
    // the copy's object name, and the list closes before SetValue so that onChange handlers find
    // it closed and may reopen it.
    UIEventListener::Get(copy)->onClick.Add([self = Weak<UIPopupList>(this)](Object* picked) {
      UIPopupList* list = self.Get();
      if (!list || !picked) return;
      const std::string name = picked->Name();
      list->Close();
      list->SetValue(name);
    });
    options_.push_back(copy);
  }
}

void UIPopupList::Close() {
  // Destroyed at the end of the frame: the tap that closes may come from an option.
  for (auto& option : options_)
    if (Object* o = option.Get()) Destroy(o);
  // Clearing at once makes IsOpen() false while the old copies still await destruction, so Open
  // can run again in the same frame.
  options_.clear();
}

std::vector<Object*> UIPopupList::Options() const {
  std::vector<Object*> out;
  // Copies destroyed elsewhere are left out, so an index here matches `items` only while all
  // copies are alive.
  for (const auto& option : options_)
    if (Object* o = option.Get()) out.push_back(o);
  return out;
}

void UIPopupList::OnPointerClick() {
  if (IsOpen()) {
    Close();
  } else {
    Open();
  }
}

// ---- Button ----

void UIButton::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "tweenTarget", targetPath_);
  cfg::ReadColor(fields, "hover", hover);
  cfg::ReadColor(fields, "pressed", pressed);
  cfg::ReadColor(fields, "disabledColor", disabledColor);
}

void UIButton::Awake() {
  if (!target_ && !targetPath_.empty()) target_ = ResolveComponent<UIWidget>(GetObject(), targetPath_);
  // The widget's colour at this moment becomes the resting tint; a colour given to it later is
  // overwritten by the next tint.
  if (UIWidget* w = target_.Get()) default_ = w->color;
}

bool UIButton::isEnabled() const {
  const auto* box = GetObject()->GetComponent<BoxCollider>();
  // A button without a collider depends on the component's flag alone; with one, both have to be
  // on.
  return Enabled() && (!box || box->Enabled());
}

void UIButton::SetEnabledState(bool on) {
  if (auto* box = GetObject()->GetComponent<BoxCollider>()) box->SetEnabled(on);
  Tint(on ? default_ : disabledColor);
}

void UIButton::Tint(Color c) {
  if (UIWidget* w = target_.Get()) w->color = c;
}

void UIButton::OnPointerClick() {
  if (!isEnabled()) return;
  CurrentScope scope(current, this);
  onClick();
}

void UIButton::OnPointerPress(bool down) {
  // On release the tint returns to hover if the pointer is still over the button, otherwise to the
  // resting colour.
  if (isEnabled()) Tint(down ? pressed : (hovering_ ? hover : default_));
}

void UIButton::OnPointerHover(bool over) {
  // Recorded even while disabled, so that the release tint is right if the button is enabled with
  // the pointer already over it.
  hovering_ = over;
  if (isEnabled()) Tint(over ? hover : default_);
}

}  // namespace eng::ui
