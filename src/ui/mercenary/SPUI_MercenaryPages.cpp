// The pages of the mercenary screen's view: main, fighting level, moods,
// summary, statistics and exploration.
#include <algorithm>
#include <charconv>

#include "config/Language.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/color.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/SPUI_Mercenary.h"

using eng::Object;
using namespace eng::ui;

namespace {
constexpr int32_t kNameDmg = 1000114, kNameSp = 1000115, kNameHit = 1000116, kNameDodge = 1000117,
                  kNameCirit = 1000118, kNameHeadShot = 1000119;
// The interface camera's layer, which the model and its weapon join.
constexpr int kLayerUI = 5;
// The model's size in the interface camera's units.
constexpr float kModelScale = 8138;
constexpr int32_t kTipDepth = 6;
// How long a speech tip stays, game seconds, and the wait before one is said.
constexpr float kSpeechShown = 5;
constexpr float kSpeechWaitMin = 5, kSpeechWaitMax = 10;
// A mood the mercenary has not had: a dark silhouette.
const eng::Color kMoodUnknown = eng::Color::FromBytes(0, 0, 0, 128);

// Show, Put and Fill all accept null, so a page whose template lacks a node still refreshes the
// rest.
void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
void Put(UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}
void Fill(UIProgressBar* bar, float value) {
  if (bar) bar->SetValue(value);
}
void PutWord(UILabel* label, int32_t id) { Put(label, Language::Instance.GetWord(id)); }
// Reaches the object and its direct children; anything deeper keeps its own layer. The object must
// not be null.
void ToLayer(Object* o, int layer) {
  o->SetLayer(layer);
  for (Object* child : o->Children()) child->SetLayer(layer);
}
// Both mood countdowns measure against this clock, whereas the speech tip below adds up DeltaTime.
double Realtime() { return eng::Time::RealtimeSinceStartup(); }
}  // namespace

// ---- Main page ----

void SPUI_Mercenary::RefreshMain(const std::string& name, const std::string& weaponName, const std::string& lv,
                                 const std::string& exp, const std::string& fc, const std::string& hp, int32_t dmg,
                                 int32_t sp, int32_t hit, int32_t dodge, int32_t cirit, int32_t headshot,
                                 const std::string& skillName, const std::string& skillIcon, const std::string& skill,
                                 float expVal, float hpVal, bool isMax, std::vector<std::string> speak) {
  // Replaced before RandomTalk runs below, so the delayed line is picked from the new list. An
  // empty list makes ClickModel say nothing.
  modleSpeak = std::move(speak);
  Put(LB_Lv, lv);
  Put(LB_EXP, isMax ? std::string("MAX") : exp);
  // Only designer builds show the figure; otherwise the label stays as the template has it.
  if (!fc.empty() && LB_FC) {
    LB_FC->GetObject()->SetActive(true);
    LB_FC->SetText(fc);
  }
  Put(LB_HP, hp);
  PutWord(LB_DMG_N, kNameDmg);
  PutWord(LB_SP_N, kNameSp);
  PutWord(LB_Hit_N, kNameHit);
  PutWord(LB_Dodge_N, kNameDodge);
  PutWord(LB_Cirit_N, kNameCirit);
  PutWord(LB_HeadShot_N, kNameHeadShot);
  Put(LB_DMG, std::to_string(dmg));
  Put(LB_SP, std::to_string(sp));
  Put(LB_Hit, std::to_string(hit));
  Put(LB_Dodge, std::to_string(dodge));
  Put(LB_Cirit, std::to_string(cirit));
  Put(LB_HeadShot, std::to_string(headshot));
  Put(LB_Skill, skillName);
  Put(LB_SkillInf, skill);
  SetSprite(SP_SKillIcon, skillIcon + "Skill");
  Fill(PB_MainExp, isMax ? 1.0f : expVal);
  Fill(PB_MainHp, hpVal);
  // This can leave model null when the prefab fails to load, hence the test below. It also
  // switches the animation off and on again, so Idle is played after it.
  CreateMode(ModelRoot, name, weaponName);
  if (Object* m = model.Get())
    if (auto* animation = m->GetComponent<eng::Animation>()) animation->Play("Idle");
  RandomTalk();
}

