// The mercenary screen's upgrade pages, view side: physique (body level and
// the drug scroller), weapon (the line of slots, bars, level and chance),
// weapon training and head-shot training.
//
// Time: the scroller's centring wait, the floating gain and the head-shot
// countdown run on game time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/Language.h"
#include "core/TextFormat.h"
#include "platform/color.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/PlayerData.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/mercenary/SPUI_Mercenary.h"

using eng::Object;
using namespace eng::ui;

namespace {
constexpr int32_t kTextHp = 1000010, kTextMelee = 1000127, kTextShot = 1000126, kTextDodge = 1000117;
constexpr int32_t kTextAttack = 1000114, kTextSpeed = 1000115, kTextCritical = 1000118, kTextRange = 1000128,
                  kTextReload = 1000129, kTextAmmo = 1000130, kTextClip = 1000131;
constexpr int32_t kTextChance = 1000300, kTextTrainingTime = 1000304, kTextTimeLeft = 1000305;
constexpr const char* kWeaponPictures = "UI/UIAtlas/UITextrue/Weapon/";
// The drug scroller: one drug is this wide, and centring drug i puts the
// panel at x = (i mod 400) x 75 + 20.15067, y = -106.
constexpr float kDrugStep = 75;
constexpr float kDrugCentreX = 20.15067f, kDrugCentreY = -106;
constexpr float kSpringStrength = 8;
// Both ends are included. MoveItems wraps between them and ClickPhyToge colours the whole range.
constexpr int32_t kFirstDrug = 401, kLastDrug = 405;
const eng::Color kGrey = eng::Color::FromBytes(128, 128, 128, 255);
// A weapon the mercenary has yet to come to: a translucent near-black.
const eng::Color kLocked = eng::Color::FromBytes(0, 0, 1, 112);

void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
void Put(UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}
void Fill(UIProgressBar* bar, float now, float max) {
  // A maximum of 0 fills nothing rather than handing the bar a NaN.
  const float v = now / max;
  // A zero maximum gives a NaN for 0/0 but an infinity for 5/0, and this test catches both. Finite
  // ratios pass unclamped.
  if (bar) bar->SetValue(std::isfinite(v) ? v : 0.0f);
}
void Tint(Object* o, eng::Color c) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->color = c;
}
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
std::string Plain(float v) { return FloatToText(v); }
// The format acts as a switch: when one is given, 1.5 becomes "1.50"; its text is not read. Zero
// and figures without a format take the plain form.
std::string Formatted(float v, const char* format) {
  if (!format || v == 0) return Plain(v);
  // The largest float has 39 digits before the point; with sign, point, two decimals and the
  // terminator that is 44 characters, so 48 suffice.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
// The cast cuts toward zero, so 12.9 reads "12".
std::string Int(float v) { return std::to_string(static_cast<int32_t>(v)); }
}  // namespace

