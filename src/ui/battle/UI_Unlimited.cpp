/*
 * Prepares a fight: shows the mercenaries and three formations, sends changed formations and the
 * start request, and on the server's answer fills BattleManager and loads the fight scene. After
 * InitializeUI the screen takes one of two views, kept in Flag: SetUnlimitedInfo sets 1, the
 * endless mode with its safe-time countdown, and SetBaseInfo sets 2, a resource point. Formation
 * edits live in the view until SaveFormation copies them to PlayerData, and NeedSaveFormations
 * then sends what differs from the state at opening. Closing runs through ClickClose, which
 * closed_ limits to one pass.
 */
#include "ui/battle/UI_Unlimited.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "battle/AccountVal.h"
#include "state/AirplaneData.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Helicopter.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/Language.h"
#include "config/MapAreaConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/ResourceManager.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "net/messages/BattleMessages.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/battle/BettingHooks.h"
#include "ui/battle/PreBattleHooks.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Gamble.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

MF_SCREEN(UI_Unlimited);
// This file looks the map up by its hook's ClassName; a lookup of this screen by IPreBattleView's
// name works only while both names are the same text, so a mismatch stops the build.
static_assert(std::string_view(UI_Unlimited::ClassName) == IPreBattleView::ClassName);

namespace {

constexpr int32_t kTextNoFighter = 1001113;
constexpr int32_t kTextResetConfirm = 1001112;
constexpr int32_t kTextBetPlaced = 1001203;
constexpr int32_t kTextBet = 1001202;
constexpr int32_t kTextBettingClosed = 1001214;
// The server refused to start the fight.
constexpr int32_t kTextStartRefused = 1001199;
constexpr uint8_t kEndlessGuidanceBranch = 14;
constexpr const char* kStartSound = "SoundBattleStart";

int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  // A negative start is raised to 0 before the cast, because -1 as an unsigned value would be a
  // start time far in the future.
  return t ? t->PassTime(static_cast<uint64_t>(std::max<int64_t>(start, 0))) : 0;
}

void Toast(int32_t textId) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(textId);
}

void SetCollider(eng::Object* o, bool enabled) {
  // Null objects and objects without a collider are passed over, so callers can hand in heads,
  // slots and buttons unchecked.
  if (!o) return;
  if (auto* box = o->GetComponent<eng::ui::BoxCollider>()) box->SetEnabled(enabled);
}

bool Is(const ResourcePoint& p, EResPointType type) { return p.resPoinType == static_cast<int32_t>(type); }
bool Is(const ResourcePoint& p, EResPointStatus status) { return p.resPoinStatus == static_cast<int32_t>(status); }

const MapAreaConfig::MapAreaObject* AreaRow(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const MapAreaConfig* areas = tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
  return areas ? areas->GetConfigElementByID(id) : nullptr;
}

}  // namespace

// ---- Building the screen -------------------------------------------------------

void UI_Unlimited::InitializeUI() {
  spui = View<SPUI_Unlimited>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_Unlimited::BackToMain);
    OnClick(spui->BT_Fight, &UI_Unlimited::Click_StartBattle);
    OnClick(spui->BT_Reset, &UI_Unlimited::ClickReset);
    OnClick(spui->BT_Formation1, &UI_Unlimited::ClickFormation);
    OnClick(spui->BT_Formation2, &UI_Unlimited::ClickFormation);
    OnClick(spui->BT_Formation3, &UI_Unlimited::ClickFormation);
    OnClick(spui->BT_Rank, &UI_Unlimited::ClickBTRank);
  }
  SetAllMercenary();
  SetSelectedFormation();
  SetBeforeFormation();
  if (spui) OnClick(spui->BT_Guess, &UI_Unlimited::ClickGuess);
  CheckFuntionState();
  if (IBetting* bets = IBetting::Get()) bets->CheckPeopleInGameble();
  SetGuessState();
  sb_refreshMyRank = EventManager::Subscribe(EventNames::ResPointRankInfo::FreshMy, this, &UI_Unlimited::SetRankInfo);
}

