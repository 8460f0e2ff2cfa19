/*
 * Keeps one selected point id and one open left tab, and redraws from the player model when either
 * changes. InitializeUI comes first: it fetches the view, the button map, the price factors and
 * the event subscriptions. A building click stores the id in selceted, ClickLeftBt runs the
 * refresh of the open tab, and the code here looks the point up again through Selected() each
 * time. RefreshLvUpUI fills levelUpTimer, FixedUpdate advances it, and ClickLevelUpCD takes its
 * price from the rest time found there. Orders leave through NetSender, and the ResPoint events
 * trigger the redraws.
 */
#include "ui/map/UI_MainRes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/LevelUpConfig.h"
#include "config/MainAreaConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/NumberText.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

using eng::Object;

MF_SCREEN(UI_MainRes);
static_assert(std::string_view(UI_MainRes::ClassName) == IMainResView::ClassName);

namespace {
constexpr const char* kBackpack = "UI_Backpack";
constexpr int32_t kFoodItem = 3;

// Never negative: a start time ahead of the clock gives 0, and so does a missing time manager.
int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  return t ? std::max(t->PassTime(static_cast<uint64_t>(start)), 0) : 0;
}

// passTime / allTime; a countdown without a length counts as over.
float Fraction(int32_t passTime, int32_t allTime) {
  return allTime > 0 ? static_cast<float>(passTime) / static_cast<float>(allTime) : 2.0f;
}
}  // namespace

// With maxHp 500, hp 200 and 120 per hour, 300 x 3600 / 120 gives 9000 seconds. The zero check
// comes first because the rate is the divisor.
int32_t UI_MainRes::NeedRecoverTime(int32_t maxHp, int32_t hp, int32_t hpProduce) {
  if (hpProduce <= 0) return 0;
  const double seconds = static_cast<double>(maxHp - hp) * 3600.0 / static_cast<double>(hpProduce);
  return numtext::SaturateToInt32(std::trunc(seconds));
}

// 5400 seconds at 25 per hour is 1.5 x 25 = 37.5, which gives 37.
int32_t UI_MainRes::GainedSoFar(int32_t passTime, int32_t perHour) {
  return numtext::SaturateToInt32(std::trunc(static_cast<double>(passTime) / 3600.0 * perHour));
}

// expNext is the threshold of the level after lv, so both must move together. If the table holds
// 200 for level 3 and 400 for level 4, a timer at level 1 with expNow 250 and expNext 100 steps to
// level 2 (next 200), then to level 3 (next 400), and stops.
void UI_MainRes::CatchUpLevel(Timer& timer, const LevelUpConfig& levels) {
  while (timer.expNow >= timer.expNext && timer.lv < levels.MaxLevel()) {
    ++timer.lv;
    timer.expNext = levels.GetExpByLevel(timer.lv + 1);
  }
}

void UI_MainRes::InitializeUI() {
  spui = View<SPUI_MainRes>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_MainRes::CloseClick);
    for (Object* bt : {spui->BT_Farm, spui->BT_Prison, spui->BT_Town}) OnClick(bt, &UI_MainRes::ClickBuildingBt);
    for (Object* tab : {spui->BT_Info, spui->BT_LevelUp, spui->BT_Train, spui->BT_Recover})
      OnClick(tab, &UI_MainRes::ClickLeftBt);
    OnClick(spui->BT_LV_LevelUp, &UI_MainRes::ClickLevelUp);
    OnClick(spui->BT_LV_CD, &UI_MainRes::ClickLevelUpCD);
    OnClick(spui->BT_GetFood, &UI_MainRes::OnClickGetFood);
    OnClick(spui->BT_Train_Start, &UI_MainRes::ClickStartTrain);
    OnClick(spui->BT_Train_OKNow, &UI_MainRes::ClickCompleteTrainNow);
    OnClick(spui->BT_Train_Cancle, &UI_MainRes::ClickCancleTrain);
    OnClick(spui->BT_Recover_Start, &UI_MainRes::ClickRecoverStart);
    OnClick(spui->BT_Recover_Cancle, &UI_MainRes::ClickCancleRecover);
    OnClick(spui->BT_Recover_OKNow, &UI_MainRes::ClickCompleteRecover);
  }
  // Without the tables the six factors keep their 0 from the header. The building pair feeds
  // HelpUtil::CD2Oil in FixedUpdate and ClickLevelUpCD, which must use the same pair so that the
  // shown and the charged price agree.
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    cd_recover_c1 = tables->GetFuncPara(113);
    cd_recover_c2 = tables->GetFuncParaInt(114);
    cd_buliding_c1 = tables->GetFuncPara(105);
    cd_building_c2 = tables->GetFuncParaInt(106);
    cd_train_c1 = tables->GetFuncPara(111);
    cd_train_c2 = tables->GetFuncParaInt(112);
  }
  InitPoints();
  if (spui) {
    mainResPoints = {{spui->BT_Farm, kFarm}, {spui->BT_Prison, kPrison}, {spui->BT_Town, kTown}};
    // A button the view lacks is a null key here; removing it keeps a null sender from matching a
    // building.
    mainResPoints.erase(nullptr);
  }
  subFreshLevelUp = EventManager::Subscribe(EventNames::ResPoint::LevelUp, this, &UI_MainRes::RefreshLvUpUI);
  subFreshTrain = EventManager::Subscribe(EventNames::ResPoint::TrainMercenary, this, &UI_MainRes::RefreshTrainUI);
  subFreshRecover =
      EventManager::Subscribe(EventNames::ResPoint::RecoverMercenary, this, &UI_MainRes::RefreshRecoverUI);
  subFreshFood = EventManager::Subscribe(EventNames::ResPoint::FreshFood, this, &UI_MainRes::FreshFood);
}

