/*
 * Runs the world map: draws the districts from the player data, sends a tap on one to the fitting
 * screen, and keeps the top bar, badges, oil well and camera up to date. InitializeUI wires the
 * buttons and subscribes to events whose handlers redraw parts of the screen. InitGameMap and
 * OnResume refresh the map and end in EnterChainTail, where the first step that claims the screen
 * stops the rest. The state shown lives in PlayerData; resourcePoints, filled by InitPostion,
 * links district ids to buttons and must be ready before SetRespointButton or a camera look-up by
 * district.
 */
#include "ui/map/UI_Main.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "config/DataTableManager.h"
#include "config/PopulationConfig.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "state/HelpUtil.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/PlayerPrefsManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_MapDrawer.h"

using eng::Object;

MF_SCREEN(UI_Main);

namespace {
// Key of the table parameter that holds the hunger at which the game ends; GameOverTexture
// compares with it.
constexpr int32_t kGameOverHungerPara = 85;
constexpr uint8_t kFirstDeadBranch = 36;

// Time since `start` by the time manager, held at 0 or more. A start in the future, or a missing
// time manager, reads as 0, so a timer then looks just begun.
int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  return t ? std::max(t->PassTime(static_cast<uint64_t>(start)), 0) : 0;
}

// A null object or one without a box collider is passed over, so callers can hand in view fields
// unchecked.
void SetBox(Object* o, bool enabled) {
  if (auto* box = o ? o->GetComponent<eng::ui::BoxCollider>() : nullptr) box->SetEnabled(enabled);
}
}  // namespace

// The type picks the rule and the status picks the screen; pairs not listed fall through to
// Nothing. A Green main or secondary district opens the battle preparation, while a Green endless
// one opens nothing.
UI_Main::Route UI_Main::RouteOf(const ResourcePoint& point) {
  const auto status = static_cast<EResPointStatus>(point.resPoinStatus);
  const bool fight = status == EResPointStatus::Red || status == EResPointStatus::Green;
  switch (static_cast<EResPointType>(point.resPoinType)) {
    case EResPointType::Main:
      if (fight) return Route::BaseInfo;
      if (status == EResPointStatus::Colorful) return Route::MainRes;
      break;
    case EResPointType::Secondary:
      if (fight) return Route::BaseInfo;
      if (status == EResPointStatus::Colorful) return Route::SecondaryRes;
      break;
    case EResPointType::Endless:
      if (status == EResPointStatus::Red || status == EResPointStatus::Colorful) return Route::UnlimitedInfo;
      break;
  }
  return Route::Nothing;
}

std::optional<IGameOverView::ETexture> UI_Main::GameOverTexture() {
  PlayerData* pd = PlayerData::Instance();
  // Losing every fighter ends the refuge whatever the hunger says.
  if (pd->MercenaryDic.empty()) return IGameOverView::ETexture::BattleFiled;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  // The limit itself already counts as famine. Without the tables there is no limit to compare
  // with, so hunger can't end the game then.
  if (tables && pd->BasicData.HungryVal() >= tables->GetFuncPara(kGameOverHungerPara))
    return IGameOverView::ETexture::Famine;
  return std::nullopt;
}

// Uses the squared distance, which spares a root and makes long moves take more than their share:
// 1000 units give 0.25 s and 2000 give 1 s. Moves under about 894 units take the floor of 0.2 s,
// longer ones than 2000 the cap of 1 s.
float UI_Main::TweenSeconds(eng::Vec2 from, eng::Vec2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  return std::clamp((dx * dx + dy * dy) / 4000000.0f, 0.2f, 1.0f);
}

