/*
 * Drives the display shown during a fight and passes data both ways between the battle and the
 * view. Calls from the battle are mostly forwarded to the view and do nothing without one, while
 * taps become events for the battle and changes on screen. A prompt or trade that pauses the
 * battle relies on its cancel handler or on the trade screen's close to resume it. bulletEmptyTip,
 * escapeShut_ and setingFormation_ remember what later taps and resumes must respect. InitializeUI
 * has to run first, since it finds the view and wires the buttons.
 */
#include "ui/battle/UI_Fight.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "battle/AccountVal.h"
#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "ui/battle/SPUI_Fight.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"

MF_SCREEN(UI_Fight);

namespace {

constexpr const char* kFlare = "Effects/T_xinhaodan";
constexpr eng::Vec3 kFlareStart{-3.66f, -0.24f, 7.92f};
constexpr float kFlareTop = 10;
constexpr double kFlareRise = 20;
// Longer than kFlareRise by 1, so the pool takes the flare back only after its climb of 20 has
// finished. Keep it above the rise when changing either.
constexpr float kFlareLife = 21;
// HidePointer parks the pointer here instead of deactivating it, so ShowPointer only has to set a
// position to bring it back.
constexpr eng::Vec3 kPointerAway{1000, 0, 0};
constexpr double kPointerBurstLife = 10;

// Trade types: the item ids of money, food and bullets.
constexpr int32_t kTradeMoney = 1;
constexpr int32_t kTradeFood = 3;
constexpr int32_t kTradeBullets = 4;

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

void Toast(int32_t id) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(id);
}

// Compares the tint exactly, so a slightly different shade does not match. A missing button or one
// without a sprite counts as not tinted.
bool Tinted(eng::Object* button, eng::Color color) {
  auto* sprite = button ? button->GetComponent<eng::ui::UISprite>() : nullptr;
  return sprite && sprite->color == color;
}

void Show(eng::Object* o, bool show) {
  if (o) o->SetActive(show);
}

}  // namespace

// ---- Life ----

void UI_Fight::InitializeUI() {
  spui = View<SPUI_Fight>();
  if (spui) {
    OnClick(spui->BT_SetFormation, &UI_Fight::ClickSetFormation);
    OnClick(spui->BT_SettingOK, &UI_Fight::ClickSettingOK);
    OnClick(spui->BT_Escape, &UI_Fight::ClickEcspe);
    OnClick(spui->BT_SignalBomb, &UI_Fight::ClickSignalBomb);
    for (eng::Object* plus : {spui->BT_MoneyAdd, spui->BT_FoodAdd, spui->BT_BulletsAdd})
      OnClick(plus, &UI_Fight::ClickTrade);
    for (eng::Object* formation : {spui->BT_Formation1, spui->BT_Formation2, spui->BT_Formation3})
      OnClick(formation, &UI_Fight::ClickFormation);
    if (spui->TG_HeliAuto) OnClick(spui->TG_HeliAuto->GetObject(), &UI_Fight::ClickHelicopterAutoAttack);
    WireHelicopterButton();
    // A marker that was set earlier is kept; the view's own is only the fallback.
    if (!moneyPoint_.Get()) moneyPoint_ = spui->moneyPoint;
    Show(spui->BT_SettingOK, false);
    Show(spui->BT_SetFormation, true);
  }
  UpdateResInfo();
  // Without the tutorial's service the tutorial counts as switched off.
  if (GameDefine::Setting_UseGuidance)
    if (IBattleWorld* world = IBattleWorld::Get(); world && world->GuidanceStep() <= kLastStepWithoutFormation)
      DisableChangeFormation();
  // The score reaches the display through one global slot, and assigning it replaces the previous
  // receiver. recordInstalled_ notes that this screen filled it, so OnDestroy empties the slot
  // only in that case.
  AccountVal::RecordDisplay() = eng::WeakBind(this, &UI_Fight::SetRecord);
  recordInstalled_ = true;
}

void UI_Fight::FixedUpdate() {
  // ShowRedScreen moves hideTime ahead on each report. Once the reports stop and that time has
  // passed, the red goes off here, and the call simply repeats on later steps.
  if (hideTime < static_cast<float>(eng::Time::TimeSinceLevelLoad()) && spui) spui->SetRedScreen(false);
}

