/*
 * Connects the settings screen's controls to the stored game settings, the sound manager and the
 * login services. InitializeUI attaches the handlers first and then loads the stored values into
 * the controls, with FistSet keeping that load from being taken for user input. Linking an account
 * runs from ClickLink through the platform's login event to a server request, and BlindBack then
 * confirms or undoes it. Most handlers change settings in memory only, and closing the screen
 * writes the config file.
 */
#include "ui/social/UI_Setting.h"

#include "config/Language.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/Registration.h"
#include "core/SDKSender.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/ThirdPlatformLogin.h"
#include "core/TimeManager.h"
#include "platform/application.h"
#include "platform/services/movie.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/social/UI_Exchange.h"
#include "ui/social/UI_PrivateStore.h"
#include "ui/social/UI_PushSetting.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_Setting);
MF_SCREEN(UI_Setting);

namespace {
constexpr const char* kMovie = "DramaMoive.mp4";
constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEPT", "OCT", "NOV", "DEC"};
// Indexed by the numeric value of LoginType; InitializeUI checks for 0 or 1 before reading it.
constexpr const char* kBadges[] = {"badge_facebook", "badge_games"};
UIManager* Screens() { return Globals::MUIManager.Get(); }
SoundManager* Sound() { return Globals::MSoundManager.Get(); }
void Toast(const std::string& text) {
  if (UIManager* ui = Screens()) ui->CreatMessageLabel(text);
}
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
}  // namespace

void SPUI_Setting::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Delete = Node("Anchor_Center/BT_Delete");
  BT_Link = Node("Anchor_Center/BT_Link");
  BT_Switch = Node("Anchor_Center/BT_Switch");
  BT_Linked = Node("Anchor_Center/BT_FBLinked");
  BT_Store = Node("Anchor_Center/BT_AGREEMENT");
  BT_Push = Node("Anchor_Center/BT_Push");
  BT_PlayMoive = Node("Anchor_Center/BT_PlayMoive");
  BT_KeepBright = Node("Anchor_Center/BT_Bright");
  SL_Sound = Widget<UISlider>("Anchor_Center/SL_Sound/Slider");
  SL_Music = Widget<UISlider>("Anchor_Center/SL_Music/Slider");
  TG_Music = Widget<UIToggle>("Anchor_Center/SL_Music/Toggle");
  TG_Sound = Widget<UIToggle>("Anchor_Center/SL_Sound/Toggle");
  LB_Name = Widget<UILabel>("Anchor_Center/Name/LB_Name");
  LB_Code = Widget<UILabel>("Anchor_Center/Name/LB_Code");
  LB_Birth = Widget<UILabel>("Anchor_Center/Name/LB_Birth");
  Mask = Node("Anchor_Center/Mask");
}

// Negative dates are raised to 0 before the cast, which would otherwise turn them into huge
// unsigned values. Months count from 1, so 5 September 2017 reads "5 SEPT 2017"; a month out of
// range leaves that part empty.
std::string UI_Setting::BirthText(int64_t startGameDate) {
  const auto d = TimeManager::ServerTimeToLocalTime(static_cast<uint64_t>(startGameDate < 0 ? 0 : startGameDate));
  const char* month = d.month >= 1 && d.month <= 12 ? kMonthNames[d.month - 1] : "";
  return std::to_string(d.day) + " " + month + " " + std::to_string(d.year);
}

// Without the view nothing is connected or subscribed. The other methods use spui without testing
// it, relying on this early return.
void UI_Setting::InitializeUI() {
  spui = View<SPUI_Setting>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Setting::ClickClose);
  OnClick(spui->BT_Delete, &UI_Setting::ClickDelete);
  OnClick(spui->BT_Store, &UI_Setting::BTStore);
  OnClick(spui->BT_PlayMoive, &UI_Setting::BTPlayMoive);
  OnClick(spui->BT_KeepBright, &UI_Setting::BTKeepBright);
  OnClick(spui->BT_Push, &UI_Setting::BTPush);
  OnClick(spui->BT_Link, &UI_Setting::ClickLink);
  OnClick(spui->BT_Switch, &UI_Setting::ClickSwitch);
  // These four handlers take no value; each reads its control when called.
  if (spui->TG_Music) spui->TG_Music->onChange.Add(eng::WeakBind(this, &UI_Setting::MusicMute));
  if (spui->TG_Sound) spui->TG_Sound->onChange.Add(eng::WeakBind(this, &UI_Setting::SoundMute));
  if (spui->SL_Music) spui->SL_Music->onChange.Add(eng::WeakBind(this, &UI_Setting::MusicVal));
  if (spui->SL_Sound) spui->SL_Sound->onChange.Add(eng::WeakBind(this, &UI_Setting::SoundVal));

  const PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  if (spui->LB_Name) spui->LB_Name->SetText(basic.Name);
  if (spui->LB_Code) spui->LB_Code->SetText(basic.Code());
  if (spui->LB_Birth) spui->LB_Birth->SetText(BirthText(basic.StartGameDate));
  SetBTBright();
  SetSoundBTS();
  const int kind = static_cast<int>(GameDefine::LoginType);
  if (spui->BT_Linked && kind >= 0 && kind <= 1) spui->SetSprite(spui->BT_Linked, kBadges[kind]);
  if (Object* store = spui->BT_Store) {
    // The caption follows the same order of cases as BTStore: GM level first, then exchange codes,
    // then the store link. Change both together, or the button will announce something other than
    // what it opens.
    std::string caption = basic.GMLEVEL != 0        ? std::string("STORE")
                          : GameDefine::UseExchangeCode ? Word(1004801)
                                                        : Word(1001905);
    spui->SetLabelText(spui->Node("Label", store), caption);
  }
  sb_bindAccount = EventManager::Subscribe(EventNames::SDK::UWP_BIND_ACCOUNT, this, &UI_Setting::BlindBack);
  sb_thirdPlatformLogout =
      EventManager::Subscribe(EventNames::LoginGame::GoogleLogout, this, &UI_Setting::OnThirdPlatformLogout);
  sb_thirdPlatformLogin =
      EventManager::Subscribe(EventNames::LoginGame::GoogleLogin, this, &UI_Setting::OnThirdPlatformLogin);
  InitUI();
}

