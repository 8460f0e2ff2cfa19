// Battle, endless-mode and battle-rank handlers, and the wave plan that
// starts a battle.
#include <bit>
#include <memory>
#include <string>
#include <tuple>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/ScreenManager.h"
#include "net/MsgId.h"
#include "net/NetMgr.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/PlaneMessages.h"
#include "platform/log.h"
#include "state/AirplaneData.h"
#include "state/BattleHooks.h"
#include "state/NetReceiver.h"
#include "state/NetReceiverRows.h"
#include "state/NormalStageData.h"
#include "state/PlayerData.h"

namespace {

using receiver_rows::Call;

constexpr int32_t kTextBattleResultFailed = 1004006;
constexpr int32_t kTextConfirm = 1000001;
constexpr int kBattleResultBoxSkin = 1;
// The code told to the screen that asked when the client refuses a plan.
constexpr int32_t kPlanTooLarge = -1;

const MsgHandlerRow kRows[] = {
    Call<CMsgServerPlaneInfo, &NetReceiver::OnAirplane>(GS2C_BATTLE_PLANE_INFO),
    Call<CMsgBattleStartRes, &NetReceiver::OnBattleStart>(GS2C_BATTLE_START_RES),
    Call<CMsgBattleResultRes, &NetReceiver::OnBattleResultRes>(GS2C_BATTLE_RESULT_RES),
    Call<CMsgUnlimitedMode, &NetReceiver::OnUnlimitedStart>(GS2C_UNLIMITED_INFO),
    Call<CMsgFreshUnlimitedMode, &NetReceiver::OnUnlimitedFresh>(GS2C_FRESH_UNLIMITED_MODE),
    Call<CMsgBattleRankMyRes, &NetReceiver::OnBattleMyRank>(GS2C_BATTLE_RANK_MY),
    Call<CMsgBattleRankTopRes, &NetReceiver::OnBattleTopRank>(GS2C_BATTLE_RANK_TOP),
    Call<CMsgRefreshBattleRank, &NetReceiver::OnFreshBattleRankAccount>(GS2C_REFRESH_BATTLE_RANK),
    Call<CMsgBattleMonsterInfo, &NetReceiver::OnMonsterInfo>(GS2C_BATTLE_MONSTER_INFO),
};

// The point status as the client keeps it: the server's 1 and 3 are the
// client's 0 and 4.
int32_t ClientPointStatus(uint8_t server) {
  if (server == 1) return 0;
  if (server == 3) return 4;
  return server;
}

// The battle result reports every wave of the plan, a state byte per zombie
// (request 24), and must fit the send buffer beside its mercenary records:
// the five on the field, each at its largest (255 mood bytes). Measured on
// the request itself.
size_t ResultRoomForWaves() {
  static const size_t room = [] {
    CMsgBattleResultReq req;
    FightedMercenary largest;
    largest.m_addedEmotion.assign(255, 0);
    req.m_listMercenary.assign(std::tuple_size_v<decltype(PlayerData::Teams)::value_type>, largest);
    const FrameWrite frame = req.Measure();
    return frame.Ok() && frame.length < NetMgr::kSendBufferSize
               ? static_cast<size_t>(NetMgr::kSendBufferSize - frame.length)
               : 0;
  }();
  return room;
}

// What the waves of `msg` take in its battle result: a group head per wave
// (an empty group measured on the request) and a byte per zombie.
size_t ResultBytesOfWaves(const CMsgBattleMonsterInfo& msg) {
  static const size_t groupHead = [] {
    CMsgBattleResultReq none, one;
    one.m_listMonsterInfo.emplace_back();
    return static_cast<size_t>(one.Measure().length - none.Measure().length);
  }();
  size_t bytes = 0;
  for (const BattleGroupMonsterInfo& group : msg.m_listBattleGroupMonsterInfo)
    bytes += groupHead + group.listMonster.size();
  return bytes;
}

void WriteUnlimited(int64_t startSafeTime, int32_t safeTime, int32_t pre, int32_t current, int32_t recent, int32_t best,
                    float param) {
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  u.StartSafeTime = startSafeTime;
  u.AllSafeTime = safeTime;
  u.pretKilling = pre;
  u.currentKilling = current;
  u.recentKilling = recent;
  u.bestKilling = best;
  u.paraInc = param;
  EventManager::Notify(EventNames::Unlimited::RefreshInfo);
}

// The fight a result answers; without the battle's hook, one over a resource point.
EFightType FoughtFightType() {
  if (const IBattleState* battle = IBattleState::Get()) return battle->CurrentFightType();
  eng::Log::Warning("OnBattleResultRes: no battle state; taken as a resource-point fight");
  return EFightType::RESOURCE_POINT;
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::BattleRows() { return kRows; }

void NetReceiver::OnAirplane(const CMsgServerPlaneInfo& msg) { airplane = std::make_shared<AirplaneData>(msg); }

void NetReceiver::OnBattleStart(const CMsgBattleStartRes& msg) {
  // No stage follows a refusal: the screen that asked must hear of it, or it
  // waits for "Battle.Start" for ever.
  if (!CheckErroInfo(msg.m_nResult)) EventManager::Notify(EventNames::Battle::StartFailed, msg.m_nResult);
}

void NetReceiver::OnBattleResultRes(const CMsgBattleResultRes& msg) {
  airplane = nullptr;
  if (!CheckErroInfo(msg.m_nResult)) {
    if (IScreenManager* ui = IScreenManager::Get())
      ui->CreatMessageBoxNoClose([](eng::Object*) { Main::StartGame(); }, Language::Instance.GetWord(kTextConfirm),
                                 Language::Instance.GetWord(kTextBattleResultFailed), kBattleResultBoxSkin);
    return;
  }
  PlayerData* player = PlayerData::Instance();
  if (FoughtFightType() != EFightType::RANDOM_EVENT) {
    auto it = player->ResourcePointDic.find(msg.m_nRespointID);
    if (it != player->ResourcePointDic.end()) {
      ResourcePoint& point = it->second;
      if (player->BattleWin) point.attackedOnce = true;
      point.resPoinStatus = ClientPointStatus(msg.m_byStatus);
      point.startSafeTime = msg.m_tmSafeStartTime;
      point.safeTime = msg.m_nSafeTime;
      point.gatherVal = msg.m_nStageGatherVal;
    } else {
      eng::Log::Error("CMsgBattleResultRes msg.m_nRespointID = " + std::to_string(msg.m_nRespointID));
    }
  }
  EventManager::Notify(EventNames::Battle::Account);
  if (player->BattleWin) EventManager::Notify(EventNames::Guidance::FirstWin, msg.m_nRespointID);
}

void NetReceiver::OnUnlimitedStart(const CMsgUnlimitedMode& msg) {
  const TableUnlimitedMode& t = msg.m_tblUnlimitedMode;
  WriteUnlimited(t.tmStartSafeTime, t.nSafeTime, t.nPrePlayerKill, t.nCurrentKill, t.nRecentKill, t.nBestKill,
                 t.StrengthFactor());
}

void NetReceiver::OnUnlimitedFresh(const CMsgFreshUnlimitedMode& msg) {
  WriteUnlimited(msg.m_lStartSafeTime, msg.m_nSafeTime, msg.m_nPrePlayerKill, msg.m_nCurrentKill, msg.m_nRecentKill,
                 msg.m_nBestKill, msg.m_fParam);
}

void NetReceiver::OnBattleMyRank(const CMsgBattleRankMyRes& msg) {
  EventManager::Notify(EventNames::ResPointRankInfo::FreshMy, std::make_shared<const CMsgBattleRankMyRes>(msg));
}

void NetReceiver::OnBattleTopRank(const CMsgBattleRankTopRes& msg) {
  EventManager::Notify(EventNames::ResPointRankInfo::FreshTop, std::make_shared<const CMsgBattleRankTopRes>(msg));
}

void NetReceiver::OnFreshBattleRankAccount(const CMsgRefreshBattleRank& msg) {
  EventManager::Notify(EventNames::ResPointRankInfo::Account, msg.nMyBestRank);
}

void NetReceiver::OnMonsterInfo(const CMsgBattleMonsterInfo& msg) {
  // A fight whose result could not be sent would end on the fight scene with
  // no settlement: such a plan starts no battle, as a refused start.
  const size_t bytes = ResultBytesOfWaves(msg);
  if (bytes > ResultRoomForWaves()) {
    eng::Log::Error("CMsgBattleMonsterInfo: a plan of " + std::to_string(msg.m_listBattleGroupMonsterInfo.size()) +
                    " waves takes " + std::to_string(bytes) + " bytes of the battle result, past the " +
                    std::to_string(ResultRoomForWaves()) + " it can carry; no battle starts");
    EventManager::Notify(EventNames::Battle::StartFailed, kPlanTooLarge);
    return;
  }
  auto stage = std::make_shared<NormalStageData>(msg);
  EventManager::Notify(EventNames::Battle::Start, stage, airplane);
}