void UI_Unlimited::SetAllMercenary() {
  PlayerData* pd = PlayerData::Instance();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const EmotionConfig* moods = tables ? tables->GetConfig<EmotionConfig>() : nullptr;
  std::vector<UIHeroHead> heads;
  int32_t gathering = 0, training = 0, recovering = 0, dying = 0;
  // One pass builds a head for each mercenary and counts four of the states for the summary; the
  // counts are taken even when there is no view to show them.
  for (auto& [id, mer] : pd->MercenaryDic) {
    UIHeroHead h;
    h.id = mer.ID;
    h.name = mer.Name();
    h.icon = mer.ResName();
    h.level = mer.Lv;
    const int32_t ceiling = mer.HPCeiling();
    // Health as a fraction: 30 of 120 gives 0.25. A ceiling of 0 gives 0 instead of a division by
    // zero.
    h.hp = ceiling > 0 ? static_cast<float>(mer.HP()) / static_cast<float>(ceiling) : 0.0f;
    h.fc = mer.FC();
    h.state = static_cast<int32_t>(mer.MercenaryStates);
    // Membership is judged by BattleTeam, the lineup for the fight, and not by the stored rows in
    // Teams.
    h.inFormation = std::any_of(pd->BattleTeam.begin(), pd->BattleTeam.end(),
                                [heroId = mer.ID](const auto& slot) { return slot.second == heroId; });
    if (const auto* mood = moods ? moods->GetConfigElementByID(mer.CurrentEmotion) : nullptr) {
      h.emoIcon = mood->Icon ? mood->Icon->str() : std::string();
      // Subtracted in 64 bits and clamped afterwards, so extreme times cannot overflow. A mood
      // that has run over gives a negative rest: 600 minus 650 passed is -50.
      h.emoRestTime = numtext::ClampToInt32(int64_t{mer.CurrentEmotionContinueTime} - PassTime(mer.CurrentEmotionStartTime));
    }
    switch (mer.MercenaryStates) {
      case EMercenaryStates::TRAIN: ++training; break;
      case EMercenaryStates::RECOVER: ++recovering; break;
      case EMercenaryStates::GATHER: ++gathering; break;
      case EMercenaryStates::DYING: ++dying; break;
      default: break;
    }
    heads.push_back(std::move(h));
  }
  if (!spui) return;
  // The view takes the head data and returns the head objects by mercenary id; the tutorial's drag
  // finds its head in this map.
  listHead = spui->SetMercenaryHead(std::move(heads));
  spui->SetMercenaryState(gathering, training, recovering, dying);
}

void UI_Unlimited::SetSelectedFormation() {
  if (!spui) return;
  // Teams count from 0 and buttons from 1, so team 1 belongs to BT_Formation2. Any other value
  // falls back to the first button, which also makes team 0 the selected one.
  switch (PlayerData::Instance()->SelectedTeam()) {
    case 1: SetDefultFormation(spui->BT_Formation2); break;
    case 2: SetDefultFormation(spui->BT_Formation3); break;
    default: SetDefultFormation(spui->BT_Formation1); break;
  }
}

void UI_Unlimited::SetBeforeFormation() {
  PlayerData* pd = PlayerData::Instance();
  // The state NeedSaveFormations compares with. It has to be taken before the player can edit a
  // row, or that edit would not be seen as a change.
  beforeFormation = pd->Teams;
  beforeIndex = pd->SelectedTeam();
}

void UI_Unlimited::CheckFuntionState() {
  if (spui && spui->BT_Guess) spui->BT_Guess->SetActive(true);
}

// ---- The two views ---------------------------------------------------------------

ResourcePoint* UI_Unlimited::ResPointData() const {
  // The screen keeps the point's id and looks the point up at each use, so no pointer into the
  // dictionary outlives its entry. An id of 0 means no point has been set.
  if (pointDataId_ == 0) return nullptr;
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  auto it = dic.find(pointDataId_);
  return it == dic.end() ? nullptr : &it->second;
}

void UI_Unlimited::SetFightTypeInfo(int32_t typeInfo, int32_t evtId) {
  fightType = static_cast<EFightType>(typeInfo);
  EvtId = evtId;
}