void UI_Main::InitializeUI() {
  // The view comes first because the camera hand-over, the button wiring and InitPostion read
  // their objects from it; without a view those steps are skipped.
  spui = View<SPUI_Main>();
  UIManager* ui = Globals::MUIManager.Get();
  if (spui && ui && spui->mapCamera) ui->uicameraMap(spui->mapCamera);
  AttachMapDrawer();
  if (spui) {
    OnClick(spui->BT_Backpack, &UI_Main::BTClick_Backpack);
    OnClick(spui->BT_Colloction, &UI_Main::BTClick_Collection);
    OnClick(spui->BT_Mercenary, &UI_Main::BTClick_Mercenary);
    OnClick(spui->BT_People, &UI_Main::BTClick_People);
    OnClick(spui->BT_Achievement, &UI_Main::BTAchievement);
    OnClick(spui->BT_Radio, &UI_Main::BTClickRadio);
    OnClick(spui->BT_Rangking, &UI_Main::BTRank);
    OnClick(spui->BT_Setting, &UI_Main::BTClick_Setting);
    OnClick(spui->BT_Wave, &UI_Main::ShowWeveUI);
    OnClick(spui->BT_JiDi, &UI_Main::ClickJIDi);
    OnClick(spui->BT_MoneyAdd, &UI_Main::ClickTrade);
    OnClick(spui->BT_FoodAdd, &UI_Main::ClickTrade);
    OnClick(spui->BT_BulletsAdd, &UI_Main::ClickTrade);
    OnClick(spui->BT_Airport, &UI_Main::BTClickAirportRemould);
    OnClick(spui->BT_Diary, &UI_Main::BTClick_Diary);
    OnClick(spui->BT_Notice, &UI_Main::BTClick_Notice);
  }
  sb_unlinimitedRefresh =
      EventManager::Subscribe(EventNames::Unlimited::RefreshInfo, this, &UI_Main::ReshUnlimitedTime);
  // A change of the map state redraws the districts, the top bar and the oil well, and also sets
  // the camera back to its saved place; see SetRespointButton.
  sb_respointOilWillRefresh =
      EventManager::Subscribe(EventNames::ResPoint::MapState, this, &UI_Main::SetRespointButton);
  sb_newAchieveMsg = EventManager::Subscribe(EventNames::AchievenMent::NewMsg, this, &UI_Main::CheckNewAchieve);
  sb_freshOilWell = EventManager::Subscribe(EventNames::OilWell::MapState, this, &UI_Main::ShowOilWell);
  sb_gameOver = EventManager::Subscribe(EventNames::Other::GameOver, this, &UI_Main::CheckGameOver);
  sb_freshMainRes = EventManager::Subscribe(EventNames::Other::MainRes, this, &UI_Main::UpdateResInfo);
  sb_newRadioMsg = EventManager::Subscribe(EventNames::Radio::NewMsg, this, &UI_Main::CheckNewRadio);
  // The handles are members: they end with the screen, so `this` never outlives them.
  sb_newMAChatMsg = EventManager::Subscribe(EventNames::Chat::NewMAMessage, [this](const auto&) { CheckNewMAChat(); });
  sb_newP2PChatMsg =
      EventManager::Subscribe(EventNames::Chat::NewP2PMessage, [this](const auto&) { CheckNewRadio(); });
  SubscribeDeadTide();
  SubscribeEvents();
  RestartCamSaver();
  InitPostion();
  Globals::UIState = Globals::EUIState::Other;
  GMShow();
}

void UI_Main::InitPostion() {
  resourcePoints.clear();
  if (!spui) return;
  const std::pair<int32_t, Object*> pairs[] = {
      {3000001, spui->BT_BieShu},   {3000002, spui->BT_GongLu},     {3000003, spui->BT_ShuLin},
      {3000004, spui->BT_GuCang},   {3000005, spui->BT_XiaoZhen},   {3000006, spui->BT_C},
      {3000007, spui->BT_XiaoHe},   {3000008, spui->BT_ZhongZhiDi}, {3000009, spui->BT_GuoDao},
      {3000010, spui->BT_JingBei},  {3000011, spui->BT_ZongDu},     {3000012, spui->BT_DaMen},
      {3000013, spui->BT_JueDou},   {3000014, spui->BT_YangShi},    {3000015, spui->BT_TanPan},
      {3000017, spui->BT_YiYuan},   {3000016, spui->BT_ZhongXinGuangChang}};
  // A button the view lacks gets no entry, so loops over resourcePoints meet no null and
  // GetResButton reports that district as absent.
  for (const auto& [id, bt] : pairs)
    if (bt) resourcePoints.emplace(id, bt);
  // Taps name the district by the button's name from here on.
  for (const auto& [id, bt] : resourcePoints) {
    // ClickResPoint parses this name back into the id, so renaming a district button later would
    // break its tap.
    bt->SetName(std::to_string(id));
    WireResPointButton(bt);
  }
}

