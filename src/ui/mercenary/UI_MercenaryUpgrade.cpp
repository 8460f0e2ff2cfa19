// The mercenary screen's upgrade pages, logic side: body level (physique),
// weapon strengthening and reform, weapon training and head-shot training.
// Each page reads the selected mercenary's record, sends its request, and
// redraws when the reply's notification arrives.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/HeadShotTrainingConfig.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Main.h"
#include "ui/mercenary/UI_Mercenary.h"
#include "ui/mercenary/UI_ReformWeapon.h"

using eng::Object;
using Attribute = SPUI_Mercenary::Attribute;
using PointType = SPUI_Mercenary::PointType;
using WeaponUIData = SPUI_Mercenary::WeaponUIData;

namespace {
// Toasts.
constexpr int32_t kTextOwnDrugInConversion = 1000331, kTextNoConversionMedicine = 1000329,
                  kTextNoDrugToConvert = 1000330, kTextNoOwnDrug = 1000328;
// The first is shown when no strengthening item is held, the second when the attempt itself did
// not succeed.
constexpr int32_t kTextNoStrengthenItem = 1000326, kTextStrengthenFailed = 1000325;
constexpr int32_t kTextNoTrainingItem = 1000327, kTextFeedAll = 1000313;
constexpr int32_t kTextHeadShotTop = 1000322, kTextHeadShotItems = 1000323, kTextHeadShotFinish = 1000324,
                  kTextNotEnoughOil = 1000041;
// Tuning parameters: the weapon bars' maxima, the training bars' and the
// experience one training item gives.
constexpr int32_t kParamMaxDamage = 30, kParamMaxSpeed = 31, kParamMaxCritical = 32, kParamMaxRange = 33,
                  kParamMaxClip = 34, kParamMaxAmmo = 35, kParamMaxReload = 36;
// Maxima of the three bars on the training page. They are separate from the weapon page's maxima,
// since the training page shows percentages.
constexpr int32_t kParamMaxMasteryAttack = 37, kParamMaxMasterySpeed = 38, kParamMaxMasteryCritical = 39;
constexpr int32_t kParamExpPerItem = 29;
// From this level on the training page shows the maximum, even if the table had a further row.
constexpr int32_t kMaxMasteryLevel = 10;
constexpr int32_t kSecondsPerHour = 3600;

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }
// Null without a table manager, so callers test the result before using it.
template <class T>
const T* Table() {
  DataTableManager* tables = Tables();
  return tables ? tables->GetConfig<T>() : nullptr;
}
// Reads 0 without a table manager. FeedAllCount allows for a 0, as it divides by one of these
// parameters.
float Tuning(int32_t id) {
  DataTableManager* tables = Tables();
  return tables ? tables->GetFuncPara(id) : 0.0f;
}
void Toast(int32_t id) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(id);
}
void Play(const char* sound) {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlaySound(sound);
}
// Null when there is no screen manager or it has no message layer; Flash and WeaponMaster check
// for that.
UI_Message* MessageLayer() {
  UIManager* ui = Globals::MUIManager.Get();
  return ui ? ui->GetUI<UI_Message>() : nullptr;
}
void Flash(eng::ui::UIWidget* pip) {
  if (UI_Message* message = MessageLayer()) message->CreatLightPoint(pip);
}
int32_t Held(int32_t item) { return PlayerData::Instance()->GetItemNum(item); }
int32_t PassTime(int64_t since) {
  const TimeManager* time = Globals::MTimeManager.Get();
  return time ? time->PassTime(static_cast<uint64_t>(since)) : 0;
}
const WeaponConfig::WeaponObject* WeaponRow(int32_t id) {
  const WeaponConfig* weapons = Table<WeaponConfig>();
  return weapons ? weapons->GetConfigElementByID(id) : nullptr;
}
}  // namespace