void UI_MainRes::InitPoints() {
  if (!spui) return;
  const auto& dic = PlayerData::Instance()->ResourcePointDic;
  for (auto [bt, id] : {std::pair{spui->BT_Farm, kFarm}, {spui->BT_Prison, kPrison}, {spui->BT_Town, kTown}}) {
    auto it = dic.find(id);
    // A point missing from the model is treated like one whose status is not Colorful.
    spui->SetRightBtState(bt, it != dic.end() &&
                                  it->second.resPoinStatus == static_cast<int32_t>(EResPointStatus::Colorful));
  }
}

// The pointer leads into the player's dictionary, so callers fetch it anew and do not keep it
// across frames or messages.
ResourcePoint* UI_MainRes::Selected() const {
  if (selceted == 0) return nullptr;
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  auto it = dic.find(selceted);
  return it == dic.end() ? nullptr : &it->second;
}

void UI_MainRes::ClickedBuildingInMain(int32_t resPointId, bool fromBackpack) {
  // CloseClick reads this later to choose between the map and the backpack.
  _flag = fromBackpack ? 1 : 0;
  const eng::Weak<UI_MainRes> self(this);
  for (const auto& [bt, id] : mainResPoints) {
    if (id != resPointId) continue;
    const auto& dic = PlayerData::Instance()->ResourcePointDic;
    selceted = dic.count(id) ? id : 0;
    // mainResPoints is filled only when the view exists, so spui needs no check inside this loop.
    ClickLeftBt(currentleftBt ? currentleftBt : spui->BT_Info);
    if (!self.Get()) return;
    spui->ClickRightButton(bt);
  }
  // Another main point selects nothing: the Info frame stays empty and no countdown runs.
  if (selceted == 0 && spui) ClickLeftBt(spui->BT_Info);
  // ClickLeftBt has already written a title, but with the previous building's name; the right half
  // is known only from here on, so the title is set again.
  SetShow(resPointId);
  SetTitle();
  if (_flag == 1 && spui) ClickLeftBt(spui->BT_LevelUp);
}

void UI_MainRes::ClickBuildingBt(Object* sender) {
  auto it = mainResPoints.find(sender);
  if (it != mainResPoints.end()) ClickedBuilding(it->second);
}

void UI_MainRes::ClickedBuilding(int32_t resPointId) {
  // An id the model does not hold becomes 0, which makes Selected() return null and the refreshes
  // do nothing.
  selceted = PlayerData::Instance()->ResourcePointDic.count(resPointId) ? resPointId : 0;
  const eng::Weak<UI_MainRes> self(this);
  // The open tab is kept when the player switches buildings; Info is the choice for the first
  // click.
  if (spui) ClickLeftBt(currentleftBt ? currentleftBt : spui->BT_Info);
  if (!self.Get()) return;
  SetShow(resPointId);
  SetTitle();
}

