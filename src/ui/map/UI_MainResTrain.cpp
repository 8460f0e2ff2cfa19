// The Train and Recover pages of the main resource-point screen.
#include <algorithm>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/LevelUpConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "state/HelpUtil.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_MainRes.h"

using eng::Object;
using MerUIData = SPUI_MainRes::MerUIData;

namespace {
// Table ids handed to Para, not amounts: the prices of one hour in food and in bullets, and the
// longest training in hours, are read from the table at run time.
constexpr int32_t kFoodPerHour = 49, kBulletsPerHour = 50, kMaxTrainHours = 90;

// A negative result is raised to 0, and a missing time manager also reads as nothing passed, so
// callers can subtract and divide without a sign check.
int32_t PassTime(int64_t start) {
  TimeManager* t = Globals::MTimeManager.Get();
  return t ? std::max(t->PassTime(static_cast<uint64_t>(start)), 0) : 0;
}

// 900 of 3600 seconds gives 0.25. An overdue timer goes above 1, and a total of 0 gives 2.0, which
// is past full and avoids the division by zero.
float Fraction(int32_t passTime, int32_t allTime) {
  return allTime > 0 ? static_cast<float>(passTime) / static_cast<float>(allTime) : 2.0f;
}

const LevelUpConfig* Levels() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<LevelUpConfig>() : nullptr;
}

// Without the table manager each parameter reads 0, so the hourly prices and the hour limit become
// 0 together.
int32_t Para(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetFuncParaInt(id) : 0;
}

// The pointer refers to the entry inside the player's dictionary, so use it at once and don't keep
// it across model updates. An unknown id gives null.
MercenaryData* Mercenary(int32_t id) {
  auto& dic = PlayerData::Instance()->MercenaryDic;
  auto it = dic.find(id);
  return it == dic.end() ? nullptr : &it->second;
}

// Hours `have` pays for at `perHour`, within the table's limit; a free hour
// leaves only the limit.
int32_t HoursFor(int32_t have, int32_t perHour, int32_t limit) {
  // The test also protects the division. With 250 in stock at 60 an hour the quotient is 4, and a
  // limit of 3 cuts that to 3.
  return perHour > 0 ? std::min(have / perHour, limit) : limit;
}
}  // namespace

MerUIData UI_MainRes::TrainEntry(const MercenaryData& m) const {
  MerUIData d;
  d.id = m.ID;
  d.name = m.Name();
  d.exp = m.Exp();
  d.thisLvExp = m.ThisLevelExp;
  d.nextLvExp = m.NextLevelExp;
  d.lv = m.Lv;
  d.icon = m.ResName();
  return d;
}

MerUIData UI_MainRes::RecoverEntry(const MercenaryData& m) const {
  MerUIData d;
  d.id = m.ID;
  d.name = m.Name();
  d.exp = m.Exp();
  d.lv = m.Lv;
  d.icon = m.ResName();
  d.hp = m.HP();
  d.maxHp = m.HPCeiling();
  // Health still missing: a ceiling of 120 with 45 left gives 75.
  d.dHp = d.maxHp - d.hp;
  return d;
}

// Rebuilds the page from the selected point. The list holds either the one mercenary in training
// or the active ones to choose from, and in the first case trainTimer is loaded for CountDownTrain
// to advance.
void UI_MainRes::RefreshTrainUI() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  // A point that is no longer Colorful has no training page, so the screen closes and nothing
  // below may touch it.
  if (p->resPoinStatus != static_cast<int32_t>(EResPointStatus::Colorful)) {
    CloseClick();
    return;
  }
  const LevelUpConfig* levels = Levels();
  std::vector<MerUIData> list;
  if (p->IsTraining()) {
    if (const MercenaryData* m = Mercenary(p->trainingMercenary)) {
      list.push_back(TrainEntry(*m));
      Timer& t = trainTimer;
      t.startTime = p->startTrainTime;
      t.allTime = p->allTrainTime;
      // The model's experience is taken as the value at the start of training. What was gained
      // since is computed from the elapsed time and added on top.
      t.expStart = m->Exp();
      // Speed-up doubles the hourly gain. TrainPreview applies the same factor, so change both
      // together.
      t.addEachHour = p->EXPProduce() * (p->isSpeedUp ? 2 : 1);
      t.expNow = t.expStart + GainedSoFar(PassTime(p->startTrainTime), t.addEachHour);
      t.lv = levels ? levels->GetLevelByExp(t.expNow) : 0;
      t.expNext = levels ? levels->GetExpByLevel(t.lv + 1) : 0;
    }
  } else {
    const int32_t cap = levels ? levels->MaxLevel() : 0;
    for (const auto& [id, m] : PlayerData::Instance()->MercenaryDic) {
      if (m.MercenaryStates != EMercenaryStates::ACTIVE) continue;
      MerUIData d = TrainEntry(m);
      // The test of the table comes first because the cap is 0 without it, and each level would
      // then count as capped.
      if (levels && m.Lv >= cap) {
        // A full bar: nothing is left to gain at the cap.
        d.exp = d.nextLvExp = m.ThisLevelExp;
        // The row below supplies the lower end of the bar: with 500 there and 800 as ThisLevelExp,
        // the entry reads 800 in a range from 500 to 800.
        const auto* below = levels->GetConfigElementByID(m.Lv - 1);
        d.thisLvExp = below ? below->EXP : 0;
      }
      list.push_back(std::move(d));
    }
  }
  // Both prices are kept in members because TrainPreview multiplies them again for each choice of
  // hours.
  foodU_ = Para(kFoodPerHour);
  bulletU_ = Para(kBulletsPerHour);
  if (spui->TG_Train) spui->TG_Train->SetValue(false);
  const PlayerBasicData& b = PlayerData::Instance()->BasicData;
  spui->SetTrain(foodU_, bulletU_, 0, 0, b.Bullets(), b.Food(), 0, 0);
  // Whole hours only: 5400 seconds count as 1. Bullets are then shown as spent only for a sped-up
  // training.
  const int32_t hours = p->allTrainTime / 3600;
  spui->RefreshTrain(std::move(list), foodU_ * hours, p->isSpeedUp ? hours * bulletU_ : 0,
                     PassTime(p->startTrainTime), p->allTrainTime, b.Bullets(), b.Food());
  const int32_t limit = Para(kMaxTrainHours);
  spui->maxTrainTimeSingle = HoursFor(b.Food(), foodU_, limit);
  spui->maxTrainTimeDoblue = HoursFor(b.Bullets(), bulletU_, limit);
  spui->minTrainTime = 0;
  // The hook is set after the prices, since TrainPreview reads them from the members.
  spui->SetTrainRes = eng::WeakBind(this, &UI_MainRes::TrainPreview);
  Ambience(p->IsTraining(), "SoundTraining");
}

