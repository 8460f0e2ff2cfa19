/*
 * Runs the always-present message layer, the shared message box and the waiting overlay. In the
 * first two, a logic class decides what to show and a view class holds the widgets found by path
 * on the screen's root; the overlay does both itself. Toasts and buttons are copies of template
 * objects placed beside their template, and each showing of the box discards the previous row of
 * buttons before building its own. All three screens set AwaysExits, so closing them through the
 * screen manager hides them and their widget pointers stay usable. Delays and countdowns run as
 * routines, and a new countdown or overlay request stops the one before it.
 */
#include "ui/framework/UI_Message.h"

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Message);
MF_COMPONENT(SPUI_MessageBox);
MF_SCREEN(UI_Message);
MF_SCREEN(UI_MessageBox);
MF_SCREEN(UI_WaiteLoading);

// ---- SPUI_Message ----

void SPUI_Message::InitializeSPUI() {
  messageLabel_pfb = Node("Anchor_Top/FR_MessageLabel");
  messageLabel2_pfb = Node("Anchor_Top/FR_MessageLabel2");
  Tip = Node("Anchor_Center/FR_Tip");
  SP_Tip = Widget<UISprite>("SP_BG", Tip);
  LB_Tip = Widget<UILabel>("SP_BG/Label", Tip);
  Mask = Node("Anchor_Center/FR_Mask");
  MaskTrans = Node("Anchor_Center/FR_MaskTrans");
  Light = Node("Anchor_Center/Light");
}

// Fills and shows a copy, so several toasts can be up at once and the template itself is never
// changed.
void SPUI_Message::ShowToast(Object* pfb, const std::string& label) {
  if (!pfb) return;
  Object* copy = eng::Instantiate(pfb, pfb->Parent());
  copy->transform().localPosition = pfb->transform().localPosition;
  UILabel* lb = Widget<UILabel>("Label", copy);
  if (lb) lb->SetText(label);
  // The background follows the label, so the text has to be set first: a label 200 wide gets a
  // background of 300.
  if (auto* bg = Widget<UIWidget>(".", copy); bg && lb) bg->SetWidth(lb->Width() + 100);
  copy->transform().localScale = {1, 1, 1};
  copy->SetActive(true);
  eng::Destroy(copy, 2.5);
}

void SPUI_Message::ShowMessageLabel(const std::string& label) { ShowToast(messageLabel_pfb, label); }

void SPUI_Message::ShowMessageLabel2(const std::string& label) { ShowToast(messageLabel2_pfb, label); }

void SPUI_Message::SetTipC(const std::string& str, eng::Vec3 pos, int32_t depth) {
  if (!Tip || !LB_Tip || !SP_Tip) return;
  // With this mode the width stays fixed and the height grows with the text, so it must be set
  // before the label is measured below. A label of 200 by 40 gives a background of 228 by 68.
  LB_Tip->SetOverflow(Overflow::ResizeHeight);
  LB_Tip->SetText(str);
  SP_Tip->SetDimensions(LB_Tip->Width() + 28, LB_Tip->Height() + 28);
  Tip->transform().SetPosition(pos);
  if (Object* parent = Tip->Parent()) {
    // The old panel is removed at once, so that the parent does not hold two when a new one is
    // added. With depth 0 the parent ends up with no panel of its own.
    if (UIPanel* p = parent->GetComponent<UIPanel>()) eng::DestroyImmediate(p);
    if (depth != 0) parent->AddComponent<UIPanel>()->depth = depth;
  }
  Tip->SetActive(true);
}

void SPUI_Message::HideTip() {
  if (Tip) Tip->SetActive(false);
}

// ---- UI_Message ----

void UI_Message::InitializeUI() {
  AwaysExits = true;
  spui = View<SPUI_Message>();
  willLogout = EventManager::Subscribe(EventNames::Other::CloseServer, this, &UI_Message::WellLogout);
}

void UI_Message::ShowMask(bool show) {
  if (!spui || !spui->Mask) return;
  spui->Mask->SetActive(show);
  // Taking the mask down also clears the flag, so a setting made for one mask does not carry over
  // to the next.
  if (!show) spui->CloseMaskByHand = false;
}

void UI_Message::SetClickBlocker(bool can) {
  if (spui && spui->MaskTrans) spui->MaskTrans->SetActive(!can);
}

bool UI_Message::ClickBlocked() const { return spui && spui->MaskTrans && spui->MaskTrans->ActiveSelf(); }