// Looks up the nodes that the refresh methods below draw into, so it must run before them. The
// page roots have to be set already, and containers such as FR_Phy_NotMax, NotMax and FR_HS_Start
// are found before the nodes searched inside them.
void SPUI_Mercenary::InitUpgradePages() {
  LB_Phy_Name = Widget<UILabel>("LB_Name", FR_Physique);
  SL_Phy_Lv = Widget<SPUI_LevelPoint>("LvPoint", FR_Physique);
  Phy_GD = Node("GD", FR_Physique);
  FR_Phy_Max = Node("MAX", FR_Physique);
  FR_Phy_NotMax = Node("NotMAX", FR_Physique);
  TG_Phy = Node("Check", FR_Phy_NotMax);
  FR_Phy_Pan2 = Node("Plan/Wrap", FR_Phy_NotMax);
  BT_Phy_Left = Node("BT_Left", FR_Phy_NotMax);
  BT_Phy_Right = Node("BT_Right", FR_Phy_NotMax);
  // This is the panel that scrolls; FR_Phy_Pan2 is the node inside it that holds the drugs.
  Phy_ItemPanel = Node("Plan", FR_Phy_NotMax);
  BT_Phy_Use = Node("BT_Use", FR_Phy_NotMax);

  SP_WIcon = Widget<UITexture>("Weapon/weapon_Icon", FR_Weapon);
  LB_WP_Name = Widget<UILabel>("Weapon/LB_Name", FR_Weapon);
  SP_WP_Parts = Node("Weapon/SP_Parts", FR_Weapon);
  LB_WP_Parts = Widget<UILabel>("Weapon/LB_Parts", FR_Weapon);
  SL_WP_DMG = Widget<UIProgressBar>("Weapon/SL_DMG", FR_Weapon);
  LB_WP_DMG = Widget<UILabel>("Weapon/LB_DMG", FR_Weapon);
  BT_WP_Strengthen = Node("Weapon/BT_OK", FR_Weapon);
  LB_WP_Tip = Widget<UILabel>("Weapon/LB_Tip", FR_Weapon);
  SL_WP_Level = Widget<SPUI_LevelPoint>("Weapon/LvPoint", FR_Weapon);
  WP_Cwp = Node("Cwp", FR_Weapon);
  BT_WP_CloseCmp = Node("BT_Close", WP_Cwp);
  WP_Effect = Node("T_UI_wuqishengji", FR_Weapon);
  LB_AttackAdd = Node("LB_AttackAdd", FR_Weapon);

  SL_WPM_Lv = Widget<SPUI_LevelPoint>("LvPoint", FR_WeaponTrain);
  NotMax = Node("NotMAX", FR_WeaponTrain);
  WPM_Max = Node("MAX", FR_WeaponTrain);
  BT_WPM_ONE = Node("BT_One", NotMax);
  BT_WPM_ALL = Node("BT_All", NotMax);
  BT_WPM_ITEM_TIP = Node("PackItem/SP_ItemBg", NotMax);
  SL_WPM_Exp = Widget<UIProgressBar>("SL_EXP", NotMax);
  LB_WPM_Exp = Widget<UILabel>("SL_EXP/Label", NotMax);
  LB_WPM_Count = Widget<UILabel>("PackItem/LB_Count", NotMax);
  SP_WPM_Icon = Node("PackItem/SP_Icon", NotMax);

  SL_HS_Level = Widget<SPUI_LevelPoint>("LvPoint", FR_HeadShot);
  FR_HS_Start = Node("FR_Start", FR_HeadShot);
  SP_HS_ItemIcon = Node("Item/SP_Icon", FR_HS_Start);
  LB_HS_ItemCount = Widget<UILabel>("Item/LB_Count", FR_HS_Start);
  LB_HS_Info = Widget<UILabel>("LB_Info", FR_HS_Start);
  BT_HS_StartUpgrad = Node("BT_OK", FR_HS_Start);
  LB_HS_Val1 = Widget<UILabel>("Data/Val1", FR_HS_Start);
  LB_HS_Val2 = Widget<UILabel>("Data/Val2", FR_HS_Start);
  FR_HS_Max = Node("FR_Max", FR_HeadShot);
  LB_HS_MaxVal = Widget<UILabel>("Val", FR_HS_Max);
  FR_HS_Runing = Node("FR_Runing", FR_HeadShot);
  LB_HS_RunVal = Widget<UILabel>("Val", FR_HS_Runing);
  SL_HS_Time = Widget<UIProgressBar>("SL_Time", FR_HS_Runing);
  BT_HS_Upgrad = Node("BT_OK", FR_HS_Runing);
  LB_HS_Time = Widget<UILabel>("LB_Time", FR_HS_Runing);
  LB_HS_NeedOil = Widget<UILabel>("LB_Oil", FR_HS_Runing);

  OnClick(TG_Phy, &SPUI_Mercenary::ClickPhyToge);
  // Both arrows share one handler, which tells them apart by the sender.
  OnClick(BT_Phy_Left, &SPUI_Mercenary::MoveItems);
  OnClick(BT_Phy_Right, &SPUI_Mercenary::MoveItems);
  OnClick(BT_WP_CloseCmp, &SPUI_Mercenary::ColseCompareWeapon);
}

// ---- Physique ----