// Puts the named model under root with a fresh weapon. The model is reused while its object name
// still contains the requested name; the weapons are rebuilt on each call that gets that far.
void SPUI_Mercenary::CreateMode(Object* root, const std::string& name, const std::string& weaponName) {
  ResourceManager* resources = Globals::MResourceManager.Get();
  if (!root || !resources) return;
  // A substring test, so an object called "X(Clone)" still counts as model "X" and is kept.
  if (Object* m = model.Get(); m && m->Name().find(name) == std::string::npos) {
    eng::Destroy(m);
    // Cleared at once so that the test below builds the replacement within this same call.
    model = nullptr;
  }
  if (!model) {
    Object* m = resources->CreatObjectAtLocal("MercenaryPrefab/" + name, root, {0, 0, 0}, {0, 0, 0});
    if (!m) return;  // said by the resource manager; the page goes on without it
    model = m;
    for (Object* child : m->Children()) child->SetLayer(kLayerUI);
  }
  Object* m = model.Get();
  // A reused model may come from another root, so its parent, position and scale are set again
  // whether it is new or not.
  m->SetParent(root, false);
  m->transform().localPosition = {0, 0, 0};
  m->transform().localScale = {kModelScale, kModelScale, kModelScale};
  auto* animation = m->GetComponent<eng::Animation>();
  // Held off while the weapons are swapped and switched back on at the end; a return added in
  // between would leave the model without animation.
  if (animation) animation->SetEnabled(false);
  if (Object* w = weaponModel.Get()) eng::Destroy(w);
  if (Object* w = weaponModel2.Get()) eng::Destroy(w);
  weaponModel = nullptr;
  weaponModel2 = nullptr;
  // Hangs a copy of the weapon on the named hand node and gives null when the node or the weapon
  // cannot be had. The hand is activated only once its weapon exists.
  auto arm = [&](const char* hand) -> Object* {
    Object* at = m->Find(hand);
    if (!at) return nullptr;
    Object* w = resources->CreatObjectAtLocal("Weapon/" + weaponName, at, {0, 0, 0}, {0, 0, 0});
    if (!w) return nullptr;
    at->SetActive(true);
    ToLayer(w, kLayerUI);
    w->transform().localScale = {1, 1, 1};
    return w;
  };
  weaponModel = arm("wu_qi");
  // The second hand is tried only after the first got its weapon; a model without this node
  // carries just one.
  if (weaponModel) weaponModel2 = arm("wu_qi1");
  if (animation) animation->SetEnabled(true);
}

// Stopping the earlier wait first keeps a single speech pending, however often the page is
// refreshed.
void SPUI_Mercenary::RandomTalk() {
  StopRoutine(routineTalk);
  routineTalk = StartRoutine(RandomSpeak());
}

// Speaks once after 5 to 10 seconds and does not start itself again; the next wait comes from
// RandomTalk. If the main page is hidden by then, the line is dropped.
eng::Routine SPUI_Mercenary::RandomSpeak() {
  co_await eng::WaitSeconds{static_cast<double>(eng::Random::Range(kSpeechWaitMin, kSpeechWaitMax))};
  if (FR_Main && FR_Main->ActiveInHierarchy()) ClickModel(Message);
}

// RandomSpeak comes through here with Message as go. The object just places the tip: at its "Pop"
// node if it has one, otherwise at its own position.
void SPUI_Mercenary::ClickModel(Object* go) {
  UIManager* ui = Globals::MUIManager.Get();
  if (modleSpeak.empty() || !go || !ui) return;
  // The upper bound has to be exclusive: with 3 lines the index is 0, 1 or 2. The emptiness test
  // above keeps the range valid.
  const int index = eng::Random::Range(0, static_cast<int>(modleSpeak.size()));
  Object* pop = Node("Pop", go);
  ui->CreatTips(modleSpeak[static_cast<size_t>(index)], pop ? pop->transform().Position() : go->transform().Position(),
                kTipDepth);
  // Resetting the clock also prolongs a tip already showing: a second line said at 3 seconds stays
  // until about 8. The running hideMessage picks this up, so no second routine is started.
  time = kSpeechShown;
  _time = 0;
  if (!showTip) StartRoutine(hideMessage());
}

eng::Routine SPUI_Mercenary::hideMessage() {
  showTip = true;
  while (_time < time) {
    co_await eng::NextFrame{};
    _time += static_cast<float>(eng::Time::DeltaTime());
  }
  // Cleared even when the manager is gone, or later tips would find the flag set and never get a
  // hiding routine.
  showTip = false;
  if (UIManager* ui = Globals::MUIManager.Get()) ui->HideTips();
}

