/*
 * Runs the gathering screen of one resource point, from choosing mercenaries and people to showing
 * what was found. ClickedBuilding selects the point and comes first; RefreshUI redraws the page
 * from the player model and restarts the CountDown routine, while CheckState watches in each frame
 * that the point is still held. The buttons only send requests: the StartGather event leads back
 * to RefreshUI and the CompeleteGather event to SearcheOver. CloseUI ends the routines and
 * subscriptions, and its closed_ flag stops a refresh that is still under way.
 */
#include "ui/map/UI_SecondaryRes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_SecondaryRes.h"

MF_SCREEN(UI_SecondaryRes);
// Compares the text of the two names, so changing only one of them stops the build.
static_assert(std::string_view(UI_SecondaryRes::ClassName) == ISecondaryResView::ClassName);

namespace {
// Table ids, not values: what one person adds to the strength, then the two inputs of the
// early-finish price.
constexpr int32_t kPeopleStrengthPara = 43;
constexpr int32_t kPriceExponentPara = 107;
constexpr int32_t kPriceFactorPara = 108;

int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  // A negative start is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned time.
  return t ? std::max(t->PassTime(static_cast<uint64_t>(std::max<int64_t>(start, 0))), 0) : 0;
}

int32_t GuidanceStep() {
  IMapServices* w = IMapServices::Get();
  return w ? w->GuidanceStep() : 0;
}

// rest = all - passed, without wrapping when the start lies far back.
void Advance(UI_SecondaryRes::Timer& t) {
  t.passTime = PassTime(t.startTime);
  // 600 in all with 900 passed gives -300. The negative sign is kept because CountDown uses it to
  // see that the safe period is over.
  t.restTime = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(t.allTime) - t.passTime, INT32_MIN));
}

void Load(UI_SecondaryRes::Timer& t, int64_t start, int32_t all) {
  t.startTime = start;
  t.allTime = all;
  Advance(t);
}

SPUI_SecondaryRes::MerUIData UIData(const MercenaryData& m) {
  SPUI_SecondaryRes::MerUIData d;
  d.id = m.ID;
  d.name = m.Name();
  d.exp = m.Exp();
  d.lv = m.Lv;
  d.icon = m.ResName();
  d.hp = m.HP();
  d.maxHp = m.HPCeiling();
  return d;
}
}  // namespace

void UI_SecondaryRes::InitializeUI() {
  spui = View<SPUI_SecondaryRes>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_SecondaryRes::CloseUI);
    OnClick(spui->BT_Gather, &UI_SecondaryRes::ClickStartGather);
    OnClick(spui->BT_Gather_Cancle, &UI_SecondaryRes::ClickCancleGather);
    OnClick(spui->BT_Gather_Comlpete, &UI_SecondaryRes::ClickCompleteGatherNow);
  }
  subStartGather = EventManager::Subscribe(EventNames::ResPoint::StartGather, this, &UI_SecondaryRes::RefreshUI);
  subCompeleteGather =
      EventManager::Subscribe(EventNames::ResPoint::CompeleteGather, this, &UI_SecondaryRes::SearcheOver);
}

// Looks the point up by id on each call, so a point that has left the dictionary gives null and
// not a stale pointer.
ResourcePoint* UI_SecondaryRes::selceted() const {
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  auto it = dic.find(selectedId);
  return it == dic.end() ? nullptr : &it->second;
}

void UI_SecondaryRes::ClickedBuilding(int32_t resPointId) {
  selectedId = resPointId;
  ResourcePoint* point = selceted();
  if (!point) {
    eng::Log::Error(std::string(ClassName) + ": no resource point " + std::to_string(resPointId));
    CloseUI();
    return;
  }
  if (spui) spui->SetTitle(point->maparea ? point->maparea->Name.str() : std::string());
  RefreshUI();
  // A safe period already over closes the screen at the countdown's first step.
  if (closed_) return;
  // Ends the watcher of an earlier selection, so two never run side by side.
  StopRoutine(checkState);
  checkState = StartRoutine(CheckState());
}

