/*
 * Plays the end of a game as a timed picture followed by text. ShowTexture sets the picture and
 * starts ShowMSG, which keeps the text in DESC so that Back can later show it without typing.
 */
#include "ui/battle/SPUI_GameOver.h"

#include <string>
#include <utility>

#include "config/Language.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_GameOver);

namespace {

// ShowTexture uses its result as the index into the table below, so the order of the rows matters.
struct Cause {
  const char* picture;
  int32_t text;
};
// By cause: Famine 0, GiveUp 1, BattleFiled 2.
constexpr Cause kCauses[] = {
    {"UI/UIAtlas/UITextrue/GameOver/esi", 1002901},
    {"UI/UIAtlas/UITextrue/GameOver/likai", 1003101},
    {"UI/UIAtlas/UITextrue/GameOver/siwang", 1003001},
};

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

void SPUI_GameOver::InitializeSPUI() {
  TextureOut = Widget<UITexture>("Anchor_Center/TextureOut");
  FR1 = Node("Anchor_Center/FR1");
  FR2 = Node("Anchor_Center/FR2");
  LB_Des = Widget<UILabel>("LB_Des", FR1);
  typing_ = LB_Des ? Widget<TypewriterEffect>("LB_Des", FR1) : nullptr;
  BT_OK = Node("BT_OK", FR2);
  BT_Cancel = Node("BT_Cancel", FR2);
  OnClick(BT_Cancel, &SPUI_GameOver::Back);
  OnClick(FR1, &SPUI_GameOver::GO);
}

void SPUI_GameOver::ShowTexture(int32_t result) {
  const bool known = result >= 0 && result < static_cast<int32_t>(std::size(kCauses));
  if (TextureOut)
    TextureOut->SetTexture(known ? eng::Resources::LoadTexture(kCauses[result].picture) : nullptr);
  // Ends the earlier wait, which would otherwise write its old text over the new one.
  StopRoutine(showing_);
  // An unknown cause still runs the routine, with an empty text, so the first frame appears all
  // the same.
  showing_ = StartRoutine(ShowMSG(known ? Language::Instance.GetWord(kCauses[result].text) : std::string()));
}

eng::Routine SPUI_GameOver::ShowMSG(std::string text) {
  DESC = text;
  co_await eng::WaitSeconds{kPictureSeconds};
  SetActive(FR1, true);
  if (LB_Des) LB_Des->SetText(std::move(text));
  if (typing_) {
    // Enabled again because Back switches it off.
    typing_->SetEnabled(true);
    typing_->ResetToBeginning();
  }
}

void SPUI_GameOver::GO(Object*) {
  SetActive(FR1, false);
  SetActive(FR2, true);
}

void SPUI_GameOver::Back(Object*) {
  // Switched off before the full text is set, so typing cannot go on over it.
  if (typing_) typing_->SetEnabled(false);
  if (LB_Des) LB_Des->SetText(DESC);
  SetActive(FR1, true);
  SetActive(FR2, false);
}