// Icon name of an item, or an empty string when the row or its icon is missing.
std::string UI_Mercenary::ItemIcon(int32_t id) {
  const ItemConfig* items = Table<ItemConfig>();
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(id) : nullptr;
  if (!row) {
    // The pages redraw often, so a missing row is logged only the first time: insert reports true
    // just for a new key. The word in front of the number keeps item ids apart from the head-shot
    // rows stored in the same set.
    if (saidMissing_.insert("item " + std::to_string(id)).second)
      eng::Log::Error("the mercenary screen found no item row " + std::to_string(id));
    return {};
  }
  return row->Icon ? row->Icon->str() : std::string();
}

// Needs spui to be set. The reform button is not wired here, since RefreshWeaponUI attaches its
// handler on each redraw.
void UI_Mercenary::InitUpgradePages() {
  OnClick(spui->BT_Phy_Use, &UI_Mercenary::ClickPhyUp);
  OnClick(spui->BT_WP_Strengthen, &UI_Mercenary::StrengthenWPClick);
  OnClick(spui->BT_WPM_ONE, &UI_Mercenary::WeaponMaterOne);
  OnClick(spui->BT_WPM_ALL, &UI_Mercenary::WeaponMaterAll);
  OnClick(spui->BT_HS_StartUpgrad, &UI_Mercenary::UpgreadHeadShot);
  OnClick(spui->BT_HS_Upgrad, &UI_Mercenary::UpgreadHeadShotNow);
  if (spui->BT_WPM_ITEM_TIP)
    if (UIManager* ui = Globals::MUIManager.Get())
      eng::ui::UIEventListener::Get(spui->BT_WPM_ITEM_TIP)->onPress.Add(eng::WeakBind(ui, &UIManager::PressGameObj));
}

// ---- Physique ----

