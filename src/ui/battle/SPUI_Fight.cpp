/*
 * Looks up the fight display's widgets once, then writes the values callers push in to them,
 * skipping most widgets that were not found. InitializeSPUI has to run first, since the setters
 * work on the pointers it fills. Several setters compare with what was shown last (bullet count,
 * record label, lit formation, red mask), so that remembered state must change together with the
 * widgets. Two routines run over time: the backpack flash, steered through targetAlpha, and the
 * helicopter countdown, restarted or stopped through SetButtonState.
 */
#include "ui/battle/SPUI_Fight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/units/FloatText.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/UIManager.h"

using eng::Color;
using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Fight);

namespace {

// Accepts null, so a lookup that found nothing drops the change instead of crashing; Tint and
// WidgetOf follow the same rule.
void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void Tint(UIWidget* w, Color c) {
  if (w) w->color = c;
}

UIWidget* WidgetOf(Object* o) { return o ? o->GetComponent<UIWidget>() : nullptr; }

constexpr double kBackPackHold = 3;  // seconds the backpack icon stays lit

}  // namespace

// Parents come before children: FR_MessageBoxTwo, FR_Helicopter, Pointer and FR_ChooseM are the
// roots of later lookups, so each must be set before the lines that pass it on.
void SPUI_Fight::InitializeSPUI() {
  Mask = Node("Anchor_Center/Mask");
  BT_Escape = Node("Anchor_Center/BT_Escape");
  BT_SettingOK = Node("Anchor_Center/BT_OK");
  BT_SetFormation = Node("Anchor_Center/BT_SetFromation");
  BT_Package = Widget<UISprite>("Anchor_Center/BT_Package");
  BT_SignalBomb = Node("Anchor_Center/BT_SignalBomb");
  fText = Widget<FloatText>("Anchor_Center/GD/TA_Bullets/Float");
  FR_MessageBoxTwo = Node("Anchor_Center/MessageBox");
  LB_MessageBox = Widget<UILabel>("L", FR_MessageBoxTwo);
  BT_MessageOK = Node("BT_OK", FR_MessageBoxTwo);
  BT_MessageCancel = Node("BT_Cancel", FR_MessageBoxTwo);

  FR_Helicopter = Node("Anchor_Center/Helicopter");
  PB_HeliOil = Widget<UIProgressBar>("PB_Oil", FR_Helicopter);
  Heli_Flag = Node("PB_Oil/flag", FR_Helicopter);
  Heli_Flag2 = Node("PB_Oil/flag2", FR_Helicopter);
  LB_HeliTime = Widget<UILabel>("Time", FR_Helicopter);
  BT_Heli = Node("BT_Come", FR_Helicopter);
  Heli_Arr_G = Node("ArrG", FR_Helicopter);
  Heli_Arr_Y = Node("ArrY", FR_Helicopter);
  Pointer = Node("Pointer", FR_Helicopter);
  Pointer_EFT = Node("Pointer_EFT", FR_Helicopter);
  Pointer_B = Node("B", Pointer);
  TG_HeliAuto = Widget<UIToggle>("TG", FR_Helicopter);
  TG_Mask = Node("TG/TG_MASK", FR_Helicopter);

  BT_Formation1 = Node("Anchor_Center/Formations/0");
  BT_Formation2 = Node("Anchor_Center/Formations/1");
  BT_Formation3 = Node("Anchor_Center/Formations/2");
  LB_KillNum = Widget<UILabel>("Anchor_Center/LB_Kill");
  BT_MoneyAdd = Node("Anchor_Center/GD/TA_Money/BT_Add");
  BT_BulletsAdd = Node("Anchor_Center/GD/TA_Bullets/BT_Add");
  BT_FoodAdd = Node("Anchor_Center/GD/TA_Food/BT_Add");
  LB_RageTime = Widget<UILabel>("Anchor_Center/ProgressBar/Thumb/LB");
  PB_Rage = Widget<UISprite>("Anchor_Center/ProgressBar/Thumb/T");
  TA_Rage = Widget<TweenAlpha>("Anchor_Center/ProgressBar/Thumb/T");
  LB_Record_Score_W = Widget<UILabel>("Anchor_Center/LB_Record_W");
  LB_Record_Score_Y = Widget<UILabel>("Anchor_Center/LB_Record_Y");

  PB_Battle = Widget<UIProgressBar>("Anchor_Center/ProgressBar");
  LB_Oil = Widget<UILabel>("Anchor_Center/GD/TA_Oil/LB_Num");
  LB_Money = Widget<UILabel>("Anchor_Center/GD/TA_Money/LB_Num");
  LB_Food = Widget<UILabel>("Anchor_Center/GD/TA_Food/LB_Num");
  LB_Bullets = Widget<UILabel>("Anchor_Center/GD/TA_Bullets/LB_Num");
  moneyPoint = Node("Anchor_Center/GD/TA_Money/moneyPoint");
  FR_ChooseM = Node("Anchor_Center/FR_ChooseM");
  TP_ChooseM = Widget<TweenPosition>(".", FR_ChooseM);
  SV_Hero = Widget<UIScrollView>("SV_Hero", FR_ChooseM);
  GD_Hero = Widget<UIGrid>("SV_Hero/GD", FR_ChooseM);
  HeroItem = Node("SV_Hero/GD/HeroItem", FR_ChooseM);

  // The view handles the taps of the box's two buttons and of the toggle's mask itself; the other
  // buttons are only looked up here.
  OnClick(BT_MessageOK, &SPUI_Fight::ClickMessageOK);
  OnClick(BT_MessageCancel, &SPUI_Fight::ClickMessageCancel);
  // Once here, not on every ShowAuto: one tap, one toast.
  OnClick(TG_Mask, &SPUI_Fight::ClickAutoMask);

  SetActive(BT_SignalBomb, false);
  SetBattleProgress(0);
}

