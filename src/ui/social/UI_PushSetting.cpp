/*
 * Shows a toggle for each kind of notification and stores a change as soon as it is clicked. On
 * opening, the view finds its widgets, the logic ties each toggle's click to a method, and
 * SetToggleState then copies the stored flags onto the toggles. From there a click turns the
 * widget and its flag over separately, so the two agree only because they started out equal.
 */
#include "ui/social/UI_PushSetting.h"

#include "core/GameDefine.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_PushSetting);
MF_SCREEN(UI_PushSetting);

void SPUI_PushSetting::InitializeSPUI() {
  TG_Trained = Widget<UIToggle>("Anchor_Center/LB_Trained/Toggle");
  TG_Explored = Widget<UIToggle>("Anchor_Center/LB_Explored/Toggle");
  TG_Healed = Widget<UIToggle>("Anchor_Center/LB_Healed/Toggle");
  TG_RandomEvent = Widget<UIToggle>("Anchor_Center/LB_RandomEvent/Toggle");
  TG_Zombies = Widget<UIToggle>("Anchor_Center/LB_Zombies/Toggle");
  TG_FindOil = Widget<UIToggle>("Anchor_Center/LB_FindOil/Toggle");
  TG_OilExploited = Widget<UIToggle>("Anchor_Center/LB_OilExploited/Toggle");
  TG_RefugeUpdated = Widget<UIToggle>("Anchor_Center/LB_RefugeUpdated/Toggle");
  BT_Close = Node("Anchor_Center/BT_Close");
}

namespace {
// Flips a stored flag and writes the file at once.
template <class Get, class Set>
void Flip(Get get, Set set) {
  set(!get());
  // Has to follow the setter, or the file would be written with the old value.
  GameDefine::WriteConfigFile();
}
}  // namespace

void UI_PushSetting::InitializeUI() {
  spui = View<SPUI_PushSetting>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_PushSetting::ClickClose);
  // Pairs each toggle with its method so that one loop can attach them all. The loop passes a null
  // object for a toggle the layout does not have.
  const std::pair<UIToggle*, void (UI_PushSetting::*)()> handlers[] = {
      {spui->TG_Trained, &UI_PushSetting::PushTrained},
      {spui->TG_Explored, &UI_PushSetting::PushExplored},
      {spui->TG_Healed, &UI_PushSetting::PushHealed},
      {spui->TG_RandomEvent, &UI_PushSetting::PushRandomEvent},
      {spui->TG_Zombies, &UI_PushSetting::PushZombies},
      {spui->TG_FindOil, &UI_PushSetting::PushFindOil},
      {spui->TG_OilExploited, &UI_PushSetting::PushOilExploited},
      {spui->TG_RefugeUpdated, &UI_PushSetting::PushRefugeUpdated},
  };
  // A click, not onChange: setting the toggles below must not store anything.
  for (const auto& [toggle, method] : handlers) OnClick(toggle ? toggle->GetObject() : nullptr, method);
  SetToggleState();
}

// Reads the flags only and writes none of them, so it can be called again to bring the toggles
// back in line with what is stored.
void UI_PushSetting::SetToggleState() {
  auto set = [](UIToggle* toggle, bool on) {
    if (toggle) toggle->Set(on, false);
  };
  set(spui->TG_Trained, GameDefine::PushSetting_Trained());
  set(spui->TG_Explored, GameDefine::PushSetting_Explored());
  set(spui->TG_Healed, GameDefine::PushSetting_Healed());
  set(spui->TG_Zombies, GameDefine::PushSetting_Zombies());
  set(spui->TG_FindOil, GameDefine::PushSetting_FindOil);
  set(spui->TG_OilExploited, GameDefine::PushSetting_OilExploited());
  set(spui->TG_RefugeUpdated, GameDefine::PushSetting_RefugeUpdated());
}

// With the flag on, the getter returns true, the setter receives false and the file is saved; the
// next click reverses that. The other handlers below work the same way on their own flags.
void UI_PushSetting::PushTrained() {
  Flip([] { return GameDefine::PushSetting_Trained(); }, [](bool v) { GameDefine::PushSetting_Trained(v); });
}
void UI_PushSetting::PushExplored() {
  Flip([] { return GameDefine::PushSetting_Explored(); }, [](bool v) { GameDefine::PushSetting_Explored(v); });
}
void UI_PushSetting::PushHealed() {
  Flip([] { return GameDefine::PushSetting_Healed(); }, [](bool v) { GameDefine::PushSetting_Healed(v); });
}
void UI_PushSetting::PushZombies() {
  Flip([] { return GameDefine::PushSetting_Zombies(); }, [](bool v) { GameDefine::PushSetting_Zombies(v); });
}
void UI_PushSetting::PushFindOil() {
  // This flag is a plain variable, so it is read and assigned directly instead of through a getter
  // and a setter.
  Flip([] { return GameDefine::PushSetting_FindOil; }, [](bool v) { GameDefine::PushSetting_FindOil = v; });
}
void UI_PushSetting::PushOilExploited() {
  Flip([] { return GameDefine::PushSetting_OilExploited(); }, [](bool v) { GameDefine::PushSetting_OilExploited(v); });
}
void UI_PushSetting::PushRefugeUpdated() {
  Flip([] { return GameDefine::PushSetting_RefugeUpdated(); }, [](bool v) { GameDefine::PushSetting_RefugeUpdated(v); });
}
