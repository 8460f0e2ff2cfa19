/*
 * Binds the widgets of the resource-point screen and fills its frame, Info page and LevelUp page
 * with values handed in by the caller. InitializeSPUI must run first, since the other methods work
 * on the pointers it stores. From then on ClickLeftButton swaps the visible page through LastFR,
 * and ClickRightButton restacks the three point buttons through SetDepths and SetDetph. Many
 * setters skip a widget that was not found, so an incomplete layout shows less instead of
 * crashing.
 */
#include "ui/map/SPUI_MainRes.h"

#include <cstdlib>

#include "config/Language.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_MainRes);

namespace {
// This depth also serves as the flag for the chosen button: SetDetph compares against it, so
// exactly one button may be given 12 in a SetDepths call.
constexpr int32_t kChosenDepth = 12;
// Grey of a point button that is not the chosen one.
constexpr eng::Color kUnchosen{0.5f, 0.5f, 0.5f, 1};
}  // namespace

// Order matters: nested nodes are looked up below a parent stored a few lines earlier, so a parent
// must be bound before its children.
void SPUI_MainRes::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LeftBT = Node("Anchor_Center/LeftBT");
  BT_Info = Node("BT_Info", LeftBT);
  BT_LevelUp = Node("BT_LevelUp", LeftBT);
  BT_Train = Node("BT_Train", LeftBT);
  BT_Recover = Node("BT_Recover", LeftBT);
  BT_Select = Node("BT_Select", LeftBT);
  RightBT = Node("Anchor_Center/RightBT");
  BT_Farm = Node("BT_Farm", RightBT);
  BT_Prison = Node("BT_Prison", RightBT);
  BT_Town = Node("BT_Town", RightBT);
  LB_Title = Widget<UILabel>("Anchor_Center/LB_Title");

  FR_Info = Node("Anchor_Center/FR_Info");
  FR_Basic = Node("FR_Basic", FR_Info);
  LB_Info = Widget<UILabel>("LB_Info", FR_Info);
  SP_Name = Widget<UISprite>("SP_Name", FR_Basic);
  SP_InfoBig = Widget<UITexture>("SP_Big", FR_Basic);
  BT_GetFood = Node("FoodGet/BT_OK", FR_Info);
  LB_FoodGet = Widget<UILabel>("FoodGet/LB_Num", FR_Info);

  FR_LevelUp = Node("Anchor_Center/FR_LevelUp");
  LV_Max = Node("Max", FR_LevelUp);
  LV_MaxVal = Node("Val", LV_Max);
  SP_TextureBig = Widget<UITexture>("SP_Big", LV_MaxVal);
  LV_NotMax = Node("NotMax", FR_LevelUp);
  LV_From = Node("Basic/FR_From", LV_NotMax);
  LV_To = Node("Basic/FR_To", LV_NotMax);
  SP_LevelBG = Widget<UITexture>("Basic/BG/BG", LV_NotMax);
  LV_Start = Node("Start", LV_NotMax);
  LB_LevelUpNeedTime = Widget<UILabel>("LB_Time", LV_Start);
  LB_LevelUpItemCount = Widget<UILabel>("Item/Count", LV_Start);
  SP_LevelUpItemIcon = Widget<UISprite>("Item/Icon", LV_Start);
  BT_LV_LevelUp = Node("BT_LevelUp", LV_Start);
  LV_Runing = Node("Runing", LV_NotMax);
  PG_LevelUp = Widget<UIProgressBar>("SL", LV_Runing);
  LB_LevelUpTime = Widget<UILabel>("SL/L", LV_Runing);
  LB_LevelUpOil = Widget<UILabel>("Item/Count", LV_Runing);
  BT_LV_CD = Node("BT_OK", LV_Runing);

  FR_Train = Node("Anchor_Center/FR_Train");
  FR_Recover = Node("Anchor_Center/FR_Recover");
  // Both start from FR_Train and FR_Recover, which therefore have to be set by now.
  BindTrainWidgets();
  BindRecoverWidgets();

  // The pages start hidden and LastFR is still null, so nothing shows until a tab is clicked.
  for (Object* fr : {FR_Info, FR_LevelUp, FR_Train, FR_Recover}) SetActive(fr, false);
  for (Object* bt : {BT_Farm, BT_Prison, BT_Town}) OnClick(bt, &SPUI_MainRes::ClickRightButton);
}

