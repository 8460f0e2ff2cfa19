/*
 * Lets the player pick a replacement weapon for a mercenary from cards that compare it with the
 * current one. WeaponInfos passes the candidates to the view, which clones a card for each and a
 * row for each attribute. The weapon id travels as the name of the card's button:
 * ClickReformWeapon parses it back and sends it with the mercenary's ID. The dialog stays open
 * until the WeaponRefrom event arrives, then closes and notifies the mercenary screen if there is
 * one. InitializeUI must run before WeaponInfos, which does nothing without the view.
 */
#include "ui/mercenary/UI_ReformWeapon.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_Mercenary.h"

using eng::Object;
using namespace eng::ui;
using Attribute = SPUI_Mercenary::Attribute;

MF_SCREEN(UI_ReformWeapon);
MF_COMPONENT(SPUI_ReformWeapon);

namespace {
constexpr const char* kWeaponPictures = "UI/UIAtlas/UITextrue/Weapon/";
constexpr int32_t kTextDmg = 1000114, kTextSp = 1000115, kTextCirit = 1000118, kTextDistance = 1000128,
                  kTextReload = 1000129, kTextExpend = 1000130, kTextClip = 1000131;

// The buffer holds the longest finite float: a sign, 39 digits, the point, two decimals and the
// terminator take 44 bytes.
std::string TwoDecimals(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
void Put(Object* o, const std::string& text) {
  if (auto* label = o ? o->GetComponent<UILabel>() : nullptr) label->SetText(text);
}
// Scales value to the bar's full length and drops the fraction, so 50 of 200 fills a quarter. A
// max of 0 makes the quotient infinite or NaN, and converting that to an integer would be
// undefined, hence the fallback to 0.
int32_t BarWidth(float value, float max) {
  const float w = value * static_cast<float>(SPUI_ReformWeapon::kBarLength) / max;
  return std::isfinite(w) ? static_cast<int32_t>(w) : 0;
}
}  // namespace

// ---- View ----

void SPUI_ReformWeapon::InitializeSPUI() {
  FR_Cwp = Node("Anchor_Center/Cwp/GD/FR_Cwp");
  BT_OK = Node("BT_OK", FR_Cwp);
  BT_Close = Node("Anchor_Center/Cwp/BT_Close");
}

void SPUI_ReformWeapon::SetReformInfo(const std::vector<SPUI_Mercenary::CompareWeapon>& weapons,
                                      const MercenaryOverview& selected) {
  // Stored for ClickReformWeapon, which gets only the clicked button and needs the mercenary from
  // here.
  selectMer = selected;
  for (Object* button : RefreshRefromWeapon(weapons)) OnClick(button, &SPUI_ReformWeapon::ClickReformWeapon);
}

// Takes the list by value because SetReformWeaponAtr caps the attributes in place; the caller's
// numbers stay untouched. Returns the buttons so that SetReformInfo can bind the clicks.
std::vector<Object*> SPUI_ReformWeapon::RefreshRefromWeapon(std::vector<SPUI_Mercenary::CompareWeapon> weapons) {
  std::vector<Object*> buttons;
  if (!FR_Cwp) return buttons;
  FR_Cwp->SetActive(false);
  // Has to come before the loop, since the new cards are placed under the same parent as the
  // template.
  DeleteBrothers(FR_Cwp);
  Object* parent = FR_Cwp->Parent();
  const size_t count = weapons.size();
  for (size_t n = 0; n < count; ++n) {
    SPUI_Mercenary::CompareWeapon& w = weapons[n];
    Object* card = eng::Instantiate(FR_Cwp, parent);
    Put(Node("LB_Name", card), w.name);
    if (auto* icon = Widget<UITexture>("SP_Icon", card))
      icon->SetTexture(eng::Resources::LoadTexture(kWeaponPictures + w.icon));
    Object* row = Node("GD_SL/SL", card);
    // The dialog lists reload last.
    SetReformWeaponAtr(row, w.dmg, kTextDmg, nullptr);
    SetReformWeaponAtr(row, w.sp, kTextSp, nullptr);
    SetReformWeaponAtr(row, w.cirit, kTextCirit, nullptr);
    SetReformWeaponAtr(row, w.distance, kTextDistance, "0.00");
    SetReformWeaponAtr(row, w.expend, kTextExpend, nullptr);
    SetReformWeaponAtr(row, w.clip, kTextClip, nullptr);
    SetReformWeaponAtr(row, w.reload, kTextReload, "0.00");
    // Laid out once all rows of the card exist.
    if (auto* grid = row ? row->Parent()->GetComponent<UIGrid>() : nullptr) grid->Reposition();
    card->SetName(std::to_string(w.id));
    NormalizeLocalScale(card);
    card->SetActive(true);
    if (Object* ok = Node("BT_OK", card)) {
      // The rename comes after the lookup by "BT_OK" and replaces that name with the id that the
      // click handler reads.
      ok->SetName(std::to_string(w.id));
      buttons.push_back(ok);
    }
    // Centres the cards around 0. Three cards sit at -1, 0 and 1 times the spacing, two at -0.5
    // and 0.5. Inside the loop count is at least 1, so count - 1 can't wrap.
    const float x = std::trunc((static_cast<float>(n) - static_cast<float>(count - 1) * 0.5f) * kCardSpacing);
    card->transform().localPosition = {x, 0, 0};
  }
  parent->SetActive(true);
  return buttons;
}

// Clones pfb into one row showing the new value, the change and two bars. With now 80, next 120
// and max 100, the texts read 120 and 40, while the bars stand at 100 and 80.
void SPUI_ReformWeapon::SetReformWeaponAtr(Object* pfb, Attribute& atr, int32_t name, const char* format) {
  if (!pfb) return;
  Object* row = eng::Instantiate(pfb, pfb->Parent());
  Put(Node("Name", row), Language::Instance.GetWord(name));
  const float diff = atr.next - atr.now;
  if (Object* flag = Node("Flag", row)) {
    flag->SetActive(diff != 0);
    SetSprite(flag, diff > 0 ? "ar_up" : "ar_down");
  }
  const float gap = std::fabs(diff);
  // The sign is carried by the arrow, so the text holds only the size of the change. Equal values
  // leave it empty and hide the arrow.
  Put(Node("Add", row), diff == 0 ? std::string() : format ? TwoDecimals(gap) : FloatToText(gap));
  // format acts as a switch: its characters are not read, and any non-null pointer selects two
  // decimals. A value of 0 still goes through FloatToText.
  Put(Node("Val", row), format && atr.next != 0 ? TwoDecimals(atr.next) : FloatToText(atr.next));
  // The bars stop at the maximum; the texts above keep the values themselves.
  atr.next = std::min(atr.next, atr.max);
  atr.now = std::min(atr.now, atr.max);
  auto* longer = Widget<UISprite>("S", row);
  auto* shorter = Widget<UISprite>("F", row);
  const bool grows = atr.next > atr.now;
  if (longer) {
    // This bar takes the larger value and the other the smaller, so the difference shows as the
    // part that sticks out. A drop from 80 to 50 gives 80 here and 50 there, and the sprite tells
    // gain from loss.
    longer->SetWidth(BarWidth(grows ? atr.next : atr.now, atr.max));
    longer->SetSpriteName(grows ? "zengzhang" : "jianshao");
  }
  if (shorter) shorter->SetWidth(BarWidth(grows ? atr.now : atr.next, atr.max));
  NormalizeLocalScale(row);
  row->SetActive(true);
}

void SPUI_ReformWeapon::ClickReformWeapon(Object* sender) {
  if (!sender || !selectMer.mercenary) return;
  int32_t weaponId = 0;
  const std::string& name = sender->Name();
  // A name that doesn't start with a number, or one too large for int32, ends here without a
  // request.
  if (std::from_chars(name.data(), name.data() + name.size(), weaponId).ec != std::errc{}) return;
  NetSender::Instance()->OnRefromWeaponReq(selectMer.mercenary->ID, weaponId);
}

// ---- Logic ----

UI_ReformWeapon::UI_ReformWeapon() { NeedBlurEffect = true; }

void UI_ReformWeapon::InitializeUI() {
  spui = View<SPUI_ReformWeapon>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_ReformWeapon::ClickClose);
  OnClick(spui->BT_OK, &UI_ReformWeapon::ClickOK);
  IReformWeapon = EventManager::Subscribe(EventNames::Mercenary::WeaponRefrom, this, &UI_ReformWeapon::ReformSucceed);
}

void UI_ReformWeapon::WeaponInfos(const std::vector<SPUI_Mercenary::CompareWeapon>& weapons,
                                  const MercenaryOverview& selected) {
  if (spui) spui->SetReformInfo(weapons, selected);
}

void UI_ReformWeapon::ClickClose(Object*) {
  // Unsubscribes before closing, so that a later event no longer reaches this dialog.
  IReformWeapon.Reset();
  Close();
}

// Sends nothing; requests come from the buttons on the cloned cards.
void UI_ReformWeapon::ClickOK(Object*) { eng::Log::Info("ClickOK"); }

void UI_ReformWeapon::ReformSucceed() {
  ClickClose(nullptr);
  UIManager* ui = Globals::MUIManager.Get();
  // The mercenary screen may not be open, in which case closing the dialog is all that happens.
  if (UI_Mercenary* screen = ui ? ui->GetUI<UI_Mercenary>() : nullptr) screen->ReformSucceed();
}