// A rest time of 0 or less hides the icon and ends a running countdown; a positive one shows the
// icon and starts a new countdown.
void SPUI_Mercenary::RefreshMainEMO(const std::string& icon, int32_t restTIme) {
  if (restTIme > 0) SetSprite(SP_Emo, icon);
  Show(SP_Emo, restTIme > 0);
  if (IsRoutineRunning(RoutineDesMainEmotion)) DesMainEmotion();
  if (restTIme > 0) RoutineDesMainEmotion = StartRoutine(IE_DesMainEmotion(restTIme));
}

void SPUI_Mercenary::DesMainEmotion() {
  StopRoutine(RoutineDesMainEmotion);
  Show(SP_Emo, false);
}

eng::Routine SPUI_Mercenary::IE_DesMainEmotion(int32_t restTime) {
  // Needed although RefreshMainEMO has shown the icon already: stopping a previous countdown
  // through DesMainEmotion hides it again.
  Show(SP_Emo, true);
  const double start = Realtime();
  while (Realtime() - start <= restTime) co_await eng::NextFrame{};
  Show(SP_Emo, false);
}

// ---- Fighting-level page ----

void SPUI_Mercenary::RefreshFightLv(int32_t hit, int32_t nextHit, int32_t lv, int32_t expFrom, int32_t expTo) {
  // A negative next value is the sign for the top level; 0 still counts as a real next value.
  const bool top = nextHit < 0;
  Put(LB_FL_Lv, std::to_string(lv));
  Put(LB_FL_Hit, std::to_string(hit));
  Show(FL_NextData, !top);
  Show(FL_Max, top);
  // Below the top, 30 of 120 reads "30/120" and fills a quarter of the bar.
  Put(LB_FL_Exp, top ? std::string("MAX") : std::to_string(expFrom) + "/" + std::to_string(expTo));
  // A span of 0 below the top (a level table without a next row) fills nothing.
  Fill(SL_FL_Exp, top ? 1.0f : expTo > 0 ? static_cast<float>(expFrom) / static_cast<float>(expTo) : 0.0f);
  Put(LB_FL_NextHit, std::to_string(nextHit));
}

// ---- Mood page ----

void SPUI_Mercenary::SetEmotionIcon(const std::vector<EmotionIcon>& emotions) {
  // EmotionPfb serves as the pattern: each mood gets a copy beside it under the same parent.
  if (!EmotionPfb) return;
  for (const EmotionIcon& e : emotions) {
    Object* icon = eng::Instantiate(EmotionPfb, EmotionPfb->Parent());
    // The name carries the mood's id. ClickEmotionIcon parses it back to find the entry in
    // EmotionItems, so these objects must not be renamed.
    icon->SetName(std::to_string(e.id));
    NormalizeTransform(icon);
    icon->SetActive(true);
    SetSprite(Node("Pfb_Icon", icon), e.icon);
    // onPress reports press and release alike, which lets one handler both show and hide the tip.
    UIEventListener::Get(icon)->onPress.Add(eng::WeakBind(this, &SPUI_Mercenary::ClickEmotionIcon));
    EmotionItems.Set(e.id, EmotionItem{e.id, icon, e.Info, e.name});
  }
  // Laid out once, after all copies are in place.
  if (auto* grid = EmotionPfb->Parent()->GetComponent<UIGrid>()) grid->Reposition();
}

void SPUI_Mercenary::SetEmotion(const std::string& icon, const std::string& name, const std::string& info,
                                int32_t restTime) {
  Show(EMO_Line, true);
  Show(EMO_Des, true);
  SetSprite(SP_EMO_Icon, icon);
  Put(LB_EMO_Name, name);
  Put(LB_EMO_Function, info);
  // Without this, an older countdown would go on writing the time label and clear the new mood
  // when it ran out.
  StopRoutine(RoutineDesEmotion);
  RoutineDesEmotion = StartRoutine(IE_DesEmotion(restTime));
}

