/*
 * Shows the mercenaries as a row of heads and lets the player drag them into five formation slots,
 * beside the battle's information, the ranks and a countdown. Configure supplies the paths that
 * InitializeSPUI resolves. SetMercenaryHead must precede SetDefaultFormation, which copies its
 * slots from the heads. Three tables carry the state: buttons leads from id to head object, heads_
 * from object to widgets, and slotHeroes_ runs parallel to fivePos. The ID label on a slot and the
 * Pos label on a head link the two, and GetFormation reads the result back from the slots.
 */
#include "ui/battle/SPUI_Unlimited.h"

#include <charconv>

#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/MercenaryData.h"
#include "ui/framework/UIManager.h"

using eng::Color;
using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Unlimited);

namespace {

// Ids are kept as label text and read back here. A missing label, text that does not start with a
// number, or a number too large for 32 bits gives 0, which the callers treat as no mercenary.
int32_t ParseId(const UILabel* label) {
  if (!label) return 0;
  const std::string& t = label->text();
  int32_t v = 0;
  if (std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc{}) return 0;
  return v;
}

std::string TextOf(const UILabel* label) { return label ? label->text() : std::string(); }
std::string SpriteOf(const UISprite* sprite) { return sprite ? sprite->spriteName() : std::string(); }

void Write(UILabel* label, std::string text) {
  if (label) label->SetText(std::move(text));
}
void Paint(UISprite* sprite, std::string name) {
  if (sprite) sprite->SetSpriteName(std::move(name));
}
void Tint(UISprite* sprite, Color c) {
  if (sprite) sprite->color = c;
}
void Show(Object* o, bool shown) {
  if (o) o->SetActive(shown);
}
// Asks for the object's own flag, so a selection mark still counts as shown while the screen
// around it is hidden.
bool Shown(const Object* o) { return o && o->ActiveSelf(); }
Object* ObjectOf(const eng::Component* c) { return c ? c->GetObject() : nullptr; }

// A tint as the 8-bit colour it is kept in.
Color Quantized(Color c) { return Color::FromBytes(c.R8(), c.G8(), c.B8(), c.A8()); }

// The pointer the gestures follow: the first finger when one is down, else the mouse.
eng::Vec2 PointerPosition() {
  if (eng::Input::TouchCount() > 0) return eng::Input::GetTouch(0).position;
  return eng::Input::MousePosition();
}
bool PointerHeld() { return eng::Input::GetMouseButton(0) || eng::Input::TouchCount() > 0; }

// Null means the state has no badge, and SetMercenaryHead then hides the badge.
const char* StateSprite(int32_t state) {
  switch (static_cast<EMercenaryStates>(state)) {
    case EMercenaryStates::RECOVER:
      return "jiahao";
    case EMercenaryStates::TRAIN:
      return "xunlian";
    case EMercenaryStates::GATHER:
      return "tansuo";
    default:
      return nullptr;
  }
}

}  // namespace

// ---- Set-up ----

void SPUI_Unlimited::Configure(const nlohmann::json& fields) {
  // Only stores the paths; they are resolved in InitializeSPUI, so this has to run earlier.
  // Entries that are not strings are skipped, which leaves the slot list short and makes
  // InitFivePos refuse it.
  if (const auto it = fields.find("Temp"); it != fields.end() && it->is_string()) tempPath_ = it->get<std::string>();
  if (const auto it = fields.find("fivePos"); it != fields.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) fivePosPaths_.push_back(p.get<std::string>());
}