void UI_Unlimited::SetBaseInfo(int32_t resPointID) {
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  auto it = dic.find(resPointID);
  if (it == dic.end()) {
    // Nothing to fight for: back to the map rather than a screen with no point.
    eng::Log::Error(std::string(ClassName) + ": no resource point " + std::to_string(resPointID));
    BackToMain(nullptr);
    return;
  }
  const ResourcePoint& point = it->second;
  pointDataId_ = resPointID;
  const int32_t totVal = point.GetTotalAmountVal();
  // The endless view's refresh must not close a point view that replaced it.
  if (Flag == 1) sb_refreshState.Reset();
  Flag = 2;
  if (spui) spui->ShowUI(2);
  ResPointID = resPointID;
  const bool isMain = Is(point, EResPointType::Main);
  if (spui)
    spui->SetBattleInfo(isMain, point.maparea ? point.maparea->Name.str() : std::string(), point.nResPrefer,
                        point.Diffculty(), totVal);
  // The answer comes back as the FreshMy event, which InitializeUI has bound to SetRankInfo. Main
  // points ask for no rank.
  if (!isMain) NetSender::Instance()->OnGetBattleRankMyReq(resPointID);
}

void UI_Unlimited::SetUnlimitedInfo(int32_t resPointID) {
  fightType = EFightType::UNLIMITED_MODE;
  Flag = 1;
  if (spui) spui->ShowUI(1);
  // An id of 0 or less keeps the point already set.
  if (resPointID > 0) ResPointID = resPointID;
  const UnlimitedData& data = PlayerData::Instance()->UnlimitedModeData;
  sb_refreshState = EventManager::Subscribe(EventNames::Unlimited::RefreshInfo, this, &UI_Unlimited::RefreshState);
  int32_t shown = 0;
  if (data.StartSafeTime > 0) {
    const int32_t rest = numtext::ClampToInt32(int64_t{data.AllSafeTime} - PassTime(data.StartSafeTime));
    // This method runs again on each resume; without the stop, an older countdown would go on
    // beside the new one and could close the screen by outdated times.
    StopRoutine(closeRoutine);
    closeRoutine = StartRoutine(ColoseUI(static_cast<float>(rest)));
    // Run out already: the screen closed at the routine's first step.
    if (closed_) return;
    shown = std::max(rest, 0);
  }
  if (spui) spui->SetInfo(data.currentKilling, data.recentKilling, data.bestKilling, data.pretKilling, shown);
  if (IMapServices* world = IMapServices::Get()) world->BranchGuidance(kEndlessGuidanceBranch, 0);
}

eng::Routine UI_Unlimited::ColoseUI(float time) {
  // Real time: the safe time runs out whatever the game speed.
  const double start = eng::Time::RealtimeSinceStartup();
  while (time > eng::Time::RealtimeSinceStartup() - start) co_await eng::NextFrame{};
  ClickClose(nullptr);
}

void UI_Unlimited::OnResume() { SetUnlimitedInfo(ResPointID); }

void UI_Unlimited::CantTween() {
  eng::Object* first = GetObject()->Child(0);
  // A template without an opening animation has nothing to stop.
  if (auto* tween = first ? first->GetComponent<eng::ui::UITweener>() : nullptr) tween->SetEnabled(false);
}

void UI_Unlimited::SetRankInfo(const std::shared_ptr<const CMsgBattleRankMyRes>& msg) {
  if (!msg || !spui) return;
  spui->SetRankInfo(msg->nMyBestScore, msg->nMyBestRank, msg->nBestScore, msg->nBestName);
}

void UI_Unlimited::RefreshState() {
  // While the screen is hidden, a refresh neither redraws nor closes it; OnResume reads the data
  // afresh.
  if (!GetObject()->ActiveInHierarchy()) return;
  const UnlimitedData& data = PlayerData::Instance()->UnlimitedModeData;
  int32_t time = 0;
  if (data.StartSafeTime <= 0)
    ClickClose(nullptr);
  else
    time = numtext::ClampToInt32(int64_t{data.AllSafeTime} - PassTime(data.StartSafeTime));
  if (spui) spui->SetInfo(data.currentKilling, data.recentKilling, data.bestKilling, data.pretKilling, time);
}

// ---- Formations --------------------------------------------------------------------