void UI_Fight::OnDestroy() {
  // ClickSignalBomb hands each flare's tween to the manager, while twr holds only the latest one.
  // Clearing the manager's list covers the earlier flares, and the kill below covers the latest
  // even without a manager.
  if (UIManager* ui = Globals::MUIManager.Get()) ui->ClearAllTweener();
  if (twr) twr->Kill();
  twr.reset();
  // The score has nowhere to go once the display is gone.
  if (recordInstalled_) AccountVal::RecordDisplay() = nullptr;
}

std::map<int32_t, MercenaryData>& UI_Fight::AllMercenaries() const { return PlayerData::Instance()->MercenaryDic; }

// ---- Buttons ----

void UI_Fight::SetTappable(eng::Object* button, bool can) {
  // Switches the collider alone, so the button keeps its look while it takes no taps.
  if (auto* box = button ? button->GetComponent<eng::ui::BoxCollider>() : nullptr) box->SetEnabled(can);
}

void UI_Fight::CanClickTopButton(bool can) {
  if (!spui) return;
  for (eng::Object* b : {spui->BT_MoneyAdd, spui->BT_FoodAdd, spui->BT_BulletsAdd, spui->BT_SignalBomb,
                         spui->BT_Formation1, spui->BT_Formation2, spui->BT_Formation3})
    SetTappable(b, can);
  // Once the end of the battle has begun a resume must not open the way out again.
  SetTappable(spui->BT_Escape, can && !escapeShut_);
  // A blacked-out helicopter button is shut by the helicopter or the tutorial, not by the pause.
  if (!Tinted(spui->BT_Heli, eng::Color::Black())) SetTappable(spui->BT_Heli, can);
}

void UI_Fight::CanClickCallHelicopter(bool show) {
  if (spui) spui->ButtonEnable(spui->BT_Heli, show);
}

// The flag outlasts the collider change: a later CanClickTopButton(true) works out true && !true
// and leaves the way out shut. Neither method clears it.
void UI_Fight::CanNotEcape() {
  escapeShut_ = true;
  if (spui) SetTappable(spui->BT_Escape, false);
}

void UI_Fight::DisableChangeFormation() {
  if (spui) spui->ButtonEnable(spui->BT_SetFormation, false);
}

// Moves the highlight only and sends no EChooseFormation, so the battle can call it without
// hearing its own choice come back.
void UI_Fight::ChooseFormation(int32_t index) {
  if (index < 0 || index > 2) {
    eng::Log::Error(std::string(ClassName) + ": no formation button " + std::to_string(index));
    return;
  }
  if (spui) spui->HIghtLightSelected(index);
}

eng::Object* UI_Fight::BT_Helicopter() const { return spui ? spui->BT_Heli : nullptr; }

// Can run repeatedly: the handler is added only when its key is absent, so one tap does not call
// the helicopter twice. If the key has been taken out, another call puts it back.
void UI_Fight::WireHelicopterButton() {
  if (!spui || !spui->BT_Heli) return;
  auto& taps = eng::ui::UIEventListener::Get(spui->BT_Heli)->onClick;
  if (!taps.Contains(HelicopterTapKey()))
    taps.Add(HelicopterTapKey(), eng::WeakBind(this, &UI_Fight::ClickHelicopterButton));
}

// ---- The fight's state ----

void UI_Fight::SetProgress(float value) {
  if (spui) spui->SetBattleProgress(value);
}

void UI_Fight::SetKillNum(int32_t num) {
  if (spui) spui->SetKillNum(num);
}

void UI_Fight::SetRecord(int32_t num, bool isNew) {
  if (spui) spui->ShowRecord(num, isNew);
}

void UI_Fight::UpdateResInfo() {
  const PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  if (spui) spui->SetResInfo(basic.Oil(), basic.Money(), basic.Food(), basic.Bullets());
}

// A negative count is ignored and the number shown before stays.
void UI_Fight::UpdateBulltes(int32_t num) {
  if (num >= 0 && spui) spui->SetBullets(num);
}

void UI_Fight::ShowPackage() {
  if (spui) spui->ShowBackPack();
}

void UI_Fight::ShowPreFight(bool show) {
  if (spui) spui->PreRage(show);
}