// Removing the key before adding it leaves one handler per button however often this runs.
// Handlers under other keys are not touched.
void UI_Main::WireResPointButton(Object* bt) {
  if (!bt) return;
  auto& taps = eng::ui::UIEventListener::Get(bt)->onClick;
  taps.Remove(ResPointTapKey());
  taps.Add(ResPointTapKey(), eng::WeakBind(this, &UI_Main::ClickResPoint));
}

void UI_Main::GMShow() {
  if (!spui || !spui->BT_GM) return;
  const bool show = PlayerData::Instance()->BasicData.GMLEVEL != 0;
  spui->BT_GM->SetActive(show);
  // The tap is wired just for accounts with a level other than 0; for the others the button is
  // hidden and gets no handler here.
  if (show) OnClick(spui->BT_GM, &UI_Main::ShowGMUI);
}

void UI_Main::InitGameMap() {
  ++gameMapInits;
  if (UIManager* ui = Globals::MUIManager.Get()) ui->LoadChildrenPanel();
  if (mapDraw) mapDraw->Init();
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayBGM("BG_Main");
  SetCountDown();
  SetRespointButton();
  CheckFuntionState();
  // A finished game stops the build here, before the badges, the notice, the tutorial, the diary
  // and the event markers are set up.
  if (CheckGameOver2()) return;
  CheckNewRadio();
  CheckNewAchieve();
  CheckNewMAChat();
  ShowSystemNotice();
  StartGuidance();
  ShowDiary();
  ShowRandEvents();
  EnterChainTail();
}

// Repeats the refresh for a map that is already built: the fog is updated through FreshMapOpen
// instead of a new Init, and child panels and music are left as they are. The badges, notice,
// tutorial and markers are handled ahead of the game-over check here, so a finished game skips
// just the tail.
void UI_Main::OnResume() {
  SetCountDown();
  SetRespointButton();
  CheckFuntionState();
  RestartCamSaver();
  CheckNewRadio();
  CheckNewAchieve();
  CheckNewMAChat();
  ShowSystemNotice();
  FreshMapOpen();
  StartGuidance();
  ShowDiary();
  ShowRandEvents();
  if (CheckGameOver2()) return;
  EnterChainTail();
}

// The order is the priority. An opened random event, a tutorial waiting for the bare map or the
// branch for a fallen mercenary ends the chain, and the tide's marker and walk wait for a later
// entry. Moving a step changes which one wins when two are due.
void UI_Main::EnterChainTail() {
  if (AutoShowRandomEvent()) return;
  if (OnEnterMainUI()) return;
  if (CheckFirstDead()) return;
  SetDeadWeaveButton(false);
  ShowWeve();
}

void UI_Main::StartGuidance() {
  if (!hasInitGuidance && GameDefine::Setting_UseGuidance)
    if (IMapServices* w = IMapServices::Get()) w->InitGuidance(*this);
  // Set whether or not the tutorial was started, so the first call on this screen decides and
  // later calls do nothing.
  hasInitGuidance = true;
}

bool UI_Main::OnEnterMainUI() {
  IMapServices* w = IMapServices::Get();
  // Read before the event goes out: a listener may react to the event and change the tutorial's
  // state, and the caller needs to know how it stood on entry.
  const bool waiting = w && w->WaitingGuidance();
  EventManager::Notify(EventNames::Guidance::EnterMainUI);
  return waiting;
}

bool UI_Main::CheckFirstDead() {
  IMapServices* w = IMapServices::Get();
  UIManager* ui = Globals::MUIManager.Get();
  // The branch needs the bare map, so it is put off while another screen is open. If it isn't
  // pending, the mercenaries are not searched.
  if (!w || !ui || !ui->OnlyUIMain() || !w->BranchPending(kFirstDeadBranch)) return false;
  for (const auto& [id, mer] : PlayerData::Instance()->MercenaryDic) {
    // One fallen mercenary is enough, and the first found ends the search, so the branch is
    // started once per call.
    if (mer.HP() <= 0) {
      w->BranchGuidance(kFirstDeadBranch, 0);
      return true;
    }
  }
  return false;
}