void SPUI_Unlimited::InitializeSPUI() {
  FR_Left_MainResType = Node("Anchor_Center/Normal/MainResPoint");
  FR_Left_SecondaryResType = Node("Anchor_Center/Normal/SecondaryResPoint");
  LB_Time = Widget<UILabel>("Anchor_Center/Unlimited/LB_Time");
  GD_Hero = Widget<UIGrid>("Anchor_Center/FR_HeroList/SV_Hero/GD");
  SV_Hero = Widget<UIScrollView>("Anchor_Center/FR_HeroList/SV_Hero");
  FightingItem = Node("Anchor_Center/FR_HeroList/SV_Hero/GD/FightingItem");
  BT_Left = Node("Anchor_Center/FR_HeroList/BT_Left");
  BT_Right = Node("Anchor_Center/FR_HeroList/BT_Right");
  LB_Difficulty = Widget<UILabel>("Anchor_Center/Normal/Title/LB_Difficulty");
  // The space at the end is part of the path; trimming it would ask for a different name.
  EFT_GBUT = Node("Anchor_Center/Normal/BT_Guess/T_UI_anniu_faqi_dubo ");
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Fight = Node("Anchor_Center/BT_Fight");
  BT_Formation1 = Node("Anchor_Center/Formations/1");
  BT_Formation2 = Node("Anchor_Center/Formations/2");
  BT_Formation3 = Node("Anchor_Center/Formations/3");
  BT_Rank = Node("Anchor_Center/Normal/SecondaryResPoint/1/BT_Rank");
  BT_Reset = Node("Anchor_Center/Unlimited/BT_Reset");
  BT_Guess = Node("Anchor_Center/Normal/BT_Guess");
  Finger = Node("Anchor_Center/Fig");
  Unlimited = Node("Anchor_Center/Unlimited");
  Normal = Node("Anchor_Center/Normal");
  SP_Time = Widget<UISprite>("Anchor_Center/Unlimited/BG/SP_Time");
  // Same order as the values array in SetInfo, which fills these labels by index.
  const char* kills[] = {"Current", "Recent", "Best", "Next"};
  for (size_t i = 0; i < killLabels_.size(); ++i)
    killLabels_[i] = Widget<UILabel>(std::string("Anchor_Center/Unlimited/GD/") + kills[i] + "/Val");
  LB_Name = Widget<UILabel>("Anchor_Center/Normal/Title/LB_Name");
  LB_Val = Widget<UILabel>("Anchor_Center/Normal/ResourseAmount/LB_Val");
  LB_ValName = Widget<UILabel>("Anchor_Center/Normal/ResourseAmount/LB_Name");
  LB_Va_T = Widget<UILabel>("Anchor_Center/Normal/ResourseAmount/LB_Va_T");
  for (size_t i = 0; i < stars_.size(); ++i) stars_[i] = Node("Anchor_Center/Normal/Stars/" + std::to_string(i + 1));
  // Same order as the values array in SetMercenaryState: search, train, recover, dead.
  const char* counters[] = {"tansuo", "xunlian", "yangshang", "pinsi"};
  for (size_t i = 0; i < counterLabels_.size(); ++i)
    counterLabels_[i] = Widget<UILabel>(std::string("Anchor_Center/BottomInfo/") + counters[i] + "/Label");
  // The rank paths end in a slash; the lookup skips the empty last step.
  LB_BestName = Widget<UILabel>("1/Line1/LB2/", FR_Left_SecondaryResType);
  LB_BestScore = Widget<UILabel>("1/Line2/LB2/", FR_Left_SecondaryResType);
  LB_MyRank = Widget<UILabel>("2/Line1/LB2/", FR_Left_SecondaryResType);
  LB_MyScore = Widget<UILabel>("2/Line2/LB2/", FR_Left_SecondaryResType);
  LB_MyRankHint = Node("2/Line1/LB3/", FR_Left_SecondaryResType);
  LB_MyScoreHint = Node("2/Line2/LB3/", FR_Left_SecondaryResType);

  // The template item is checked once here; its copies are bound silently.
  if (FightingItem) BindHead(FightingItem, true);

  // Without a ghost Temp stays null, and ShowGhost, HideGhost and MoveGhost do nothing. Heads can
  // still be dropped on slots, only with no picture under the pointer.
  if (tempPath_.empty()) {
    eng::Log::Error(ScreenName() + ": the template names no drag ghost (field \"Temp\")");
  } else if (Object* t = Node(tempPath_)) {
    Temp = t;
    temp_.hero = t;
    temp_.LB_Level = Widget<UILabel>("LB_Level", t);
    temp_.SP_Hero = Widget<UISprite>("SP_Hero", t);
    temp_.txtName = Widget<UILabel>("txtName", t);
  }

  if (SP_Time) {
    switch (GameDefine::Language) {
      case ELanguage::en_US:
        SP_Time->SetSpriteName("safeTime_1");
        break;
      case ELanguage::zh_TW:
        SP_Time->SetSpriteName("safeTime_2");
        break;
      default:
        break;
    }
    // Follows the choice of sprite, because the size is taken from the sprite then set.
    SP_Time->MakePixelPerfect();
  }
  OnClick(BT_Left, &SPUI_Unlimited::LeftHeroHead);
  OnClick(BT_Right, &SPUI_Unlimited::RightHeroHead);
  InitFivePos();
}

// Binds all five slots or none. With a wrong number of paths no slot is bound, so SlotIndex finds
// nothing and drops have no effect.
void SPUI_Unlimited::InitFivePos() {
  if (fivePosPaths_.size() != fivePos.size()) {
    eng::Log::Error(ScreenName() + ": the template names " + std::to_string(fivePosPaths_.size()) +
                    " formation slots (field \"fivePos\"), not 5");
    return;
  }
  for (size_t i = 0; i < fivePos.size(); ++i) {
    Object* slot = Node(fivePosPaths_[i]);
    fivePos[i] = slot;
    if (!slot) continue;
    // Entry i always describes the hero object lying in fivePos[i]; DropHead moves the objects
    // along when it swaps entries to keep this true.
    slotHeroes_[i] = BindHero(Node("Hero", slot), true);
    UIEventListener* l = UIEventListener::Get(slot);
    l->onDrag.Add(eng::WeakBind(this, &SPUI_Unlimited::DragHead));
    l->onDragStart.Add(eng::WeakBind(this, &SPUI_Unlimited::DragHeadStart));
    l->onDrop.Add(eng::WeakBind(this, &SPUI_Unlimited::DropHead));
    l->onDragEnd.Add(eng::WeakBind(this, &SPUI_Unlimited::DragHeadOut));
  }
}