// ---- Labels and bars ----

void SPUI_Fight::SetBattleProgress(float progress) {
  if (PB_Battle) PB_Battle->SetValue(progress);
}

void SPUI_Fight::SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets) {
  if (LB_Oil) LB_Oil->SetText(std::to_string(oil));
  if (LB_Money) LB_Money->SetText(std::to_string(money));
  if (LB_Food) LB_Food->SetText(std::to_string(food));
  if (LB_Bullets) LB_Bullets->SetText(std::to_string(bullets));
  // Sets the base for the next SetBullets without floating anything: after 500 here,
  // SetBullets(480) floats "-20".
  lastBulletsCount = bullets;
}

void SPUI_Fight::SetBullets(int32_t count) {
  // A negative count is ignored entirely, so the label and the remembered count keep their last
  // values.
  if (count < 0) return;
  if (LB_Bullets) LB_Bullets->SetText(std::to_string(count));
  // Only bullets spent float up; a count that rose (a refill not yet shown) has nothing to subtract.
  const int64_t used = static_cast<int64_t>(lastBulletsCount) - count;
  if (fText && used > 0) fText->AddString("-" + std::to_string(used), 0, 0, false);
  // Stored after a rise too, so the next spend counts from the refilled value: 480, then 530, then
  // 520 floats only "-10".
  lastBulletsCount = count;
}

void SPUI_Fight::SetKillNum(int32_t num) {
  if (!LB_KillNum) return;
  LB_KillNum->SetText(std::to_string(num));
  LB_KillNum->GetObject()->SetActive(true);
}

void SPUI_Fight::ShowRecord(int32_t score, bool isNew) {
  Object* white = LB_Record_Score_W ? LB_Record_Score_W->GetObject() : nullptr;
  Object* yellow = LB_Record_Score_Y ? LB_Record_Score_Y->GetObject() : nullptr;
  // The first call puts the labels in the state that newed == false stands for, white shown and
  // yellow hidden. The swap below relies on the two agreeing.
  if (!init) {
    SetActive(yellow, false);
    SetActive(white, true);
    if (LB_Record_Score_W) LB_Record_Score_W->SetText("0");
    init = true;
  }
  // The labels are swapped only on a change. A first call with isNew set passes through both
  // blocks and ends on the yellow label.
  if (isNew != newed) {
    SetActive(yellow, isNew);
    SetActive(white, !isNew);
    newed = isNew;
  }
  if (UILabel* shown = newed ? LB_Record_Score_Y : LB_Record_Score_W) shown->SetText(std::to_string(score));
}

void SPUI_Fight::SetRageProgress(const std::string& restTime, float val) {
  if (LB_RageTime) LB_RageTime->SetText(restTime);
  if (PB_Rage) PB_Rage->SetFillAmount(val);
}

// Announcing rage fills the bar and lets the alpha tween run; ending it stops the tween and
// empties the bar.
void SPUI_Fight::PreRage(bool show) {
  if (TA_Rage) TA_Rage->SetEnabled(show);
  if (!PB_Rage) return;
  PB_Rage->SetFillAmount(show ? 1.0f : 0.0f);
  // The idle tint is fully opaque, so it also replaces the alpha the tween left behind. The tween
  // is disabled before this.
  if (!show) PB_Rage->color = RageIdleTint();
}

