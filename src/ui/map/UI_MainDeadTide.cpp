// The dead tide on the map: the warning countdown, the walk along the curve,
// the districts it overruns and the wave screen after it.
#include <algorithm>
#include <limits>
#include <string>

#include "core/Bezier.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"

using eng::Object;

namespace {
constexpr uint8_t kTideBranch = 20;
constexpr int32_t kEndlessDistrict = 3000016;
constexpr float kWalkSpeed = 50;       // map units per second of game time
constexpr float kFallRadiusSq = 8100;  // strictly closer than 90 units
constexpr double kEndWait = 10;

int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  return t ? std::max(t->PassTime(static_cast<uint64_t>(start)), 0) : 0;
}

bool Within(Object* bt, eng::Vec2 pos) {
  const eng::Vec3 at = bt->transform().localPosition;
  const float dx = at.x - pos.x, dy = at.y - pos.y;
  return dx * dx + dy * dy < kFallRadiusSq;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Moves `s` (segment number plus fraction) one fixed step along the curve. A
// segment of no length (two equal way points) is passed over at once, and a
// step on a segment shorter than itself lands at the next one's start rather
// than skipping whole segments.
void Advance(const Bezier& curve, float& s, double dt) {
  const auto seg = static_cast<size_t>(s);
  const float length = curve.finalList[seg].total_length;
  const double next = s + dt * kWalkSpeed / std::max(length, 1e-4f);
  s = static_cast<float>(next < seg + 2.0 ? next : seg + 1.0);
}

eng::Vec2 PointAt(const Bezier& curve, float s) {
  const auto seg = static_cast<size_t>(s);
  return curve.finalList[seg].GetCurrentPoint(s - static_cast<float>(seg));
}

void PlayBGM(const char* name) {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayBGM(name);
}
}  // namespace

void UI_Main::SubscribeDeadTide() {
  sb_deadTideStart = EventManager::Subscribe(EventNames::DeadTide::DeadTideStart, this, &UI_Main::ShowWeve);
  sb_deadTideShow = EventManager::Subscribe(EventNames::DeadTide::DeadTideShow, this, &UI_Main::ShowPreDeadTide);
}

void UI_Main::ShowPreDeadTide() {
  UIManager* ui = Globals::MUIManager.Get();
  if (ui && ui->OnlyUIMain()) SetDeadWeaveButton(false);
}

void UI_Main::SetDeadWeaveButton(bool) {
  if (!spui) return;
  const DeadTide& tide = PlayerData::Instance()->DeadTideData;
  if (tide.status() != DeadTide::DEAD_TIDE_STATUS_WARNING) {
    spui->CanOptWaveBt(false, 0, false);
    return;
  }
  if (tide.path.size() > 1) {
    if (spui->BT_Weave) {
      const eng::Vec2 from = tide.path.front();
      spui->BT_Weave->transform().localPosition = {std::clamp(from.x, -2340.0f, 419.0f),
                                                   std::clamp(from.y, -611.0f, 128.0f), 0};
    }
    // The tutorial shows the branch only while it is pending.
    if (IMapServices* w = IMapServices::Get()) w->BranchGuidance(kTideBranch, 0);
  }
  const int64_t rest = tide.keepTime - PassTime(tide.startTime);
  spui->CanOptWaveBt(true, static_cast<int32_t>(std::clamp<int64_t>(rest, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())), false);
}

void UI_Main::ShowWeve() {
  UIManager* ui = Globals::MUIManager.Get();
  const DeadTide& tide = PlayerData::Instance()->DeadTideData;
  // A walk cut short while the map was hidden leaves it tinted and locked;
  // once the tide has moved on, no later walk would restore it.
  if (tideTinted && !IsRoutineRunning(tideWalkRoutine) && tide.status() != DeadTide::DEAD_TIDE_STATUS_DO)
    ZombieGone();
  if (!ui || !ui->OnlyUIMain() || tide.status() != DeadTide::DEAD_TIDE_STATUS_DO) return;
  // The start notification and the entry or resume chain can both ask for the
  // walk. One walk at a time, and the newest one wins: it is computed from the
  // tide record as it is now (a new start time or path replaces the old
  // walk's), and it catches up to where the old one stood. Keeping the old
  // walk instead would walk a stale record. The restarted walk inherits the
  // tint, so the map is still restored once, at its end.
  StopRoutine(tideWalkRoutine);
  const float passTime = static_cast<float>(PassTime(tide.startTime));
  walkingWeavePassTime = passTime;
  tideWalkRoutine = StartRoutine(CurveShow(passTime));
}