// Collects the widgets of one head so that later code needs no path lookups. The log flag chooses
// between the reporting and the silent lookup, which spares a message per copy when the template
// lacks a part.
SPUI_Unlimited::HeadParts SPUI_Unlimited::BindHead(Object* head, bool log) const {
  auto label = [&](const char* path) {
    return log ? Widget<UILabel>(path, head) : OptionalWidget<UILabel>(path, head);
  };
  auto sprite = [&](const char* path) {
    return log ? Widget<UISprite>(path, head) : OptionalWidget<UISprite>(path, head);
  };
  HeadParts h;
  h.head = head;
  h.LB_Level = label("LB_Level");
  h.txtName = label("txtName");
  h.ID = label("ID");
  h.Pos = label("Pos");
  h.SP_Emotion = log ? Node("SP_Emotion", head) : OptionalNode("SP_Emotion", head);
  // Searched below SP_Emotion, so that node has to be resolved first.
  h.E = log ? Widget<UISprite>("E", h.SP_Emotion) : OptionalWidget<UISprite>("E", h.SP_Emotion);
  h.SP_Hero = sprite("SP_Hero");
  h.SP_Level = sprite("SP_Level");
  h.SP_State = sprite("SP_State");
  h.PG_HP = log ? Widget<UIProgressBar>("PG_HP", head) : OptionalWidget<UIProgressBar>("PG_HP", head);
  h.SP_Select = log ? Node("SP_Select", head) : OptionalNode("SP_Select", head);
  return h;
}

SPUI_Unlimited::HeroParts SPUI_Unlimited::BindHero(Object* hero, bool log) const {
  HeroParts e;
  if (!hero) return e;
  e.hero = hero;
  auto label = [&](const char* path) {
    return log ? Widget<UILabel>(path, hero) : OptionalWidget<UILabel>(path, hero);
  };
  auto sprite = [&](const char* path) {
    return log ? Widget<UISprite>(path, hero) : OptionalWidget<UISprite>(path, hero);
  };
  e.ID = label("ID");
  e.LB_Level = label("LB_Level");
  e.SP_Hero = sprite("SP_Hero");
  e.SP_Level = sprite("SP_Level");
  e.txtName = label("txtName");
  e.SP_State = sprite("SP_State");
  // Remembered because dragging paints the hero black and RestSlotHero has to bring the former
  // colour back.
  if (e.SP_Hero) e.restTint = e.SP_Hero->color;
  return e;
}

// ---- Lookups ----

SPUI_Unlimited::HeadParts* SPUI_Unlimited::PartsOf(const Object* head) {
  if (!head) return nullptr;
  // The pointer serves only as a key and is not followed, so the address of a head that is already
  // gone can be looked up and simply yields null.
  auto it = heads_.find(head);
  if (it == heads_.end() || !it->second.head) return nullptr;
  return &it->second;
}

SPUI_Unlimited::HeadParts* SPUI_Unlimited::HeadOf(int32_t id) {
  auto it = buttons.find(id);
  return it == buttons.end() ? nullptr : PartsOf(it->second);
}

// Only the slot object itself matches, not its children; -1 means not a slot.
int SPUI_Unlimited::SlotIndex(const Object* obj) const {
  if (!obj) return -1;
  for (size_t i = 0; i < fivePos.size(); ++i)
    if (fivePos[i] == obj) return static_cast<int>(i);
  return -1;
}

Object* SPUI_Unlimited::SlotNamed(const std::string& name) const {
  for (Object* slot : fivePos)
    if (slot && slot->Name() == name) return slot;
  return nullptr;
}

Object* SPUI_Unlimited::SlotHero(size_t index) const {
  return index < slotHeroes_.size() ? slotHeroes_[index].hero : nullptr;
}

UICamera* SPUI_Unlimited::UiCamera() const {
  // The manager's camera comes first; the camera of this screen's layer is the fallback.
  if (UIManager* m = Globals::MUIManager.Get())
    if (UICamera* cam = m->uicamera()) return cam;
  return UICamera::FindForLayer(GetObject()->Layer());
}

// ---- Frames and information ----

void SPUI_Unlimited::ShowUI(int32_t flag) {
  Show(Unlimited, flag == 1);
  Show(Normal, flag != 1);
}