void SPUI_Fight::SetRedScreen(bool show) {
  // isRed starts false, so a first call with false leaves the mask as the layout has it.
  if (show == isRed) return;
  SetActive(Mask, show);
  isRed = show;
}

// ---- The two-button box ----

void SPUI_Fight::ShowMessageBox(ClickHandler fbtEvt, ClickHandler sbtEvt, const std::string& messge) {
  if (LB_MessageBox) LB_MessageBox->SetText(messge);
  SetActive(FR_MessageBoxTwo, true);
  // A second call replaces the text and both handlers of an open box. An empty handler makes its
  // button do nothing but close the box.
  OKToDo = std::move(fbtEvt);
  CancelToDo = std::move(sbtEvt);
}

void SPUI_Fight::HideMessageBox() { SetActive(FR_MessageBoxTwo, false); }

void SPUI_Fight::ClickMessageOK(Object* sender) {
  // A copy: the handler may set the box's handlers anew while it runs.
  if (ClickHandler run = OKToDo) run(sender);
  HideMessageBox();
}

void SPUI_Fight::ClickMessageCancel(Object* sender) {
  if (ClickHandler run = CancelToDo) run(sender);
  HideMessageBox();
}

// ---- Formations, signal bomb, backpack ----

Object* SPUI_Fight::FormationButton(int32_t index) const {
  // Null for an index outside 0..2 is how HIghtLightSelected recognises a bad one.
  switch (index) {
    case 0: return BT_Formation1;
    case 1: return BT_Formation2;
    case 2: return BT_Formation3;
    default: return nullptr;
  }
}

void SPUI_Fight::HIghtLightSelected(int32_t index) {
  Object* button = FormationButton(index);
  if (!button) {
    // The highlight stays where it was rather than leaving no button lit.
    eng::Log::Error(ScreenName() + ": no formation button " + std::to_string(index) + " to highlight");
    return;
  }
  auto number = [this](Object* b, const std::string& sprite) {
    if (auto* num = Widget<UISprite>("Num", b)) {
      num->SetSpriteName(sprite);
      num->MakePixelPerfect();
    }
  };
  // The old button is unlit before the new one is lit. When both are the same button, the later
  // lines win and it ends lit.
  if (lastChoosed) {
    SetActive(Node("SP_BG", lastChoosed), false);
    // Recovers the index from the pointer; 0 stands for BT_Formation1. Sprite names count from 1,
    // so going from button 0 to 1 sets "XZ-1" on the first and "SZ-2" on the second.
    int32_t last = 0;
    if (lastChoosed == BT_Formation2) last = 1;
    else if (lastChoosed == BT_Formation3) last = 2;
    number(lastChoosed, "XZ-" + std::to_string(last + 1));
  }
  SetActive(Node("SP_BG", button), true);
  number(button, "SZ-" + std::to_string(index + 1));
  lastChoosed = button;
}

void SPUI_Fight::SetBombCount(int32_t num) {
  if (!BT_SignalBomb) return;
  // The count is written only from two up: 3 gives "x3", while 1 and 0 clear the label.
  SetLabelText(Node("Label", BT_SignalBomb), num >= 2 ? "x" + std::to_string(num) : std::string());
  if (num <= 0) Tint(BT_SignalBomb->GetComponent<UISprite>(), Color::Black());
}

void SPUI_Fight::ShowSingleBomb(bool show, int32_t count) {
  SetBombCount(count);
  SetActive(BT_SignalBomb, show);
  // Switches the tap area alone, so the tint SetBombCount has just applied stays.
  if (show) SetTouch(BT_SignalBomb, true);
}

void SPUI_Fight::ShowBackPack() {
  // Read before targetAlpha is overwritten below, since that value is half of the test. A running
  // flash needs only the new target: if it was fading out, it turns round and fades in again.
  const bool running = targetAlpha >= 0 && IsRoutineRunning(flash_);
  targetAlpha = 1;
  // A flash cut short by the display being hidden has left targetAlpha set: start anew.
  if (!running && BT_Package) flash_ = StartRoutine(BackPackFlash());
}

