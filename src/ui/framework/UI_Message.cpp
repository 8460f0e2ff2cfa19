#include "ui/framework/UI_Message.h"

#include <any>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"

using eng::Object;
using namespace eng::ui;

// ---- SPUI_Message ----

void SPUI_Message::InitializeSPUI() {
  messageLabel_pfb = GetbyPath("Anchor_Top/FR_MessageLabel");
  Tip = GetbyPath("Anchor_Center/FR_Tip");
  if (Tip) {
    if (Object* bg = GetbyPath("SP_BG", Tip)) SP_Tip = bg->GetComponent<UISprite>();
    if (Object* lb = GetbyPath("SP_BG/Label", Tip)) LB_Tip = lb->GetComponent<UILabel>();
  }
  Mask = GetbyPath("Anchor_Center/FR_Mask");
}

void SPUI_Message::ShowToast(Object* pfb, const std::string& label) {
  if (!pfb) return;
  Object* copy = eng::Instantiate(pfb, pfb->Parent());
  copy->transform().localPosition = pfb->transform().localPosition;
  UILabel* lb = nullptr;
  if (Object* l = copy->Find("Label")) lb = l->GetComponent<UILabel>();
  if (lb) lb->SetText(label);
  if (auto* sp = copy->GetComponent<UIWidget>(); sp && lb) sp->SetWidth(lb->Width() + 100);
  copy->transform().localScale = {1, 1, 1};
  copy->SetActive(true);
  eng::Destroy(copy, 2.5);
}

void SPUI_Message::ShowMessageLabel(const std::string& label) { ShowToast(messageLabel_pfb, label); }

void SPUI_Message::ShowMessageLabel2(const std::string& label) {
  ShowToast(GetbyPath("Anchor_Top/FR_MessageLabel2"), label);
}

void SPUI_Message::SetTipC(const std::string& str, eng::Vec3 pos, int32_t depth) {
  if (!Tip || !LB_Tip || !SP_Tip) return;
  LB_Tip->SetOverflow(Overflow::ResizeHeight);
  LB_Tip->SetText(str);
  SP_Tip->SetDimensions(LB_Tip->Width() + 28, LB_Tip->Height() + 28);
  Tip->transform().SetPosition(pos);
  if (Object* parent = Tip->Parent()) {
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
  spui = GetObject()->GetComponent<SPUI_Message>();
  sb_willLogout = EventManager::Subscribe(EventNames::Other::CloseServer);
  eng::Weak<UI_Message> self(this);
  sb_willLogout->Handler([self](const EventArgs& args) {
    UI_Message* me = self.Get();
    if (!me || args.empty()) return;
    if (const auto* n = std::any_cast<int32_t>(&args[0])) me->WellLogout(*n);
  });
}

void UI_Message::OnDestroy() {
  if (sb_willLogout) sb_willLogout->Unsubscribe();
}

void UI_Message::ShowMask(bool show) {
  if (!spui || !spui->Mask) return;
  spui->Mask->SetActive(show);
  if (!show) spui->CloseMaskByHand = false;
}

void UI_Message::SetClickBlocker(bool can) {
  if (Object* m = GetObject()->Find("Anchor_Center/FR_MaskTrans")) m->SetActive(!can);
}

bool UI_Message::ClickBlocked() const {
  Object* m = GetObject()->Find("Anchor_Center/FR_MaskTrans");
  return m && m->ActiveSelf();
}

void UI_Message::CreatLightPoint(UIWidget* target) {
  Object* pfb = GetObject()->Find("Anchor_Center/Light");
  if (!pfb || !target) return;
  Object* copy = eng::Instantiate(pfb, pfb->Parent());
  copy->transform().localScale = {1, 1, 1};
  lightPfb = copy;
  copy->transform().SetPosition(target->GetObject()->transform().Position());
  copy->transform().localPosition.x += 0.5f;
  copy->SetActive(true);
  eng::Destroy(copy, 1.0);
  StartRoutine(HideMask());
}

eng::Routine UI_Message::HideMask() {
  co_await eng::WaitSeconds{0.67};
  ShowMask(false);
}

void UI_Message::WellLogout(int32_t restTime) {
  if (countLogout) StopRoutine(countLogout);
  countLogout = StartRoutine(CountLogout(restTime));
}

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
  FR_MessageBox = GetbyPath("Anchor_Center/FR_MessageBox");
  if (!FR_MessageBox) return;
  if (Object* l = GetbyPath("Label", FR_MessageBox)) Label = l->GetComponent<UILabel>();
  BT_PFB = GetbyPath("Buttons/Button", FR_MessageBox);
  BT_ClosePfb = GetbyPath("Close", FR_MessageBox);
}

void SPUI_MessageBox::DestroyButtons() {
  for (auto& b : buttonlist)
    if (Object* o = b.Get()) eng::DestroyImmediate(o);
  buttonlist.clear();
}