// Works out gain and cost for the hours chosen in the view. At 100 an hour, 3 hours doubled give
// 600, so 500 experience becomes 1100. The new level is passed only if it is higher than the old
// one, otherwise 0.
void UI_MainRes::TrainPreview(int32_t hour, int32_t exp) {
  ResourcePoint* p = Selected();
  const LevelUpConfig* levels = Levels();
  if (!p || !spui || !levels) return;
  const int32_t addExp = p->EXPProduce() * hour * (spui->TrainDouble() ? 2 : 1);
  const int32_t before = levels->GetLevelByExp(exp), after = levels->GetLevelByExp(exp + addExp);
  const PlayerBasicData& b = PlayerData::Instance()->BasicData;
  spui->SetTrain(foodU_, bulletU_, hour * bulletU_, hour * foodU_, b.Bullets(), b.Food(), addExp,
                 after > before ? after : 0);
}

// Checks the choice step by step and sends the request only if nothing fails. The order of the
// checks decides which message appears when several things are wrong.
void UI_MainRes::ClickStartTrain() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  // Starts at -1 so that a choice the view leaves unset counts as no mercenary.
  int32_t id = -1, hours = 0;
  bool isDouble = false;
  spui->GetTrainInfo(id, hours, isDouble);
  const PlayerBasicData& b = PlayerData::Instance()->BasicData;
  const MercenaryData* m = id < 0 ? nullptr : Mercenary(id);
  const LevelUpConfig* levels = Levels();
  if (hours <= 0) return Toast(1000440);
  if (!m) return Toast(1000439);
  // Doubling needs bullets in addition to the food tested next: 4 hours at 30 bullets need 120.
  if (isDouble && b.Bullets() < hours * Para(kBulletsPerHour)) return Toast(1000438);
  if (b.Food() < hours * Para(kFoodPerHour)) return Toast(1000437);
  if (levels && m->Lv >= levels->MaxLevel()) return Toast(1000435);
  NetSender::Instance()->OnResPointTrainReq(p->id, id, hours, isDouble ? 1 : 0);
}

// The price follows from trainTimer.restTime as the last CountDownTrain step left it, so the
// countdown must have run for this point.
void UI_MainRes::ClickCompleteTrainNow() {
  ResourcePoint* p = Selected();
  UIManager* ui = Globals::MUIManager.Get();
  if (!p || !ui) return;
  if (PlayerData::Instance()->BasicData.Oil() < HelpUtil::CD2Oil(trainTimer.restTime, cd_train_c1, cd_train_c2))
    return Toast(1000432);
  // Only the id is captured, because the selection or the point itself may have changed by the
  // time the box is confirmed. The 1 asks to finish; cancelling sends 0 through the same call.
  ui->CreatMBSuerDo([id = p->id](Object*) { NetSender::Instance()->OnResPointTrainCompeleteReq(id, 1); },
                    Language::Instance.GetWord(1000431), 0);
}

void UI_MainRes::ClickCancleTrain() {
  ResourcePoint* p = Selected();
  UIManager* ui = Globals::MUIManager.Get();
  if (!p || !ui) return;
  ui->CreatMBSuerDo([id = p->id](Object*) { NetSender::Instance()->OnResPointTrainCompeleteReq(id, 0); },
                    Language::Instance.GetWord(1000424), 0);
}

