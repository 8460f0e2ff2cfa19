// The mercenary screen's clue page and new mercenaries, rescue page and the
// main page's collection slots with their purchase.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/ZoneConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "state/WeaponData.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/CollectionDetailHooks.h"
#include "ui/mercenary/UI_Mercenary.h"

using eng::Object;

namespace {
// Text ids passed to Word or to a toast. kTextTrace takes the zone name as its argument, and
// kTextNoKit is the toast for a rescue tried without a kit.
constexpr int32_t kTextTrace = 1002302, kTextNoKit = 1000332;
// Texts of the purchase: the two confirmations (price in money, or bars plus money), the refusal,
// the toast after a completed purchase, and the toast for a player who confirms but cannot pay.
constexpr int32_t kTextPrice = 1001403, kTextWithBars = 1001404, kTextRefuse = 1001405, kTextBought = 1001406,
                  kTextShort = 1001407;
constexpr int32_t kParamRescueMinutes = 87;
// The four inputs of CollectionPrice, read there as a, b, c and d.
constexpr int32_t kParamRatioLimit = 301, kParamMoneyLimit = 302, kParamBaseFactor = 303, kParamSlope = 304;
constexpr int32_t kGoldBarType = 1;
constexpr double kReselectAfter = 3;

// Gives null when the table manager is absent, so each caller checks the result before looking up
// a row.
template <class T>
const T* Table() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<T>() : nullptr;
}
DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }
void Sound(const char* name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
// Logs a warning when the table or the row is missing, and returns null in both cases. The loops
// in CollectionPrice and ClickBuyCollection look their rows up directly instead, so an unknown id
// is skipped there without a log line.
const CollectionConfig::CollectionObject* Collectible(const CollectionConfig* table, int32_t id) {
  const CollectionConfig::CollectionObject* row = table ? table->GetConfigElementByID(id) : nullptr;
  if (!row) eng::Log::Warning("UI_Mercenary: no collectible row " + std::to_string(id));
  return row;
}
}  // namespace

// spui must already be set, as it is used here unchecked. Clue slots share one handler, and so do
// the collection slots; a collection slot is told apart later by its object name.
void UI_Mercenary::WireCluePages() {
  OnClick(spui->BT_CU_GetMercenary, &UI_Mercenary::GetMercenary);
  for (Object* slot : spui->BT_Clues) OnClick(slot, &UI_Mercenary::ActiveClue);
  OnClick(spui->BT_RC_Rescue, &UI_Mercenary::ResueMercenary);
  if (spui->CollectionsRoot)
    for (Object* slot : spui->CollectionsRoot->Children()) OnClick(slot, &UI_Mercenary::ClickCollection);
  if (spui->CU_NewMercenary)
    OnClick(spui->OptionalNode("BT_Join", spui->CU_NewMercenary), &UI_Mercenary::JoinNewMercenary);
}

// ---- Clue page ----

void UI_Mercenary::RefresCuleUI() {
  if (!spui) return;
  PlayerData* player = PlayerData::Instance();
  // The clue push may store any count; the page has three slots.
  const int32_t revealed = std::clamp(player->GetActivedCluesNum(selected.ID), 0, 3);
  // The row leads to the zone through its Trace id. If either is missing the trace text is still
  // built, with an empty zone name; the warning below is given only when the mercenary row exists
  // but its zone does not.
  const MercenaryConfig::MercenaryObject* row =
      Table<MercenaryConfig>() ? Table<MercenaryConfig>()->GetConfigElementByID(selected.ID) : nullptr;
  const ZoneConfig::ZoneObject* zone =
      row && Table<ZoneConfig>() ? Table<ZoneConfig>()->GetConfigElementByID(row->Trace) : nullptr;
  if (row && !zone) eng::Log::Warning("UI_Mercenary: no zone row " + std::to_string(row->Trace));
  const std::string trace = FormatText(Word(kTextTrace), {zone ? zone->Name.view() : std::string_view()});
  spui->RefreshCule(player->GetItemNum(selected.ClueItemID), revealed, {selected.clue1, selected.clue2, selected.clue3},
                    trace);
}

// Answers only to a button listed in BT_Clues. Which of them was clicked is not sent, since the
// request carries just the mercenary's id.
void UI_Mercenary::ActiveClue(Object* sender) {
  if (!spui || std::find(spui->BT_Clues.begin(), spui->BT_Clues.end(), sender) == spui->BT_Clues.end()) return;
  NetSender::Instance()->OnActiveClueReq(selected.ID);
}