void UI_Unlimited::ClickFormation(eng::Object* go) {
  // The order matters: SetDefultFormation changes the selected team, and SaveFormation writes to
  // whichever team is selected. Saved afterwards, the slots on display would overwrite the row of
  // the newly chosen team.
  SaveFormation();
  SetDefultFormation(go);
}

void UI_Unlimited::SetDefultFormation(eng::Object* go) {
  if (!go) return;
  int32_t number = 0;
  // The button object's name is the team number: "3" selects index 2. A name that is no number
  // from 1 to 3 leaves the selection as it was.
  if (!numtext::TryParseInt32(go->Name(), number) || number < 1 || number > 3) {
    eng::Log::Error(std::string(ClassName) + ": formation button \"" + go->Name() + "\" is not named 1, 2 or 3");
    return;
  }
  PlayerData* pd = PlayerData::Instance();
  pd->SelectedTeam(static_cast<uint8_t>(number - 1));
  auto& row = pd->Teams[pd->SelectedTeam()];
  std::map<int32_t, int32_t> team;
  for (int32_t s = 0; s < 5; ++s) {
    // A slot whose mercenary the player no longer has is emptied in the stored row too, not just
    // on display.
    if (!pd->MercenaryDic.contains(row[s])) row[s] = 0;
    team[s] = row[s];
  }
  if (!spui) return;
  spui->SetDefaultFormation(team);
  spui->ClickFormation(go);
}

void UI_Unlimited::SaveFormation() {
  // Without a view there are no edited slots to read, and the stored rows stay as they are.
  if (!spui) return;
  PlayerData* pd = PlayerData::Instance();
  pd->Teams[pd->SelectedTeam()] = spui->GetFormation();
}

void UI_Unlimited::NeedSaveFormations() {
  PlayerData* pd = PlayerData::Instance();
  NetSender* sender = NetSender::Instance();
  std::array<int32_t, 5> buffer{};
  // Each of the three rows is compared with the snapshot slot by slot and sent whole if anything
  // differs: changing one slot of row 1 sends all five ids of row 1 and nothing for rows 0 and 2.
  for (int32_t r = 0; r < 3; ++r) {
    bool changed = false;
    for (int32_t s = 0; s < 5; ++s) {
      int32_t& cell = pd->Teams[r][s];
      // Stale ids are cleared before the comparison, so the server is not sent a mercenary the
      // player no longer has.
      if (cell > 0 && !pd->MercenaryDic.contains(cell)) {
        cell = 0;
        changed = true;
      }
      if (beforeFormation[r][s] != cell) changed = true;
      buffer[s] = cell;
    }
    if (changed) sender->OnSetFromation(static_cast<uint16_t>(r), buffer);
  }
  // The choice of team goes out by itself, so switching teams without editing sends just the
  // index.
  if (beforeIndex != pd->SelectedTeam()) sender->OnSetCurrentFormationIndex(pd->SelectedTeam());
}

// One ACTIVE mercenary in any of the three rows is enough. Ids of 0 are empty slots, and ids
// without an entry in MercenaryDic are passed over.
bool UI_Unlimited::CanFight() const {
  const PlayerData* pd = PlayerData::Instance();
  for (const auto& row : pd->Teams)
    for (int32_t id : row) {
      if (id <= 0) continue;
      auto it = pd->MercenaryDic.find(id);
      if (it != pd->MercenaryDic.end() && it->second.MercenaryStates == EMercenaryStates::ACTIVE) return true;
    }
  return false;
}

// ---- Starting a fight ------------------------------------------------------------------

void UI_Unlimited::Click_StartBattle(eng::Object*) {
  if (closed_) return;
  PlayerData* pd = PlayerData::Instance();
  if (spui) spui->GetFormation(pd->BattleTeam);
  SaveFormation();
  NeedSaveFormations();
  // Comes after SaveFormation because it reads the rows in Teams, which until then lack the latest
  // edits. The formations are therefore sent even when the fight is turned down here.
  if (!CanFight()) {
    Toast(kTextNoFighter);
    return;
  }
  // Holds from the request until the server's answer, so tapping Fight again meanwhile sends no
  // second start.
  if (send) return;
  send = true;
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(kStartSound);
  // A random event is named to the server by its event id; the other fight types go by the
  // resource point.
  const int32_t id = fightType == EFightType::RANDOM_EVENT ? EvtId : ResPointID;
  NetSender::Instance()->OnBattleStart(static_cast<uint8_t>(fightType), id);
  // Both subscriptions last only while a start is pending: a refusal, the start itself and closing
  // the screen each drop them.
  sb_startBattle = EventManager::Subscribe(EventNames::Battle::Start, this, &UI_Unlimited::OnBattleStart);
  sb_startFailed =
      EventManager::Subscribe(EventNames::Battle::StartFailed, this, &UI_Unlimited::OnBattleStartFailed);
}