void UI_Main::CheckNewRadio() {
  IMapServices* w = IMapServices::Get();
  // One badge serves two sources, radio news and friend chat, which is why the P2P chat event is
  // bound to this method as well. Without map services the badge is off.
  if (spui) spui->RadioNew(w && (w->RadioHasNew() || w->FriendChatHasNew()));
}

void UI_Main::CheckNewMAChat() {
  IMapServices* w = IMapServices::Get();
  if (Object* msg = spui && spui->BT_JiDi ? spui->BT_JiDi->Find("Msg") : nullptr)
    msg->SetActive(w && w->MilitaryChatHasNew());
}

void UI_Main::SetCountDown() {
  if (!spui) return;
  const int64_t start = PlayerData::Instance()->BasicData.StartGameDate;
  const int32_t passed = PassTime(start);
  // No start date, or no server time yet (the span saturates): the clock is
  // not set and shows day 0 at 00:00:00 rather than the saturated span.
  if (start == 0 || passed == std::numeric_limits<int32_t>::max()) {
    spui->ClearTime();
    return;
  }
  spui->SetTime(passed);
}

// Redraws the map from the player data. The old countdowns are cleared first, since SetButton sets
// up those that still apply; clearing later would wipe the new ones.
void UI_Main::SetRespointButton() {
  UpdateResInfo();
  if (!spui) return;
  spui->ClaarCountDown();
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  for (const auto& [id, bt] : resourcePoints) {
    auto it = dic.find(id);
    // A district the player data doesn't hold keeps the look its button has.
    if (it != dic.end()) SetButton(it->second, bt);
  }
  ShowOilWell();
  eng::Vec2 saved{};
  if (PlayerPrefsManager* prefs = Globals::MPlayerPrefsManager.Get()) saved = prefs->GetMapCameraPos();
  // Goes back to the place RecoredCamPos last stored, or to 0, 0 without a preferences manager.
  // Not animated, so the stored values are used as they are, without the clamp of CameraLookPos.
  SetCameraPos(saved.x, saved.y, 0, false);
}

// Expects a view; SetRespointButton checks for one before its loop. `p` is the entry in the player
// data itself, so what is written here stays in the model.
void UI_Main::SetButton(ResourcePoint& p, Object* bt) {
  const int32_t status = p.resPoinStatus;
  switch (static_cast<EResPointType>(p.resPoinType)) {
    case EResPointType::Main:
      spui->SetResPointState(bt, true, status, p.attackedOnce);
      // Level, training and recovery times go over in pairs, time passed and then full length, and
      // just for a Colorful district.
      if (status == static_cast<int32_t>(EResPointStatus::Colorful))
        spui->SetMainResSate(bt, PassTime(p.startLevelTime), p.allLevelUpTime(), PassTime(p.startTrainTime),
                             p.allTrainTime, PassTime(p.startRecoverTime), p.allRecoverTime);
      break;
    case EResPointType::Secondary: {
      const bool colorful = status == static_cast<int32_t>(EResPointStatus::Colorful);
      // The state call comes before the timers for a Colorful district and after them for other
      // statuses, so the two calls reach the view in a different order in each case.
      if (colorful) spui->SetResPointState(bt, false, status, p.attackedOnce);
      if (p.attackedOnce) {
        spui->SetSecondaryResSate(bt, PassTime(p.startSafeTime), p.safeTime, PassTime(p.startGatherTime),
                                  p.allGatherTime, p.startGatherTime, p.gatherVal <= 0);
      } else {
        // A district not yet attacked has no safe time; zeroing both fields drops leftover values
        // from the model as well as from the screen.
        p.startSafeTime = 0;
        p.safeTime = 0;
      }
      if (!colorful) spui->SetResPointState(bt, false, status, p.attackedOnce);
      break;
    }
    case EResPointType::Endless: {
      // The endless district is drawn as Red whatever its stored status, while RouteOf still goes
      // by the stored one. Its safe time comes from UnlimitedModeData, not from the point.
      spui->SetResPointState(bt, false, static_cast<int32_t>(EResPointStatus::Red), false);
      const UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
      spui->SetUnlimitedResSate(bt, PassTime(u.StartSafeTime), u.AllSafeTime);
      break;
    }
  }
}