// Sends the same request as ActiveClue.
void UI_Mercenary::GetMercenary(Object*) { NetSender::Instance()->OnActiveClueReq(selected.ID); }

// Plays the reveal of one clue. With no clue item held, the sound and the use are skipped but the
// animation still runs.
void UI_Mercenary::ShowClue(int32_t clueItem) {
  if (!spui) return;
  PlayerData* player = PlayerData::Instance();
  if (player->GetItemNum(selected.ClueItemID) > 0) {
    Sound("SoundUseCharacterClues");
    player->UseItem(selected.ClueItemID, 1);
  }
  // The slot is forced into 1 to 3, so a value of 0 plays slot 1 and a value of 7 plays slot 3.
  // The item count is read again here because UseItem may just have run.
  spui->PlayOneAnimtion(std::clamp(clueItem, 1, 3), player->GetItemNum(selected.ClueItemID));
}

// Shows the welcome for a mercenary that must already be in MercenaryDic. The id is remembered
// only once the entry is found, so after a miss newMercenaryId keeps its former value.
void UI_Mercenary::ShowNewMercenary(int32_t logicId) {
  if (!spui) return;
  Sound("SoundWelcome");
  auto& owned = PlayerData::Instance()->MercenaryDic;
  auto it = owned.find(logicId);
  if (it == owned.end()) {
    eng::Log::Warning("UI_Mercenary: new mercenary " + std::to_string(logicId) + " is not in the roster");
    return;
  }
  newMercenaryId = logicId;
  spui->NewMercenary(it->second.ResName(), it->second.weapon ? it->second.weapon->ResName() : std::string());
}

// Leaves the welcome for the main page, choosing the id that ShowNewMercenary stored.
void UI_Mercenary::JoinNewMercenary(Object*) {
  currentUI = EUIStatus::Main;
  ChooseOneMer(newMercenaryId);
}

// ---- Rescue page ----

void UI_Mercenary::RefreshRescueUI() {
  // The page needs the mercenary's own record for its death time and weapon, so without one
  // nothing is redrawn.
  if (!spui || !selected.mercenary) return;
  const MercenaryData& m = *selected.mercenary;
  const MercenaryConfig::MercenaryObject* row =
      Table<MercenaryConfig>() ? Table<MercenaryConfig>()->GetConfigElementByID(m.ID) : nullptr;
  // Two lookups: the mercenary row names its effect row through MercenaryRes, and that row's
  // DeadPos picks the pose. Only a DeadPos of 1 passes 1 to the panel; another value or a missing
  // row passes 0.
  const MercenaryEffectConfig::MercenaryEffectObject* effect =
      row && Table<MercenaryEffectConfig>() ? Table<MercenaryEffectConfig>()->GetConfigElementByID(row->MercenaryRes)
                                            : nullptr;
  spui->RescuePanel(m.ResName(), m.weapon ? m.weapon->ResName() : std::string(),
                    effect && effect->DeadPos == 1 ? 1 : 0);
  PlayerData* player = PlayerData::Instance();
  const int32_t kit = player->DataReadOnly.FirstAidKit;
  const ItemConfig::ItemObject* item = Table<ItemConfig>() ? Table<ItemConfig>()->GetConfigElementByID(kit) : nullptr;
  if (!item) eng::Log::Warning("UI_Mercenary: no item row " + std::to_string(kit));
  const TimeManager* time = Globals::MTimeManager.Get();
  // Minutes turned into seconds, widened to 64 bits before the multiplication so that a large
  // parameter cannot overflow. Without tables the window is 0.
  const int64_t window = int64_t{Tables() ? Tables()->GetFuncParaInt(kParamRescueMinutes) : 0} * 60;
  const int64_t passed = time ? time->PassTime(static_cast<uint64_t>(m.DeadTime)) : 0;
  // Time left in the rescue window. With a parameter of 30 and 600 seconds passed it is 1800 - 600
  // = 1200. Once the window is over the value goes negative and is passed on that way; the clamp
  // only makes the cast to 32 bits below valid.
  const int64_t rest = std::clamp<int64_t>(window - passed, INT32_MIN, INT32_MAX);
  spui->RefreshRescie(player->GetItemNum(kit), item && item->Icon ? item->Icon->str() : std::string(),
                      static_cast<int32_t>(rest));
}