void UI_Unlimited::OnBattleStartFailed(int32_t) {
  // No stage will come: Fight may be pressed again.
  send = false;
  sb_startBattle.Reset();
  sb_startFailed.Reset();
  Toast(kTextStartRefused);
}

void UI_Unlimited::OnBattleStart(const std::shared_ptr<NormalStageData>& stage,
                                 const std::shared_ptr<AirplaneData>& planes) {
  BattleManager* bm = BattleManager::Instance();
  PlayerData* pd = PlayerData::Instance();
  // The scene loads after this screen is gone, so whatever the fight needs to know is handed to
  // BattleManager before EnterBattleScene.
  bm->ResPointID = ResPointID;
  bm->FightType = fightType;
  auto found = pd->ResourcePointDic.find(ResPointID);
  const ResourcePoint* fightPoint = found == pd->ResourcePointDic.end() ? nullptr : &found->second;
  if (!fightPoint)
    eng::Log::Error(std::string(ClassName) + ": no resource point " + std::to_string(ResPointID) +
                    " for the battle; fought as a first attack without a score");
  switch (fightType) {
    case EFightType::RANDOM_EVENT:
      bm->FightMapType = EFightMapType::RandomEvent;
      bm->FCfactor = pd->FCfactor();
      break;
    case EFightType::RESOURCE_POINT:
      if (const ResourcePoint* p = ResPointData()) {
        // Green status is tested before the type: a green Main point counts as Green, a red one as
        // RedMain, and a red Secondary point as RedSecondary.
        if (Is(*p, EResPointStatus::Green))
          bm->FightMapType = EFightMapType::Green;
        else if (Is(*p, EResPointType::Main) && Is(*p, EResPointStatus::Red))
          bm->FightMapType = EFightMapType::RedMain;
        else if (Is(*p, EResPointType::Secondary) && Is(*p, EResPointStatus::Red))
          bm->FightMapType = EFightMapType::RedSecondary;
      }
      // Without the point's own factor, the player's strength is the fairest stand-in.
      bm->FCfactor = fightPoint ? fightPoint->FCfacor : pd->FCfactor();
      break;
    case EFightType::UNLIMITED_MODE:
      bm->FightMapType = EFightMapType::Unlimited;
      bm->FCfactor = pd->UnlimitedModeData.paraInc;
      break;
  }
  bm->MStageData = stage;
  bm->SignalPlaneData = planes;
  bm->AttackedOnce = fightPoint && fightPoint->attackedOnce;
  const auto* area = AreaRow(ResPointID);
  if (!area) eng::Log::Error(std::string(ClassName) + ": no MapAreaConfig row " + std::to_string(ResPointID));
  bm->IsWild = area && area->Wild;
  // Only a red Secondary point keeps a score; for other fights AccountVal is told not to.
  const bool scored =
      fightPoint && Is(*fightPoint, EResPointType::Secondary) && Is(*fightPoint, EResPointStatus::Red);
  bm->MAccountVa = std::make_shared<AccountVal>(scored, fightPoint ? fightPoint->PersonalRecord : 0);
  // Saves and sends the rows and marks the screen closed. The object itself goes at the end of the
  // frame, so EnterBattleScene and the lines after it can still use its members.
  ClickClose(nullptr);
  EnterBattleScene();
  if (UIManager* ui = Globals::MUIManager.Get())
    if (UI_Logic* map = ui->GetUI(IMapView::ClassName)) map->Hide(true);
  send = false;
}

