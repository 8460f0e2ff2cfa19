#pragma once
// A message box on the message layer: one text and one button.
#include <functional>
#include <string>

#include "ui/framework/UI_Logic.h"

class UI_MessageBox : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_MessageBox";
  using ButtonEvent = std::function<void(eng::Object* go)>;

  void InitializeUI() override;
  // Fills the box; a later call replaces the text, label and handler.
  void Set(ButtonEvent fbtEvt, const std::string& fbtLb, const std::string& messge, int32_t skin, bool closeOnClick);
  // What a tap on the button does.
  void OnButton();

  const std::string& Message() const { return message_; }
  const std::string& ButtonLabel() const { return label_; }
  int32_t Skin() const { return skin_; }

 private:
  ButtonEvent event_;
  std::string message_;
  std::string label_;
  int32_t skin_ = 0;
  bool closeOnClick_ = true;
};