// Checks for a first-aid kit before asking the server. The kit is not used up here but in
// ResueSucceed.
void UI_Mercenary::ResueMercenary(Object*) {
  PlayerData* player = PlayerData::Instance();
  if (player->GetItemNum(player->DataReadOnly.FirstAidKit) <= 0) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(kTextNoKit);
    return;
  }
  NetSender::Instance()->OnRescueMercenaryReq(selected.ID);
}

// Runs after a successful rescue. The kit is taken from the local count first, so the number given
// to RescueOK is read after the use.
void UI_Mercenary::ResueSucceed() {
  if (!spui) return;
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopBGM2();
  Sound("RescueDyingRole");
  FreshAllMercenary();
  PlayerData* player = PlayerData::Instance();
  const int32_t kit = player->DataReadOnly.FirstAidKit;
  player->UseItem(kit, 1);
  spui->RescueOK(player->GetItemNum(kit));
  StartRoutine(IResueSucceed());
}

eng::Routine UI_Mercenary::IResueSucceed() {
  // The screen can change or go away during these three seconds, so spui and the button are tested
  // only after the wait.
  co_await eng::WaitSeconds{kReselectAfter};
  // Only when another fallen mercenary's rescue page was opened meanwhile.
  if (spui && spui->BT_RC_Rescue && spui->BT_RC_Rescue->ActiveInHierarchy()) ChooseOneMer(selected.ID);
}

// ---- Collection slots ----

void UI_Mercenary::FreshCollection(const MercenaryOverview& mercen) {
  // This overload draws the slots; the one taking a bool handles the answer to a purchase.
  if (!spui || !mercen.mercenary) return;
  OrderedMap<int32_t, std::string> items;
  for (const auto& [id, count] : mercen.mercenary->Collections) {
    // Entries at 0 do exist, because a completed purchase keeps the bullion entry even when it is
    // empty. They must not fill a slot.
    if (count == 0) continue;
    // The slots use the icon name with "B" appended, the detail dialog the same name with "A". A
    // row without an icon leaves just the letter.
    if (const auto* row = Collectible(CollectionCfg, id)) items.Set(id, row->Icon.value_or("").str() + "B");
  }
  spui->SetColletction(items, mercen.mercenary->Money());
}

// Opens the detail dialog for the clicked slot. The slot's object name must start with the
// collectible's id in digits.
void UI_Mercenary::ClickCollection(Object* go) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!go || !ui || !selected.mercenary) return;
  const std::string& name = go->Name();
  // The parsed id goes straight into currentCollect, which the purchase steps read later. A name
  // that does not start with a number leaves the former id in place and ends the click.
  if (std::from_chars(name.data(), name.data() + name.size(), currentCollect).ec != std::errc{}) return;
  const CollectionConfig::CollectionObject* row = Collectible(CollectionCfg, currentCollect);
  if (!row) return;
  // While ui_clcDetail is set the existing dialog is looked up again. Otherwise it is added, and
  // its buy button is wired in that same branch, so reopening an existing dialog does not add a
  // second handler.
  ICollectionDetail* detail = ui_clcDetail ? ui->GetUI<ICollectionDetail>() : nullptr;
  if (!detail) {
    ui->AddUI<ICollectionDetail>();
    detail = ui->GetUI<ICollectionDetail>();
    if (!detail) return;  // said by the screen manager
    ui_clcDetail = ui->GetUI(std::string(ICollectionDetail::ClassName))->GetObject();
    OnClick(detail->BuyButton(), &UI_Mercenary::ClickBuyCollection);
  }
  // find is used rather than the index operator, which would insert an entry of 0 for an item the
  // mercenary does not hold.
  const auto held = selected.mercenary->Collections.find(currentCollect);
  detail->Show(row->Name, row->Desc, row->Icon.value_or("").str() + "A", row->Rare, row->Type,
               held == selected.mercenary->Collections.end() ? 0u : held->second, true);
}