// Without a template or a target it returns early, and then the click mask is not taken down
// either.
void UI_Message::CreatLightPoint(UIWidget* target) {
  Object* pfb = spui ? spui->Light : nullptr;
  if (!pfb || !target) return;
  Object* copy = eng::Instantiate(pfb, pfb->Parent());
  copy->transform().localScale = {1, 1, 1};
  lightPfb = copy;
  copy->transform().SetPosition(target->GetObject()->transform().Position());
  // The nudge is in the parent's local units, so it comes after the world position is set, which
  // would otherwise overwrite it.
  copy->transform().localPosition.x += 0.5f;
  copy->SetActive(true);
  // The flash lives for 1 s, so it outlasts the click mask by about a third of a second.
  eng::Destroy(copy, 1.0);
  StartRoutine(HideMask());
}

eng::Routine UI_Message::HideMask() {
  co_await eng::WaitSeconds{0.67};
  ShowMask(false);
}

void UI_Message::WellLogout(int32_t restTime) {
  // A later announcement replaces the running countdown; two at once would both show toasts and
  // both restart the game.
  if (countLogout) StopRoutine(countLogout);
  countLogout = StartRoutine(CountLogout(restTime));
}

// The time left is worked out from the start time on each pass, so late wake-ups do not add up,
// and real time keeps it going while the game is paused. Zero is acted on at the top of the next
// pass: with restTime 3 the toasts say 3, 2 and 1, and the restart comes about a second after the
// count reaches 0. A restTime of 0 or less restarts at once.
eng::Routine UI_Message::CountLogout(int32_t restTime) {
  const double start = eng::Time::RealtimeSinceStartup();
  int32_t left = restTime;
  for (;;) {
    if (left <= 0) {
      // The restart destroys this layer; nothing here runs afterwards.
      Main::StartGame();
      co_return;
    }
    left = restTime - static_cast<int32_t>(eng::Time::RealtimeSinceStartup() - start);
    // Nothing is announced above ten minutes. Whole minutes are named from 600 (10) down to 60
    // (1), then 50, 40, 30, 20 and 10 seconds, then each second from 9 to 1. A value such as 125
    // stays silent.
    if (left >= 1 && left <= 600 && spui) {
      if (left % 60 == 0) {
        spui->ShowMessageLabel2(FormatText(Language::Instance.GetWord(1004007), {std::to_string(left / 60)}));
      } else if (left < 60 && (left < 10 || left % 10 == 0)) {
        spui->ShowMessageLabel2(FormatText(Language::Instance.GetWord(1004008), {std::to_string(left)}));
      }
    }
    co_await eng::WaitRealSeconds{1};
  }
}

// ---- SPUI_MessageBox ----

void SPUI_MessageBox::InitializeSPUI() {
  FR_MessageBox = Node("Anchor_Center/FR_MessageBox");
  PopIn = Widget<TweenScale>(".", FR_MessageBox);
  Label = Widget<UILabel>("Label", FR_MessageBox);
  Buttons = Widget<UIGrid>("Buttons", FR_MessageBox);
  BT_PFB = Node("Buttons/Button", FR_MessageBox);
  BT_ClosePfb = Node("Close", FR_MessageBox);
  SP_BG = Node("SP_BG", FR_MessageBox);
  SP_BG2 = Node("SP_BG2", FR_MessageBox);
}

// The handles are weak, so a button that has already gone is skipped. Removal is immediate, so
// that old buttons are gone before new ones are created and the grid is laid out.
void SPUI_MessageBox::DestroyButtons() {
  for (auto& b : buttonlist)
    if (Object* o = b.Get()) eng::DestroyImmediate(o);
  buttonlist.clear();
}

void SPUI_MessageBox::PlayPopIn() {
  if (!PopIn) return;
  PopIn->ResetToBeginning();
  PopIn->SetEnabled(true);
}

// Must run before CreatBt, since it discards every button in the list, including any just made.
void SPUI_MessageBox::Common(const std::string& messge) {
  if (!FR_MessageBox) return;
  PlayPopIn();
  if (Label) Label->SetText(messge);
  FR_MessageBox->SetActive(true);
  DestroyButtons();
}

// Each copy is recorded in buttonlist so that the next box can remove it. Returns null when the
// button template is missing.
Object* SPUI_MessageBox::CreatBt(const std::string& label, ClickHandler btclick, bool closes) {
  if (!BT_PFB) return nullptr;
  Object* copy = eng::Instantiate(BT_PFB, BT_PFB->Parent());
  buttonlist.emplace_back(copy);
  copy->transform().localPosition = {0, 0, 0};
  copy->transform().localScale = {1, 1, 1};
  if (auto* lb = Widget<UILabel>("Label", copy)) lb->SetText(label);
  // Closing first lets the handler open another box.
  if (closes) OnClick(copy, &SPUI_MessageBox::CloseMessagebox);
  if (btclick) UIEventListener::Get(copy)->onClick.Add(std::move(btclick));
  copy->SetActive(true);
  return copy;
}

void SPUI_MessageBox::Layout(bool twoButtons) {
  if (!Buttons) return;
  // The spacing is set only for two buttons and is not put back afterwards.
  if (twoButtons) Buttons->cellWidth = 174;
  Buttons->Reposition();
}

