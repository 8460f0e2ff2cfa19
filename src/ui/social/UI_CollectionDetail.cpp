/*
 * Fills a detail pop-up for one item and plays its opening tween. InitializeUI must run before
 * Show, which works through the pointers found there and skips the step of a widget that is null.
 * Show hands back the buy button, so that an opener can attach its own handler to it.
 */
#include "ui/social/UI_CollectionDetail.h"

#include "config/Language.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_CollectionDetail);
MF_SCREEN(UI_CollectionDetail);

namespace {
constexpr int32_t kTextRareFirst = 1001407;  // + the rarity
constexpr int32_t kIconType = 2;
void Toggle(Object* o, bool show) {
  if (o) o->SetActive(show);
}
}  // namespace

void UI_CollectionDetail::InitializeUI() {
  FR_Detail = Node("FR_Detail");
  Object* tw = Node("TW", FR_Detail);
  TW = tw ? tw->GetComponent<UITweener>() : nullptr;
  DT_Name = Widget<UILabel>("LB_Name", tw);
  DT_Rare = Widget<UILabel>("LB_Degree", tw);
  DT_Des = Widget<UILabel>("LB_Des", tw);
  DT_Count = Widget<UILabel>("Gold/LB_Num", tw);
  DT_Icon = Node("Normal/SP_Icon", tw);
  BT_Close = Node("BT_Close", tw);
  BT_Buy = Node("BT_Buy", tw);
  // Both close first, so a seller's own buy handler, added later, runs after.
  OnClick(BT_Close, &UI_CollectionDetail::CloseUI);
  OnClick(BT_Buy, &UI_CollectionDetail::CloseUI);
}

Object* UI_CollectionDetail::Show(const std::string& name, const std::string& des, const std::string& icon,
                                  int32_t rare, int32_t type, uint32_t count, bool showBuy) {
  if (DT_Name) DT_Name->SetText(name);
  if (DT_Des) DT_Des->SetText(des);
  // The parents of icon and count are switched, not the widgets, and in opposite ways: type 2
  // shows the icon's frame, another type the count's.
  Toggle(DT_Icon ? DT_Icon->Parent() : nullptr, type == kIconType);
  Toggle(DT_Count ? DT_Count->GetObject()->Parent() : nullptr, type != kIconType);
  if (DT_Count) DT_Count->SetText("X" + std::to_string(count));
  if (auto* sprite = DT_Icon ? DT_Icon->GetComponent<UISprite>() : nullptr) sprite->SetSpriteName(icon);
  if (DT_Rare) DT_Rare->SetText(Language::Instance.GetWord(kTextRareFirst + rare));
  Toggle(BT_Buy, showBuy);
  Toggle(FR_Detail, true);
  if (TW) {
    // Rewinding first makes the tween play from its start again when Show is called on a pop-up
    // that has already played it.
    TW->ResetToBeginning();
    TW->SetEnabled(true);
    TW->PlayForward();
  }
  return BT_Buy;
}