// Works out what the selected mercenary asks for an item of the given table value. No result means
// the mercenary refuses to sell, or that the tables or the record are missing.
std::optional<int32_t> UI_Mercenary::CollectionPrice(int32_t value) const {
  DataTableManager* tables = Tables();
  if (!tables || !selected.mercenary) return std::nullopt;
  const float a = tables->GetFuncPara(kParamRatioLimit);
  const int32_t b = tables->GetFuncParaInt(kParamMoneyLimit);
  const float c = tables->GetFuncPara(kParamBaseFactor);
  const float d = tables->GetFuncPara(kParamSlope);
  // Table value of everything the mercenary holds. With two pieces worth 100 and one worth 50 it
  // is 250. Ids without a row add nothing.
  int64_t worth = 0;
  for (const auto& [id, count] : selected.mercenary->Collections)
    if (const auto* row = CollectionCfg ? CollectionCfg->GetConfigElementByID(id) : nullptr)
      worth += int64_t{count} * row->value;
  const int64_t money = selected.mercenary->Money();
  // With a worth of 0 this division gives infinity or NaN instead of a usable ratio. The next test
  // is written as a negated "less than" because NaN fails every comparison and so counts as not
  // below the limit.
  const float ratio = static_cast<float>(money) / static_cast<float>(worth);
  // Not below the limit also takes the ratio of a mercenary holding nothing of worth.
  if (!(ratio < a) && money >= b) return std::nullopt;
  // A mercenary whose money does not exceed b sells at the plain table value.
  if (money <= b) return value;
  // Reached only with the ratio below a and the money above b. The further the ratio lies below a,
  // the more d takes off the factor c. For example, a = 0.5, c = 1, d = 0.4 and a ratio of 0.25
  // give 1 - 0.4 * 0.25 = 0.9, so an item of value 200 costs 180.
  const float price = (c - d * (a - ratio)) * static_cast<float>(value);
  return static_cast<int32_t>(std::clamp(price, static_cast<float>(INT32_MIN), static_cast<float>(INT32_MAX)));
}

// Decides how the purchase can be paid and asks for confirmation: money alone if it suffices,
// otherwise all the money plus gold bars. If neither reaches the price, the dialog still names it,
// and confirming only shows a toast.
void UI_Mercenary::ClickBuyCollection(Object*) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui || !selected.mercenary) return;
  const CollectionConfig::CollectionObject* row = Collectible(CollectionCfg, currentCollect);
  if (!row) return;
  const std::optional<int32_t> price = CollectionPrice(row->value);
  if (!price) {
    ui->CreatOneBtMessageBox(Word(kTextRefuse), 0);
    return;
  }
  const int32_t p = *price;
  PlayerData* player = PlayerData::Instance();
  const int64_t own = player->BasicData.Money();
  const std::string head = selected.name + "\n";
  const std::string priceText = head + FormatText(Word(kTextPrice), {std::to_string(p)});
  auto cannotPay = [](Object*) {
    if (UIManager* u = Globals::MUIManager.Get()) u->CreatMessageLabel(kTextShort);
  };
  // The dialog may outlive this screen, so it holds a weak reference and does nothing once the
  // screen is gone.
  if (own >= p) {
    ui->CreatMBSuerDo(
        [self = eng::Weak<UI_Mercenary>(this), p](Object*) {
          if (UI_Mercenary* s = self.Get()) s->BuyCollection(p, {});
        },
        priceText, 0);
    return;
  }
  // Bullion cannot be paid for with bars, so a lack of money ends the matter here.
  if (currentCollect == player->DataReadOnly.BullionID) {
    ui->CreatMBSuerDo(cannotPay, priceText, 0);
    return;
  }
  // Gold bars of the lowest rank go first; equal ranks keep the order held.
  std::vector<int32_t> kinds;
  for (const auto& [id, count] : player->Collections)
    if (const auto* bar = CollectionCfg ? CollectionCfg->GetConfigElementByID(id) : nullptr;
        bar && bar->Type == kGoldBarType)
      kinds.push_back(id);
  // No null check is needed in this lambda or in the loop below, as kinds holds only ids whose row
  // was just found.
  auto rank = [this](int32_t id) { return CollectionCfg->GetConfigElementByID(id)->RareInt; };
  std::stable_sort(kinds.begin(), kinds.end(), [&](int32_t x, int32_t y) { return rank(x) < rank(y); });
  // Starts from the money held and adds one bar at a time until the price is reached. With 50 in
  // money, a price of 120 and bars worth 30, the total runs 80, 110, 140, so three bars are taken.
  // The 20 above the price is not given back.
  int64_t total = own;
  std::vector<GoldAmount> bars;
  for (int32_t id : kinds) {
    const int32_t value = CollectionCfg->GetConfigElementByID(id)->value;
    const uint32_t held = player->Collections[id];
    GoldAmount g{id, 0};
    for (uint32_t piece = 0; piece < held && total < p; ++piece) {
      total += value;
      ++g.num;
    }
    bars.push_back(g);
    if (total >= p) break;
  }
  if (total < p) {
    ui->CreatMBSuerDo(cannotPay, priceText, 0);
    return;
  }
  // The request carries only the number of bars, not their kinds; the kinds stay in the captured
  // list for the local bookkeeping.
  int32_t pieces = 0;
  for (const GoldAmount& g : bars) pieces += g.num;
  ui->CreatMBSuerDo(
      [self = eng::Weak<UI_Mercenary>(this), bars](Object*) {
        // The money held at the moment of confirmation, whole.
        if (UI_Mercenary* s = self.Get()) s->BuyCollection(PlayerData::Instance()->BasicData.Money(), bars);
      },
      head + FormatText(Word(kTextWithBars), {std::to_string(pieces), std::to_string(own)}), 0);
}