void SPUI_Unlimited::SetBattleInfo(bool isMainResPoint, const std::string& name, int32_t amounts, int32_t dif,
                                   int32_t totVal) {
  Show(FR_Left_MainResType, isMainResPoint);
  Show(FR_Left_SecondaryResType, !isMainResPoint);
  std::string word;
  if (dif == 3)
    word = Language::Instance.GetWord(1000910);
  else if (dif == 2)
    word = Language::Instance.GetWord(1000909);
  else if (dif == 1)
    word = Language::Instance.GetWord(1000908);
  Write(LB_Name, name + " · " + word);
  // One decimal place per line: 507 gives 0, 5, 0 and 7. From 10000 on, the first entry holds more
  // than one digit.
  const int32_t digits[] = {amounts / 1000, amounts % 1000 / 100, amounts % 100 / 10, amounts % 10};
  std::string lines;
  for (int32_t d : digits) {
    if (!lines.empty()) lines += '\n';
    lines += HelpUtil::GetAmounts(d);
  }
  Write(LB_Val, std::move(lines));
  std::string caption = Language::Instance.GetWord(1000470);
  // The caption holds a backslash and the letter n as two characters, which are replaced by a real
  // line break.
  for (size_t at = caption.find("\\n"); at != std::string::npos; at = caption.find("\\n", at + 1))
    caption.replace(at, 2, "\n");
  Write(LB_ValName, std::move(caption));
  // The value is held to 1..4, so 0 picks word 1003515 and 9 picks 1003518.
  Write(LB_Va_T, Language::Instance.GetWord(1003514 + std::clamp(totVal, 1, 4)));
  for (size_t i = 0; i < stars_.size(); ++i) {
    Show(stars_[i], false);
    // Stars are numbered from 1, so a difficulty of 2 lights the first two.
    if (static_cast<int32_t>(i + 1) <= dif) Show(stars_[i], true);
  }
  if (LB_Difficulty) LB_Difficulty->SetEnabled(true);
}

void SPUI_Unlimited::SetRankInfo(int32_t myBestScore, int32_t myBestRank, int32_t BestScore,
                                 const std::string& bestName) {
  // A score of 0 means there is none: the labels keep their present text, and below, the hints
  // stay in place of the player's numbers.
  if (BestScore > 0) {
    Write(LB_BestName, bestName);
    Write(LB_BestScore, std::to_string(BestScore));
  }
  if (myBestScore != 0) {
    Show(LB_MyRankHint, false);
    Show(LB_MyScoreHint, false);
    Write(LB_MyRank, std::to_string(myBestRank));
    Write(LB_MyScore, std::to_string(myBestScore));
  }
}

void SPUI_Unlimited::SetInfo(int32_t current, int32_t recent, int32_t best, int32_t next, int32_t restTime) {
  const int32_t values[] = {current, recent, best, next};
  for (size_t i = 0; i < killLabels_.size(); ++i) Write(killLabels_[i], std::to_string(values[i]));
  // The old countdown must end before a new one starts, as both would lower _restTime and the
  // clock would run at double speed.
  StopRoutine(routine);
  routine = {};
  _restTime = restTime;
  Write(LB_Time, HelpUtil::FormatTime(restTime));
  if (restTime <= 0) {
    Show(BT_Reset, false);
    return;
  }
  Show(BT_Reset, true);
  routine = StartRoutine(CountDown());
}

eng::Routine SPUI_Unlimited::CountDown() {
  // Stops at -1 without showing it; the screen logic closes on its own clock.
  while (_restTime >= 0) {
    // Starting from 2, this writes 2, 1 and 0 a second apart.
    Write(LB_Time, HelpUtil::FormatTime(_restTime));
    co_await eng::WaitSeconds{1};
    --_restTime;
  }
}

void SPUI_Unlimited::SetMercenaryState(int32_t search, int32_t train, int32_t revocver, int32_t dead) {
  const int32_t values[] = {search, train, revocver, dead};
  for (size_t i = 0; i < counterLabels_.size(); ++i)
    Write(counterLabels_[i], FormatText("X{0}", {std::to_string(values[i])}));
}

// ---- Hero list ----

void SPUI_Unlimited::LeftHeroHead() {
  Object* sv = GD_Hero ? GD_Hero->GetObject()->Parent() : nullptr;
  if (!sv) return;
  SpringPanel* sp = sv->GetComponent<SpringPanel>();
  if (!sp) {
    eng::Log::Error(ScreenName() + ": the hero list's scroll view has no SpringPanel");
    return;
  }
  // A fixed position, unlike RightHeroHead, whose target depends on the length of the list.
  sp->target = {42, 2, -10};
  sp->SetEnabled(true);
}

// Finds the list from the button's parent, so the button has to be a sibling of SV_Hero.
void SPUI_Unlimited::RightHeroHead(Object* go) {
  Object* parent = go ? go->Parent() : nullptr;
  Object* grid = parent ? Node("SV_Hero/GD", parent) : nullptr;
  Object* sv = parent ? Node("SV_Hero", parent) : nullptr;
  if (!grid || !sv) return;
  SpringPanel* sp = sv->GetComponent<SpringPanel>();
  if (!sp) {
    eng::Log::Error(ScreenName() + ": the hero list's scroll view has no SpringPanel");
    return;
  }
  // Each child moves the target 94 further left: 8 children give 790 - 752 = 38, and 10 give -150.
  // The template item in the grid is counted as well.
  sp->target = {790.0f - static_cast<float>(grid->ChildCount()) * 94.0f, 2, -10};
  sp->SetEnabled(true);
}