void UI_Unlimited::EnterBattleScene() {
  sb_startBattle.Reset();
  sb_startFailed.Reset();
  if (ResourceManager* resources = Globals::MResourceManager.Get()) resources->UnloadAllAssetBundle();
  ScenesManager* scenes = Globals::MScenesManager.Get();
  if (!scenes) {
    eng::Log::Error(std::string(ClassName) + ": no scene manager; the fight scene is not loaded");
    return;
  }
  // The screen is gone by the time these run: they take nothing of it.
  const bool unlimited = fightType == EFightType::UNLIMITED_MODE;
  // Finds the battle through BattleManager's MBattle, which addRes below sets, so it needs addRes
  // to have run first.
  auto afterload = [] {
    if (Battle* battle = BattleManager::Instance()->MBattle.Get())
      battle->InitBattle();
    else
      eng::Log::Error("UI_Unlimited: the fight scene has no battle to start");
  };
  auto addRes = [unlimited] {
    if (UIManager* ui = Globals::MUIManager.Get())
      ui->AddUI<UI_Fight>([unlimited](UI_Fight* fight) { fight->isUnlimited = unlimited; });
    BattleManager* bm = BattleManager::Instance();
    // One object carries the fight's logic. Its components are registered with BattleManager
    // before the parameters are reset and the battle starts adding its resources.
    eng::Object* logic = eng::CreateObject("FIGHTLOGIC");
    bm->MMonsterManager = logic->AddComponent<MonsterManager>();
    Battle* battle = logic->AddComponent<Battle>();
    bm->MBattle = battle;
    bm->MHelicopter = logic->AddComponent<Helicopter>();
    bm->MSignalPlane = logic->AddComponent<SignalPlane>();
    bm->RestBattleParams();
    battle->AddResouse();
  };
  scenes->LoadFightScene(ResPointID, afterload, addRes);
}

// ---- Closing ----------------------------------------------------------------------------

void UI_Unlimited::ClickClose(eng::Object*) {
  // Once: a second close in the same frame (button and safe time) would send the rows again.
  if (closed_) return;
  // Set before the work below, so a call that comes back here meanwhile returns at once.
  closed_ = true;
  SaveFormation();
  NeedSaveFormations();
  sb_startBattle.Reset();
  sb_startFailed.Reset();
  sb_refreshMyRank.Reset();
  Close();
  // Only the endless view holds this subscription; SetBaseInfo has already dropped it if a point
  // view took over.
  if (Flag == 1) sb_refreshState.Reset();
}

void UI_Unlimited::BackToMain(eng::Object* go) {
  // ClickClose alone leaves the map as it is; this way out also switches the main view back on,
  // whereas a starting battle hides the map.
  ClickClose(go);
  if (UIManager* ui = Globals::MUIManager.Get())
    if (UI_Main* map = ui->GetUI<UI_Main>()) map->EnableMain(true);
}

// ---- Tutorial drag of mercenary 1003 -------------------------------------------------

void UI_Unlimited::SetDragColliders(bool all) {
  // With all false, only the tutorial mercenary's head and the first slot take touches, which
  // leaves a single possible drag; with all true everything is open again.
  for (const auto& [id, head] : listHead) SetCollider(head, all || id == kGuidanceMercenary);
  if (!spui) return;
  for (size_t i = 0; i < spui->fivePos.size(); ++i) SetCollider(spui->fivePos[i], all || i == 0);
}

void UI_Unlimited::ShowGuidance(bool show) {
  if (!spui) return;
  // Locked during the lesson so that the player cannot leave, fight or switch teams halfway, and
  // unlocked by the same loop when it ends.
  for (eng::Object* bt : {spui->BT_Fight, spui->BT_Close, spui->BT_Formation1, spui->BT_Formation2,
                          spui->BT_Formation3, spui->BT_Guess, spui->BT_Rank})
    SetCollider(bt, !show);
  // Once the lesson ends every head and slot takes touches again.
  SetDragColliders(!show);
  // Whatever an earlier call left running is removed first, for showing and hiding alike. Two
  // calls with true would otherwise leave two finger animations and two drag handlers.
  if (finger_) finger_->Kill();
  finger_.reset();
  if (dragOverId_) spui->OnDragOver.Remove(dragOverId_);
  dragOverId_ = 0;
  if (show) {
    auto head = listHead.find(kGuidanceMercenary);
    eng::Object* slot = spui->fivePos[0];
    // A missing head costs only the pointing finger's animation; the drag handler below is still
    // added, so the lesson can end.
    if (head == listHead.end() || !head->second) {
      eng::Log::Error(std::string(ClassName) + ": no head of mercenary " + std::to_string(kGuidanceMercenary) +
                      " for the tutorial's drag");
    } else if (spui->Finger && slot) {
      spui->Finger->transform().SetPosition(head->second->transform().Position());
      // The finger starts on the head, takes one second to reach the first slot and then jumps
      // back to the head; -1 loops repeat this until the tween is killed.
      finger_ = eng::Tweens::Move(spui->Finger, slot->transform().Position(), 1.0);
      finger_->SetLoops(-1, eng::LoopType::Restart);
      if (UIManager* ui = Globals::MUIManager.Get()) ui->AddTweener(finger_);
      finger_->Play();
    }
    dragOverId_ = spui->OnDragOver.Add(eng::WeakBind(this, &UI_Unlimited::DragOVer));
  }
  if (spui->Finger) spui->Finger->SetActive(show);
}