void UI_Main::ClickResPoint(Object* sender) {
  if (!sender) return;
  const std::string& name = sender->Name();
  int32_t id = 0;
  // A button whose name doesn't begin with a number is ignored. "3000004" gives 3000004, which
  // must also be in the player data before a screen is chosen.
  if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc{}) return;
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  auto it = dic.find(id);
  if (it == dic.end()) return;
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The callbacks capture the id by value, so they hold no reference to the map entry or to this
  // screen.
  switch (RouteOf(it->second)) {
    case Route::Nothing: break;
    case Route::BaseInfo: ui->AddUI<IPreBattleView>([id](IPreBattleView* v) { v->SetBaseInfo(id); }); break;
    case Route::UnlimitedInfo:
      ui->AddUI<IPreBattleView>([id](IPreBattleView* v) { v->SetUnlimitedInfo(id); });
      break;
    case Route::MainRes:
      ui->AddUI<IMainResView>([id](IMainResView* v) { v->ClickedBuildingInMain(id, false); });
      break;
    case Route::SecondaryRes: ui->AddUI<ISecondaryResView>([id](ISecondaryResView* v) { v->ClickedBuilding(id); }); break;
  }
}

bool UI_Main::CheckGameOver2() {
  // An inactive map reports false even when the game is over, so the ending waits for a check made
  // while the map is showing.
  if (!GetObject()->ActiveInHierarchy()) return false;
  const auto texture = GameOverTexture();
  if (!texture) return false;
  if (UIManager* ui = Globals::MUIManager.Get()) {
    // Clearing comes first; the other way round, the new game-over screen would be among those
    // deleted.
    ui->DeleteAllUI();
    ui->AddUI<IGameOverView>([t = *texture](IGameOverView* v) { v->ShowTexture(t); });
  }
  // Also true without a UI manager: the result tells that the game is over, and callers stop their
  // chain on it.
  return true;
}

void UI_Main::CheckFuntionState() {
  // With no tutorial installed every function is open, as with the tutorial switched off.
  IMapServices* w = IMapServices::Get();
  if (spui) spui->OpenUnlimitedMode(!w || w->IsFunctionOpen(IMapServices::EModelOpen::Unlimted));
}

// Refreshes just the endless district's safe time, without the full redraw and camera move of
// SetRespointButton.
void UI_Main::ReshUnlimitedTime() {
  if (!spui) return;
  const UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  spui->SetUnlimitedResSate(spui->BT_ZhongXinGuangChang, PassTime(u.StartSafeTime), u.AllSafeTime);
}

void UI_Main::CheckNewAchieve() {
  if (!spui) return;
  const auto& groups = PlayerData::Instance()->Achievement.AchivementGroups;
  spui->AchieveNew(std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.second.hasNew; }));
}

bool UI_Main::ShowSystemNotice() {
  if (!spui || !spui->BT_Notice) return false;
  PlayerData* pd = PlayerData::Instance();
  // Needs both the switch and at least one notice. The new mark is updated just when the button is
  // shown.
  const bool show = GameDefine::UseSystemNotice && !pd->AllSystemNotice.empty();
  spui->BT_Notice->SetActive(show);
  if (show) spui->NoticeNew(pd->HasNewNotice);
  return show;
}

void UI_Main::UpdateResInfo() {
  if (!spui) return;
  const PlayerBasicData& b = PlayerData::Instance()->BasicData;
  spui->SetResInfo(b.Oil(), b.Money(), b.Food(), b.Bullets());
  // SetResInfo carries the four stocks but no hunger, so the hunger mark is refreshed along with
  // it.
  ShowHungryBuff();
}