// Works towards targetAlpha: fades in at one unit of alpha per second, holds, sets the target to
// 0, fades out and ends with -1. Both inner loops read the target anew each frame, which is how
// ShowBackPack can reverse a fade.
eng::Routine SPUI_Fight::BackPackFlash() {
  double hold = kBackPackHold;
  while (targetAlpha >= 0) {
    if (!BT_Package) break;
    UISprite& icon = *BT_Package;
    while (icon.Alpha() > targetAlpha) {
      icon.SetAlpha(icon.Alpha() - static_cast<float>(eng::Time::DeltaTime()));
      // The last tenth is skipped: below 0.1 the icon goes straight to 0, so the loop ends on the
      // exact target.
      if (icon.Alpha() < 0.1f) icon.color = Color{1, 1, 1, 0};
      co_await eng::NextFrame{};
    }
    while (icon.Alpha() < targetAlpha) {
      icon.SetAlpha(icon.Alpha() + static_cast<float>(eng::Time::DeltaTime()));
      // Snapping to full white above 0.9 makes alpha exactly 1, which the equality test for the
      // hold depends on.
      if (1 - icon.Alpha() < 0.1f) icon.color = Color::White();
      co_await eng::NextFrame{};
    }
    if (icon.Alpha() == 1) {
      // Only time spent fully lit counts. ShowBackPack during the hold does not lengthen it, as
      // the target is already 1.
      hold -= eng::Time::DeltaTime();
      if (hold <= 0) {
        // Refilled for the case that ShowBackPack reverses the coming fade and this same routine
        // has to hold again.
        hold = kBackPackHold;
        targetAlpha = 0;
      }
    }
    if (icon.Alpha() <= 0) {
      // Marks the flash as ended, so the next ShowBackPack starts a new routine.
      targetAlpha = -1;
      co_return;
    }
    co_await eng::NextFrame{};
  }
  targetAlpha = -1;
}

// ---- The hero chooser ----

std::map<int32_t, Object*> SPUI_Fight::SetHeroList(std::vector<UIHeroHead> infos) {
  // The rows came in by value, so nothing done to them here reaches the caller's vector.
  Bubble(infos);
  list.clear();
  if (!HeroItem) return list;
  Object* grid = HeroItem->Parent();
  std::vector<Object*> old;
  // Entries are gathered first and destroyed afterwards, because destroying them during the walk
  // would change the child list being read. The template and inactive children stay.
  for (Object* c : grid->Children())
    if (c != HeroItem && c->ActiveSelf()) old.push_back(c);
  for (Object* c : old) eng::DestroyImmediate(c);

  for (const UIHeroHead& h : infos) {
    Object* entry = eng::Instantiate(HeroItem, grid);
    if (!entry) continue;
    SetLabelText(Node("LB_Level", entry), h.level);
    if (auto* hp = Widget<UIProgressBar>("PG_HP", entry)) hp->SetValue(h.hp);
    if (auto* icon = Widget<UISprite>("SP_Hero", entry)) {
      icon->SetSpriteName(h.icon);
      // A hero without health gets a red portrait. The colour is set in both cases, so the
      // template's own tint never shows.
      icon->color = h.hp <= 0 ? Color{1, 0, 0, 1} : Color::White();
    }
    SetActive(Node("SP_Choose", entry), h.inThisPos);
    SetActive(Node("SP_Stu", entry), h.inFormation);
    entry->SetName(std::to_string(h.id));
    NormalizeTransform(entry);
    // A copy of the inactive template starts inactive, so the entry appears only once it is filled
    // in.
    entry->SetActive(true);
    // Rows sharing an id all stay on screen, but the map keeps only the last of them.
    list[h.id] = entry;
  }
  if (GD_Hero) GD_Hero->Reposition();
  // Back to the start of the list, after the grid has placed the entries; through the scroll bar
  // if there is one, otherwise by resetting the view.
  if (SV_Hero) {
    if (UIProgressBar* bar = SV_Hero->horizontalScrollBar()) bar->SetValue(0);
    else SV_Hero->ResetPosition();
  }
  return list;
}

void SPUI_Fight::ShowSecectMercenary(bool show) {
  if (!TP_ChooseM) return;
  TP_ChooseM->SetEnabled(false);
  // Both ends are set before the rewind, so the tween starts from the new `from`: showing slides y
  // from -450 to -252, hiding goes back. A slide reversed halfway therefore starts from its far
  // end.
  TP_ChooseM->from = show ? kChooserHidden : kChooserShown;
  TP_ChooseM->to = show ? kChooserShown : kChooserHidden;
  TP_ChooseM->ResetToBeginning();
  TP_ChooseM->SetEnabled(true);
}

void SPUI_Fight::OnTweenOver(std::function<void()> cb) {
  // Adds to the callbacks already there, so registering twice runs both, after sliding in and
  // after sliding out.
  if (TP_ChooseM && cb) TP_ChooseM->onFinished.Add(std::move(cb));
}