void UI_Unlimited::DragOVer() {
  if (!spui) return;
  // The lesson is judged by what lies in the slots: an active "Hero" whose "ID" label reads as the
  // tutorial mercenary's number. Other drops change nothing, and the handler stays for the next
  // one.
  for (eng::Object* slot : spui->fivePos) {
    eng::Object* hero = slot ? Node("Hero", slot) : nullptr;
    if (!hero || !hero->ActiveSelf()) continue;
    auto* label = Widget<eng::ui::UILabel>("ID", hero);
    int32_t id = 0;
    if (!label || !numtext::TryParseInt32(label->text(), id) || id != kGuidanceMercenary) continue;
    // Ends the lesson here, which also removes this handler, before the tutorial moves on to its
    // next step.
    ShowGuidance(false);
    if (IBattleWorld* world = IBattleWorld::Get()) world->NextGuidance();
    return;
  }
}

// ---- Bet, ranking, reset -------------------------------------------------------------------

void UI_Unlimited::SetGuessState() {
  if (!spui || !spui->BT_Guess) return;
  IBetting* bets = IBetting::Get();
  const bool placed = bets && bets->HasPlayerBet();
  if (auto* label = spui->BT_Guess->GetComponentInChildren<eng::ui::UILabel>(true))
    label->SetText(Language::Instance.GetWord(placed ? kTextBetPlaced : kTextBet));
  else
    eng::Log::Error(std::string(ClassName) + ": no label in BT_Guess");
  // The effect draws attention to a bet that is still open: it needs a service, no bet placed and
  // CanPlay. Without a service the label invites a bet but the effect stays off.
  EnableGuessEFT(!placed && bets && bets->CanPlay());
}

void UI_Unlimited::EnableGuessEFT(bool enabel) {
  if (spui && spui->EFT_GBUT) spui->EFT_GBUT->SetActive(enabel);
}

void UI_Unlimited::ClickGuess(eng::Object*) {
  IBetting* bets = IBetting::Get();
  // A missing service is treated like closed betting, so the press still gets an answer.
  if (!bets || !bets->CanPlay()) {
    Toast(kTextBettingClosed);
    return;
  }
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_Gamble>([](UI_Gamble* g) { g->SetUIState(false); });
}

void UI_Unlimited::ClickBTRank(eng::Object*) {
  const ResourcePoint* point = ResPointData();
  UIManager* ui = Globals::MUIManager.Get();
  if (!point || !ui) return;
  // Name and id are copied, so the callback holds no pointer into ResourcePointDic while the
  // ranking screen opens.
  const std::string name = point->maparea ? point->maparea->Name.str() : std::string();
  const int32_t id = point->id;
  ui->AddUI<IResPointRankView>([name, id](IResPointRankView* rank) { rank->SetResPointName(name, id); });
}

void UI_Unlimited::ClickReset(eng::Object*) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The box may be answered after this screen is gone, so the callback takes the id by value and
  // nothing of the screen.
  const int32_t id = ResPointID;
  ui->CreatMBSuerDo([id](eng::Object*) { NetSender::Instance()->OnResetUnlimitedMode(id); },
                    Language::Instance.GetWord(kTextResetConfirm), 0);
}