void SPUI_MainRes::SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void SPUI_MainRes::SetLabel(UILabel* l, const std::string& text) {
  if (l) l->SetText(text);
}

// The lock blocks taps by switching off the collider. The button's colour is reset to white when
// usable and otherwise left as it was.
void SPUI_MainRes::SetRightBtState(Object* bt, bool canUse) {
  if (!bt) return;
  if (auto* box = bt->GetComponent<BoxCollider>()) box->SetEnabled(canUse);
  SetActive(Node("Icon", bt), canUse);
  SetActive(Node("Lock", bt), !canUse);
  if (canUse)
    if (auto* sp = bt->GetComponent<UISprite>()) sp->color = eng::Color::White();
}

void SPUI_MainRes::SetDepths(int32_t farm, int32_t prison, int32_t town) {
  SetDetph(BT_Farm, farm);
  SetDetph(BT_Prison, prison);
  SetDetph(BT_Town, town);
}

// A sender other than the three buttons is still stored in currentRightButton, but depths and
// title sprite stay unchanged.
void SPUI_MainRes::ClickRightButton(Object* sender) {
  if (!sender) return;
  currentRightButton = sender;
  const char* nameSprite = nullptr;
  if (sender == BT_Farm) {
    // Depth falls off with distance from the chosen button, so it overlaps its neighbour and that
    // one overlaps the next. With the middle button chosen, both sides get 10.
    SetDepths(12, 10, 8);
    nameSprite = "nongchangdengji";
  } else if (sender == BT_Prison) {
    SetDepths(10, 12, 10);
    nameSprite = "jianyudengji";
  } else if (sender == BT_Town) {
    SetDepths(8, 10, 12);
    nameSprite = "xiaozhendengji";
  }
  if (nameSprite && SP_Name) {
    SP_Name->SetSpriteName(nameSprite);
    SP_Name->MakePixelPerfect();
  }
}

void SPUI_MainRes::SetDetph(Object* bt, int32_t depth) {
  if (!bt) return;
  const bool chosen = depth == kChosenDepth;
  if (auto* sp = bt->GetComponent<UISprite>()) {
    sp->depth = depth;
    sp->color = chosen ? eng::Color::White() : kUnchosen;
  }
  // Children go one above their button. Depths of adjacent buttons differ by two, so the children
  // at 11 still lie below a chosen button at 12.
  for (Object* child : bt->Children())
    if (auto* w = child->GetComponent<UIWidget>()) w->depth = depth + 1;
  SetActive(Node("Choose", bt), chosen);
  if (auto* icon = Widget<UIWidget>("Icon", bt)) {
    // Back to full white first, so that an icon dimmed by an earlier choice becomes opaque again
    // when its button is chosen.
    icon->color = eng::Color::White();
    if (!chosen) icon->SetAlpha(128 / 255.0f);
  }
}

// Any call drops the picked mercenary, because selectid is shared by the Train and Recover pages
// and a pick on one must not carry over to the other.
void SPUI_MainRes::ClickLeftButton(Object* sender) {
  selectid = -1;
  Object* frame = sender == BT_Info       ? FR_Info
                  : sender == BT_LevelUp  ? FR_LevelUp
                  : sender == BT_Train    ? FR_Train
                  : sender == BT_Recover  ? FR_Recover
                                          : nullptr;
  // A null sender would compare equal to a tab whose node was not found, hence the second test.
  if (!frame || !sender) {
    SetActive(LastFR, true);
    return;
  }
  // Hide before show: when the current tab is clicked again both are the same object, and the
  // reverse order would leave it hidden.
  SetActive(LastFR, false);
  SetActive(frame, true);
  LastFR = frame;
  if (!BT_Select) return;
  // The marker and the tabs share the parent LeftBT, so a local position can be copied directly.
  BT_Select->transform().localPosition = sender->transform().localPosition;
  auto* from = OptionalWidget<UILabel>("Label", sender);  // a tab drawn without a label copies nothing
  if (auto* to = OptionalWidget<UILabel>("Label", BT_Select); to && from) to->SetText(from->text());
}