std::map<int32_t, Object*> SPUI_Unlimited::SetMercenaryHead(std::vector<UIHeroHead> mercenaries) {
  // A second call rebuilds the list rather than adding to it; a gesture on
  // the old heads ends with them.
  for (const eng::RoutineHandle& r : pressRoutines_) StopRoutine(r);
  // Emptied only after the routines are stopped, so no gesture goes on with a head that is about
  // to be deleted.
  pressRoutines_.clear();
  pressTints_.clear();
  isDraging = false;
  HideGhost();
  if (SV_Hero) SV_Hero->SetEnabled(true);
  // Removes the earlier copies and keeps the template they are made from. The two maps are cleared
  // next, because they point to those copies.
  if (FightingItem) DeleteBrothers(FightingItem);
  buttons.clear();
  heads_.clear();
  if (!FightingItem) return buttons;
  Bubble(mercenaries);
  for (const UIHeroHead& m : mercenaries) {
    Object* copy = eng::Instantiate(FightingItem, FightingItem->Parent());
    NormalizeTransform(copy);
    HeadParts h = BindHead(copy, false);
    Write(h.LB_Level, std::to_string(m.level));
    Write(h.txtName, m.name);
    Write(h.ID, std::to_string(m.id));
    // "0" stands for no slot; placing the head replaces it with the slot's name.
    Write(h.Pos, "0");
    if (m.emoRestTime > 0) {
      Show(h.SP_Emotion, true);
      Paint(h.E, m.emoIcon);
      // The routine receives a weak reference, since a rebuild of the list can delete this head
      // before the time is up.
      if (h.SP_Emotion) StartRoutine(HideEmotion(h.SP_Emotion, m.emoRestTime));
    }
    // The tint doubles as the sign of life: heads without hit points take DeadColor, and
    // SetDefaultFormation copies that colour to the slot.
    Tint(h.SP_Hero, m.hp > 0 ? Color::White() : DeadColor);
    const char* state = StateSprite(m.state);
    if (state) Paint(h.SP_State, state);
    Show(ObjectOf(h.SP_State), state != nullptr);
    Paint(h.SP_Hero, m.icon);
    copy->SetName(std::to_string(m.id));
    if (h.PG_HP) h.PG_HP->SetValue(m.hp);
    copy->SetActive(true);

    UIEventListener* l = UIEventListener::Get(copy);
    // Fires when something is dropped on this head; a mercenary dragged here from a slot leaves
    // the formation. The press and drag handlers serve the opposite way, from the list to a slot.
    l->onDrop.Add(eng::WeakBind(this, &SPUI_Unlimited::DropListMer));
    l->onPress.Add(eng::WeakBind(this, &SPUI_Unlimited::PressMercenaryHead));
    l->onDragStart.Add(eng::WeakBind(this, &SPUI_Unlimited::StartDragHead));
    l->onDragEnd.Add(eng::WeakBind(this, &SPUI_Unlimited::EndDragHead));
    OnClick(copy, &SPUI_Unlimited::OnclickMercenaryHead);
    heads_[copy] = h;
    buttons[m.id] = copy;
  }
  if (GD_Hero) GD_Hero->Reposition();
  // The arrows appear from the eighth head on.
  const bool arrows = mercenaries.size() > 7;
  Show(BT_Left, arrows);
  Show(BT_Right, arrows);
  return buttons;
}

eng::Routine SPUI_Unlimited::HideEmotion(eng::Weak<Object> emotion, int32_t seconds) {
  co_await eng::WaitSeconds{static_cast<double>(seconds)};
  if (Object* e = emotion.Get()) e->SetActive(false);
}

// ---- Formations ----

void SPUI_Unlimited::SetDefaultFormation(const std::map<int32_t, int32_t>& team) {
  // All slots are emptied first, so a slot that the team does not mention ends up hidden with id
  // "0".
  for (HeroParts& e : slotHeroes_) {
    Write(e.ID, "0");
    Show(e.hero, false);
  }
  for (const auto& [slot, id] : team) {
    if (id <= 0) continue;
    if (slot < 0 || static_cast<size_t>(slot) >= slotHeroes_.size()) {
      eng::Log::Error(ScreenName() + ": formation slot " + std::to_string(slot) + " does not exist (mercenary " +
                      std::to_string(id) + ")");
      continue;
    }
    // The slot's look is copied from the list head and not from the mercenary data, so an id
    // without a head cannot be shown.
    HeadParts* h = HeadOf(id);
    if (!h) {
      eng::Log::Error(ScreenName() + ": mercenary " + std::to_string(id) + " in formation slot " +
                      std::to_string(slot) + " has no head in the hero list");
      continue;
    }
    HeroParts& e = slotHeroes_[static_cast<size_t>(slot)];
    Write(e.LB_Level, TextOf(h->LB_Level));
    Paint(e.SP_Hero, SpriteOf(h->SP_Hero));
    // The resting colour comes from the head, so a dead mercenary keeps its tint in the slot after
    // a drag.
    e.restTint = h->SP_Hero ? h->SP_Hero->color : Color::White();
    Tint(e.SP_Hero, e.restTint);
    Write(e.txtName, TextOf(h->txtName));
    Paint(e.SP_State, SpriteOf(h->SP_State));
    Show(ObjectOf(e.SP_State), Shown(ObjectOf(h->SP_State)));
    Write(e.ID, TextOf(h->ID));
    Show(h->SP_Select, true);
    // The slot's name on the head lets OnclickMercenaryHead find the slot again.
    if (Object* s = fivePos[static_cast<size_t>(slot)]) Write(h->Pos, s->Name());
    Show(e.hero, true);
  }
}

