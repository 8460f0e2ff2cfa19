#pragma once
// The tutorial's full-screen story scene: narrator text with a picture, the
// choice of the player's name, option buttons, a hero card and the items a
// story event dropped. One element shows at a time; the tap that finishes an
// element advances the tutorial. The engine opens it for the story steps and
// closes it when a step of another kind follows.
//
// Name check: the input is trimmed first and the trimmed value is weighed and
// sent, so blanks around a name never turn an empty name into a valid one.
#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "ui/framework/UI_Logic.h"

class SPUI_Drama;

class UI_Drama : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Drama";
  // Toasts of a refused name: a refused character, too short, too long.
  static constexpr int32_t kNameBadChar = 1001502;
  static constexpr int32_t kNameTooShort = 1001503;
  static constexpr int32_t kNameTooLong = 1001504;

  void InitializeUI() override;

  // Narrator element: the text typed out, the picture "Drama/<texture>"
  // (none when empty).
  void ShowText(const std::string& str, const std::string& texture);
  // The name input.
  void ShowInputName();
  // Adds an option button labelled `str` and named `id` (the step it jumps
  // to) to the list on show; returns it for the engine to wire its tap.
  eng::Object* AddOption(const std::string& str, const std::string& id, const std::string& texture);
  // The card of hero `id`; advances once it has faded out.
  void ShowHero(int32_t id);
  // The items dropped (item id -> count); ids without an item row are left out.
  void ShowDrop(const EventNames::ItemCounts& itemList);

  // Narrator tap: completes the typing, or advances once it is complete.
  void ShowAll();
  // OK of the name input and its submit.
  void CheckName();
  void CheckName2();
  // 0 when `name` (already trimmed) is acceptable, else the text id of the refusal.
  static int32_t RegexName(const std::string& name);
  // "LoginGame.CompelteSetName ": the server took the name.
  void SetNameOK();
  // Advances the tutorial (name card, option, close of the drop list).
  void NextStep(eng::Object* sender);
  void NextStep();

  SPUI_Drama* spui = nullptr;
  Subscription ISetNameOK;
  std::string PlayerName;
  std::string tempStr;
};

// A movie screen nothing opens: the engine plays the story movie itself.
class UI_Moive : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Moive";
  void InitializeUI() override {}
  void Play(const std::string& name, bool canSkip);
};