void SPUI_MainRes::SetTitle(const std::string& str) { SetLabel(LB_Title, str); }

// Picture 1 goes to the upgrade background and the Info page, picture 2 to the page shown at the
// highest level.
void SPUI_MainRes::SetPic(const std::string& path) {
  auto first = eng::Resources::LoadTexture(path + "1");
  auto second = eng::Resources::LoadTexture(path + "2");
  if (SP_LevelBG) SP_LevelBG->SetTexture(first);
  if (SP_InfoBig) SP_InfoBig->SetTexture(first);
  if (SP_TextureBig) SP_TextureBig->SetTexture(second);
}

// Works on any block that has these four labels; the Info page, both sides of the upgrade
// comparison and the highest-level page use it. Food, experience and recovery share one format
// text.
void SPUI_MainRes::SetBasicInfo(Object* obj, const BasicInfo& b) {
  if (!obj) return;
  Language& lan = Language::Instance;
  SetLabel(Widget<UILabel>("LB_Level", obj), FormatText(lan.GetWord(1000039), {std::to_string(b.level)}));
  SetLabel(Widget<UILabel>("LB_Food", obj), FormatText(lan.GetWord(1000040), {std::to_string(b.food)}));
  SetLabel(Widget<UILabel>("LB_Exp", obj), FormatText(lan.GetWord(1000040), {std::to_string(b.exp)}));
  SetLabel(Widget<UILabel>("LB_Recover", obj), FormatText(lan.GetWord(1000040), {std::to_string(b.hp)}));
}

void SPUI_MainRes::RefreshInfo(const BasicInfo& baseInfo, const std::string& str) {
  SetBasicInfo(FR_Basic, baseInfo);
  // An empty text keeps the description already shown.
  if (!str.empty()) SetLabel(LB_Info, str);
}

// The max flag wins over cding: at the highest level next, the costs and the timer are not looked
// at.
void SPUI_MainRes::RefreshLevelStart(const BasicInfo& now, const BasicInfo& next, int32_t needC, int32_t nowC,
                                     const std::string& icon, bool cding, int32_t allTime, bool max) {
  SetActive(LV_Max, max);
  SetActive(LV_NotMax, !max);
  if (max) {
    SetBasicInfo(LV_MaxVal, now);
    return;
  }
  SetBasicInfo(LV_From, now);
  SetBasicInfo(LV_To, next);
  SetActive(LV_Runing, cding);
  SetActive(LV_Start, !cding);
  // While an upgrade runs, the cost labels are hidden and stay unfilled; CountDownLevelUp supplies
  // the values of the running block.
  if (cding) return;
  SetLabel(LB_LevelUpNeedTime, FormatText(Language::Instance.GetWord(1000409), {std::to_string(allTime)}));
  SetLabel(LB_LevelUpItemCount, std::to_string(nowC) + "/" + std::to_string(needC));
  if (SP_LevelUpItemIcon) SP_LevelUpItemIcon->SetSpriteName(icon);
}

void SPUI_MainRes::CountDownLevelUp(float val, int32_t restTime, int32_t oil) {
  if (val > 1) return;
  if (PG_LevelUp) PG_LevelUp->SetValue(val);
  SetLabel(LB_LevelUpTime, HelpUtil::FormatTime(restTime, 1000410));
  // Shown as a cost, so 30 reads "-30".
  SetLabel(LB_LevelUpOil, std::to_string(-oil));
}
