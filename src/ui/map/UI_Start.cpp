/*
 * Runs the login screen from the version check to the hand-over to the map. InitializeUI binds the
 * buttons and starts the check, and AfterCheckVerison then loads tables and sounds and warms the
 * map screen. A tap on Start either enters with the device id or goes through a platform sign-in,
 * whose report reaches OnSignIn; both ways meet in EnterGame. That connects to the login server
 * and waits for HasMapData, upon which FadeInMain plays the fade once and CloseStart replaces this
 * screen with UI_Main.
 */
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
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"

using namespace eng::ui;
using eng::Object;

MF_SCREEN(UI_Start);

namespace {
constexpr int32_t kTextSignInAsk = 1004201;

// Null when the scene has no such object or it carries no animator; callers then skip the
// animation.
eng::Animator* SceneAnimator(const char* name) {
  Object* o = eng::FindObject(name);
  return o ? o->GetComponent<eng::Animator>() : nullptr;
}

void SetTween(TweenAlpha* t, bool enabled) {
  if (t) t->SetEnabled(enabled);
}

}  // namespace

void UI_Start::InitializeUI() {
  BT_EnterGame = Node("Anchor_Center/Start/BT_Start");
  BT_FB = Node("Anchor_Center/Start/BT_FB");
  LB_Version = Widget<UILabel>("Anchor_Center/Start/LB_Version");
  Object* logo = Node("Anchor_Center/Start/FR_Loading");
  FR_Loading = Widget<UISprite>(".", logo);
  LoadingFade = Widget<TweenAlpha>(".", logo);
  Show = Node("Anchor_Center/Show");
  MaskFade = Widget<TweenAlpha>("Mask", Show);
  OnClick(BT_EnterGame, &UI_Start::ClickStart);
  OnClick(BT_FB, &UI_Start::ClickGameCenter);
  if (auto* sp = Widget<UISprite>(".", BT_FB)) sp->SetSpriteName("googlePlay01");
  // The fades play only at the hand-over.
  SetTween(MaskFade, false);
  SetTween(LoadingFade, false);

  signIn = EventManager::Subscribe(EventNames::LoginGame::GoogleLogin, this, &UI_Start::OnSignIn);
  SetFrLoading();
  SetVersion();
  if (VersionManager* vm = Globals::MVersionManager.Get()) {
    // Registered before the check starts, so a check that finishes at once still finds the
    // callback.
    vm->AfterVersionCheck.push_back(eng::WeakBind(this, &UI_Start::AfterCheckVerison));
    vm->Step1_CheckEnv();
  } else {
    eng::Log::Error("UI_Start: no version manager, the update check cannot run");
  }
}

void UI_Start::SetFrLoading() {
  if (!FR_Loading) return;
  if (GameDefine::Language != ELanguage::en_US) {
    FR_Loading->SetSpriteName("LOGO_TW");
    // A reference into the transform, so the assignment below moves the logo itself. The shift is
    // relative: y 100 becomes 68, and a second call would lower it by another 32.
    eng::Vec3& p = FR_Loading->GetObject()->transform().localPosition;
    p = eng::Vec3{p.x, p.y - 32, 0};
  } else {
    FR_Loading->SetSpriteName("LOGO");
  }
  // Comes after the sprite name, because the size is taken from the sprite that is set.
  FR_Loading->MakePixelPerfect();
}