// Moves the highlight to the pressed button, then renews the marks on all heads from the ids now
// in the slots. It does not change the slots.
void SPUI_Unlimited::ClickFormation(Object* go) {
  auto mark = [](Object* button, const char* sprite, const char* num) {
    if (!button) return;
    if (auto* s = button->GetComponent<UISprite>()) s->SetSpriteName(sprite);
    if (Object* n = button->Find("Num"))
      if (auto* s = n->GetComponent<UISprite>()) s->SetSpriteName(num + button->Name());
  };
  // The old button is unmarked first, so pressing the same button twice leaves it marked. The
  // number sprite ends in the button's name: button "2" gets "sz-x2" at rest and "sz-s2" when
  // chosen.
  mark(lastFormation, "wjh-d2", "sz-x");
  mark(go, "wjh-d1", "sz-s");
  lastFormation = go;
  // All marks are cleared before the slots are read, so heads that have left the formation lose
  // theirs.
  for (auto& [head, h] : heads_) {
    if (!h.head) continue;
    Show(h.SP_Select, false);
    Write(h.Pos, "0");
  }
  for (size_t i = 0; i < slotHeroes_.size(); ++i) {
    const int32_t id = ParseId(slotHeroes_[i].ID);
    if (id <= 0) continue;
    if (HeadParts* h = HeadOf(id)) {
      Show(h->SP_Select, true);
      if (fivePos[i]) Write(h->Pos, fivePos[i]->Name());
    }
  }
}

// The index is the slot and 0 marks an empty one, so the five places keep their positions.
std::array<int32_t, 5> SPUI_Unlimited::GetFormation() const {
  std::array<int32_t, 5> ids{};
  for (size_t i = 0; i < slotHeroes_.size(); ++i) {
    const HeroParts& e = slotHeroes_[i];
    // Its own flag: a formation read while the screen is hidden is not lost.
    if (!Shown(e.hero)) continue;
    const int32_t id = ParseId(e.ID);
    if (id > 0) ids[i] = id;
  }
  return ids;
}

// Leaves the empty slots out: ids 7, 0, 0, 9, 0 become the pairs 0 to 7 and 3 to 9. Earlier
// content of the map is lost.
void SPUI_Unlimited::GetFormation(std::map<int32_t, int32_t>& battleTeam) const {
  battleTeam.clear();
  const std::array<int32_t, 5> ids = GetFormation();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] > 0) battleTeam[static_cast<int32_t>(i)] = ids[i];
}

// ---- The drag ghost ----

void SPUI_Unlimited::ShowGhost(const std::string& level, const std::string& icon, const std::string& name) {
  if (!Temp) return;
  Temp->SetActive(true);
  Write(temp_.LB_Level, level);
  Paint(temp_.SP_Hero, icon);
  Write(temp_.txtName, name);
}

void SPUI_Unlimited::HideGhost() { Show(Temp, false); }

void SPUI_Unlimited::MoveGhost() {
  UICamera* cam = UiCamera();
  if (!Temp || !cam) return;
  const eng::Vec2 p = PointerPosition();
  // The pointer is in screen pixels, while the ghost stands in the world of the UI camera, hence
  // the conversion.
  Temp->transform().SetPosition(cam->ScreenToWorldPoint({p.x, p.y, 0}));
}

// ---- Dragging a head of the list onto a slot ----

void SPUI_Unlimited::PressMercenaryHead(Object* go, bool press) {
  if (!press) {
    // Only lowers the flag. The waiting PressRoutine sees it on its next frame and does the
    // placing itself.
    isDraging = false;
    return;
  }
  isDraging = true;
  StartPress(go);
}

void SPUI_Unlimited::StartDragHead(Object* go) {
  isDraging = true;
  StartPress(go);
}

void SPUI_Unlimited::StartPress(Object* head) {
  // Drops the handles of finished gestures, so the list holds just those that SetMercenaryHead may
  // have to stop.
  std::erase_if(pressRoutines_, [this](const eng::RoutineHandle& r) { return !IsRoutineRunning(r); });
  if (eng::RoutineHandle r = StartRoutine(PressRoutine(head)); IsRoutineRunning(r)) pressRoutines_.push_back(r);
}