// Shows exactly one of the link button and the linked badge, depending on the stored login method.
// It runs on opening and again after a successful link.
void UI_Setting::InitUI() {
  const bool linked = GameDefine::Setting_LastLogin() == GameDefine::ELoginMethod::ThirdPlatfrom;
  if (spui->BT_Link) spui->BT_Link->SetActive(!linked);
  if (spui->BT_Linked) {
    spui->BT_Linked->SetActive(linked);
    if (linked) spui->SetLabelText(spui->Node("Label", spui->BT_Linked), Word(1001930));
  }
}

// Reads the sleep timeout in force, not the stored setting, so the button shows what the device is
// really doing.
void UI_Setting::SetBTBright() {
  auto* sprite = spui->BT_KeepBright ? spui->BT_KeepBright->GetComponent<UISprite>() : nullptr;
  if (!sprite) return;
  const bool awake = eng::Application::SleepTimeout() == eng::Application::kNeverSleep;
  sprite->color = awake ? eng::Color::White() : eng::Color::Black();
}

// Loads the stored values into the controls. SetValue can fire the change handlers, which would
// write the values straight back and call the sound manager, so FistSet blocks them meanwhile.
// Controls that already match are left alone.
void UI_Setting::SetSoundBTS() {
  FistSet = true;
  if (spui->SL_Sound && spui->SL_Sound->value() != GameDefine::Setting_SoundVol())
    spui->SL_Sound->SetValue(GameDefine::Setting_SoundVol());
  if (spui->SL_Music && spui->SL_Music->value() != GameDefine::Setting_MusicVol())
    spui->SL_Music->SetValue(GameDefine::Setting_MusicVol());
  // The toggle means "on" while the setting means "muted", hence the negation; MusicMute negates
  // again when storing.
  if (spui->TG_Music && spui->TG_Music->value() != !GameDefine::Setting_MusicMute())
    spui->TG_Music->SetValue(!GameDefine::Setting_MusicMute());
  if (spui->TG_Sound && spui->TG_Sound->value() != !GameDefine::Setting_SoundMute())
    spui->TG_Sound->SetValue(!GameDefine::Setting_SoundMute());
  // The flag is lifted a frame later and not here, so change callbacks that arrive late in this
  // frame are still ignored.
  StartRoutine(ClearFirstSet());
}

eng::Routine UI_Setting::ClearFirstSet() {
  co_await eng::NextFrame{};
  FistSet = false;
}

// Stores first and then tells the sound manager, which is passed no value. The other three sound
// handlers follow the same pattern.
void UI_Setting::MusicMute() {
  if (FistSet || !spui->TG_Music) return;
  GameDefine::Setting_MusicMute(!spui->TG_Music->value());
  if (SoundManager* s = Sound()) s->SetMusicMute();
}

void UI_Setting::SoundMute() {
  if (FistSet || !spui->TG_Sound) return;
  GameDefine::Setting_SoundMute(!spui->TG_Sound->value());
  if (SoundManager* s = Sound()) s->SetSoundMute();
}

void UI_Setting::MusicVal() {
  if (FistSet || !spui->SL_Music) return;
  GameDefine::Setting_MusicVol(spui->SL_Music->value());
  if (SoundManager* s = Sound()) s->SetMusicVal();
}

void UI_Setting::SoundVal() {
  if (FistSet || !spui->SL_Sound) return;
  GameDefine::Setting_SoundVol(spui->SL_Sound->value());
  if (SoundManager* s = Sound()) s->SetSoundVal();
}

// Flips the stored setting, applies it to the device and only then recolours the button, since
// SetBTBright reads the applied timeout.
void UI_Setting::BTKeepBright() {
  const bool on = !GameDefine::Setting_KeepBirght();
  GameDefine::Setting_KeepBirght(on);
  eng::Application::SetSleepTimeout(on ? eng::Application::kNeverSleep : eng::Application::kSystemSetting);
  SetBTBright();
}