eng::Routine SPUI_Mercenary::IE_DesEmotion(int32_t restTime) {
  const double start = Realtime();
  for (;;) {
    const double elapsed = Realtime() - start;
    if (elapsed > restTime) break;
    // The cast cuts the fraction: with 90 seconds to run and 0.4 gone, 89.6 is passed on as 89.
    Put(LB_EMO_Time, HelpUtil::FormatTime(static_cast<int32_t>(restTime - elapsed)));
    co_await eng::NextFrame{};
  }
  SetEmotionEmpty();
}

void SPUI_Mercenary::SetEmotionEmpty() {
  // IE_DesEmotion also ends by calling this, so the routine stopped here can be the caller itself.
  // Keep that call its last step.
  StopRoutine(RoutineDesEmotion);
  SetSprite(SP_EMO_Icon, "");
  Put(LB_EMO_Name, "");
  Put(LB_EMO_Function, "");
  Put(LB_EMO_Time, "");
  Show(EMO_Line, false);
  Show(EMO_Des, false);
}

// Changes name, text and icon only; a running countdown and the visibility of EMO_Line and EMO_Des
// stay as they are.
void SPUI_Mercenary::CurrentEmotionInfo(const std::string& Name, const std::string& Icon, const std::string& Function) {
  Put(LB_EMO_Name, Name);
  Put(LB_EMO_Function, Function);
  SetSprite(SP_EMO_Icon, Icon);
}

// Walks the entries made by SetEmotionIcon, so it has to run after it. Both states are written for
// each mood, so it can be repeated with a different list.
void SPUI_Mercenary::SetEmotion(const std::vector<int32_t>& actived) {
  for (auto& [id, item] : EmotionItems) {
    const bool had = std::find(actived.begin(), actived.end(), id) != actived.end();
    // With the collider off, an unknown mood takes no press and so reveals no tip.
    if (auto* box = item.obj->GetComponent<BoxCollider>()) box->SetEnabled(had);
    if (Object* icon = Node("Pfb_Icon", item.obj))
      if (auto* w = icon->GetComponent<UIWidget>()) w->color = had ? eng::Color::White() : kMoodUnknown;
  }
}

void SPUI_Mercenary::ClickEmotionIcon(Object* sender, bool Press) {
  // Release is handled before the checks on the sender, so the tip goes away whatever was pressed.
  if (!Press) {
    Show(FR_Tip, false);
    return;
  }
  if (!sender || !FR_Tip) return;
  int32_t id = 0;
  const std::string& name = sender->Name();
  // A name that does not begin with a number, or holds one too large for 32 bits, ends here
  // without a tip.
  if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc{}) return;
  const EmotionItem* item = EmotionItems.Find(id);
  if (!item) return;
  // One tip serves all the icons. It moves under the pressed one, and its position and scale are
  // then set relative to that new parent.
  FR_Tip->SetParent(sender, false);
  FR_Tip->transform().localPosition = {2, 7, 0};
  FR_Tip->transform().localScale = {1, 1, 1};
  SetEmotionTip(item->name, item->tips);
  FR_Tip->SetActive(true);
}

void SPUI_Mercenary::SetEmotionTip(const std::string& name, const std::string& info) {
  Put(LB_EmotionTipName, name);
  Put(LB_EmotionTipInfo, info);
}

// ---- Summary, statistics, exploration ----

void SPUI_Mercenary::RefreshSummary(const std::string& name, const std::string& info, std::vector<float> attrs) {
  Put(LB_Sumarry_Name, name);
  Put(LB_Sumarry_Info, info);
  if (Poly_Summarry) Poly_Summarry->value(std::move(attrs));
}

void SPUI_Mercenary::RefreshStatistics(const std::vector<int32_t>& vals) {
  if (!GD_Statistics) return;
  // The shorter side decides: with 8 rows and 6 values the last two rows keep their text.
  const size_t rows = std::min(GD_Statistics->ChildCount(), vals.size());
  for (size_t i = 0; i < rows; ++i) SetLabelText(Node("LB_Val", GD_Statistics->Child(i)), vals[i]);
}

void SPUI_Mercenary::RefreshExploration(int32_t lv, int32_t survivalValue, int32_t nextVsal) {
  Put(LB_EX_Lv, std::to_string(lv));
  Put(LB_EX_Val1, std::to_string(survivalValue));
  // As on the fighting-level page, a negative next value means there is no further level.
  Show(EX_Max, nextVsal < 0);
  Show(EX_NotMax, nextVsal >= 0);
  Put(LB_EX_Val2, std::to_string(nextVsal));
}