void UI_SecondaryRes::RefreshUI() {
  ResourcePoint* point = selceted();
  if (!point || !spui || closed_) return;
  PlayerData* pd = PlayerData::Instance();
  std::vector<SPUI_SecondaryRes::MerUIData> list;
  // During a gathering the list shows those at work, skipping ids the player no longer has;
  // otherwise it offers the active ones.
  if (point->isGathering()) {
    for (int32_t id : point->gatheringMercenary) {
      auto it = pd->MercenaryDic.find(id);
      if (it != pd->MercenaryDic.end()) list.push_back(UIData(it->second));
    }
  } else {
    for (const auto& [id, mer] : pd->MercenaryDic)
      if (mer.MercenaryStates == EMercenaryStates::ACTIVE) list.push_back(UIData(mer));
  }
  // People posted at any point, this one included, are not free: 10 in all with 4 and 3 posted
  // leave 3. A result below 1 is shown as 0.
  int32_t free = pd->BasicData.People();
  for (const auto& [id, p] : pd->ResourcePointDic) free -= p.peopleCount;
  spui->maxPeople = free < 1 ? 0 : free;
  spui->minPeople = 0;
  merCount = static_cast<int32_t>(list.size());
  const int32_t allResLv = point->GetTotalAmountVal();
  spui->RefreshStart(list, point->peopleCount, PassTime(point->startSafeTime), point->safeTime,
                     PassTime(point->startGatherTime), point->allGatherTime, point->startGatherTime <= 0,
                     point->nResPrefer, allResLv);
  spui->RefreshPeople = eng::WeakBind(this, &UI_SecondaryRes::RefreshPeopleUI);
  Load(timerFall, point->startSafeTime, point->safeTime);
  Load(timerSearch, point->startGatherTime, point->allGatherTime);
  // Each refresh starts a new countdown, so the old one has to be stopped or both would tick.
  StopRoutine(countDown);
  countDown = StartRoutine(CountDown());
  // The countdown's first step may just have closed the screen, and the loop sound must not start
  // after that.
  if (closed_) return;
  // Stopping first keeps a repeated refresh from layering the loop, and silences a point that no
  // longer gathers.
  StopLoop();
  if (point->isGathering())
    if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayLoopSound(kGatherLoop);
}