void UI_Main::ShowHungryBuff() {
  const float hunger = PlayerData::Instance()->BasicData.HungryVal();
  if (hunger <= 0) {
    spui->ShowHuangryIcon(false);
    return;
  }
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* cfg = tables ? tables->GetConfig<PopulationConfig>() : nullptr;
  if (!cfg) return;
  for (const auto& [id, row] : cfg->_dictPopulationObject) {
    // Takes the first row whose Hunger lies above the current value, so it counts on rows that
    // come in rising order. With rows at 20, 50 and 80, a hunger of 50 picks the row at 80,
    // because an equal value is passed over.
    if (row.Hunger <= hunger) continue;
    std::vector<std::string> effects;
    for (const TableText* e : {&row.Effect1, &row.Effect2, &row.Effect3})
      if (!e->view().empty()) effects.emplace_back(e->view());
    spui->ShowHuangryIcon(true);
    spui->SetMainHungryBuff(row.Icon ? std::string(row.Icon->view()) : std::string(), std::string(row.Desc.view()),
                            effects);
    return;
  }
}

void UI_Main::ShowOilWell() {
  if (!spui) return;
  // Stops the running countdown before anything else, so a redraw can't leave two of them writing
  // the same label, and a hidden well keeps none.
  StopRoutine(oilTimeRoutine);
  const WellData& w = PlayerData::Instance()->OilWellData;
  if (!w.Show) {
    spui->HideOilWell();
    return;
  }
  // Digging lasts while the time passed is below the full length: at 600 of 600 the well counts as
  // done.
  const bool mining = PassTime(w.StartDigTime) < w.KeepDigTime;
  const eng::Vec2 pos = FormatPos({w.Pos.x, w.Pos.y});
  Object* marker = spui->ShowOilWell(pos, mining);
  if (marker) {
    // Bound once however often the well is redrawn; other handlers on the marker stay.
    auto& click = eng::ui::UIEventListener::Get(marker)->onClick;
    const eng::ui::ListenerKey key{this, "OpenOilWell"};
    click.Remove(key);
    click.Add(key, eng::WeakBind(this, &UI_Main::OpenOilWell));
  }
  if (mining && GetObject()->ActiveInHierarchy()) oilTimeRoutine = StartRoutine(OilTimeCount());
}

// Reads the well data again on each frame, so a changed start or length shows without a restart.
// The label is rewritten until the time has run out.
eng::Routine UI_Main::OilTimeCount() {
  std::string text;
  for (;;) {
    const WellData& w = PlayerData::Instance()->OilWellData;
    // Subtracting in 64 bits keeps a very large time passed from overflowing. With 600 to dig and
    // 590 passed, 10 is left; 0 is still shown, and -1 ends the routine.
    const int32_t left = numtext::ClampToInt32(int64_t{w.KeepDigTime} - PassTime(w.StartDigTime));
    if (left < 0) co_return;
    HelpUtil::FormatTime(left, text);
    if (spui) spui->SetOilTimeCount(text);
    co_await eng::NextFrame{};
  }
}

void UI_Main::ClickTrade(Object* sender) {
  // The sender picks the trade page: food opens 3, bullets 4, and the money button, or a missing
  // view or sender, 1.
  const int32_t tp = !spui || !sender                ? 1
                     : sender == spui->BT_FoodAdd     ? 3
                     : sender == spui->BT_BulletsAdd ? 4
                                                      : 1;
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<ITradeView>([tp](ITradeView* v) { v->FreshUI(tp); });
}

void UI_Main::BTClick_Diary() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<ISignView>([](ISignView* v) { v->ShowSign(); });
}

void UI_Main::BTClick_Mercenary() {
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<IMercenaryView>([](IMercenaryView* v) {
      v->SetCurrentUI(IMercenaryView::EUIStatus::Main);
      v->ChooseOneMer(-1);
    });
}

void UI_Main::Open(const char* screen) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI(std::string(screen));
}

Object* UI_Main::CameraObject() const { return spui && spui->mapCamera ? spui->mapCamera->GetObject() : nullptr; }

// Keeps the camera target within x -1919 to 1 and y -540 to 1: a button at (-2300, 60) gives
// (-1919, 1).
eng::Vec2 UI_Main::CameraLookPos(float x, float y) {
  return {std::clamp(x, -1919.0f, 1.0f), std::clamp(y, -540.0f, 1.0f)};
}

eng::Vec2 UI_Main::CameraLookPos(int32_t respoint) const {
  Object* bt = GetResButton(respoint);
  // A district without a button looks to the origin, which lies inside the limits.
  if (!bt) return CameraLookPos(0, 0);
  return CameraLookPos(bt->transform().localPosition.x, bt->transform().localPosition.y);
}