// Advances the values RefreshTrainUI put into trainTimer and doesn't read the point, so a refresh
// has to come before the first step.
void UI_MainRes::CountDownTrain(const ResourcePoint& p) {
  (void)p;
  Timer& t = trainTimer;
  t.passTime = PassTime(t.startTime);
  // The subtraction is done in 64 bits and then brought into range. An overdue training gives a
  // negative rest: 3600 minus 4000 is -400.
  t.restTime = numtext::ClampToInt32(int64_t{t.allTime} - t.passTime);
  t.oil = HelpUtil::CD2Oil(t.restTime, cd_train_c1, cd_train_c2);
  // Computed afresh from expStart at each step, so missed or repeated steps don't add up to an
  // error.
  t.expNow = t.expStart + GainedSoFar(t.passTime, t.addEachHour);
  // Without the level table, the level and the next threshold keep the values of the last refresh.
  if (const LevelUpConfig* levels = Levels()) CatchUpLevel(t, *levels);
  spui->RefreshTrainCD(Fraction(t.passTime, t.allTime), t.restTime, t.lv, t.expNow, t.expNext, t.oil);
}

// Shows the mercenary being healed, or else the active ones, each with the time a full recovery
// would take at this point's rate.
void UI_MainRes::RefreshRecoverUI() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  std::vector<MerUIData> list;
  if (p->IsRecovering()) {
    if (const MercenaryData* m = Mercenary(p->recoveringMercenary)) list.push_back(RecoverEntry(*m));
    recoverTimer.addEachHour = p->HPProduce();
    recoverTimer.allTime = p->allRecoverTime;
    recoverTimer.startTime = p->startRecoverTime;
  } else {
    // Mercenaries at full health are listed too; ClickRecoverStart turns them down.
    for (const auto& [id, m] : PlayerData::Instance()->MercenaryDic) {
      if (m.MercenaryStates != EMercenaryStates::ACTIVE) continue;
      MerUIData d = RecoverEntry(m);
      d.NeedRecoverTime = NeedRecoverTime(d.maxHp, d.hp, p->HPProduce());
      list.push_back(std::move(d));
    }
  }
  spui->RefreshRecover(std::move(list), 0, PlayerData::Instance()->BasicData.Oil(), PassTime(p->startRecoverTime),
                       p->allRecoverTime);
  Ambience(p->IsRecovering(), "SoundDrip");
}

void UI_MainRes::ClickRecoverStart() {
  ResourcePoint* p = Selected();
  if (!p || !spui) return;
  int32_t id = -1;
  spui->GetRecoverInfo(id);
  // An id of 0 or below counts as nothing chosen.
  const MercenaryData* m = id <= 0 ? nullptr : Mercenary(id);
  if (!m) return Toast(1000471);
  if (m->HP() >= m->HPCeiling()) return Toast(1000436);
  NetSender::Instance()->OnRecoverMercenary(p->id, id);
}

// Like finishing a training early, this prices the rest that the last countdown step stored, here
// in recoverTimer.
void UI_MainRes::ClickCompleteRecover() {
  ResourcePoint* p = Selected();
  UIManager* ui = Globals::MUIManager.Get();
  if (!p || !ui) return;
  if (PlayerData::Instance()->BasicData.Oil() <
      HelpUtil::CD2Oil(recoverTimer.restTime, cd_recover_c1, cd_recover_c2))
    return Toast(1000434);
  ui->CreatMBSuerDo([id = p->id](Object*) { NetSender::Instance()->OnRecoverMercenarCompeletey(id, 1); },
                    Language::Instance.GetWord(1000433), 0);
}

void UI_MainRes::ClickCancleRecover() {
  ResourcePoint* p = Selected();
  UIManager* ui = Globals::MUIManager.Get();
  if (!p || !ui) return;
  ui->CreatMBSuerDo([id = p->id](Object*) { NetSender::Instance()->OnRecoverMercenarCompeletey(id, 0); },
                    Language::Instance.GetWord(1000423), 0);
}

// Reloads the timer from the point at each step, so a changed rate or duration takes effect
// without a refresh of the page.
void UI_MainRes::CountDownRecover(const ResourcePoint& p) {
  Timer& t = recoverTimer;
  t.addEachHour = p.HPProduce();
  t.allTime = p.allRecoverTime;
  t.startTime = p.startRecoverTime;
  t.passTime = PassTime(t.startTime);
  t.restTime = numtext::ClampToInt32(int64_t{t.allTime} - t.passTime);
  // Only the health gained since the start; the mercenary's own health is not added here.
  t.addedHp = GainedSoFar(t.passTime, t.addEachHour);
  t.oil = HelpUtil::CD2Oil(t.restTime, cd_recover_c1, cd_recover_c2);
  spui->RefreshRecoverCD(Fraction(t.passTime, t.allTime), t.restTime, t.addedHp, t.oil);
}