void UI_MainRes::ClickLeftBt(Object* sender) {
  if (!spui) return;
  currentleftBt = sender;
  struct Tab {
    Object* bt;
    int32_t text;
    uint8_t branch;
    void (UI_MainRes::*refresh)();
  };
  // Each row ties a tab to its title word, guidance number and refresh method. A new tab needs a
  // row here and a click binding in InitializeUI.
  const Tab tabs[] = {{spui->BT_Info, 1000401, 16, &UI_MainRes::RefreshInfoUI},
                      {spui->BT_LevelUp, 1000402, 17, &UI_MainRes::RefreshLvUpUI},
                      {spui->BT_Train, 1000403, 18, &UI_MainRes::RefreshTrainUI},
                      {spui->BT_Recover, 1000404, 19, &UI_MainRes::RefreshRecoverUI}};
  const eng::Weak<UI_MainRes> self(this);
  for (const Tab& t : tabs) {
    // The null test matters because a button missing from the view is null too and would otherwise
    // match a null sender.
    if (!sender || sender != t.bt) continue;
    leftStr = Language::Instance.GetWord(t.text);
    (this->*t.refresh)();
    // The training refresh closes the screen when the point is no longer the player's.
    if (!self.Get()) return;
    if (IMapServices* w = IMapServices::Get()) w->BranchGuidance(t.branch, 0);
  }
  spui->ClickLeftButton(sender);
  SetTitle();
}

void UI_MainRes::SetShow(int32_t id) {
  switch (id) {
    case kFarm:
      rightStr = Language::Instance.GetWord(1000441);
      picName = "UI/UIAtlas/UITextrue/ResPoint/DT-NC";
      break;
    case kPrison:
      rightStr = Language::Instance.GetWord(1000442);
      picName = "UI/UIAtlas/UITextrue/ResPoint/DT-JY";
      break;
    case kTown:
      rightStr = Language::Instance.GetWord(1000443);
      picName = "UI/UIAtlas/UITextrue/ResPoint/DT-ZD";
      break;
    // An unknown id leaves the previous name and picture in place.
    default: break;
  }
}

void UI_MainRes::SetTitle() {
  if (!spui) return;
  spui->SetTitle(FormatText("{0}/{1}", {leftStr, rightStr}));
  spui->SetPic(picName);
}

namespace {
// The order is level, food, experience, healing; RefreshLvUpUI fills the next level's values in
// the same order.
SPUI_MainRes::BasicInfo InfoOf(const ResourcePoint& p) {
  return {p.level, p.FoodProduce(), p.EXPProduce(), p.HPProduce()};
}
}  // namespace

void UI_MainRes::RefreshInfoUI() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  int32_t desc = 0;
  if (p->id == kFarm) desc = 1000601;
  if (p->id == kPrison) desc = 1000602;
  if (p->id == kTown) desc = 1000603;
  spui->RefreshInfo(InfoOf(*p), desc ? Language::Instance.GetWord(desc) : std::string());
  StartFoodRoutine();
}

void UI_MainRes::StartFoodRoutine() {
  // Stopping the old loop first leaves a single one writing the food label, however often the page
  // is refreshed.
  StopRoutine(CourtieFoodGet);
  CourtieFoodGet = StartRoutine(IEFoodGet());
}

eng::Routine UI_MainRes::IEFoodGet() {
  for (;;) {
    // Looked up on every pass, so the loop follows a change of selection and ends by itself once
    // the point is gone.
    ResourcePoint* p = Selected();
    if (!p || !spui) co_return;
    if (p->FoodStartTime <= 0) {
      if (spui->BT_GetFood && spui->BT_GetFood->Parent()) spui->BT_GetFood->Parent()->SetActive(false);
      co_return;
    }
    if (spui->LB_FoodGet) spui->LB_FoodGet->SetText(std::to_string(p->CurrentFood()));
    co_await eng::WaitSeconds{0.5};
  }
}

void UI_MainRes::OnClickGetFood() {
  ResourcePoint* p = Selected();
  if (p && p->CurrentFood() > 0) NetSender::Instance()->GetResorceFood(p->id);
}

void UI_MainRes::FreshFood(int32_t gained) {
  // The loop may have ended while no food was being produced, so it is started again rather than
  // left to notice.
  StartFoodRoutine();
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<IRewardView>([gained](IRewardView* v) {
      OrderedMap<int32_t, int32_t> items;
      items.Set(kFoodItem, gained);
      v->ShowItemsElsewhere(items, nullptr);
    });
}