// The text shows the rest and the bar its share of the whole. A rest of 3 out of 10 gives "3" and
// 0.3, a rest of 12 out of 10 is capped at a full bar, and a rest of 0 or less clears both. The
// casts keep the division from being done in integers, which would give 0 for 3 out of 10.
void UI_Fight::SetRageProgress(int32_t restTime, int32_t alltime) {
  if (!spui) return;
  if (restTime <= 0) {
    spui->SetRageProgress("", 0);
    return;
  }
  // A rage without a length shows a full bar rather than a division by zero.
  const float fill = alltime > 0 ? std::min(1.0f, static_cast<float>(restTime) / static_cast<float>(alltime)) : 1.0f;
  spui->SetRageProgress(std::to_string(restTime), fill);
}

// Keeps the last ratio per id and shows red while at least one lies above 0 and at or below 0.5.
// With 0.4 for one id and 0.9 for another the screen is red; if the first drops to 0 it no longer
// counts, and the red goes off.
void UI_Fight::ShowRedScreen(float value, int32_t id) {
  hpDic[id] = value;
  const bool low =
      std::any_of(hpDic.begin(), hpDic.end(), [](const auto& e) { return e.second > 0 && e.second <= 0.5f; });
  if (spui) spui->SetRedScreen(low);
  // The cast cuts the fraction off, so the red lasts between one and two seconds after a report.
  // At 10.7 the sum is 12.7 and hideTime becomes 12, which is 1.3 seconds away. A report that
  // shows no red moves the time as well.
  hideTime = static_cast<float>(static_cast<int64_t>(eng::Time::TimeSinceLevelLoad() + 2.0));
}

// ---- The bullets-empty prompt ----

void UI_Fight::PointOutBulletEmpty() {
  // Neither answer to the prompt clears this flag, so running dry again does not bring the box
  // back.
  if (bulletEmptyTip) return;
  bulletEmptyTip = true;
  ClickPause(true);
  MessageBox(eng::WeakBind(this, &UI_Fight::BulletTradeConfirmed), eng::WeakBind(this, &UI_Fight::BulletTradeCancelled),
             Word(kTextBulletsEmpty));
}

// The battle stays paused until the trade screen closes back into it.
void UI_Fight::BulletTradeConfirmed(eng::Object*) { OpenTrade(kTradeBullets); }

// Undoes the pause made by PointOutBulletEmpty; the confirming answer leaves it in force.
void UI_Fight::BulletTradeCancelled(eng::Object*) { ClickPause(false); }

// ---- The hero chooser ----

void UI_Fight::MercenaryPanelCallback(std::function<void()> cb) {
  // An empty callback is not registered, and without a view the callback is dropped rather than
  // run.
  if (cb && spui) spui->OnTweenOver(std::move(cb));
}

void UI_Fight::ShowMercenaryPanel(bool show) {
  // Recorded before the view is touched, so ShowPanel() answers correctly even when there is no
  // view.
  ShowPanel(show);
  if (spui) spui->ShowSecectMercenary(show);
}

// Builds one head per active mercenary, lets the view turn them into entries and returns those
// entries. Without a view the result is empty.
std::vector<eng::Object*> UI_Fight::SetHeroList(const std::vector<int32_t>& inFormation, int32_t current) {
  const std::map<int32_t, int32_t>& team = PlayerData::Instance()->BattleTeam;
  std::vector<UIHeroHead> heads;
  for (auto& [id, merc] : AllMercenaries()) {
    if (merc.MercenaryStates != EMercenaryStates::ACTIVE) continue;
    UIHeroHead head;
    head.icon = merc.ResName();
    head.fc = merc.FC();
    head.id = id;
    head.level = merc.Lv;
    const int32_t ceiling = merc.HPCeiling();
    // Health as a share of its ceiling: 30 of 120 gives 0.25. A ceiling of 0 or less gives an
    // empty bar instead of a division by zero.
    head.hp = ceiling > 0 ? static_cast<float>(merc.HP()) / static_cast<float>(ceiling) : 0.0f;
    const int32_t heroId = id;  // a lambda may not capture a structured binding (clang 14)
    // A hero counts as placed when either the player's stored battle team or the list passed in by
    // the caller names it.
    head.inFormation =
        std::any_of(team.begin(), team.end(), [heroId](const auto& slot) { return slot.second == heroId; }) ||
        std::find(inFormation.begin(), inFormation.end(), id) != inFormation.end();
    // A current of 0 or less means that no hero holds the position, so none is marked.
    head.inThisPos = current > 0 && id == current;
    heads.push_back(std::move(head));
  }
  std::vector<eng::Object*> entries;
  if (!spui) return entries;
  for (const auto& [id, entry] : spui->SetHeroList(std::move(heads))) entries.push_back(entry);
  return entries;
}