// Only starts the platform's login. The outcome arrives later as an event, and login types other
// than these two do nothing.
void UI_Setting::ClickLink() {
  switch (GameDefine::LoginType) {
    case ELoginType::FaceBook: SDKSender::ShowSocialWindowIn(); break;
    case ELoginType::GoogleIOS:
      if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->Sign();
      break;
  }
}

// Any value of ok above 0 counts as success. The new identity is stored and written before the
// server has agreed to the link, which is why BlindBack has to restore the device login on a
// refusal.
void UI_Setting::OnThirdPlatformLogin(int32_t ok, const std::string& uid, int32_t platform) {
  if (ok <= 0) {
    Toast(Word(1004206));
    return;
  }
  GameDefine::PlatformType = platform;
  GameDefine::PlatformId.assign(uid.begin(), uid.end());
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::ThirdPlatfrom);
  GameDefine::WriteConfigFile();
  if (NetSender* net = NetSender::Instance()) net->OnBlindAccount(GameDefine::PlatformType, GameDefine::PlatformId);
}

// The server's answer to the link request, where 0 means success. InitUI can then show the badge
// because OnThirdPlatformLogin has already stored the new login method.
void UI_Setting::BlindBack(uint8_t result) {
  if (result == 0) {
    InitUI();
    Toast(FormatText(Word(1004205), {GameDefine::GetPlatformName()}));
    return;
  }
  // Undoes what OnThirdPlatformLogin stored: platform, id and login method return to the device's
  // own and are written out, and the social session is ended.
  GameDefine::PlatformType = GameDefine::GetDefultPlatform();
  GameDefine::PlatformId = GameDefine::GetDeviceID();
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  GameDefine::WriteConfigFile();
  SDKSender::SocialLogout();
  Toast(FormatText(Word(1004203), {GameDefine::GetPlatformName()}));
}

// Picks the logout action first, and unsupported login types return at once, so out is never empty
// below. A linked player is logged out directly; an unlinked one must confirm a message first.
void UI_Setting::ClickSwitch() {
  const bool linked = GameDefine::Setting_LastLogin() == GameDefine::ELoginMethod::ThirdPlatfrom;
  std::function<void()> out;
  switch (GameDefine::LoginType) {
    case ELoginType::FaceBook: out = [] { SDKSender::SocialGameLogout(); }; break;
    case ELoginType::GoogleIOS:
      out = [] {
        if (ThirdPlatformLogin* g = Globals::MGoogleLogin.Get()) g->SignOut();
      };
      break;
    default: return;
  }
  if (linked) {
    out();
    return;
  }
  if (UIManager* ui = Screens()) {
    // The box's callback takes its own copy of out, because the local one is gone by the time the
    // player answers.
    ui->CreatMBSuerDo([out](Object*) { out(); }, FormatText(Word(1004202), {GameDefine::GetPlatformName()}), 0);
  }
}

// Restarts the game after a platform logout and stores the device login as the last method. The
// file is written here because this path does not pass through ClickClose.
void UI_Setting::OnThirdPlatformLogout() {
  Main::StartGame();
  Main::switchAccount = true;
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  GameDefine::WriteConfigFile();
}

void UI_Setting::ClickDelete() {
  if (UIManager* ui = Screens()) ui->CreatMBSuerDo(eng::WeakBind(this, &UI_Setting::ConfirmGiveUp), Word(1001920), 0);
}

// Reached only through the confirmation box of ClickDelete. The mask goes up before the game-over
// view is requested, and that view is told to show its give-up picture.
void UI_Setting::ConfirmGiveUp(Object*) {
  if (spui->Mask) spui->Mask->SetActive(true);
  if (UIManager* ui = Screens()) {
    ui->AddUI<IGameOverView>([](IGameOverView* over) { over->ShowTexture(IGameOverView::ETexture::GiveUp); });
  }
}

// The first matching case wins, so a player with a GM level gets the private store even when
// exchange codes are in use.
void UI_Setting::BTStore() {
  UIManager* ui = Screens();
  if (!ui) return;
  if (PlayerData::Instance()->BasicData.GMLEVEL != 0) {
    ui->AddUI<UI_PrivateStore>();
  } else if (GameDefine::UseExchangeCode) {
    ui->AddUI<UI_Exchange>();
  } else {
    eng::Application::OpenURL(GameDefine::Publisher == EPublisher::SC ? kStoreLinkSC : kStoreLink);
  }
}

void UI_Setting::BTPush() {
  if (UIManager* ui = Screens()) ui->AddUI<UI_PushSetting>();
}

void UI_Setting::BTPlayMoive() {
  eng::services::MovieOptions options;
  options.control = eng::services::MovieControl::Hidden;
  options.scaling = eng::services::MovieScaling::AspectFit;
  eng::services::Movies().PlayFullScreen(kMovie, options);
}

// Drops the three subscriptions, then saves. The volume, mute and keep-bright handlers do not
// write the file themselves, so this call is what saves their changes from here.
void UI_Setting::ClickClose() {
  sb_bindAccount.Reset();
  sb_thirdPlatformLogout.Reset();
  sb_thirdPlatformLogin.Reset();
  GameDefine::WriteConfigFile();
  RetrunMain();
}