void SPUI_Mercenary::RefreshPhysique(const std::string& name, const std::string&, int32_t level, const Attribute& hp,
                                     const Attribute& melee, const Attribute& shot, const Attribute& dodge,
                                     int32_t needId, const std::vector<ItemUIData>& items, uint8_t maxLevel,
                                     int32_t TransMed) {
  Put(LB_Phy_Name, name);
  if (SL_Phy_Lv) SL_Phy_Lv->SetLevel(level);
  // A level beyond the maximum is treated as the top as well.
  const bool top = level >= maxLevel;
  Show(FR_Phy_NotMax, !top);
  Show(Phy_GD, !top);
  Show(FR_Phy_Max, top);
  // Each row ties a node name to a figure and its caption id. The pointers refer to the
  // parameters, so the table is good for this call only.
  const std::pair<const char*, std::pair<const Attribute*, int32_t>> rows[] = {
      {"HP", {&hp, kTextHp}}, {"AT", {&melee, kTextMelee}}, {"ST", {&shot, kTextShot}}, {"DG", {&dodge, kTextDodge}}};
  for (const auto& [trans, row] : rows) {
    if (top)
      SetPhyAtrMax(trans, *row.first, row.second);
    else
      SetPhyAtr(trans, *row.first, row.second);
  }
  if (top) return;
  // Must be set before ClickPhyToge runs below, which colours and centres the drugs by it.
  _phy_needitemID = needId;
  for (const ItemUIData& item : items) {
    // This item has no place in the scroller; its icon and count go to nodes of their own, outside
    // the panel.
    if (item.id == TransMed) {
      SetSprite(Node("Icon", FR_Phy_NotMax), item.itemIcon);
      SetLabelText(Node("Count406", FR_Phy_NotMax), item.itemCount);
      continue;
    }
    // Drugs are found by their id as node name, and items without such a node are passed over.
    Object* drug = Node(std::to_string(item.id), FR_Phy_Pan2);
    if (!drug) continue;
    SetSprite(Node("Icon", drug), item.itemIcon);
    // ClickPhyToge reads this count back to decide between white and grey.
    if (auto* zoom = Widget<SPUI_Zoom>(".", drug)) zoom->Count = item.itemCount;
  }
  // The call flips the flag, so true here makes the page come up with converting off, centred on
  // the needed drug. It comes last because it relies on the counts and the needed id set above.
  myPhyToge = true;
  ClickPhyToge(nullptr);
}

// Fills one row for a level that can still rise: Val1 is the present figure, Val2 the next, both
// under the same caption.
void SPUI_Mercenary::SetPhyAtr(const std::string& trans, const Attribute& atr, int32_t name) {
  const std::string row = "GD/" + trans;
  Fill(Widget<UIProgressBar>(row + "/Slider", FR_Physique), atr.now, atr.max);
  Put(Widget<UILabel>(row + "/Name1", FR_Physique), Word(name));
  Put(Widget<UILabel>(row + "/Name2", FR_Physique), Word(name));
  Put(Widget<UILabel>(row + "/Val1", FR_Physique), Int(atr.now));
  Put(Widget<UILabel>(row + "/Val2", FR_Physique), Int(atr.next));
}

// The same row names are searched under FR_Phy_Max here, and there is no next figure to write.
void SPUI_Mercenary::SetPhyAtrMax(const std::string& trans, const Attribute& atr, int32_t name) {
  const std::string row = "GD/" + trans;
  Fill(Widget<UIProgressBar>(row + "/Slider", FR_Phy_Max), atr.now, atr.max);
  Put(Widget<UILabel>(row + "/Name1", FR_Phy_Max), Word(name));
  Put(Widget<UILabel>(row + "/Val1", FR_Phy_Max), Int(atr.now));
}

// Flips between feeding the needed drug and converting another. The sender is not used, which is
// why RefreshPhysique can pass null.
void SPUI_Mercenary::ClickPhyToge(Object*) {
  myPhyToge = !myPhyToge;
  Show(TG_Phy ? TG_Phy->Find("S") : nullptr, myPhyToge);
  // The arrows work only while converting; otherwise the choice is fixed to the needed drug.
  ButtonEnable(BT_Phy_Left, myPhyToge);
  ButtonEnable(BT_Phy_Right, myPhyToge);
  for (int32_t id = kFirstDrug; id <= kLastDrug; ++id) {
    Object* drug = FR_Phy_Pan2 ? FR_Phy_Pan2->Find(std::to_string(id)) : nullptr;
    if (!drug) continue;
    const auto* zoom = drug->GetComponent<SPUI_Zoom>();
    const eng::Color held = zoom && zoom->Count > 0 ? eng::Color::White() : kGrey;
    // Equal flags mean the drug cannot be chosen now. With 403 needed and converting off, 403
    // shows its held colour and the other four are black; with converting on it is the reverse.
    const bool own = id == _phy_needitemID;
    // Converting feeds any drug but the own one; otherwise only the own one.
    Tint(drug->Find("Icon"), own == myPhyToge ? eng::Color::Black() : held);
  }
  // Switching converting off puts the choice back on the needed drug and scrolls to it. Switching
  // it on leaves the current choice alone.
  if (!myPhyToge) {
    currentDrugId = _phy_needitemID;
    // Stops an earlier wait so that it cannot move the panel after this one.
    StopRoutine(routineRepos);
    routineRepos = StartRoutine(Repos(_phy_needitemID));
  }
}

