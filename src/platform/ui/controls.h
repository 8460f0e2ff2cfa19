#pragma once
// Progress bars, sliders, toggles, text inputs, drop-down lists and buttons.
//
// Every value change, by code or by the pointer, raises the control's
// onChange while its object is active; setting the value it already has
// raises nothing. During the event `current` names the control.
#include <string>
#include <vector>

#include "platform/ui/core.h"

namespace eng::ui {

class UILabel;

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar showing a value in 0..1. Its foreground is a filled sprite (fill
// amount = value) or any widget (its draw region shrinks); its thumb, when
// set, rides along the bar.
class UIProgressBar : public Component {
 public:
  using ConfiguredCopy = UIProgressBar;
  BarDirection fillDirection = BarDirection::LeftToRight;
  int numberOfSteps = 0;  // > 1: the value snaps to that many steps
  Event<> onChange;
  static UIProgressBar* current;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  void Start() override { ForceUpdate(); }
  float value() const { return value_; }
  void SetValue(float v);
  // The value set without raising onChange.
  void SetValueSilently(float v);
  UIWidget* Foreground() const { return foreground_.Get(); }
  UIWidget* Background() const { return background_.Get(); }
  Object* Thumb() const { return thumb_.Get(); }
  void SetForeground(UIWidget* w) { foreground_ = w; }
  void SetBackground(UIWidget* w) { background_ = w; }
  void SetThumb(Object* t) { thumb_ = t; }
  // Applies the value to the foreground and the thumb.
  void ForceUpdate();

 protected:
  // Value under a screen position along the bar (for sliders).
  float ValueAt(Vec2 screen) const;

 private:
  float Snap(float v) const;
  float value_ = 1;
  std::string foregroundPath_, backgroundPath_, thumbPath_;
  Weak<UIWidget> foreground_, background_;
  Weak<Object> thumb_;
};

// A progress bar the pointer can set by pressing or dragging on it.
class UISlider final : public UIProgressBar, public PointerHandler {
 public:
  void OnPointerPress(bool pressed) override;
  void OnPointerDrag(Vec2 delta) override;
};

// An on/off switch; toggles of the same non-zero group act as radio buttons.
class UIToggle final : public Component, public PointerHandler {
 public:
  int group = 0;
  bool optionCanBeNone = false;
  Event<> onChange;
  static UIToggle* current;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  bool value() const { return value_; }
  void SetValue(bool on) { Set(on, true); }
  void Set(bool on, bool notify);
  // The toggle of `group` that is on, if any.
  static UIToggle* GetActiveToggle(int group);
  void OnPointerClick() override;
  Object* ActiveSprite() const { return activeSprite_.Get(); }

 private:
  void ShowState();
  bool value_ = false;
  std::string activeSpritePath_;
  Weak<Object> activeSprite_;
};

enum class InputValidation { None, Integer, Float, Alphanumeric, Username, Name };

// A single-line text field. A tap selects it; typed text (Input::TypeText)
// goes to the selected field; "return" submits it.
class UIInput final : public Component, public PointerHandler {
 public:
  std::string defaultText;
  int characterLimit = 0;  // characters; 0: no limit
  InputValidation validation = InputValidation::None;
  bool password = false;
  Event<> onSubmit;
  Event<> onChange;
  static UIInput* current;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  const std::string& value() const { return value_; }
  void SetValue(std::string v);
  // Types text at the end, dropping characters the validation refuses and
  // those beyond the limit.
  void Insert(std::string_view text);
  void Submit();
  bool IsSelected() const { return selected_; }
  void RemoveFocus();
  UILabel* Label() const { return label_.Get(); }
  void OnPointerSelect(bool selected) override;

 private:
  void UpdateLabel();
  bool Accepts(char32_t c, const std::string& current) const;
  std::string value_;
  std::string labelPath_;
  Weak<UILabel> label_;
  bool selected_ = false;
};

// A drop-down list. A tap opens the options below it, one copy of its option
// template (a hidden child with a collider and a label) per item, named by
// the item; a tap on an option selects it and closes the list, as does a
// second tap on the list. Its label shows the selected item.
class UIPopupList final : public Component, public PointerHandler {
 public:
  std::vector<std::string> items;
  float optionHeight = 40;
  Event<> onChange;
  static UIPopupList* current;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  const std::string& value() const { return value_; }
  // Selects `v` (any text; code may select what is not listed).
  void SetValue(std::string v);
  void Clear();
  void AddItem(std::string item);
  bool IsOpen() const { return !options_.empty(); }
  void Open();
  void Close();
  // The option copies while open, in item order.
  std::vector<Object*> Options() const;
  void OnPointerClick() override;

 private:
  void UpdateLabel();
  std::string value_;
  std::string labelPath_, optionPath_;
  Weak<UILabel> label_;
  Weak<Object> option_;
  std::vector<Weak<Object>> options_;
};

// A clickable button: tints its target for hover, press and disabled states
// (when a target is set) and raises onClick.
class UIButton final : public Component, public PointerHandler {
 public:
  Color hover = Color::FromBytes(225, 200, 150);
  Color pressed = Color::FromBytes(183, 163, 123);
  Color disabledColor = Color::FromBytes(128, 128, 128);
  Event<> onClick;
  static UIButton* current;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;
  // Enabled: the collider takes touches. Disabling tints the target.
  bool isEnabled() const;
  void SetEnabledState(bool on);
  UIWidget* Target() const { return target_.Get(); }
  void OnPointerClick() override;
  void OnPointerPress(bool down) override;
  void OnPointerHover(bool over) override;

 private:
  void Tint(Color c);
  std::string targetPath_;
  Weak<UIWidget> target_;
  Color default_ = Color::White();
  bool hovering_ = false;
};

}  // namespace eng::ui