void SPUI_MessageBox::ShowMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge) {
  Common(messge);
  CreatBt(fbtLb, std::move(fbtEvt));
  Layout(false);
}

void SPUI_MessageBox::ShowMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, ClickHandler secbtEvt,
                                     const std::string& secbtLb, const std::string& messge) {
  Common(messge);
  CreatBt(fbtLb, std::move(fbtEvt));
  CreatBt(secbtLb, std::move(secbtEvt));
  Layout(true);
}

void SPUI_MessageBox::ShowMessageBoxNOClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge) {
  Common(messge);
  CreatBt(fbtLb, std::move(fbtEvt), false);
  Layout(false);
}

// This form uses a copy of the close button in place of the button row. The old row is dropped
// even when it then returns null for a missing frame or template.
Object* SPUI_MessageBox::ShowMessageBox(const std::string& messge) {
  DestroyButtons();
  if (!FR_MessageBox || !BT_ClosePfb) return nullptr;
  PlayPopIn();
  // The earlier close button is not in buttonlist, so DestroyButtons does not reach it and it has
  // to be removed here.
  if (Object* old = tempClose.Get()) eng::DestroyImmediate(old);
  BT_ClosePfb->SetActive(false);
  if (Label) Label->SetText(messge);
  FR_MessageBox->SetActive(true);
  Object* copy = eng::Instantiate(BT_ClosePfb, BT_ClosePfb->Parent());
  copy->transform().localPosition = BT_ClosePfb->transform().localPosition;
  copy->transform().localScale = BT_ClosePfb->transform().localScale;
  tempClose = copy;
  copy->SetActive(true);
  // Closing is attached before the button is returned, so the caller's own handler is added after
  // it.
  OnClick(copy, &SPUI_MessageBox::CloseMessagebox);
  return copy;
}

// CloseMB has the screen manager hide the whole screen, not destroy it, which is why the frame can
// still be switched off afterwards. The next showing switches the frame on again.
void SPUI_MessageBox::CloseMessagebox() {
  if (CloseMB) CloseMB();
  if (FR_MessageBox) FR_MessageBox->SetActive(false);
}

// ---- UI_MessageBox ----

void UI_MessageBox::InitializeUI() {
  AwaysExits = true;
  spui = View<SPUI_MessageBox>();
  if (spui)
    spui->CloseMB = [] {
      // The manager is looked up at each click, so no pointer to it is kept, and the click does
      // nothing to the screen when there is none.
      if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI<UI_MessageBox>();
    };
}

void UI_MessageBox::SetSkin(int sk) {
  // The field starts at -1, so the first call applies its skin even when that is 0.
  if (sk == skin) return;
  if (spui && spui->SP_BG) spui->SP_BG->SetActive(sk == 0);
  if (spui && spui->SP_BG2) spui->SP_BG2->SetActive(sk != 0);
  skin = sk;
}

// ---- UI_WaiteLoading ----

void UI_WaiteLoading::InitializeUI() {
  AwaysExits = true;
  root_ = Node("root");
  obj1 = Node("1", root_);
  obj2 = Node("2", root_);
  obj3 = Node("3", root_);
  maskBlack_ = Node("MaskBlack");
}

void UI_WaiteLoading::ShowLoading(float time) {
  if (maskBlack_) maskBlack_->SetActive(false);
  if (root_) root_->SetActive(false);
  // Stopping the previous run restarts the delay in full. Otherwise the older routine could draw
  // the overlay early, and two would step the same dots.
  if (routine) StopRoutine(routine);
  routine = StartRoutine(DOO(time));
}

// Real time, as the blocker under it: during a pause (time scale 0) the
// blocker is up, so the overlay must still be drawn and step.
eng::Routine UI_WaiteLoading::DOO(float time) {
  co_await eng::WaitRealSeconds{time};
  if (maskBlack_) maskBlack_->SetActive(true);
  if (root_) root_->SetActive(true);
  Object* dots[3] = {obj1, obj2, obj3};
  for (Object* d : dots)
    if (d) d->SetActive(false);
  // (dot 1, dot 2, dot 3) per 0.3 s step; the first step leaves them off.
  static constexpr bool kCycle[7][3] = {{false, false, false}, {true, false, false}, {true, true, false},
                                        {true, true, true},    {false, true, true},  {false, false, true},
                                        {false, false, false}};
  // One round is seven steps, or 2.1 s. Step 0 changes nothing because step 6 has already turned
  // the dots off, so they stay dark for two steps between rounds. The loop has no end of its own;
  // the next ShowLoading stops it.
  for (int step = 0;; step = (step + 1) % 7) {
    if (step != 0)
      for (int i = 0; i < 3; ++i)
        if (dots[i]) dots[i]->SetActive(kCycle[step][i]);
    co_await eng::WaitRealSeconds{0.3};
  }
}