// Drug 401 gives 1 x 75 + 20.15067 = 95.15067, and 403 gives 245.15067.
float SPUI_Mercenary::DrugCentreX(int32_t i) { return static_cast<float>(i % 400) * kDrugStep + kDrugCentreX; }

eng::Routine SPUI_Mercenary::Repos(int32_t i) {
  co_await eng::WaitSeconds{0.1};
  if (Phy_ItemPanel) SpringPanel::Begin(Phy_ItemPanel, {DrugCentreX(i), kDrugCentreY, 0}, kSpringStrength);
}

// Moves the panel by one drug and keeps currentDrugId in step. A sender other than the right arrow
// counts as left.
void SPUI_Mercenary::MoveItems(Object* go) {
  if (!Phy_ItemPanel) return;
  const bool right = go == BT_Phy_Right;
  auto* spring = Phy_ItemPanel->GetComponent<SpringPanel>();
  // Steps from where the spring is heading rather than where the panel is, so quick presses add
  // up: from 95.15 two presses to the right aim at 170.15 and then 245.15. Before the first spring
  // exists, the panel's own position serves.
  eng::Vec3 target = spring ? spring->target : Phy_ItemPanel->transform().localPosition;
  target.x += right ? kDrugStep : -kDrugStep;
  // The id wraps, 405 going on to 401 and back, while the target simply continues in the same
  // direction.
  if (right)
    currentDrugId = currentDrugId >= kLastDrug ? kFirstDrug : currentDrugId + 1;
  else
    currentDrugId = currentDrugId <= kFirstDrug ? kLastDrug : currentDrugId - 1;
  SpringPanel::Begin(Phy_ItemPanel, target, kSpringStrength);
}

// Hands out the choice made on the page: whether converting is on, and which drug is selected.
void SPUI_Mercenary::GetChoosePlane(bool& isTrans, int32_t& drugID) const {
  isTrans = myPhyToge;
  drugID = currentDrugId;
}

// ---- Weapon ----

Object* SPUI_Mercenary::WeaponSlot(int32_t n) const {
  return Node("SV_Weapon/GD/Weapon" + std::to_string(n), FR_Weapon);
}

void SPUI_Mercenary::RefreshWeapon(const std::vector<WeaponUIData>& weapons, int32_t strengthenCount,
                                   const std::string& strengthenIcon, int32_t reformCount,
                                   const std::string& reformIcon, int32_t strengthenLevel, float strengthen,
                                   const std::vector<Attribute>& attrs) {
  // The button belongs to the slot of the present weapon, and DrawWeaponSlot sets it again there.
  // If no slot is drawn as present, it stays null instead of pointing at an earlier slot.
  BT_WP_Reform = nullptr;
  // Reforming opens only at the top strengthening level with at least one reform item in hand;
  // either one alone leaves it locked.
  const bool locked = !(strengthenLevel == WeaponData::kMaxLevel && reformCount >= 1);
  const bool hasReformItem = !reformIcon.empty();
  // The line is filled from the highest slot down: with 4 slots, the first weapon would go to slot
  // 3 and the second to slot 2. Weapons beyond the slots are not drawn.
  int32_t n = kWeaponSlots - 1;
  for (const WeaponUIData& weapon : weapons) {
    if (n < 0) break;
    // The number moves on even when the slot is missing, so the following weapons keep their
    // places.
    Object* slot = WeaponSlot(n--);
    if (!slot) continue;
    DrawWeaponSlot(slot, weapon, locked, hasReformItem, reformCount, reformIcon, strengthenCount, strengthenIcon);
    slot->SetActive(true);
  }
  // Slots the line does not reach show nothing of the mercenary before.
  for (; n >= 0; --n) Show(WeaponSlot(n), false);
  static const std::pair<const char*, std::pair<int32_t, const char*>> rows[] = {
      {"SP", {kTextSpeed, nullptr}},     {"Cirit", {kTextCritical, nullptr}}, {"Distance", {kTextRange, "0.00"}},
      {"Reload", {kTextReload, "0.00"}}, {"Expend", {kTextAmmo, nullptr}},    {"Clip", {kTextClip, nullptr}}};
  // The first attribute feeds the damage bar below, so row i takes attribute i + 1. A shorter list
  // leaves the remaining rows as they were, and an empty one draws none.
  for (size_t i = 0; i < std::size(rows) && i + 1 < attrs.size(); ++i)
    SetWeaponAttribute(rows[i].first, attrs[i + 1], rows[i].second.first, rows[i].second.second);
  if (!attrs.empty()) {
    Fill(SL_WP_DMG, attrs[0].now, attrs[0].max);
    Put(LB_WP_DMG, Int(attrs[0].now));
  }
  // Computed in float, as the chance is a float: 4500 reads 45, not 44.
  const float percent = strengthen * 100.0f;
  Put(LB_WP_Tip, FormatText("{0}{1}", {Word(kTextChance), " " + std::to_string(static_cast<int32_t>(percent)) + "%"}));
  if (SL_WP_Level) SL_WP_Level->SetLevel(strengthenLevel);
  // At the top level the strengthen button and its chance both disappear.
  const bool strengthens = strengthenLevel <= WeaponData::kMaxLevel - 1;
  Show(BT_WP_Strengthen, strengthens);
  Show(LB_WP_Tip ? LB_WP_Tip->GetObject() : nullptr, strengthens);
}