// ---- The helicopter panel ----

void SPUI_Fight::SetHeliTag(float val) {
  // The first mark sits at val of the bar's height, the second at half of that: val 0.5 gives y =
  // 0.5 * 108 - 33 = 21 and 0.25 * 108 - 33 = -6.
  SetLocalPosition(Heli_Flag, {kFlagX, val * kFlagSpan + kFlagBottom, 0});
  SetLocalPosition(Heli_Flag2, {kFlagX, val * 0.5f * kFlagSpan + kFlagBottom, 0});
}

void SPUI_Fight::UpdateOilVal(float val) {
  if (PB_HeliOil) PB_HeliOil->SetValue(val);
}

// The state sets the button and arrows, then restTime decides on the countdown. An unknown state
// leaves button and arrows alone, but its time still counts.
void SPUI_Fight::SetButtonState(int32_t state, float restTime) {
  switch (state) {
    case 0:
      ButtonEnable(BT_Heli, false);
      SetActive(Heli_Arr_G, false);
      SetActive(Heli_Arr_Y, false);
      break;
    case 1:
      ButtonEnable(BT_Heli, true);
      SetActive(Heli_Arr_G, true);
      SetActive(Heli_Arr_Y, false);
      break;
    case 2:
    case 3:
      ButtonEnable(BT_Heli, true);
      SetActive(Heli_Arr_G, false);
      SetActive(Heli_Arr_Y, true);
      break;
    default:
      break;
  }
  // Not "<= 0": a NaN time hides the label too instead of counting from nothing.
  if (!(restTime > 0)) {
    if (LB_HeliTime) LB_HeliTime->GetObject()->SetActive(false);
    StopRoutine(routine);
    routine = {};
    return;
  }
  // HeliCountDown uses the label without a check of its own, so this return must stay ahead of
  // starting it.
  if (!LB_HeliTime) return;
  Object* label = LB_HeliTime->GetObject();
  const UIWidget* green = WidgetOf(Heli_Arr_G);
  const UIWidget* yellow = WidgetOf(Heli_Arr_Y);
  switch (state) {
    case 0:
      // front() on an empty list is undefined, hence the test.
      if (!label->Children().empty()) Tint(WidgetOf(label->Children().front()), Color::Black());
      if (yellow) LB_HeliTime->color = yellow->color;
      break;
    case 1:
      if (yellow) LB_HeliTime->color = yellow->color;
      break;
    case 3:
      // The colours are read from the arrows, so the text matches them. State 2 has no case here
      // and keeps the label's last colour.
      if (green) LB_HeliTime->color = green->color;
      break;
    default:
      break;
  }
  label->SetActive(true);
  // Stopped first, or two countdowns would write to the same label in turn.
  StopRoutine(routine);
  routine = StartRoutine(HeliCountDown(restTime));
}

eng::Routine SPUI_Fight::HeliCountDown(float restTime) {
  // Held in range: the count is whole seconds of a flight, never near the limit.
  auto left = static_cast<int64_t>(std::min<double>(std::ceil(restTime), 1e9));
  LB_HeliTime->SetText(std::to_string(left));
  while (true) {
    co_await eng::WaitSeconds{1};
    // The zero stays for one second: 2.3 is rounded up and shows 3, 2, 1, 0, and the label hides
    // four seconds after the start.
    if (left <= 0) {
      LB_HeliTime->GetObject()->SetActive(false);
      co_return;
    }
    --left;
    LB_HeliTime->SetText(std::to_string(left));
  }
}

void SPUI_Fight::ShowAuto(bool show, bool canAuto, int32_t /*minLevel*/) {
  if (!TG_HeliAuto) return;
  TG_HeliAuto->GetObject()->SetActive(show);
  if (!show) return;
  // Either the mask or the toggle takes the tap, not both: while locked the mask catches it and
  // ClickAutoMask shows the message, otherwise the toggle gets it.
  SetTouch(TG_Mask, !canAuto);
  if (!canAuto) SetActive(TG_Mask, true);
  SetTouch(TG_HeliAuto->GetObject(), canAuto);
}

void SPUI_Fight::ClickAutoMask(Object*) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(kTextAutoLocked);
}

void SPUI_Fight::SetTouch(Object* obj, bool on) {
  // An object that is null or has no box collider is skipped.
  if (auto* c = obj ? obj->GetComponent<BoxCollider>() : nullptr) c->SetEnabled(on);
}