void SPUI_Unlimited::EndDragHead(Object*) { isDraging = false; }

// Carries one gesture from press to release. It saves the head's tint, waits a frame to tell
// scrolling from dragging, follows the pointer with the ghost, then places the head on the slot
// under the pointer and restores the list. A head that is already selected is not dragged again,
// so a mercenary cannot stand in two slots.
eng::Routine SPUI_Unlimited::PressRoutine(eng::Weak<Object> headRef) {
  Object* head = headRef.Get();
  HeadParts* h = PartsOf(head);
  if (!h || Shown(h->SP_Select)) co_return;
  // A press and the drag start of one gesture each run this routine; the
  // later one may start after the first has darkened the head, so both
  // give back the tint the head had before the gesture.
  PressTint& pt = pressTints_[head];
  // Only the first routine of a gesture saves the tint; the second just raises the count. EndPress
  // lowers it again, and the entry goes when it reaches 0.
  if (pt.routines++ == 0) pt.tint = Quantized(h->SP_Hero ? h->SP_Hero->color : Color::White());
  const eng::Vec2 p0 = PointerPosition();
  co_await eng::NextFrame{};

  // Looked up afresh after the wait, because the list may have been rebuilt in the meantime and
  // the earlier pointer would be stale.
  h = PartsOf(headRef.Get());
  if (!h) {
    EndPress(head, nullptr, false);
    co_return;
  }
  const eng::Vec2 p1 = PointerPosition();
  // Mostly sideways: the gesture scrolls the list. No movement (NaN) and
  // straight up (+inf) are not less, so they drag.
  const double slope = (static_cast<double>(p1.y) - p0.y) / (static_cast<double>(p0.x) - p1.x);
  // Moving 10 left and 1 up gives 0.1 and scrolls; 10 left and 5 up gives 0.5 and drags.
  if (slope < 0.2) {
    // Nothing has been darkened by this routine yet, so only its count is given back and the list
    // keeps scrolling.
    EndPress(head, h, false);
    co_return;
  }
  if (PointerHeld()) {
    // Keeps the list from scrolling along while the head is dragged; EndPress turns it on again.
    if (SV_Hero) SV_Hero->SetEnabled(false);
    ShowGhost(TextOf(h->LB_Level), SpriteOf(h->SP_Hero), TextOf(h->txtName));
    Tint(h->SP_Hero, Color::Black());
    Tint(h->SP_Level, Color::Black());
  }
  while (isDraging) {
    MoveGhost();
    co_await eng::NextFrame{};
    // Leaves the loop when the head has been deleted, since no release could place it any more.
    if (!headRef) break;
  }

  h = PartsOf(headRef.Get());
  if (h) {
    if (UICamera* cam = UiCamera()) {
      // The ray has to hit the slot object itself. Anything else gives -1, and the head returns to
      // the list unplaced.
      const int slot = SlotIndex(cam->Raycast(PointerPosition()).object);
      if (slot >= 0) PlaceOnSlot(static_cast<size_t>(slot), *h);
    }
  }
  EndPress(head, h, true);
  // Called after EndPress, so listeners find the colours, the ghost and the list already restored.
  if (!OnDragOver.Empty()) OnDragOver();
}

// The head may be gone by now: its address is just the key to the saved tint, and h is null in
// that case. Without restore, only the routine count changes.
void SPUI_Unlimited::EndPress(const Object* head, HeadParts* h, bool restore) {
  auto it = pressTints_.find(head);
  if (restore) {
    HideGhost();
    if (h) {
      if (it != pressTints_.end()) Tint(h->SP_Hero, it->second.tint);
      Tint(h->SP_Level, Color::White());
    }
    if (SV_Hero) SV_Hero->SetEnabled(true);
  }
  if (it != pressTints_.end() && --it->second.routines <= 0) pressTints_.erase(it);
}

void SPUI_Unlimited::PlaceOnSlot(size_t slot, HeadParts& h) {
  HeroParts& e = slotHeroes_[slot];
  if (!e.hero) return;
  // The mercenary that is pushed out loses its mark and becomes available in the list again. This
  // must happen before the slot's id is overwritten below.
  if (Shown(e.hero))
    if (HeadParts* old = HeadOf(ParseId(e.ID))) Show(old->SP_Select, false);
  Write(e.LB_Level, TextOf(h.LB_Level));
  Paint(e.SP_Hero, SpriteOf(h.SP_Hero));
  // Worked out from the hit points and not copied from the head, because the head is painted black
  // during the drag.
  e.restTint = h.PG_HP && h.PG_HP->value() > 0 ? Color::White() : DeadColor;
  Tint(e.SP_Hero, e.restTint);
  Show(ObjectOf(e.SP_State), Shown(ObjectOf(h.SP_State)));
  Paint(e.SP_State, SpriteOf(h.SP_State));
  Write(e.txtName, TextOf(h.txtName));
  Write(e.ID, TextOf(h.ID));
  Show(h.SP_Select, true);
  if (fivePos[slot]) Write(h.Pos, fivePos[slot]->Name());
  Show(e.hero, true);
}