void UI_Mercenary::RefreshPhysiqueUI(const MercenaryOverview&) {
  // The argument is ignored and the selected mercenary is drawn, whatever overview the caller
  // passes.
  if (!spui || !selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  const DataDefine& define = PlayerData::Instance()->DataReadOnly;
  const int32_t bodyType = m.BodyType();
  // Body types name their text from 1000200 up.
  const std::string name = Language::Instance.GetWord(1000200 + bodyType);
  // Decides which row the attack value fills. A blade puts it in the melee row and leaves the shot
  // row at 0. With any other weapon, or none, it goes to the shot row and the melee row takes the
  // melee bonus.
  const bool blade = m.weapon && m.weapon->WeaponAttackType() == WeaponData::EWeaponAttackType::Dao;
  // An Attribute holds the present value, the bar's maximum and the value after the next upgrade,
  // in that order.
  const Attribute hp{static_cast<float>(m.HPCeiling()), maxHp, static_cast<float>(m.NextHPCeiling())};
  // A gun's melee row shows the melee bonus in tenths, cut toward zero.
  const Attribute melee{static_cast<float>(blade ? m.Attack() : m.MeleeAttack() / 10), maxMelee,
                        static_cast<float>(blade ? m.NextAttack() : m.NextMeleeAttack() / 10)};
  const Attribute shot{static_cast<float>(blade ? 0 : m.Attack()), maxAttack,
                       static_cast<float>(blade ? 0 : m.NextAttack())};
  const Attribute dodge{static_cast<float>(m.Dodge()), maxDodge, static_cast<float>(m.NextDodge())};
  // Body2Med maps a body type to its own drug. A type without an entry gives 0 as the needed item.
  const auto own = define.Body2Med.find(bodyType);
  const int32_t needId = own != define.Body2Med.end() ? own->second : 0;
  // One entry for each drug in Body2Med, in the map's order, followed by the conversion medicine
  // as the last one.
  std::vector<SPUI_Mercenary::ItemUIData> items;
  for (const auto& [type, drug] : define.Body2Med) items.push_back({ItemIcon(drug), Held(drug), drug});
  items.push_back({ItemIcon(define.TransMed), Held(define.TransMed), define.TransMed});
  spui->RefreshPhysique(name, name, m.BodyLv, hp, melee, shot, dodge, needId, items, define.MaxBodyLevel,
                        define.TransMed);
}

// Checks the chosen drug and sends the request; the body level itself changes only through the
// reply.
void UI_Mercenary::ClickPhyUp(Object*) {
  if (!spui || !selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  const DataDefine& define = PlayerData::Instance()->DataReadOnly;
  if (m.BodyLv >= define.MaxBodyLevel) return;
  bool isTrans = false;
  int32_t drugID = 0;
  // Both variables are filled by the page: whether a conversion is chosen, and the drug picked for
  // it.
  spui->GetChoosePlane(isTrans, drugID);
  const auto own = define.Body2Med.find(m.BodyType());
  const int32_t ownDrug = own != define.Body2Med.end() ? own->second : 0;
  // A conversion uses a drug meant for another body type, so the mercenary's own drug is refused.
  // Both the conversion medicine and the chosen drug must be held. Without conversion only the
  // chosen drug is checked.
  if (isTrans) {
    if (drugID == ownDrug) return Toast(kTextOwnDrugInConversion);
    if (Held(define.TransMed) <= 0) return Toast(kTextNoConversionMedicine);
    if (Held(drugID) <= 0) return Toast(kTextNoDrugToConvert);
  } else if (Held(drugID) <= 0) {
    return Toast(kTextNoOwnDrug);
  }
  // The drug's id is all the request says about the choice; whether it is a conversion is not sent
  // separately.
  NetSender::Instance()->OnUpgradPhysiqueReq(m.ID, drugID);
}

// Called once a body level has been gained. It redraws the page, flashes the pip of the level
// reached and refreshes the mercenary list.
void UI_Mercenary::CompeleteUpgradBodyLv() {
  if (!spui || !selected.mercenary) return;
  Play("SoundSwallow");
  RefreshPhysiqueUI(selected);
  // The reply may name another mercenary than the one shown; the page shows the one selected.
  const int32_t level = selected.mercenary ? selected.mercenary->BodyLv : 0;
  Flash(spui->LightOnePoint(level, PointType::BodyLv));
  FreshAllMercenary();
}

// ---- Weapon ----

void UI_Mercenary::NextWeapon(int32_t id) {
  // Follows the chain of reforms from a weapon and appends each later one to NextWeaponList. The
  // set starts with everything already in the line: the weapons listed, the start weapon and the
  // used ones.
  std::set<int32_t> seen(NextWeaponList.begin(), NextWeaponList.end());
  seen.insert(id);
  if (selected.mercenary) seen.insert(selected.mercenary->UsedWeapon.begin(), selected.mercenary->UsedWeapon.end());
  for (;;) {
    const WeaponConfig::WeaponObject* row = WeaponRow(id);
    // A weapon without a next one ends the chain.
    if (!row || !row->NextWeapon || row->NextWeapon->empty()) return;
    const std::string_view text = row->NextWeapon->view();
    int32_t next = 0;
    // Where a weapon can be reformed into several, the line follows the first: "2011|2012"
    // continues with 2011. Text that is not a number ends the chain.
    if (!numtext::TryParseInt32(text.substr(0, text.find('|')), next)) return;
    // A table whose chain comes back to a weapon of the line would never end it.
    if (!seen.insert(next).second) return;
    NextWeaponList.push_back(next);
    id = next;
  }
}

// Builds the row of weapons on the page: used ones first, then the present one, then those still
// to come. NextWeaponList must be up to date, which RefreshWeaponUI sees to before calling.
std::vector<WeaponUIData> UI_Mercenary::WeaponLine() const {
  std::vector<WeaponUIData> line;
  if (!selected.mercenary || !selected.mercenary->weapon) return line;
  const WeaponEffectConfig* effects = Table<WeaponEffectConfig>();
  // Builds an entry for a weapon known only by its table id. A missing row still gives an entry,
  // with an empty name and icon, so it keeps its place in the line.
  auto other = [&](int32_t id, WeaponUIData::State state) {
    WeaponUIData w;
    w.state = state;
    if (const WeaponConfig::WeaponObject* row = WeaponRow(id)) {
      w.name = row->Name.str();
      const auto* effect = effects ? effects->GetConfigElementByID(row->WeaponRes) : nullptr;
      if (effect && effect->ResName) w.icon = effect->ResName->str();
    }
    return w;
  };
  const MercenaryData& m = *selected.mercenary;
  for (int32_t id : m.UsedWeapon) line.push_back(other(id, WeaponUIData::State::Old));
  WeaponUIData now;
  now.state = WeaponUIData::State::Now;
  now.icon = m.weapon->ResName();
  now.name = m.weapon->Name();
  line.push_back(now);
  // These come last so that the trimming can take them from the end. With three used weapons, the
  // present one and two to come, both of the latter are dropped and four remain. With five used
  // and one to come, that one goes first and then the two oldest. The present weapon is last by
  // then and always stays.
  for (int32_t id : NextWeaponList) line.push_back(other(id, WeaponUIData::State::New));
  // Four slots: weapons still to come go first, then the oldest used ones.
  while (line.size() > SPUI_Mercenary::kWeaponSlots && line.back().state == WeaponUIData::State::New) line.pop_back();
  while (line.size() > SPUI_Mercenary::kWeaponSlots) line.erase(line.begin());
  return line;
}

void UI_Mercenary::RefreshWeaponUI() {
  if (!spui || !selected.mercenary || !selected.mercenary->weapon) return;
  const MercenaryData& m = *selected.mercenary;
  const WeaponData& w = *m.weapon;
  // NextWeapon appends to this list and treats its contents as already seen, so a list left from
  // the former weapon would mix into the new line or cut it short.
  NextWeaponList.clear();
  NextWeapon(w.ID);
  // Damage, speed, critical, range, reload, ammunition, magazine.
  const std::vector<Attribute> attrs = {
      {static_cast<float>(w.Attack()), Tuning(kParamMaxDamage), 0},
      {static_cast<float>(w.AttackSpeed()), Tuning(kParamMaxSpeed), 0},
      {static_cast<float>(w.Critical()), Tuning(kParamMaxCritical), 0},
      {w.Range(), Tuning(kParamMaxRange), 0},
      {m.reloadTime(), Tuning(kParamMaxReload), 0},
      {static_cast<float>(w.AmmoCost()), Tuning(kParamMaxAmmo), 0},
      {static_cast<float>(w.Cartridge()), Tuning(kParamMaxClip), 0},
  };
  // The chances are stored in ten-thousandths per level, so 2500 shows as 0.25. Without a table,
  // or with a level outside 0 to kMaxLevel - 1, the chance is 0 and the array is not read.
  const int32_t* ratios = w.StrengthenRatio();
  const float chance =
      ratios && w.Level >= 0 && w.Level < WeaponData::kMaxLevel ? static_cast<float>(ratios[w.Level]) / 10000 : 0.0f;
  // A value of 0 means the weapon has no reform item; the page then gets a count of 0 and no icon,
  // and ItemIcon is not asked about an id of 0.
  const int32_t reformItem = w.ReformItem();
  spui->RefreshWeapon(WeaponLine(), Held(w.StrengthenItem()), ItemIcon(w.StrengthenItem()),
                      reformItem ? Held(reformItem) : 0, reformItem ? ItemIcon(reformItem) : std::string(), w.Level,
                      chance, attrs);
  // The current slot's button carries exactly one reform handler.
  if (Object* reform = spui->BT_WP_Reform) {
    auto& clicks = eng::ui::UIEventListener::Get(reform)->onClick;
    const eng::ui::ListenerKey key{this, "RefromWeapon"};
    // Repeats until Remove finds no handler left under this key. Without it each redraw would add
    // one more, and a single click would run RefromWeapon several times.
    while (clicks.Remove(key)) {
    }
    clicks.Add(key, eng::WeakBind(this, &UI_Mercenary::RefromWeapon));
  }
}

// Sends only the mercenary's id; the strengthening item is checked here first so that a missing
// one gives a toast and no request.
void UI_Mercenary::StrengthenWPClick(Object*) {
  if (!selected.mercenary || !selected.mercenary->weapon) return;
  if (Held(selected.mercenary->weapon->StrengthenItem()) <= 0) return Toast(kTextNoStrengthenItem);
  NetSender::Instance()->OnStrengthenWeaponReq(selected.mercenary->ID);
}

// Shows the outcome of a strengthening attempt. Success and failure differ in sound and message,
// but both redraw the weapon page and the list.
void UI_Mercenary::AfterStrengthen(bool success, std::optional<int32_t> gain) {
  if (!spui || !selected.mercenary) return;
  if (success) {
    Play("SoundEnhanceWeaponSuccess");
    // A reply without a gain is shown as 0.
    spui->AddStrengthenVal(gain.value_or(0));
    const int32_t level = selected.mercenary->weapon ? selected.mercenary->weapon->Level : 0;
    Flash(spui->LightOnePoint(level, PointType::WeaponStrengthen));
  } else {
    Play("SoundEnhanceWeaponFail");
    Toast(kTextStrengthenFailed);
  }
  RefreshWeaponUI();
  FreshAllMercenary();
}

// ---- Reform ----

SPUI_Mercenary::CompareWeapon UI_Mercenary::Compare(int32_t id) const {
  // Sets the present weapon against one candidate. In each attribute the third value is the
  // candidate's, taking the place the upgrade pages use for the next level. Without a present
  // weapon the result stays at its defaults.
  SPUI_Mercenary::CompareWeapon c;
  if (!selected.mercenary || !selected.mercenary->weapon) return c;
  const MercenaryData& m = *selected.mercenary;
  const WeaponData& cur = *m.weapon;
  // The candidate is built at level 0, so its figures are those of an unstrengthened weapon.
  const WeaponData next(id, 0);
  c.id = id;
  c.name = next.Name();
  c.icon = next.Icon();
  auto f = [](int32_t v) { return static_cast<float>(v); };
  c.dmg = {f(cur.Attack()), Tuning(kParamMaxDamage), f(next.Attack())};
  c.sp = {f(cur.AttackSpeed()), Tuning(kParamMaxSpeed), f(next.AttackSpeed())};
  c.cirit = {f(cur.Critical()), Tuning(kParamMaxCritical), f(next.Critical())};
  c.distance = {cur.Range(), Tuning(kParamMaxRange), next.Range()};
  // Each candidate's reload by the mercenary's own formula, with its reload time.
  c.reload = {m.reloadTime(), Tuning(kParamMaxReload), m.AfterReload() + f(next.ReloadTime()) * m.Reload()};
  c.expend = {f(cur.AmmoCost()), Tuning(kParamMaxAmmo), f(next.AmmoCost())};
  c.clip = {f(cur.Cartridge()), Tuning(kParamMaxClip), f(next.Cartridge())};
  return c;
}

void UI_Mercenary::RefromWeapon(Object*) {
  if (!selected.mercenary || !selected.mercenary->weapon) return;
  // The dialog compares two candidates; a weapon naming fewer shows the ones it names.
  std::vector<SPUI_Mercenary::CompareWeapon> weapons;
  // The list is cut after two entries, in the order the weapon names them.
  for (int32_t id : selected.mercenary->weapon->NextWeapon()) {
    if (weapons.size() == 2) break;
    weapons.push_back(Compare(id));
  }
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The dialog gets a copy of the overview taken at the click, so a later change of selection on
  // this screen does not replace it.
  const MercenaryOverview chosen = selected;
  ui->AddUI<UI_ReformWeapon>([weapons, chosen](UI_ReformWeapon* dialog) { dialog->WeaponInfos(weapons, chosen); });
}

void UI_Mercenary::ReformSucceed() {
  if (!selected.mercenary || !selected.mercenary->weapon) return;
  // A reload time other than 0 marks a ranged weapon, and 0 a melee one.
  Play(selected.mercenary->weapon->ReloadTime() != 0 ? "SoundReformRangeWeapon" : "SoundReformMeleeWeapon");
  RefreshWeaponUI();
  FreshAllMercenary();
}

// ---- Weapon training ----

bool UI_Mercenary::HasMasteryRows(int32_t wpType) const {
  // Tells whether the training table knows this weapon type. It must be true before the table is
  // used without a null check, as in WeaponMaterAll.
  return _weaponMasterCfg && _weaponMasterCfg->maxLv.count(wpType) > 0;
}

void UI_Mercenary::RefreshWeaponMasterUI() {
  if (!spui || !selected.mercenary || !selected.mercenary->weapon) return;
  const MercenaryData& m = *selected.mercenary;
  const int32_t wpType = static_cast<int32_t>(m.weapon->WeaponType());
  const int32_t level = m.WeaponMasterLv;
  // The row above the present level holds the item and the experience needed for the next step.
  // Null means there is no further step.
  const WeaponMasterConfig::WeaponMasterObject* next =
      _weaponMasterCfg ? _weaponMasterCfg->GetConfigElementByIndex(wpType, level + 1) : nullptr;
  // Without a next row the next value is 0.
  const Attribute dmg{m.WeaponAttackPercent(), Tuning(kParamMaxMasteryAttack), next ? m.NextWeaponAttackPercent() : 0};
  const Attribute sp{m.AttackSpeedPercent(), Tuning(kParamMaxMasterySpeed), next ? m.NextAttackSpeedPercent() : 0};
  const Attribute crite{m.CritlcalValuePercent(), Tuning(kParamMaxMasteryCritical),
                        next ? m.NextCritlcalValuePercent() : 0};
  // A type the table has no rows for, or a level with no row above it, has
  // nothing to train towards: it shows the maximum.
  const bool max = level >= kMaxMasteryLevel || !HasMasteryRows(wpType) || !next;
  Attribute exp;
  std::string icon;
  int32_t count = 0;
  // Cleared on each redraw because the two training buttons read this field. At the maximum it
  // stays 0, and no item id from an earlier weapon is left behind.
  weaponMasterItem = 0;
  if (!max) {
    // Experience in the table is a running total, so the present level's mark is subtracted; level
    // 0 has no row and starts from 0. With 700 gained and marks of 500 and 900, the bar shows 200
    // of 400.
    const auto* base = level > 0 ? _weaponMasterCfg->GetConfigElementByIndex(wpType, level) : nullptr;
    const int32_t from = base ? base->Exp : 0;
    exp.now = static_cast<float>(m.WeaponMasterExp() - from);
    exp.max = static_cast<float>(next->Exp - from);
    weaponMasterItem = next->Item;
    icon = ItemIcon(weaponMasterItem);
    count = Held(weaponMasterItem);
  }
  spui->RefreshWeaponManster(exp, dmg, sp, crite, level, weaponMasterItem, icon, count, max);
}

// Feeds one piece of the item that the last redraw of the page stored.
void UI_Mercenary::WeaponMaterOne(Object*) {
  if (!selected.mercenary) return;
  if (Held(weaponMasterItem) <= 0) return Toast(kTextNoTrainingItem);
  NetSender::Instance()->OnWeaponMasterReq(selected.mercenary->ID, weaponMasterItem, 1);
}

// Number of items to feed at once. With 1000 as the top, 250 gained and 100 per item, 7.5 are
// needed; that is cut to 7 and raised to 8, so the last part item is covered. With only 5 held the
// result is 5. Past the top it is still 1, so the caller must first make sure something is held.
int32_t UI_Mercenary::FeedAllCount(int32_t held, int32_t topExp, int32_t exp, float perItem) {
  const double needed = (static_cast<double>(topExp) - exp) / perItem;
  // A parameter of 0 or a need past the top leaves only what is held to count.
  if (!std::isfinite(needed)) return held;
  const double count = std::min<double>(held, std::trunc(needed) + 1);
  return std::max(1, static_cast<int32_t>(count));
}

void UI_Mercenary::WeaponMaterAll(Object*) {
  _useAll = true;
  if (!selected.mercenary || !selected.mercenary->weapon) return;
  const MercenaryData& m = *selected.mercenary;
  const int32_t wpType = static_cast<int32_t>(m.weapon->WeaponType());
  if (!HasMasteryRows(wpType)) return;  // the page shows the maximum then; the button is hidden
  // The need is measured to the highest level of this weapon type, not just to the next one.
  const auto* top = _weaponMasterCfg->GetConfigElementByIndex(wpType, _weaponMasterCfg->GetMaxWeaponMasterLv(wpType));
  const int32_t held = Held(weaponMasterItem);
  if (held <= 0) return Toast(kTextNoTrainingItem);
  // A missing top row counts as 0, so the need is not above 0 and the result is a single item.
  const int32_t count = FeedAllCount(held, top ? top->Exp : 0, m.WeaponMasterExp(), Tuning(kParamExpPerItem));
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // Copied for the dialog, so confirming sends the mercenary, item and count worked out at the
  // click even if the selection has changed by then.
  const int32_t id = m.ID;
  const int32_t item = weaponMasterItem;
  ui->CreatMBSuerDo([id, item, count](Object*) { NetSender::Instance()->OnWeaponMasterReq(id, item, count); },
                    Language::Instance.GetWord(kTextFeedAll), 0);
}

void UI_Mercenary::WeaponMaster(int32_t levelBefore) {
  // Runs after training. The page is redrawn first, then the present level is compared with the
  // one before: a rise brings a sound and a flashing pip, and without one the message mask is
  // taken off.
  if (!spui || !selected.mercenary) return;
  RefreshWeaponMasterUI();
  UI_Message* message = MessageLayer();
  const int32_t level = selected.mercenary ? selected.mercenary->WeaponMasterLv : 0;
  if (level > levelBefore) {
    Play("SoundLecelUp");
    if (!_useAll && message) message->ShowMask(true);
    Flash(spui->LightOnePoint(level, PointType::WeaponMaster));
  } else if (message) {
    message->ShowMask(false);
  }
  FreshAllMercenary();
}

// ---- Head shot ----

int32_t UI_Mercenary::HeadShotRest() const {
  // Time left in the head-shot training. It relies on headShotNeedTime, which RefreshHeadShotUI
  // sets, so the page must have been drawn for this mercenary. With 7200 needed and 600 passed it
  // gives 6600; once the time is over it is 0 or less.
  if (!selected.mercenary) return 0;
  return numtext::ClampToInt32(int64_t{headShotNeedTime} - PassTime(selected.mercenary->StartHeadShotTrain));
}

void UI_Mercenary::RefreshHeadShotUI() {
  if (!spui || !selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  const int32_t level = m.HeadShotLv;
  const Attribute hs{static_cast<float>(m.HeadShotValue()), 0, static_cast<float>(m.NextHeadShotValue())};
  int32_t needCount = 0, allTime = 0, itemCount = 0;
  std::string icon;
  // At the top level the counts, the time and the icon stay empty.
  if (level < SPUI_Mercenary::kMaxHeadShotLevel) {
    const HeadShotTrainingConfig* steps = Table<HeadShotTrainingConfig>();
    // The table row is numbered by the level it leads to, so level 3 reads row 4.
    const auto* row = steps ? steps->GetConfigElementByID(level + 1) : nullptr;
    if (row) {
      needCount = row->Amount;
      // The table gives hours, and the page and HeadShotRest work in seconds. A row of 2 gives
      // 7200. The product is formed in 64 bits and clamped, so a large entry cannot overflow.
      allTime = numtext::ClampToInt32(int64_t{row->Time} * kSecondsPerHour);
      itemCount = Held(row->ItemID);
      icon = ItemIcon(row->ItemID);
    } else {
      if (saidMissing_.insert("head-shot row " + std::to_string(level + 1)).second)
        eng::Log::Error("the head-shot training table has no row " + std::to_string(level + 1));
    }
  }
  // -1 tells the page that no training is running, which differs from 0, a training that has just
  // begun.
  const int32_t passTime = m.StartHeadShotTrain <= 0 ? -1 : PassTime(m.StartHeadShotTrain);
  // Must be set before the routine below starts, as the routine takes its remaining time from it.
  headShotNeedTime = allTime;
  spui->RefreshHeadShot(level, hs, allTime, passTime, itemCount, needCount, icon);
  // One price routine at a time: a refresh restarts it.
  StopRoutine(headShotOilCost);
  headShotOilCost = StartRoutine(RefreshHeadShotOilCost());
}

// Keeps the price of finishing at once up to date while the training runs, as the price follows
// the time left. It ends by itself when no time is left or the page is gone, and RefreshHeadShotUI
// starts it anew.
eng::Routine UI_Mercenary::RefreshHeadShotOilCost() {
  for (;;) {
    const int32_t rest = HeadShotRest();
    if (rest <= 0 || !spui) co_return;
    spui->RefreshHeadShotOil(HelpUtil::CD2Oil(rest, c1, c2));
    co_await eng::WaitPhysicsStep{};
  }
}

// Starts the training of the next level. A missing table row gives the same toast as a lack of
// items, because in neither case can the cost be met.
void UI_Mercenary::UpgreadHeadShot(Object*) {
  if (!selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  if (m.HeadShotLv >= SPUI_Mercenary::kMaxHeadShotLevel) return Toast(kTextHeadShotTop);
  const HeadShotTrainingConfig* steps = Table<HeadShotTrainingConfig>();
  const auto* row = steps ? steps->GetConfigElementByID(m.HeadShotLv + 1) : nullptr;
  if (!row || Held(row->ItemID) < row->Amount) return Toast(kTextHeadShotItems);
  NetSender::Instance()->OnHeadShotTrainReq(m.ID);
}

void UI_Mercenary::UpgreadHeadShotNow(Object*) {
  if (!selected.mercenary) return;
  // A rest of 0 or less prices 0: the server decides what finishing then costs.
  const int32_t price = HelpUtil::CD2Oil(HeadShotRest(), c1, c2);
  // Compared with the price at the moment of the click.
  if (PlayerData::Instance()->BasicData.Oil() < price) return Toast(kTextNotEnoughOil);
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  const int32_t id = selected.mercenary->ID;
  // The price appears only in the text; the request sends the mercenary's id, captured by value,
  // and no amount.
  ui->CreatMBSuerDo([id](Object*) { NetSender::Instance()->OnCompleteHeadShotTrainReq(id, 1); },
                    FormatText(Language::Instance.GetWord(kTextHeadShotFinish), {std::to_string(price)}), 0);
}

void UI_Mercenary::CompeleteHeadShot() {
  // Runs when the training is complete. The redraw also restarts the price routine for the new
  // level.
  if (!spui || !selected.mercenary) return;
  Play("SoundLecelUp");
  RefreshHeadShotUI();
  const int32_t level = selected.mercenary ? selected.mercenary->HeadShotLv : 0;
  Flash(spui->LightOnePoint(level, PointType::HeadShot));
  // The resource display belongs to another screen and is updated only if that screen can be
  // found.
  if (UIManager* ui = Globals::MUIManager.Get())
    if (UI_Main* map = ui->GetUI<UI_Main>()) map->UpdateResInfo();
  FreshAllMercenary();
}
