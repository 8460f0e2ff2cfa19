/*
 * Fills the hero table, one object per row, and stores it by ID. Numbers are read straight from
 * their columns, while texts come in two ways: Word takes the column name and the row's ID, Text
 * only the column name. The result of ReadRows is handed back unchanged.
 */
#include "config/MercenaryConfig.h"

#include "config/TableRows.h"

bool MercenaryConfig::Load(const TableRoot& root) {
  _dictMercenaryObject.reserve(root.RowCount());
  return ReadRows(root, ClassName, texts_, [this](RowReader& r) {
    MercenaryObject o;
    // Must come before the first Word call, since each of them passes this ID; read later, they
    // would all ask with the default 0.
    o.ID = r.Int("ID");
    o.Name = r.Word("Name", o.ID);
    o.MercenaryRes = r.Int("MercenaryRes");
    o.ClueId = r.Int("ClueId");
    o.Trace = r.Int("Trace");
    o.BodyType = r.Int("BodyType");
    o.HP = r.Int("HP");
    o.HPInc = r.Int("HPInc");
    o.HPFix = r.Float("HPFix");
    o.Dodge = r.Int("Dodge");
    o.DodgeInc = r.Int("DodgeInc");
    o.DodgeFix = r.Float("DodgeFix");
    o.BonusAttack = r.Int("BonusAttack");
    o.BonusAttackInc = r.Int("BonusAttackInc");
    o.BonusMelee = r.Int("BonusMelee");
    o.BonusMeleeInc = r.Int("BonusMeleeInc");
    o.Attack = r.Float("Attack");
    o.AttackInc = r.Float("AttackInc");
    o.AttackSpd = r.Float("AttackSpd");
    o.MeleeAttackHit = r.Int("MeleeAttackHit");
    o.AttackSpdInc = r.Float("AttackSpdInc");
    o.MultiAtkMode = r.Int("MultiAtkMode");
    o.Critical = r.Float("Critical");
    o.CriticalInc = r.Float("CriticalInc");
    o.Hit = r.Int("Hit");
    o.HitInc = r.Int("HitInc");
    o.HeadShot = r.Int("HeadShot");
    o.HeadShotInc = r.Int("HeadShotInc");
    o.SurvivalSkill = r.Int("SurvivalSkill");
    o.SurvivalSkillInc = r.Float("SurvivalSkillInc");
    o.Desc = r.Word("Desc", o.ID);
    o.Clue1 = r.Word("Clue1", o.ID);
    o.Clue2 = r.Word("Clue2", o.ID);
    o.Clue3 = r.Word("Clue3", o.ID);
    o.Words = r.Word("Words", o.ID);
    o.UniqueSkillDesc = r.Word("UniqueSkillDesc", o.ID);
    o.UniqueSkillName = r.Word("UniqueSkillName", o.ID);
    o.InitialWeapon = r.Int("InitialWeapon");
    // Read without the ID and kept in an optional, unlike the Word columns around it.
    o.UniqueSkillPara = r.Text("UniqueSkillPara");
    o.MeleeAttackSpd = r.Int("MeleeAttackSpd");
    o.UniqueSkillValue = r.Float("UniqueSkillValue");
    o.AttackValue = r.Float("AttackValue");
    o.AttackRatio = r.Float("AttackRatio");
    o.AfterReload = r.Float("AfterReload");
    o.Reload = r.Float("Reload");
    o.Emotion = r.Text("Emotion");
    // The object is moved to spare copying its many fields; its integer ID survives the move, so
    // it can still serve as the key.
    _dictMercenaryObject.Set(o.ID, std::move(o));
  });
}