Object* UI_Main::GetResButton(int32_t resPoint) const {
  auto it = resourcePoints.find(resPoint);
  return it == resourcePoints.end() ? nullptr : it->second;
}

// The two modes treat their input differently. A direct move takes x, y and z as given; an
// animated one clamps x and y through CameraLookPos, sets z to 0 and takes its length from
// TweenSeconds.
void UI_Main::SetCameraPos(float x, float y, float z, bool ani) {
  Object* cam = CameraObject();
  if (!cam) return;
  if (!ani) {
    cam->transform().localPosition = {x, y, z};
    return;
  }
  const eng::Vec2 to = CameraLookPos(x, y);
  const eng::Vec3 at = cam->transform().localPosition;
  eng::ui::TweenPosition::Begin(cam, TweenSeconds({at.x, at.y}, to), {to.x, to.y, 0});
}

// Ids 2 and 3 have their own view and other ids go to the origin. The targets lie inside the
// camera limits, so the clamp leaves them unchanged.
void UI_Main::MoveToMapDrawer(int32_t id) {
  if (id == 3) SetCameraPos(-2, -480, 0, true);
  else if (id == 2) SetCameraPos(-1916, -404, 0, true);
  else SetCameraPos(0, 0, 0, true);
}

Object* UI_Main::PathRoot() const { return OptionalNode("Anchor_Center/MapPanel"); }

Object* UI_Main::PathPoint() const { return spui ? spui->PathPoins : nullptr; }

void UI_Main::PlayPathPointAni(bool play) {
  if (spui) spui->EnablePathTargetAni(play);
}

// These limits are wider than the camera's, so a marker may stand beyond the camera's own range:
// (-2500, 200) becomes (-2360, 143).
eng::Vec2 UI_Main::FormatPos(eng::Vec2 startPoint) {
  return {std::clamp(startPoint.x, -2360.0f, 445.0f), std::clamp(startPoint.y, -700.0f, 143.0f)};
}

eng::Routine UI_Main::enMain(bool show) {
  co_await eng::NextFrame{};
  EnableMain(show);
}

// Stopping the old routine first leaves one saver at most, as both InitializeUI and OnResume come
// here. On an inactive object none is started.
void UI_Main::RestartCamSaver() {
  StopRoutine(routineCamPos);
  if (GetObject()->ActiveInHierarchy()) routineCamPos = StartRoutine(RecoredCamPos());
}

eng::Routine UI_Main::RecoredCamPos() {
  Object* cam = CameraObject();
  if (!cam) co_return;
  eng::Vec3 last = cam->transform().localPosition;
  for (;;) {
    co_await eng::WaitSeconds{1};
    const eng::Vec3 now = cam->transform().localPosition;
    // Compares once a second and stores just a changed position, so a resting camera causes no
    // writes. A move made within the last second may not be stored yet when the map closes.
    if (now.x == last.x && now.y == last.y && now.z == last.z) continue;
    last = now;
    if (PlayerPrefsManager* prefs = Globals::MPlayerPrefsManager.Get()) prefs->SetMapCameraPos(now);
  }
}

void UI_Main::EnableMain(bool show) { Hide(!show); }

void UI_Main::EnableResPointEventOil(bool show) {
  // Kept even without a view, so the flag shows what was last asked for.
  resPointEventOilEnabled = show;
  if (!spui) return;
  // Switches the colliders, not the objects, so the buttons stay visible while they take no taps.
  // The oil marker and the hunger mark go through the view's own methods below.
  for (Object* o : {spui->BT_Mercenary, spui->BT_Backpack, spui->BT_Colloction, spui->BT_People,
                    spui->BT_Achievement, spui->BT_Radio, spui->BT_Rangking, spui->BT_Setting, spui->BT_BulletsAdd,
                    spui->BT_MoneyAdd, spui->BT_FoodAdd, spui->BT_Airport, spui->BT_Diary, spui->BT_Notice})
    SetBox(o, show);
  spui->EnableUIResPointEventOil(show);
  spui->CanClickHungryBuff(show);
}