eng::Routine UI_Main::CurveShow(float passTime) {
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  const auto done = record.find(kTideBranch);
  if (done == record.end() || !done->second)
    if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI<IGuidanceView>();

  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  tide.fallRespint.clear();
  const Bezier bezier(tide.path);
  const size_t segments = bezier.finalList.size();
  const double dt = eng::Time::FixedDeltaTime();
  bool show = tideTinted;
  double passTimeD = 0;
  float index = 0;
  while (static_cast<size_t>(index) < segments) {
    passTimeD += dt;
    const eng::Vec2 currentPos = PointAt(bezier, index);
    if (spui && spui->EF_Weave) spui->EF_Weave->transform().localPosition = {currentPos.x, currentPos.y, 0};
    Advance(bezier, index, dt);
    FindFallPoint(currentPos);
    // Catching up with the time the tide has walked already, in this frame.
    if (passTimeD <= passTime) continue;
    if (!show) {
      PlayBGM("BG_Wave");
      show = true;
      tideTinted = true;
      if (spui) {
        if (spui->EF_Weave) spui->EF_Weave->SetActive(true);
        spui->MapFade(true, 2);
      }
      if (UIManager* ui = Globals::MUIManager.Get()) ui->OnlyDriveMap(true);
      if (spui) spui->HideWeaveBt(true, true);
    }
    co_await eng::WaitPhysicsStep{};
  }

  if (show) {
    co_await eng::WaitSeconds{kEndWait};
    ZombieGone();
    sb_deadTideOver = EventManager::Subscribe(EventNames::DeadTide::DeadTideOver, this, &UI_Main::ShowWaveOverUI);
    NetSender::Instance()->OnDeadTideOver();
  } else {
    // The horde had passed before the map opened: nothing to show.
    NetSender::Instance()->OnDeadTideOver();
    sb_deadTideOverIMT =
        EventManager::Subscribe(EventNames::DeadTide::DeadTideOverIMT, this, &UI_Main::ShowWaveOverUI2);
  }
}

void UI_Main::FindFallPoint(eng::Vec2 nowPos) {
  PlayerData* pd = PlayerData::Instance();
  DeadTide& tide = pd->DeadTideData;
  for (const auto& [id, bt] : resourcePoints) {
    auto it = pd->ResourcePointDic.find(id);
    if (it == pd->ResourcePointDic.end()) continue;
    ResourcePoint& point = it->second;
    const auto status = static_cast<EResPointStatus>(point.resPoinStatus);
    if (status == EResPointStatus::White) continue;
    if (status == EResPointStatus::Red && !point.attackedOnce) continue;
    if (id == kEndlessDistrict || Contains(tide.fallRespint, id)) continue;
    if (!Within(bt, nowPos)) continue;
    if (id != tide.refugetRespoint || tide.refugeWillFall) {
      NetSender::Instance()->OnMapFallByDeadTide(id);
      tide.fallRespint.push_back(id);
      if (spui) spui->GreenButton(bt);
      point.resPoinStatus = static_cast<int32_t>(EResPointStatus::Green);
    } else if (spui) {
      // Spared, and not listed: the mark starts again while the horde is near.
      spui->GreenButton2(bt);
    }
  }
}

void UI_Main::ZombieGone() {
  tideTinted = false;
  if (spui) spui->MapFade(false, 2);
  if (UIManager* ui = Globals::MUIManager.Get()) ui->OnlyDriveMap(false);
  if (spui) spui->HideWeaveBt(false, true);
  PlayBGM("BG_Main");
}

void UI_Main::ShowWaveOverUI() {
  sb_deadTideOver.Reset();
  UIManager* ui = Globals::MUIManager.Get();
  if (ui && ui->OnlyUIMain()) ShowWeveUI();
}

void UI_Main::ShowWaveOverUI2() {
  sb_deadTideOverIMT.Reset();
  UIManager* ui = Globals::MUIManager.Get();
  if (ui && ui->OnlyUIMain()) ShowWeveUI();
}

std::string UI_Main::TestDead() {
  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  tide.fallRespint.clear();
  const Bezier bezier(tide.path);
  const double dt = eng::Time::FixedDeltaTime();
  for (float index = 0; static_cast<size_t>(index) < bezier.finalList.size();) {
    const eng::Vec2 pos = PointAt(bezier, index);
    if (spui && spui->EF_Weave) spui->EF_Weave->transform().localPosition = {pos.x, pos.y, 0};
    Advance(bezier, index, dt);
    FindFallPoint2(pos);
  }
  std::string ids;
  for (int32_t id : tide.fallRespint) {
    if (!ids.empty()) ids += ',';
    ids += std::to_string(id);
  }
  eng::Log::Info("Dead tide dry run: " + ids);
  return ids;
}

void UI_Main::FindFallPoint2(eng::Vec2 nowPos) {
  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  for (const auto& [id, bt] : resourcePoints)
    if (!Contains(tide.fallRespint, id) && Within(bt, nowPos)) tide.fallRespint.push_back(id);
}
