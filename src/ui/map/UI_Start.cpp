#include "ui/map/UI_Start.h"

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/SDKSender.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/ThirdPlatformLogin.h"
#include "core/VersionManager.h"
#include "net/LSNetMgr.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"

using namespace eng::ui;
using eng::Object;

namespace {
constexpr int32_t kTextSignInAsk = 1004201;

eng::Animator* SceneAnimator(const char* name) {
  Object* o = eng::FindObject(name);
  return o ? o->GetComponent<eng::Animator>() : nullptr;
}

void SetTween(Object* o, bool enabled) {
  if (!o) return;
  if (auto* t = o->GetComponent<TweenAlpha>()) t->SetEnabled(enabled);
}
}  // namespace

void UI_Start::InitializeUI() {
  Object* self = GetObject();
  eng::Weak<UI_Start> weak(this);
  BT_EnterGame = self->Find("Anchor_Center/Start/BT_Start");
  if (BT_EnterGame)
    UIEventListener::Get(BT_EnterGame)->onClick.Add([weak](Object* go) {
      if (weak) weak->EnterGame(go);
    });
  if (Object* lb = self->Find("Anchor_Center/Start/LB_Version")) LB_Version = lb->GetComponent<UILabel>();
  BT_FB = self->Find("Anchor_Center/Start/BT_FB");
  if (BT_FB) {
    if (auto* sp = BT_FB->GetComponent<UISprite>()) sp->SetSpriteName("googlePlay01");
    UIEventListener::Get(BT_FB)->onClick.Add([weak](Object* go) {
      if (weak) weak->ClickGameCenter(go);
    });
  }
  // The fades play only at the hand-over.
  SetTween(self->Find("Anchor_Center/Show/Mask"), false);
  SetTween(self->Find("Anchor_Center/Start/FR_Loading"), false);

  sb_OnThirdPlatformLogin = EventManager::Subscribe(EventNames::LoginGame::GoogleLogin);
  sb_OnThirdPlatformLogin->Handler([weak](const EventArgs& args) {
    if (weak) weak->OnThirdPlatformLogin(args);
  });
  SetFrLoading();
  SetVersion();
  if (VersionManager* vm = Globals::MVersionManager.Get()) {
    vm->AfterVersionCheck.push_back([weak] {
      if (weak) weak->AfterCheckVerison();
    });
    vm->Step1_CheckEnv();
  } else {
    eng::Log::Error("UI_Start: no version manager, the update check cannot run");
  }
}

void UI_Start::OnDestroy() { Unsubscribe(); }

void UI_Start::Unsubscribe() {
  if (sb_OnThirdPlatformLogin) sb_OnThirdPlatformLogin->Unsubscribe();
  if (IGetMapdata) IGetMapdata->Unsubscribe();
  sb_OnThirdPlatformLogin.reset();
  IGetMapdata.reset();
}

void UI_Start::SetFrLoading() {
  Object* fr = GetObject()->Find("Anchor_Center/Start/FR_Loading");
  if (!fr) return;
  auto* sp = fr->GetComponent<UISprite>();
  if (GameDefine::Language != ELanguage::en_US) {
    if (sp) sp->SetSpriteName("LOGO_TW");
    eng::Vec3 p = fr->transform().localPosition;
    fr->transform().localPosition = eng::Vec3{p.x, p.y - 32, 0};
  } else if (sp) {
    sp->SetSpriteName("LOGO");
  }
  if (sp) sp->MakePixelPerfect();
}