// Sends the purchase and remembers it. The subscription is made before the request goes out, and
// the cast picks the bool overload of FreshCollection.
void UI_Mercenary::BuyCollection(int64_t money, std::vector<GoldAmount> bars) {
  if (!selected.mercenary) return;
  sub_freshcollection =
      EventManager::Subscribe(EventNames::Mercenary::FreshCollection, this,
                              static_cast<void (UI_Mercenary::*)(bool)>(&UI_Mercenary::FreshCollection));
  int32_t pieces = 0;
  for (const GoldAmount& g : bars) pieces += g.num;
  NetSender::Instance()->OnBuyCollecton(currentCollect, selected.ID, money, pieces);
  // The notification brings only a success flag, so what was bought, from whom and for how much is
  // kept here until FreshCollection(bool) applies it.
  buyCollentrcd = {selected.ID, currentCollect, money, pieces};
  buyBars = std::move(bars);
}

// Applies the purchase stored by BuyCollection to both local records: money and bars go from
// player to seller, one piece of the collectible goes the other way.
void UI_Mercenary::FreshCollection(bool isOk) {
  // Dropped before the result is looked at, so a refusal ends the subscription too.
  sub_freshcollection.Reset();
  // A refused purchase moved nothing.
  if (!isOk) return;
  Sound("SoundPurchaseItems");
  const CollectionConfig::CollectionObject* row = Collectible(CollectionCfg, buyCollentrcd.collectionId);
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->CreatMessageLabel(FormatText(Word(kTextBought), {row ? row->Name.view() : std::string_view()}));
  PlayerData* player = PlayerData::Instance();
  player->BasicData.Money(player->BasicData.Money() - buyCollentrcd.money);
  for (const GoldAmount& g : buyBars) {
    if (g.num <= 0) continue;
    auto held = player->Collections.find(g.id);
    if (held == player->Collections.end()) continue;
    // Subtracts only when something is left over. Otherwise the entry is erased, which also keeps
    // the unsigned count from wrapping below 0.
    if (held->second > static_cast<uint32_t>(g.num))
      held->second -= static_cast<uint32_t>(g.num);
    else
      player->Collections.erase(held);
  }
  ++player->Collections[buyCollentrcd.collectionId];
  // The seller is found by the id stored with the purchase, since another mercenary may have been
  // selected meanwhile.
  if (auto seller = player->MercenaryDic.find(buyCollentrcd.mercenaryId); seller != player->MercenaryDic.end()) {
    MercenaryData& m = seller->second;
    m.Money(m.Money() + buyCollentrcd.money);
    m.Collections[player->DataReadOnly.BullionID];  // the bar entry is kept, also at 0
    for (const GoldAmount& g : buyBars) m.Collections[g.id] += static_cast<uint32_t>(std::max(g.num, 0));
    auto sold = m.Collections.find(buyCollentrcd.collectionId);
    if (sold != m.Collections.end()) {
      // The last piece removes the entry; with more than one held the count just drops by one.
      if (sold->second < 2)
        m.Collections.erase(sold);
      else
        --sold->second;
    }
  }
  // Redraws the slots of whoever is selected now, not necessarily the seller.
  FreshCollection(selected);
}