void SPUI_Mercenary::DrawWeaponSlot(Object* slot, const WeaponUIData& weapon, bool reformLocked, bool hasReformItem,
                                    int32_t reformCount, const std::string& reformIcon, int32_t strengthenCount,
                                    const std::string& strengthenIcon) {
  Object* ok = Node("BT_OK", slot);
  Show(ok, false);
  auto* picture = Widget<UITexture>("weapon_Icon", slot);
  // Loaded for each drawn slot, whatever the weapon's state.
  if (picture) picture->SetTexture(eng::Resources::LoadTexture(kWeaponPictures + weapon.icon));
  Object* bg = Node("SP_BG", slot);
  Object* icon = picture ? picture->GetObject() : nullptr;
  using State = WeaponUIData::State;
  if (weapon.state == State::Now) {
    // Everything is switched on first and the two marks are then taken away, so the order matters.
    // The other branch works the opposite way: all off, then one mark, the background and the
    // picture on.
    for (Object* child : slot->Children()) child->SetActive(true);
    Show(Node("Lock", slot), false);
    Show(Node("NO", slot), false);
    Tint(bg, eng::Color::White());
    Tint(icon, eng::Color::White());
  } else {
    for (Object* child : slot->Children()) child->SetActive(false);
    // A weapon already passed shows "NO"; any other that is not the present one shows "Lock".
    Show(Node(weapon.state == State::Old ? "NO" : "Lock", slot), true);
    Show(bg, true);
    Show(icon, true);
    Tint(bg, eng::Color::Black());
    Tint(icon, weapon.state == State::Old ? eng::Color::Black() : kLocked);
    // The labels, icons and buttons below are shared by the page and describe the present weapon,
    // so other slots must not reach them.
    return;
  }
  Object* parts = Node("LB_Parts", slot);
  Show(parts, hasReformItem);
  // The fixed 1 agrees with the test in RefreshWeapon, which asks for at least one reform item.
  SetLabelText(parts, std::to_string(reformCount) + "/1");
  Object* partsIcon = Node("SP_Parts", slot);
  SetSprite(partsIcon, reformIcon);
  Show(partsIcon, hasReformItem);
  if (SP_WIcon) SP_WIcon->SetTexture(eng::Resources::LoadTexture(kWeaponPictures + weapon.icon));
  SetSprite(SP_WP_Parts, strengthenIcon);
  Put(LB_WP_Name, weapon.name);
  Put(LB_WP_Parts, std::to_string(strengthenCount) + "/1");
  BT_WP_Reform = ok;
  Show(ok, hasReformItem);
  // Exactly one of the two buttons is enabled. At the top level without a reform item that is the
  // strengthen button, but RefreshWeapon then hides it.
  ButtonEnable(BT_WP_Strengthen, reformLocked);
  ButtonEnable(BT_WP_Reform, !reformLocked);
}