std::string UI_Start::StrVersion(const std::array<int32_t, 4>& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

void UI_Start::SetVersion() {
  if (LB_Version) LB_Version->SetText(FormatText("V {0}", {StrVersion(GameDefine::Version())}));
}

void UI_Start::AfterCheckVerison() {
  SetVersion();
  if (DataTableManager* dt = Globals::MDataTableManager.Get()) {
    dt->InitDataTable();
    dt->LoadAllConfig();
  }
  if (SoundManager* sm = Globals::MSoundManager.Get()) {
    sm->InitiData();
    sm->PlayBGM("BG_Login");
  }
  if (GameDefine::UseProvision && !GameDefine::PushSetting_Agreement())
    if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_Provision>();
}

void UI_Start::EnterGame(Object*) {
  VersionManager* vm = Globals::MVersionManager.Get();
  if (vm && vm->IsMaintaining) {
    vm->CheckVerison();
    return;
  }
  if (GameDefine::Setting_LastLogin() != GameDefine::ELoginMethod::ThirdPlatfrom && !Main::switchAccount) {
    GameDefine::PlatformType = GameDefine::GetDefultPlatform();
    GameDefine::PlatformId = GameDefine::GetDeviceID();
    EnterGame();
    return;
  }
  Main::switchAccount = false;
  switch (GameDefine::LoginType) {
    case ELoginType::FaceBook:
      SDKSender::ShowSocialWindowIn();
      break;
    case ELoginType::GoogleIOS:
      if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
      break;
  }
}

void UI_Start::ClickGameCenter(Object*) {
  if (GameDefine::Setting_LastLogin() != GameDefine::ELoginMethod::DeviceID) {
    if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
    return;
  }
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  ui->CreatMBSuerDo(
      [](Object*) {
        if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
      },
      FormatText(Language::Instance.GetWord(kTextSignInAsk), {GameDefine::GetPlatformName()}), 0);
}

void UI_Start::ClickFB(Object*) {
  if (GameDefine::Setting_LastLogin() == GameDefine::ELoginMethod::ThirdPlatfrom) {
    SDKSender::ShowSocialWindowOutIn();
    return;
  }
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  ui->CreatMBSuerDo([](Object*) { SDKSender::ShowSocialWindowOutIn(); },
                    FormatText(Language::Instance.GetWord(kTextSignInAsk), {GameDefine::GetPlatformName()}), 0);
}

void UI_Start::OnThirdPlatformLogin(const EventArgs& args) {
  const int32_t* ok = args.size() > 0 ? std::any_cast<int32_t>(&args[0]) : nullptr;
  const std::string* account = args.size() > 1 ? std::any_cast<std::string>(&args[1]) : nullptr;
  const int32_t* platform = args.size() > 2 ? std::any_cast<int32_t>(&args[2]) : nullptr;
  // A malformed report counts as a failed sign-in rather than a login with no account.
  if (!ok || *ok <= 0 || !account || !platform) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(std::string("login filed"));
    return;
  }
  eng::Log::Info("OnThirdPlatformLogin===1");
  GameDefine::PlatformType = *platform;
  GameDefine::PlatformId.assign(account->begin(), account->end());
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::ThirdPlatfrom);
  GameDefine::WriteConfigFile();
  EnterGame();
  eng::Log::Info("OnThirdPlatformLogin===2");
}

void UI_Start::ShowStartButton(bool show) {
  if (BT_EnterGame) BT_EnterGame->SetActive(show);
}

void UI_Start::EnterGame() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->ShowUILoading(true, 0);
  ShowStartButton(false);
  if (eng::Animator* a = SceneAnimator("xx5")) a->StopPlayback();
  if (LSNetMgr* ls = Globals::MLSNetManager.Get())
    ls->Init(GameDefine::Setting_LoginServerIp, GameDefine::Setting_LoginServerPort);
  else
    eng::Log::Error("UI_Start: no login-server manager");
  // A second tap (through a sign-in report) keeps one subscription.
  if (IGetMapdata) IGetMapdata->Unsubscribe();
  IGetMapdata = EventManager::Subscribe(EventNames::LoginGame::HasMapData);
  eng::Weak<UI_Start> weak(this);
  IGetMapdata->Handler([weak](const EventArgs& parms) {
    if (weak) weak->FadeInMain(parms);
  });
}

void UI_Start::FadeInMain(const EventArgs&) {
  if (closing_) return;
  closing_ = true;
  Unsubscribe();
  if (LB_Version) LB_Version->GetObject()->SetActive(false);
  if (Object* show = GetObject()->Find("Anchor_Center/Show")) show->SetActive(true);
  StartRoutine(CloseStart());
}

eng::Routine UI_Start::CloseStart() {
  if (eng::Animator* a = SceneAnimator("Camera_denglu")) a->SetBool("Login", true);
  Object* self = GetObject();
  if (Object* anchor = self->Find("Anchor_Center"))
    if (auto* box = anchor->GetComponent<BoxCollider>()) box->SetEnabled(false);
  SetTween(self->Find("Anchor_Center/Show/Mask"), true);
  SetTween(self->Find("Anchor_Center/Start/FR_Loading"), true);
  co_await eng::WaitSeconds{1.2};
  if (ScenesManager* sc = Globals::MScenesManager.Get()) sc->LoadEmpty();
  co_await eng::NextFrame{};
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) co_return;
  // Closing destroys this screen: nothing of it is touched afterwards.
  ui->DeleteUI<UI_Start>();
  ui->AddUI<UI_Main>([](UI_Main* m) { m->InitGameMap(); });
}