// The fourth number is left out: {1, 4, 2, 9} gives "1.4.2".
std::string UI_Start::StrVersion(const std::array<int32_t, 4>& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

void UI_Start::SetVersion() {
  if (LB_Version) LB_Version->SetText(FormatText("V {0}", {StrVersion(GameDefine::Version())}));
}

void UI_Start::AfterCheckVerison() {
  // Written a second time because the check may have changed the version since InitializeUI.
  SetVersion();
  if (DataTableManager* dt = Globals::MDataTableManager.Get()) {
    // The order counts: the tables are set up before they are loaded, and the sound data before
    // the music is asked for.
    dt->InitDataTable();
    dt->LoadAllConfig();
  }
  if (SoundManager* sm = Globals::MSoundManager.Get()) {
    sm->InitiData();
    sm->PlayBGM("BG_Login");
  }
  WarmTheMap();
  // The terms appear only when this build uses them and no agreement is stored yet.
  if (GameDefine::UseProvision && !GameDefine::PushSetting_Agreement())
    if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_Provision>();
}

void UI_Start::WarmTheMap() {
  if (DataTableManager* dt = Globals::MDataTableManager.Get()) dt->LoadLoginTables();
  // The tap's click and the map's music.
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->WarmClips({"SoundButton", "BG_Main"});
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // Built once and dropped: the templates, atlases and fonts of the map and
  // of the mercenary screen it warms are cached before Start can be tapped.
  ui->LoadPerfab<UI_Main>();
  ui->LoadChildrenPanel();
  eng::Resources::LoadTemplate(SPUI_Main::kDrawerTemplate);
}

void UI_Start::ClickStart() {
  VersionManager* vm = Globals::MVersionManager.Get();
  // During maintenance a tap repeats the version check instead of logging in.
  if (vm && vm->IsMaintaining) {
    vm->CheckVerison();
    return;
  }
  // Unless the last login was through a platform or an account switch was asked for, the device id
  // serves as the account and no sign-in is needed.
  if (GameDefine::Setting_LastLogin() != GameDefine::ELoginMethod::ThirdPlatfrom && !Main::switchAccount) {
    GameDefine::PlatformType = GameDefine::GetDefultPlatform();
    GameDefine::PlatformId = GameDefine::GetDeviceID();
    EnterGame();
    return;
  }
  // The wish to switch is used up by this tap. If the sign-in then fails, the next tap goes by the
  // stored login method again.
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

void UI_Start::ClickGameCenter() {
  // Only a player whose last login used the device is asked first; otherwise the sign-in starts at
  // once.
  if (GameDefine::Setting_LastLogin() != GameDefine::ELoginMethod::DeviceID) {
    if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
    return;
  }
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The callback captures nothing, so it does not depend on this screen when the box is answered.
  ui->CreatMBSuerDo(
      [](Object*) {
        if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
      },
      FormatText(Language::Instance.GetWord(kTextSignInAsk), {GameDefine::GetPlatformName()}), 0);
}

void UI_Start::ClickFB() {
  // Asks about ThirdPlatfrom, while ClickGameCenter asks about DeviceID: a stored method that is
  // neither would be asked to confirm here but not there.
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
  // The pointer form of any_cast yields null on a wrong type instead of throwing, so a short list
  // and a mistyped entry end in the same check below.
  const int32_t* ok = args.size() > 0 ? std::any_cast<int32_t>(&args[0]) : nullptr;
  const std::string* account = args.size() > 1 ? std::any_cast<std::string>(&args[1]) : nullptr;
  const int32_t* platform = args.size() > 2 ? std::any_cast<int32_t>(&args[2]) : nullptr;
  // A malformed report counts as a failed sign-in rather than a login with no account.
  if (!ok || !account || !platform) {
    OnSignIn(0, {}, 0);
    return;
  }
  OnSignIn(*ok, *account, *platform);
}

void UI_Start::OnSignIn(int32_t ok, const std::string& account, int32_t platform) {
  // Zero and negative results are failures: a message is shown, and the stored account and login
  // method stay as they were.
  if (ok <= 0) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(std::string("login filed"));
    return;
  }
  eng::Log::Info("OnThirdPlatformLogin===1");
  GameDefine::PlatformType = platform;
  GameDefine::PlatformId.assign(account.begin(), account.end());
  // Saved before entering, so that the next ClickStart takes the platform branch instead of the
  // device id.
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
  // Hidden so that Start cannot be tapped again while the login is under way.
  ShowStartButton(false);
  if (eng::Animator* a = SceneAnimator("xx5")) a->StopPlayback();
  if (LSNetMgr* ls = Globals::MLSNetManager.Get())
    ls->Init(GameDefine::Setting_LoginServerIp, GameDefine::Setting_LoginServerPort);
  else
    eng::Log::Error("UI_Start: no login-server manager");
  // A second tap (through a sign-in report) replaces the subscription: one hand-over.
  mapData = EventManager::Subscribe(EventNames::LoginGame::HasMapData, this, &UI_Start::FadeInMain);
}

void UI_Start::FadeInMain() {
  // The hand-over runs once. Both subscriptions are dropped as well, so a late sign-in report
  // cannot begin another login during the fade.
  if (closing_) return;
  closing_ = true;
  signIn.Reset();
  mapData.Reset();
  if (LB_Version) LB_Version->GetObject()->SetActive(false);
  // The mask's fade sits under this node, which therefore has to be active before CloseStart
  // enables the tween.
  if (Show) Show->SetActive(true);
  StartRoutine(CloseStart());
}

eng::Routine UI_Start::CloseStart() {
  if (eng::Animator* a = SceneAnimator("Camera_denglu")) a->SetBool("Login", true);
  // The shipped anchor takes no touches; a template that gives it a box has
  // the box switched off for the fade.
  if (auto* box = OptionalWidget<BoxCollider>("Anchor_Center")) box->SetEnabled(false);
  SetTween(MaskFade, true);
  SetTween(LoadingFade, true);
  // The end is fixed before the template is loaded, so loading counts towards the 1.2 seconds: if
  // it takes 0.3, about 0.9 remain to wait.
  const double fadeEnd = eng::Time::Now() + 1.2;
  co_await eng::NextFrame{};
  // Warmed before the tap; should the cache have been dropped since, the
  // template is read a frame into the fade, not in the frame the map opens.
  if (UIManager* ui = Globals::MUIManager.Get()) ui->LoadPerfab<UI_Main>();
  co_await eng::WaitSeconds{fadeEnd - eng::Time::Now()};
  if (ScenesManager* sc = Globals::MScenesManager.Get()) sc->LoadEmpty();
  co_await eng::NextFrame{};
  // Fetched again, since the manager may have gone during the waits. The local pointer also serves
  // the two calls below, the second of which runs after this screen is deleted.
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) co_return;
  // Closing destroys this screen: nothing of it is touched afterwards.
  ui->DeleteUI<UI_Start>();
  ui->AddUI<UI_Main>([](UI_Main* m) { m->InitGameMap(); });
}