// Closes the screen once the point is gone or no longer Colorful, unless ForceOpen holds it open.
eng::Routine UI_SecondaryRes::CheckState() {
  for (;;) {
    const ResourcePoint* point = selceted();
    const bool held = point && point->resPoinStatus == static_cast<int32_t>(EResPointStatus::Colorful);
    if (!held && !ForceOpen) {
      CloseUI();
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

// Reads the price inputs once, then moves both timers on every second: the safe period, whose end
// closes the screen, and the gathering, whose rest sets the price.
eng::Routine UI_SecondaryRes::CountDown() {
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    c1 = tables->GetFuncPara(kPriceExponentPara);
    // For whole steps this means at or past kPaidFinishStep, the exact opposite of the tutorial
    // test in ClickCompleteGatherNow. Keep the two in agreement.
    c2 = GuidanceStep() > kPaidFinishStep - 1 ? tables->GetFuncParaInt(kPriceFactorPara) : 0;
  }
  for (;;) {
    Advance(timerFall);
    // A rest of exactly 0 still keeps the screen open; it closes at the first step below that.
    if (timerFall.restTime < 0 && !ForceOpen) {
      // Through the screen's own close, so the loop stops and the map is redrawn.
      CloseUI();
      co_return;
    }
    Advance(timerSearch);
    // The price is taken for a rest of at least 0, while the view gets the unclamped rest.
    timerSearch.oil = HelpUtil::CD2Oil(std::max(timerSearch.restTime, 0), c1, c2);
    if (spui) spui->RefreshCD(timerFall.restTime, timerSearch.restTime, timerSearch.oil);
    co_await eng::WaitSeconds{1};
  }
}

// Strength 7 against a value of 100 gives 6000 / 7, rounded up to 858, then times 10: 8580.
// Results are thus multiples of 10 unless capped. A strength below 1 gives 0 and avoids the
// division, and the clamp comes before the cast because an out-of-range double has no defined
// int32_t value.
int32_t UI_SecondaryRes::NeedTime(int32_t gatherVal, int32_t strength) {
  if (strength < 1) return 0;
  const double t = 10.0 * std::ceil(static_cast<double>(gatherVal) * 60.0 / strength);
  return static_cast<int32_t>(std::clamp(t, 0.0, static_cast<double>(INT32_MAX)));
}

// Remembers the choice for SendGather and shows how long it would take. Ids without a mercenary
// add no strength.
void UI_SecondaryRes::RefreshPeopleUI(int32_t peopleCount, const std::vector<int32_t>& ids) {
  people = peopleCount;
  choosedMer = ids;
  PlayerData* pd = PlayerData::Instance();
  float strength = 0;
  for (int32_t id : ids) {
    auto it = pd->MercenaryDic.find(id);
    if (it != pd->MercenaryDic.end()) strength += static_cast<float>(it->second.survivalValue());
  }
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const float perPerson = tables ? tables->GetFuncPara(kPeopleStrengthPara) : 0.0f;
  // The people's share is cut to a whole number before it is added: 3 people at 1.5 each count as
  // 4.
  strength += static_cast<float>(static_cast<int32_t>(static_cast<float>(peopleCount) * perPerson));
  const ResourcePoint* point = selceted();
  const int32_t needTime = NeedTime(point ? point->gatherVal : 0, static_cast<int32_t>(strength));
  if (spui) spui->SetPeopleRefresh(needTime);
}

void UI_SecondaryRes::ClickStartGather() {
  UIManager* ui = Globals::MUIManager.Get();
  PlayerData* pd = PlayerData::Instance();
  if (choosedMer.empty()) {
    if (ui) ui->CreatMessageLabel(1000472);
    return;
  }
  // At the box limit no new gathering is requested, only a message shown.
  if (pd->GetResourceBoxNum() >= pd->DataReadOnly.ResourceBoxClientLimit) {
    if (ui) ui->CreatMessageLabel(1005601);
    return;
  }
  SendGather();
}

// Sends without the box limit test and without messages; an empty choice does nothing.
void UI_SecondaryRes::ClickStartGatherDir() {
  if (!choosedMer.empty()) SendGather();
}

// Sends the choice as the last RefreshPeopleUI call stored it.
void UI_SecondaryRes::SendGather() { NetSender::Instance()->OnGather(selectedId, choosedMer, people); }

// Before the time is up the rest has a price: 400 of 600 seconds passed means paying for 200. Too
// little oil ends in a message, and a price above 0 asks for confirmation first.
void UI_SecondaryRes::ClickCompleteGatherNow() {
  const ResourcePoint* point = selceted();
  if (!point) return;
  const bool tutorial = GuidanceStep() < kPaidFinishStep;
  const int32_t passed = PassTime(point->startGatherTime);
  if (passed < point->allGatherTime) {
    const int32_t price = tutorial ? 0 : HelpUtil::CD2Oil(point->allGatherTime - passed, c1, c2);
    UIManager* ui = Globals::MUIManager.Get();
    if (PlayerData::Instance()->BasicData.Oil() < price) {
      if (ui) ui->CreatMessageLabel(1000476);
      return;
    }
    if (price > 0) {
      if (ui) ui->CreatMBSuerDo(eng::WeakBind(this, &UI_SecondaryRes::FinishNow), Language::Instance.GetWord(1000475), 0);
      return;
    }
  }
  // Reached when the time is up or the rest costs nothing. Only the tutorial sends 1, the value
  // FinishNow uses too.
  NetSender::Instance()->OnGatherComplete(selectedId, tutorial ? 1 : 0);
}

void UI_SecondaryRes::FinishNow() { NetSender::Instance()->OnGatherComplete(selectedId, 1); }

void UI_SecondaryRes::ClickCancleGather() {
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->CreatMBSuerDo(eng::WeakBind(this, &UI_SecondaryRes::Cancel), Language::Instance.GetWord(1000474), 0);
}

void UI_SecondaryRes::Cancel() { NetSender::Instance()->OnGatherComplete(selectedId, 0); }

void UI_SecondaryRes::SearcheOver(const EventNames::ItemCounts& items, int32_t seconds) {
  // Comes before the view test, so the sound ends even if there is nothing to show the result on.
  StopLoop();
  if (!spui) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* cfg = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  std::vector<SPUI_SecondaryRes::UIItem> shown;
  for (const auto& [id, count] : items) {
    SPUI_SecondaryRes::UIItem item;
    item.id = id;
    item.count = count;
    // An id the item table lacks was logged when it was credited; it still shows its count.
    if (const auto* row = cfg ? cfg->GetConfigElementByID(id) : nullptr) {
      if (row->Icon) item.icon = row->Icon->str();
      item.rank = row->Rank;
    }
    shown.push_back(std::move(item));
  }
  UIManager* ui = Globals::MUIManager.Get();
  for (eng::Object* o : spui->UISearcheOver(std::move(shown), seconds))
    if (ui) eng::ui::UIEventListener::Get(o)->onPress.Add(eng::WeakBind(ui, &UIManager::PressGameObj));
}

void UI_SecondaryRes::ClickMer(int32_t index) {
  if (spui) spui->GuidanceClick(index);
}

void UI_SecondaryRes::StopLoop() {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->StopLoopSound(kGatherLoop);
}

// Both routines and the close button can end up here, so the flag is set first and a second call
// does nothing. The sound, subscriptions and routines are ended before the return to the main
// screen.
void UI_SecondaryRes::CloseUI() {
  if (closed_) return;
  closed_ = true;
  StopLoop();
  subStartGather.Reset();
  subCompeleteGather.Reset();
  StopRoutine(countDown);
  StopRoutine(checkState);
  RetrunMain();
}