// A null format prints the plain number; a missing row is skipped, leaving the other rows
// unaffected.
void SPUI_Mercenary::SetWeaponAttribute(const std::string& root, const Attribute& atr, int32_t name,
                                        const char* fromat) {
  Object* row = Node("GD/" + root, FR_Weapon);
  if (!row) return;
  Fill(Widget<UIProgressBar>("Slider", row), atr.now, atr.max);
  Put(Widget<UILabel>("Val", row), Formatted(atr.now, fromat));
  Put(Widget<UILabel>("Name", row), Word(name));
}

void SPUI_Mercenary::AddStrengthenVal(int32_t val) {
  if (WP_Effect) {
    WP_Effect->SetActive(true);
    for (Object* child : WP_Effect->Children())
      if (auto* particles = child->GetComponent<eng::ParticleSystem>()) {
        // Stopping and clearing first makes the effect start over even when the previous burst is
        // still in the air.
        particles->Stop();
        particles->Clear();
        particles->Play();
      }
  }
  if (!LB_AttackAdd) return;
  // Each gain is a copy of its own, so several can be seen at once when strengthening follows
  // quickly. The copy is removed after 2 seconds.
  Object* gain = eng::Instantiate(LB_AttackAdd, LB_AttackAdd->Parent());
  gain->transform().localPosition = LB_AttackAdd->transform().localPosition;
  NormalizeLocalScale(gain);
  SetLabelText(gain, "+" + std::to_string(val));
  gain->SetActive(true);
  eng::Destroy(gain, 2.0);
}

// Gives the light widget at this index on the chosen page's strip, or null when that strip was not
// found. The index is passed on unchecked.
UIWidget* SPUI_Mercenary::LightOnePoint(int32_t index, PointType type) {
  SPUI_LevelPoint* strip = nullptr;
  switch (type) {
    case PointType::WeaponStrengthen:
      strip = SL_WP_Level;
      break;
    case PointType::HeadShot:
      strip = SL_HS_Level;
      break;
    case PointType::BodyLv:
      strip = SL_Phy_Lv;
      break;
    case PointType::WeaponMaster:
      strip = SL_WPM_Lv;
      break;
  }
  return strip ? strip->GetLightWidget(index) : nullptr;
}

void SPUI_Mercenary::ColseCompareWeapon(Object*) { Show(WP_Cwp, false); }

// ---- Weapon training ----

void SPUI_Mercenary::RefreshWeaponManster(const Attribute& exp, const Attribute& dmg, const Attribute& sp,
                                          const Attribute& crite, int32_t level, int32_t itemId,
                                          const std::string& itemIcon, int32_t itemCount, bool max) {
  // The level strip is drawn at the maximum too, while experience and item are skipped by the
  // return further down.
  if (SL_WPM_Lv) SL_WPM_Lv->SetLevel(level);
  Show(NotMax, !max);
  Show(WPM_Max, max);
  const std::pair<const char*, std::pair<const Attribute*, int32_t>> rows[] = {
      {"AT", {&dmg, kTextAttack}}, {"SP", {&sp, kTextSpeed}}, {"CR", {&crite, kTextCritical}}};
  for (const auto& [tran, row] : rows) {
    // The two variants write to different containers, matching the one just made visible.
    if (max)
      SetMaxAttr(tran, *row.first, row.second);
    else
      SetNotMaxAttr(tran, *row.first, row.second);
  }
  if (max) return;
  Fill(SL_WPM_Exp, exp.now, exp.max);
  Put(LB_WPM_Exp, FormatText("{0}/{1}", {Int(exp.now), Int(exp.max)}));
  Put(LB_WPM_Count, std::to_string(itemCount));
  SetSprite(SP_WPM_Icon, itemIcon);
  // The item's id is stored as the node's name. From then on the path used in InitUpgradePages no
  // longer finds this node, so keep using the stored pointer.
  if (BT_WPM_ITEM_TIP) BT_WPM_ITEM_TIP->SetName(std::to_string(itemId));
}

// These figures are shown as percentages, unlike the whole numbers on the physique page.
void SPUI_Mercenary::SetNotMaxAttr(const std::string& tran, const Attribute& atr, int32_t name) {
  Object* row = Node("GD/" + tran, NotMax);
  if (!row) return;
  Fill(Widget<UIProgressBar>("Slider", row), atr.now, atr.max);
  Put(Widget<UILabel>("Val1", row), HelpUtil::FormatPercent(atr.now));
  Put(Widget<UILabel>("Name1", row), Word(name));
  Put(Widget<UILabel>("Val2", row), HelpUtil::FormatPercent(atr.next));
  Put(Widget<UILabel>("Name2", row), Word(name));
}