// ---- Support planes and helicopter ----

void UI_Fight::ShowSingle(bool show, int32_t count) {
  if (spui) spui->ShowSingleBomb(show, count);
}

void UI_Fight::UISetHeliTag(float val) {
  if (spui) spui->SetHeliTag(val);
}

void UI_Fight::UIUpdateOilVal(float val) {
  if (spui) spui->UpdateOilVal(val);
}

void UI_Fight::UISetButtonState(int32_t state, float restTime) {
  if (spui) spui->SetButtonState(state, restTime);
}

void UI_Fight::UIShowAuto(bool show, bool canAuto, int32_t minLevel) {
  if (spui) spui->ShowAuto(show, canAuto, minLevel);
}

void UI_Fight::ShowPointer(eng::Vec2 pos) {
  UIManager* ui = Globals::MUIManager.Get();
  eng::ui::UICamera* camera = ui ? ui->uicamera() : nullptr;
  if (!spui || !spui->Pointer || !camera) return;
  eng::Vec3 at = camera->ScreenToWorldPoint({pos.x, pos.y, 0});
  // The screen point is converted with a depth of 0, so the pointer's own z is put back to keep it
  // at its depth among the other elements.
  at.z = spui->Pointer->transform().Position().z;
  spui->Pointer->transform().SetPosition(at);
}

void UI_Fight::PointerAnimation(bool big) {
  auto* grow = spui && spui->Pointer_B ? spui->Pointer_B->GetComponent<eng::ui::TweenScale>() : nullptr;
  if (grow) grow->Play(big);
}

void UI_Fight::HidePointer(bool eft) {
  if (!spui || !spui->Pointer) return;
  // The burst is a copy, so Pointer_EFT stays available for the next time. It must take the
  // pointer's position before the last line moves the pointer away, and it is destroyed after
  // kPointerBurstLife.
  if (eft && spui->Pointer_EFT) {
    eng::Object* burst = eng::Instantiate(spui->Pointer_EFT, spui->Pointer->Parent());
    burst->transform().SetPosition(spui->Pointer->transform().Position());
    burst->transform().localScale = {1, 1, 1};
    burst->SetActive(true);
    eng::Destroy(burst, kPointerBurstLife);
  }
  spui->Pointer->transform().SetPosition(kPointerAway);
}

// ---- The box ----

void UI_Fight::MessageBox(ClickHandler fbtEvt, ClickHandler sbtEvt, const std::string& messge) {
  if (spui) spui->ShowMessageBox(std::move(fbtEvt), std::move(sbtEvt), messge);
}

// ---- Taps ----

void UI_Fight::ClickSetFormation(eng::Object* sender) {
  setingFormation_ = true;
  EClicksetformation();
  if (spui) {
    Show(spui->BT_SettingOK, true);
    Show(spui->BT_SetFormation, false);
  }
  // Hides whatever was tapped, in case it is not BT_SetFormation itself or there is no view. A
  // null sender is accepted.
  Show(sender, false);
}

void UI_Fight::ClickSettingOK(eng::Object*) {
  if (spui) {
    Show(spui->BT_SettingOK, false);
    Show(spui->BT_SetFormation, true);
  }
  EClicksetformationok();
  UpdateResInfo();
  // Cleared last, so an escape tapped or triggered while the handlers run still counts as made
  // during editing and does not touch the pause.
  setingFormation_ = false;
}