void UI_MainRes::RefreshLvUpUI() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  const SPUI_MainRes::BasicInfo now = InfoOf(*p);
  spui->RefreshInfo(now, std::string());
  const bool max = p->level >= ResourcePoint::MaxLevel;
  SPUI_MainRes::BasicInfo next;
  // At the top level next keeps its default values, and the view is told so through max.
  if (!max) next = {p->level + 1, p->FoodProduceNext(), p->EXPProduceNext(), p->HPProduceNext()};
  PlayerData* pd = PlayerData::Instance();
  const int32_t needC = p->LevelUpNeedItemCount;
  const int32_t nowC = pd->GetItemNum(p->LevelUpNeedItem);
  DataTableManager* tables = Globals::MDataTableManager.Get();
  // Stays empty when the table, the row or its icon is missing.
  std::string icon;
  if (auto* items = tables ? tables->GetConfig<ItemConfig>() : nullptr)
    if (const auto* row = items->GetConfigElementByID(p->LevelUpNeedItem); row && row->Icon)
      icon = std::string(row->Icon->view());
  const int32_t passTime = PassTime(p->startLevelTime);
  const bool cding = p->allLevelUpTime() >= passTime;
  int32_t total = p->allLevelUpTime();
  // While a level-up runs, total is the point's own duration; otherwise it is the duration the
  // area table lists for the current level, or 0 without a row.
  if (!cding) {
    total = 0;
    if (auto* areas = tables ? tables->GetConfig<MainAreaConfig>() : nullptr)
      if (const auto* row = areas->GetConfigElement(p->areaBelong(), p->level))
        total = numtext::SaturateToInt32(std::trunc(row->Time));
  }
  spui->RefreshLevelStart(now, next, needC, nowC, icon, cding, total, max);
  // FixedUpdate counts from these two values, so they have to be renewed with every redraw of the
  // page.
  levelUpTimer.startTime = p->startLevelTime;
  levelUpTimer.allTime = total;
  Ambience(cding, "SoundBuilding");
}

void UI_MainRes::Ambience(bool running, const char* sound) {
  SoundManager* s = Globals::MSoundManager.Get();
  if (!s) return;
  s->StopBGM2();
  // sound is read only when running, which lets CloseClick pass null.
  if (running) s->PlayBGM2(sound);
}

void UI_MainRes::Toast(int32_t textId) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(textId);
}

void UI_MainRes::ClickLevelUp() {
  ResourcePoint* p = Selected();
  if (!p) return;
  if (PlayerData::Instance()->GetItemNum(p->LevelUpNeedItem) < p->LevelUpNeedItemCount) {
    Toast(1000428);
    return;
  }
  NetSender::Instance()->OnPointLvUpReq(p->id);
}

void UI_MainRes::ClickLevelUpCD() {
  ResourcePoint* p = Selected();
  UIManager* ui = Globals::MUIManager.Get();
  if (!p || !ui) return;
  // The rest time is the one FixedUpdate stored last, the same the countdown on screen shows.
  const int32_t price = HelpUtil::CD2Oil(levelUpTimer.restTime, cd_buliding_c1, cd_building_c2);
  if (PlayerData::Instance()->BasicData.Oil() < price) {
    Toast(1000430);
    return;
  }
  // The box answers later, so the callback holds a copy of the id and neither the point's pointer
  // nor this screen.
  ui->CreatMBSuerDo([id = p->id](Object*) { NetSender::Instance()->OnPointLvUpCompeleteReq(id, 1); },
                    Language::Instance.GetWord(1000429), 0);
}

void UI_MainRes::FixedUpdate() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  Timer& t = levelUpTimer;
  t.passTime = PassTime(t.startTime);
  // Subtracted in 64 bits and then held within int32. With allTime 600 and 150 seconds passed, the
  // rest is 450 and the bar fraction 0.25; the price follows from the rest, so this order matters.
  t.restTime = numtext::ClampToInt32(int64_t{t.allTime} - t.passTime);
  t.oil = HelpUtil::CD2Oil(t.restTime, cd_buliding_c1, cd_building_c2);
  spui->CountDownLevelUp(Fraction(t.passTime, t.allTime), t.restTime, t.oil);
  // These run beside the level-up countdown, whichever tab is open.
  if (p->IsTraining()) CountDownTrain(*p);
  if (p->IsRecovering()) CountDownRecover(*p);
}

void UI_MainRes::CloseClick() {
  Ambience(false, nullptr);
  // Dropped before the screen goes away, so that no event redraws it while it closes.
  subFreshLevelUp.Reset();
  subFreshTrain.Reset();
  subFreshRecover.Reset();
  subFreshFood.Reset();
  if (_flag != 1) {
    RetrunMain(nullptr);
    return;
  }
  UIManager* ui = Globals::MUIManager.Get();
  Close();
  // After Close() only locals are used: ui was fetched beforehand, and no member is read any more.
  if (UI_Logic* backpack = ui ? ui->GetUI(kBackpack) : nullptr) backpack->Hide(false);
}