// Draws the row under WPM_Max, which takes the present figure alone.
void SPUI_Mercenary::SetMaxAttr(const std::string& tran, const Attribute& atr, int32_t name) {
  Object* row = Node("GD/" + tran, WPM_Max);
  if (!row) return;
  Fill(Widget<UIProgressBar>("Slider", row), atr.now, atr.max);
  Put(Widget<UILabel>("Val1", row), HelpUtil::FormatPercent(atr.now));
  Put(Widget<UILabel>("Name1", row), Word(name));
}

// ---- Head shot ----

void SPUI_Mercenary::RefreshHeadShot(int32_t level, const Attribute& hs, int32_t allTime, int32_t passTime,
                                     int32_t itemCount, int32_t needCount, const std::string& icon) {
  trainHeadShotTime = allTime;
  trainHeadShotTimePass = passTime;
  // Done before any branch, so a countdown from the previous state cannot go on writing into the
  // page.
  StopRoutine(routineHeadShotTime);
  // A level above the maximum leaves the page as it stands, though the countdown has been stopped
  // by now.
  if (level > kMaxHeadShotLevel) return;
  if (SL_HS_Level) SL_HS_Level->SetLevel(level);
  if (level == kMaxHeadShotLevel) {
    Put(LB_HS_MaxVal, Int(hs.now));
    Show(FR_HS_Max, true);
    Show(FR_HS_Runing, false);
    Show(FR_HS_Start, false);
    return;
  }
  Show(FR_HS_Max, false);
  // A negative passed time means no training is running; 0 means it has just begun.
  if (passTime >= 0) {
    Put(LB_HS_RunVal, Int(hs.now));
    Show(FR_HS_Runing, true);
    Show(FR_HS_Start, false);
    // The countdown's first tick adds one second straight away. Taking one off here makes a passed
    // time of 10 show as 10 and not 11.
    --trainHeadShotTimePass;
    routineHeadShotTime = StartRoutine(HeadShotCountdown());
    return;
  }
  Show(FR_HS_Runing, false);
  Show(FR_HS_Start, true);
  Put(LB_HS_Val1, Int(hs.now));
  Put(LB_HS_Val2, Int(hs.next));
  Put(LB_HS_Info,
      FormatText(Word(kTextTrainingTime),
                 {std::to_string(allTime / 3600), std::to_string(allTime % 3600 / 60), std::to_string(allTime % 60)}));
  SetSprite(SP_HS_ItemIcon, icon);
  // When the items fall short, the count alone is wrapped in red colour markup: 0 of 1 becomes
  // "[FF0000]0[-]/1".
  const std::string count = std::to_string(itemCount);
  Put(LB_HS_ItemCount, itemCount < needCount ? "[FF0000]" + count + "[-]/" + std::to_string(needCount)
                                             : count + "/" + std::to_string(needCount));
}

// Has no end of its own: after the time is up it keeps redrawing the finished state until
// RefreshHeadShot stops it. It ticks before it waits, so the label is filled without a second's
// delay.
eng::Routine SPUI_Mercenary::HeadShotCountdown() {
  for (;;) {
    RefreshHeadShotTime();
    co_await eng::WaitSeconds{1};
  }
}

void SPUI_Mercenary::RefreshHeadShotTime() {
  // Adds one second per tick and holds at the total: at 60 of 60 the next tick stays at 60, with 0
  // left and a full bar.
  trainHeadShotTimePass = std::min(trainHeadShotTime, trainHeadShotTimePass + 1);
  const int32_t rest = std::max(0, trainHeadShotTime - trainHeadShotTimePass);
  // The translated text is itself the pattern, and the remaining time is put into its placeholder.
  Put(LB_HS_Time, FormatText(Word(kTextTimeLeft) + " ", {HelpUtil::FormatTime(rest)}));
  Fill(SL_HS_Time, static_cast<float>(trainHeadShotTimePass), static_cast<float>(trainHeadShotTime));
}

// Kept apart from RefreshHeadShot, so the figure can change without restarting the countdown.
void SPUI_Mercenary::RefreshHeadShotOil(int32_t mun) { Put(LB_HS_NeedOil, std::to_string(mun)); }