void UI_Fight::ClickFormation(eng::Object* sender) {
  // With nobody listening the highlight must not move either, or the display would show a
  // formation the battle never received.
  if (EChooseFormation.Empty() || !sender) return;
  const std::string& name = sender->Name();
  int32_t index = -1;
  // The whole name has to be a number from 0 to 2. "1" gives 1, while "1a" stops before the end,
  // an empty name fails to parse and "3" is out of range.
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (ec != std::errc() || end != name.data() + name.size() || index < 0 || index > 2) {
    eng::Log::Error(std::string(ClassName) + ": formation button \"" + name + "\" is not named 0, 1 or 2");
    return;
  }
  EChooseFormation(index);
  ChooseFormation(index);
}

void UI_Fight::ClickEcspe(eng::Object*) {
  // Formation editing has paused the battle already and resumes it itself.
  if (!setingFormation_) ClickPause(true);
  MessageBox(eng::WeakBind(this, &UI_Fight::EscapeConfirmed), eng::WeakBind(this, &UI_Fight::EscapeCancelled),
             Word(kTextEscape));
}

// Does not resume the battle: what follows is left to the listeners of EClickEscape.
void UI_Fight::EscapeConfirmed(eng::Object*) { EClickEscape(); }

void UI_Fight::EscapeCancelled(eng::Object*) {
  if (!setingFormation_) ClickPause(false);
}

// Leaves without asking. It also closes a box that may still be open, so that its buttons cannot
// answer a question that no longer applies.
void UI_Fight::Escape() {
  EClickEscape();
  if (spui) spui->HideMessageBox();
}

void UI_Fight::ClickSignalBomb(eng::Object*) {
  if (!BattleManager::Instance()->IsWild) {
    Toast(kTextSignalBombNotWild);
    return;
  }
  // The support planes open it again with their next offer.
  if (spui) SetTappable(spui->BT_SignalBomb, false);
  // No value or a negative one means that no bomb went off, so there is no sound, count or flare.
  // Zero is valid: the last bomb was just used.
  const std::optional<int32_t> left = ESignalBomb();
  if (!left || *left < 0) return;
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundSignalBomb");
  if (spui) spui->SetBombCount(*left);

  ResourceManager* resources = Globals::MResourceManager.Get();
  std::shared_ptr<MPoolObject> flare = resources ? resources->PoolCreateObject(kFlare, kFlareStart) : nullptr;
  eng::Object* obj = flare ? flare->obj.Get() : nullptr;
  if (!obj) return;  // the pool has said what was missing
  // The return to the pool is arranged before the climb starts, so it does not depend on the tween
  // finishing.
  resources->PoolDeleteObject(flare, kFlareLife);
  twr = eng::Tweens::MoveY(obj, kFlareTop, kFlareRise);
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddTweener(twr);
  twr->Play();
}

void UI_Fight::ClickTrade(eng::Object* sender) {
  PasueGame(true);
  // Money is the default, so it also covers a sender that matches neither of the other two
  // buttons.
  int32_t type = kTradeMoney;
  if (spui && sender && sender == spui->BT_FoodAdd) type = kTradeFood;
  if (spui && sender && sender == spui->BT_BulletsAdd) type = kTradeBullets;
  OpenTrade(type);
}

void UI_Fight::OpenTrade(int32_t type) {
  UIManager* ui = Globals::MUIManager.Get();
  // Shared with the callback, so the flag stays valid even if the callback outlives this call. It
  // is read right after AddUI, which therefore has to run the callback before it returns; a later
  // run would find the battle already resumed.
  auto opened = std::make_shared<bool>(false);
  if (ui)
    ui->AddUI<ITradeView>([type, opened](ITradeView* trade) {
      *opened = true;
      trade->flag = 1;
      trade->FreshUI(type);
    });
  // Only the trade screen's close resumes the battle; without the screen
  // (its opening has logged why) the battle must not stay paused.
  if (!*opened) {
    eng::Log::Warning(std::string(ClassName) + ": no trade screen, the battle resumes");
    PasueGame(false);
  }
}

// As with the signal bomb, a tap outside the wild ends in a message and no event reaches the
// battle.
void UI_Fight::ClickHelicopterButton(eng::Object*) {
  if (BattleManager::Instance()->IsWild)
    ECallHelicopter();
  else
    Toast(kTextHelicopterNotWild);
}

void UI_Fight::ClickHelicopterAutoAttack(eng::Object*) { EAutoAttack(); }
