#pragma once
// The view of the story scene: one element on show at a time (narrator,
// name, options, hero card, drop list); `lastTR` names it. Its routines (the
// name card, the hero card, the items) count game time and end with it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/wallclock.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class TypewriterEffect;
class UIGrid;
class UIInput;
class UILabel;
class UITexture;
}  // namespace eng::ui

class SPUI_Drama : public SPUI_Panel {
 public:
  struct Item {
    int32_t id = 0;
    std::string name;
    std::string icon;
    int32_t count = 0;
  };
  // Where the story pictures are.
  static inline const std::string kTexturePath = "UI/UIAtlas/UITextrue/Drama/";

  void InitializeSPUI() override;

  // Hides the element on show and its picture; an option list loses its buttons.
  void CloseFR();
  // The narrator text typed out, with its picture (none when empty).
  void ShowText(const std::string& str, const std::string& texture);
  // Stops the typing and shows the whole text.
  void ShowAllText(const std::string& str);
  bool Typing() const;
  void ShowInputName();
  // The name card: name, code and birth date; tappable after 2.5 s.
  void ShowFullName(const std::string& name, const std::string& code, eng::WallClock::DateTime birth);
  // Adds an option button named `id`; returns it.
  eng::Object* AddOption(const std::string& str, const std::string& id, const std::string& texture);
  // The hero card; showHeroOver is raised once it has faded out again.
  void ShowHero(const std::string& icon, const std::string& name);
  // The drop list, one item each 0.8 s.
  void SetItems(std::vector<Item> items);
  void ClickUpItem();
  void ClickDownItem();
  // The input tapped: the name frame moves up; the frame tapped: back down.
  void MoveInputName();
  void HideInput();

  // "5 SEPT 2016".
  static std::string BirthText(eng::WallClock::DateTime d);

  eng::Object* TR_Text = nullptr;
  eng::ui::UILabel* LB_Text = nullptr;
  eng::ui::TypewriterEffect* typewriter = nullptr;
  eng::Object* TR_Name = nullptr;
  eng::Object* TR_Options = nullptr;
  eng::Object* BT_OptionsPFB = nullptr;
  eng::Object* TR_Hero = nullptr;
  eng::ui::UIInput* IP_Name = nullptr;
  eng::Object* BT_Name = nullptr;
  eng::Object* BT_NameMask = nullptr;
  eng::Object* FR_Drop = nullptr;
  eng::Object* ItemPfb = nullptr;
  eng::Object* BT_Up = nullptr;
  eng::Object* BT_Down = nullptr;
  eng::Object* FR_ItemClose = nullptr;
  eng::Object* BT_ItemClose = nullptr;
  eng::ui::UITexture* textureSp = nullptr;

  eng::Object* lastTR = nullptr;
  std::string lastTexture;
  float time = 0;
  float eachTime = 0.8f;
  int32_t itemCount = 4;
  UIVoidDelegate showHeroOver;

 private:
  // The picture: shown from the built-in resources, or hidden when empty.
  void SetPicture(const std::string& texture);
  eng::Routine ShowName();
  eng::Routine HeroRoutine();
  eng::Routine ItemsRoutine(std::vector<Item> items);
  void StopTypingSound();
  eng::RoutineHandle nameCard_, heroCard_, items_;
  bool scrollWired_ = false;
};
