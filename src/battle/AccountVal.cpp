/*
 * Keeps running totals of theoretical and dealt damage, overall and per named unit, and turns them
 * into one integer score. The Add methods only accumulate, while FinalRecord works from the totals
 * and BattleManager's bullet count without changing either, so the score can be read in mid-fight
 * as well as at the end. GetFinal pushes it to the installed display, and ShowDesignerResult
 * writes the same figures out as tab-separated text.
 */
#include "battle/AccountVal.h"

#include <charconv>
#include <cmath>

#include "battle/BattleManager.h"
#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"

namespace {

float Para(int32_t id) {
  DataTableManager* t = Globals::MDataTableManager.Get();
  return t ? t->GetFuncPara(id) : 0.01f;
}

// Shortest text that reads back as the same float: "0.5", "1000".
std::string Num(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::function<void(int32_t, bool)>& AccountVal::RecordDisplay() {
  static std::function<void(int32_t, bool)> display;
  return display;
}

AccountVal::AccountVal(bool can, int32_t best) : CanUse(can) {
  // An unused score keeps the field defaults: pramAccount stays 0, so FinalRecord comes out as 0
  // whatever damage is booked.
  if (!can) return;
  pramAccount = Para(2302);
  pramHeli = Para(2301);
  ammoCostFix = Para(2304);
  BestRecord = best;
}

void AccountVal::AddHeroTheoryDMG(float dmg, const std::string& name) {
  TheoryDMG += dmg;
  DesingerHeroList[name].TheroyDMG += dmg;
}

// The totals are floats, but the per-unit figure is an int32_t that saturates, so a long fight
// cannot wrap it to a negative number.
void AccountVal::AddAcrualDMG(int32_t dmg, int32_t flag, const std::string& name) {
  if (flag == 1) SinglePlaneActualDMG += static_cast<float>(dmg);
  ActualDMG += static_cast<float>(dmg);
  DesingerHero& entry = DesingerHeroList[name];
  entry.AcrualDMG = numtext::SaturatingAdd(entry.AcrualDMG, dmg);
}

void AccountVal::AddBmoberTheoryDMG(float dmg) {
  TheoryDMG += dmg * pramHeli;
  DesingerHeroList["SignalPlane"].TheroyDMG += dmg * pramHeli;
}

int32_t AccountVal::FinalRecord() const {
  if (TheoryDMG <= 0) return 0;
  float divisor = ammoCostFix + static_cast<float>(BattleManager::Instance()->AmmoCostAll);
  // With no offset and no bullet spent the divisor is 0; count it as one bullet.
  if (!(divisor > 0)) divisor = 1;
  // With 100 dealt, 200 in theory, a factor of 0.01 and a divisor of 50, this is 1000000 x 0.01 /
  // 200 / 50 = 1. Doubling the dealt damage alone makes it 8.
  const float score = ActualDMG * ActualDMG * ActualDMG * pramAccount / TheoryDMG / divisor;
  // The cube leaves the int range soon; saturate rather than convert out of range.
  return numtext::SaturateToInt32(score);
}

void AccountVal::GetFinal() const {
  if (!CanUse) return;
  const int32_t n = FinalRecord();
  // Equalling the old record is not a new one, and neither is a score reached before AttackedOnce
  // is set.
  const bool isNew = BestRecord < n && BattleManager::Instance()->AttackedOnce;
  if (const auto& show = RecordDisplay()) show(n, isNew);
}

std::string AccountVal::ShowDesignerResult() const {
  std::string s;
  s += "实际伤害总和：\t" + Num(ActualDMG) + "\n";
  s += "理论伤害总和：\t" + Num(TheoryDMG) + "\n";
  s += "实际/理论：\t" + Num(ActualDMG / TheoryDMG) + "\n";
  s += "弹药消耗总量：\t" + std::to_string(BattleManager::Instance()->AmmoCostAll) + "\n";
  s += "关卡评分：\t" + std::to_string(FinalRecord()) + "\n\n";
  for (const auto& [key, e] : DesingerHeroList) {
    s += key + "\t 实际伤害：" + std::to_string(e.AcrualDMG) + "\t 理论伤害：" + Num(e.TheroyDMG) +
         "\t 实际/理论：" + Num(e.Effect()) + "\n";
  }
  return s;
}