void SPUI_MessageBox::Common(const std::string& messge) {
  if (!FR_MessageBox) return;
  if (auto* tw = FR_MessageBox->GetComponent<TweenScale>()) {
    tw->ResetToBeginning();
    tw->SetEnabled(true);
  }
  if (Label) Label->SetText(messge);
  FR_MessageBox->SetActive(true);
  DestroyButtons();
}

Object* SPUI_MessageBox::CreatBt(const std::string& label, ClickHandler btclick, bool closes) {
  if (!BT_PFB) return nullptr;
  Object* copy = eng::Instantiate(BT_PFB, BT_PFB->Parent());
  buttonlist.emplace_back(copy);
  copy->transform().localPosition = {0, 0, 0};
  copy->transform().localScale = {1, 1, 1};
  if (Object* l = copy->Find("Label"))
    if (auto* lb = l->GetComponent<UILabel>()) lb->SetText(label);
  auto* listener = UIEventListener::Get(copy);
  if (closes) {
    // Closing first lets the handler open another box.
    eng::Weak<SPUI_MessageBox> self(this);
    listener->onClick.Add([self](Object*) {
      if (SPUI_MessageBox* me = self.Get()) me->CloseMessagebox();
    });
  }
  if (btclick) listener->onClick.Add(std::move(btclick));
  copy->SetActive(true);
  return copy;
}

void SPUI_MessageBox::Layout(bool twoButtons) {
  if (!BT_PFB || !BT_PFB->Parent()) return;
  if (auto* grid = BT_PFB->Parent()->GetComponent<UIGrid>()) {
    if (twoButtons) grid->cellWidth = 174;
    grid->Reposition();
  }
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

Object* SPUI_MessageBox::ShowMessageBox(const std::string& messge) {
  DestroyButtons();
  if (!FR_MessageBox || !BT_ClosePfb) return nullptr;
  if (auto* tw = FR_MessageBox->GetComponent<TweenScale>()) {
    tw->ResetToBeginning();
    tw->SetEnabled(true);
  }
  if (Object* old = tempClose.Get()) eng::DestroyImmediate(old);
  BT_ClosePfb->SetActive(false);
  if (Label) Label->SetText(messge);
  FR_MessageBox->SetActive(true);
  Object* copy = eng::Instantiate(BT_ClosePfb, BT_ClosePfb->Parent());
  copy->transform().localPosition = BT_ClosePfb->transform().localPosition;
  copy->transform().localScale = BT_ClosePfb->transform().localScale;
  tempClose = copy;
  copy->SetActive(true);
  eng::Weak<SPUI_MessageBox> self(this);
  UIEventListener::Get(copy)->onClick.Add([self](Object*) {
    if (SPUI_MessageBox* me = self.Get()) me->CloseMessagebox();
  });
  return copy;
}

void SPUI_MessageBox::CloseMessagebox() {
  if (CloseMB) CloseMB();
  if (FR_MessageBox) FR_MessageBox->SetActive(false);
}

// ---- UI_MessageBox ----

void UI_MessageBox::InitializeUI() {
  AwaysExits = true;
  spui = GetObject()->GetComponent<SPUI_MessageBox>();
  if (spui)
    spui->CloseMB = [] {
      if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI<UI_MessageBox>();
    };
}

void UI_MessageBox::SetSkin(int sk) {
  if (sk == skin) return;
  Object* bg = GetObject()->Find("Anchor_Center/FR_MessageBox/SP_BG");
  Object* bg2 = GetObject()->Find("Anchor_Center/FR_MessageBox/SP_BG2");
  if (bg) bg->SetActive(sk == 0);
  if (bg2) bg2->SetActive(sk != 0);
  skin = sk;
}

// ---- UI_WaiteLoading ----

void UI_WaiteLoading::InitializeUI() {
  AwaysExits = true;
  Object* self = GetObject();
  obj1 = self->Find("root/1");
  obj2 = self->Find("root/2");
  obj3 = self->Find("root/3");
  maskBlack_ = self->Find("MaskBlack");
  root_ = self->Find("root");
}

void UI_WaiteLoading::ShowLoading(float time) {
  if (maskBlack_) maskBlack_->SetActive(false);
  if (root_) root_->SetActive(false);
  if (routine) StopRoutine(routine);
  routine = StartRoutine(DOO(time));
}

eng::Routine UI_WaiteLoading::DOO(float time) {
  co_await eng::WaitSeconds{time};
  if (maskBlack_) maskBlack_->SetActive(true);
  if (root_) root_->SetActive(true);
  Object* dots[3] = {obj1, obj2, obj3};
  for (Object* d : dots)
    if (d) d->SetActive(false);
  // (dot 1, dot 2, dot 3) per 0.3 s step; the first step leaves them off.
  static constexpr bool kCycle[7][3] = {{false, false, false}, {true, false, false}, {true, true, false},
                                        {true, true, true},    {false, true, true},  {false, false, true},
                                        {false, false, false}};
  for (int step = 0;; step = (step + 1) % 7) {
    if (step != 0)
      for (int i = 0; i < 3; ++i)
        if (dots[i]) dots[i]->SetActive(kCycle[step][i]);
    co_await eng::WaitSeconds{0.3};
  }
}