void SPUI_Unlimited::OnDisable() {
  // Routines stop with the object; undo what a running gesture had changed.
  for (auto& [head, pt] : pressTints_)
    if (HeadParts* h = PartsOf(head)) {
      Tint(h->SP_Hero, pt.tint);
      Tint(h->SP_Level, Color::White());
    }
  // Routines cut off here do not reach EndPress, so their counts are dropped as a whole; leftovers
  // would keep the next gesture from saving a fresh tint.
  pressTints_.clear();
  isDraging = false;
  HideGhost();
  if (SV_Hero) SV_Hero->SetEnabled(true);
}

// ---- Dragging a slot's mercenary ----

void SPUI_Unlimited::RestSlotHero(HeroParts& e) {
  // Undoes the black of DragHeadStart. The hero takes its own resting colour, as white would make
  // a dead mercenary look alive.
  Tint(e.SP_Hero, e.restTint);
  Tint(e.SP_Level, Color::White());
}

void SPUI_Unlimited::EmptySlotHero(HeroParts& e) {
  Show(e.hero, false);
  // An empty slot keeps "0", so neither a later swap nor a drop names it.
  Write(e.ID, "0");
}

// Here go is the slot and not the hero inside it. The hero stays in place, darkened, while the
// ghost travels with the pointer.
void SPUI_Unlimited::DragHeadStart(Object* go) {
  const int s = SlotIndex(go);
  if (s < 0) return;
  HeroParts& e = slotHeroes_[static_cast<size_t>(s)];
  ShowGhost(TextOf(e.LB_Level), SpriteOf(e.SP_Hero), TextOf(e.txtName));
  Tint(e.SP_Hero, Color::Black());
  Tint(e.SP_Level, Color::Black());
}

void SPUI_Unlimited::DragHead(Object*, eng::Vec2) { MoveGhost(); }

// Cleans up at the end of a drag wherever it was released, so a drop on nothing leaves the
// mercenary in its slot.
void SPUI_Unlimited::DragHeadOut(Object* go) {
  const int s = SlotIndex(go);
  if (s >= 0) RestSlotHero(slotHeroes_[static_cast<size_t>(s)]);
  HideGhost();
}

// The sender is the slot dropped on and go is the slot the drag came from. Something that is not a
// slot swaps nothing and only has its ghost hidden.
void SPUI_Unlimited::DropHead(Object* sender, Object* go) {
  const int s = SlotIndex(sender);
  if (s < 0) return;
  const int g = SlotIndex(go);
  if (g >= 0 && g != s) {
    HeroParts& a = slotHeroes_[static_cast<size_t>(s)];
    HeroParts& b = slotHeroes_[static_cast<size_t>(g)];
    // Swaps the entries with their resting tints, and the loop then moves the hero objects to
    // match. A hidden hero is swapped too, so dropping on an empty slot moves the mercenary there
    // and leaves the old slot empty.
    std::swap(a, b);
    for (int at : {s, g}) {
      HeroParts& e = slotHeroes_[static_cast<size_t>(at)];
      Object* slot = fivePos[static_cast<size_t>(at)];
      if (!e.hero) continue;
      e.hero->SetParent(slot, false);
      e.hero->transform().localPosition = {0, 0, 0};
      if (!Shown(e.hero)) continue;
      // The head in the list must name the new slot, or a later click on it would empty the wrong
      // one.
      if (HeadParts* h = HeadOf(ParseId(e.ID))) Write(h->Pos, slot->Name());
    }
  }
  // After a swap the darkened hero lies in this slot, so its colour is restored here; DragHeadOut
  // looks only at the slot the drag began from.
  RestSlotHero(slotHeroes_[static_cast<size_t>(s)]);
  HideGhost();
}

void SPUI_Unlimited::DropListMer(Object*, Object* go) {
  const int g = SlotIndex(go);
  if (g >= 0) {
    HeroParts& e = slotHeroes_[static_cast<size_t>(g)];
    // The head is found before EmptySlotHero overwrites the id that leads to it.
    HeadParts* h = HeadOf(ParseId(e.ID));
    if (h && Shown(h->SP_Select)) {
      EmptySlotHero(e);
      Show(h->SP_Select, false);
    }
    RestSlotHero(e);
  }
  HideGhost();
}

// A click on a selected head takes it out of the formation; on any other head it does nothing.
void SPUI_Unlimited::OnclickMercenaryHead(Object* sender) {
  HeadParts* h = PartsOf(sender);
  if (!h || !Shown(h->SP_Select)) return;
  isDraging = false;
  // Follows the slot name that placing wrote on the head. SlotNamed returns an entry of fivePos,
  // so the index below cannot be -1.
  if (Object* slot = SlotNamed(TextOf(h->Pos))) {
    const int s = SlotIndex(slot);
    EmptySlotHero(slotHeroes_[static_cast<size_t>(s)]);
  }
  Show(h->SP_Select, false);
}
