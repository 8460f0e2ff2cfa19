// The mercenary screen's clue page (an unowned mercenary's three clues and
// the welcome of a new one), rescue page (a fallen mercenary's window) and
// the main page's collection slots.
#include <algorithm>

#include "config/Language.h"
#include "platform/color.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "ui/mercenary/SPUI_Mercenary.h"

using eng::Object;
using namespace eng::ui;

namespace {
constexpr int32_t kTextRescued = 1000504, kTextRescueOk = 1000321;
// Gives the cover's fade, started by PlayOneAnimtion, time to be seen before StartShow hides the
// cover.
constexpr double kClueSlideDelay = 0.3;
constexpr size_t kCollectionSlots = 6;
constexpr int kLayerUI = 5;
// Where the model lies for each pose, and where it stands once rescued.
constexpr eng::Vec3 kLyingFront{82, -94.8f, -19}, kLyingBack{-82, -94.8f, -19}, kStanding{43, -94.8f, -19};

void Show(Object* o, bool show) {
  if (o) o->SetActive(show);
}
// Replaces the whole colour, alpha included, so tinting a widget white also makes it opaque again
// after a fade.
void Tint(Object* o, eng::Color c) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->color = c;
}
void Put(Object* o, const std::string& text) {
  if (auto* label = o ? o->GetComponent<UILabel>() : nullptr) label->SetText(text);
}
template <class T>
T* Part(Object* o) {
  return o ? o->GetComponent<T>() : nullptr;
}
template <class T>
void Enable(Object* o, bool on) {
  if (T* t = Part<T>(o)) t->SetEnabled(on);
}
template <class T>
void Rewind(Object* o) {
  if (T* t = Part<T>(o)) t->ResetToBeginning();
}
}  // namespace

// Must run before the other clue and rescue methods, which use these pointers. A slot that isn't
// found is left out of BT_Clues, so the list can hold fewer than three; the methods taking a
// 1-based slot number check it against the list's size.
void SPUI_Mercenary::InitializeCluePages() {
  BT_CU_GetMercenary = Node("BT_Get", FR_Clue);
  // Keeps a second initialisation from listing the same slots twice.
  BT_Clues.clear();
  for (const char* slot : {"Clue1", "Clue2", "Clue3"})
    if (Object* o = Node(slot, FR_Clue)) BT_Clues.push_back(o);
  LB_CU_Trace = Widget<UILabel>("LB_Count/LB_Trace", FR_Clue);
  LB_CU_Count = Widget<UILabel>("LB_Count", FR_Clue);
  CU_NewMercenary = Node("NewMercenary", FR_Clue);

  SP_RC_ItemIcon = Node("Item/SP_Icon", FR_Rescue);
  LB_RC_ItemCount = Widget<UILabel>("Item/LB_Count", FR_Rescue);
  LB_RC_Time = Widget<UILabel>("LB_Time", FR_Rescue);
  LB_RC_OK = Widget<UILabel>("LB_OK", FR_Rescue);
  LB = Node("LB", FR_Rescue);
  BT_RC_Rescue = Node("BT_Rescue", FR_Rescue);
  RC_Model = Node("Model", FR_Rescue);
  RC_Des = Widget<UILabel>("LB_Des", FR_Rescue);
  RC_Moving = Node("Moving", FR_Rescue);
}

// ---- Clue page ----

void SPUI_Mercenary::RefreshCule(int32_t haveCount, int32_t acrivedNum, const std::vector<std::string>& clues,
                                 const std::string& trace) {
  if (LB_CU_Trace) LB_CU_Trace->SetText(trace);
  Show(CU_NewMercenary, false);
  if (LB_CU_Count) {
    // NewMercenary hides this label, so a redraw has to bring it back.
    LB_CU_Count->GetObject()->SetActive(true);
    LB_CU_Count->SetText(std::to_string(haveCount));
  }
  // Slots up to acrivedNum are revealed and the others covered. With acrivedNum 1, slot 1 shows
  // its text and slots 2 and 3 read "NO CLUE 2" and "NO CLUE 3". A slot without an entry in clues
  // gets empty text.
  for (int32_t i = 1; i <= maxClueCount && i <= static_cast<int32_t>(BT_Clues.size()); ++i)
    ShowClue(BT_Clues[static_cast<size_t>(i - 1)], acrivedNum >= i, i,
             static_cast<size_t>(i - 1) < clues.size() ? clues[static_cast<size_t>(i - 1)] : std::string());
  // Runs after the loop because ShowClue switches off each slot's collider. With acrivedNum 1 and
  // haveCount 2, slot 2 becomes clickable; with haveCount 0, no slot does.
  if (acrivedNum <= 2 && haveCount > 0) EnableOneClue(acrivedNum + 1);
  Show(BT_CU_GetMercenary, acrivedNum > 2);
}

void SPUI_Mercenary::ShowClue(Object* go, bool show, int32_t index, const std::string& info) {
  if (!go) return;
  // Tells a StartShow still waiting to give up, since this redraw already puts the slot in its
  // final state.
  refreshClue = true;
  go->SetActive(true);
  Object* none = go->Find("None");
  Object* pulse = go->Find("None/Sprite");
  Object* revealed = go->Find("Info");
  Tint(none, eng::Color::White());
  // Written for covered slots too: StartShow later uncovers this text without setting any itself.
  Put(go->Find("Info/L"), info);
  Tint(go->Find("Info/Sprite"), eng::Color::White());
  if (show) {
    // A revealed slot is put straight at the end of its slide with the tweens off, so a redraw
    // doesn't replay the animation.
    if (auto* move = Part<TweenPosition>(revealed)) {
      move->SetValue(move->to);
      move->SetEnabled(false);
    }
    Enable<TweenAlpha>(revealed, false);
  } else {
    Put(go->Find("None/LB"), "NO CLUE " + std::to_string(index));
    Tint(pulse, eng::Color::Black());
    Enable<TweenAlpha>(none, false);
    Enable<TweenScale>(pulse, false);
  }
  Enable<BoxCollider>(go, false);
  Show(revealed, show);
  Show(none, !show);
}

// Turns a covered slot into the next one to open: its collider goes on, the "NO CLUE" text is
// cleared and the sprite pulses. RefreshCule calls it after a redraw, StartShow after a reveal.
void SPUI_Mercenary::EnableOneClue(int32_t i) {
  if (i < 1 || i > static_cast<int32_t>(BT_Clues.size())) return;
  Object* go = BT_Clues[static_cast<size_t>(i - 1)];
  Enable<BoxCollider>(go, true);
  Object* pulse = go->Find("None/Sprite");
  Tint(pulse, eng::Color::White());
  Put(go->Find("None/LB"), "");
  Enable<TweenScale>(pulse, true);
}

void SPUI_Mercenary::PlayOneAnimtion(int32_t i, int32_t clueCount) {
  if (i < 1 || i > static_cast<int32_t>(BT_Clues.size())) return;
  Object* go = BT_Clues[static_cast<size_t>(i - 1)];
  Object* none = go->Find("None");
  Object* pulse = go->Find("None/Sprite");
  // Both tweens go back to their start first, so the pulse stops at its initial scale and the
  // cover fades from the beginning.
  Rewind<TweenScale>(pulse);
  Rewind<TweenAlpha>(none);
  if (LB_CU_Count) LB_CU_Count->SetText(std::to_string(clueCount));
  // The slot can't be pressed again while its reveal is running.
  Enable<BoxCollider>(go, false);
  Enable<TweenScale>(pulse, false);
  Enable<TweenAlpha>(none, true);
  // Has to be cleared before the routine starts: the last redraw left it true, and StartShow would
  // quit after its first frame.
  refreshClue = false;
  StartRoutine(StartShow(i, clueCount));
}

eng::Routine SPUI_Mercenary::StartShow(int32_t i, int32_t clueCount) {
  double timer = 0;
  while (timer < kClueSlideDelay) {
    timer += eng::Time::DeltaTime();
    co_await eng::NextFrame{};
    // Checked after each resume, so a redraw during the wait ends the routine before it touches
    // the slot.
    if (refreshClue) co_return;
  }
  // The index needs no check here, as PlayOneAnimtion has already tested its range.
  Object* go = BT_Clues[static_cast<size_t>(i - 1)];
  Show(go->Find("None"), false);
  Object* revealed = go->Find("Info");
  // Position and alpha are rewound before the object is shown, so the clue doesn't flash at its
  // end position first.
  Rewind<TweenPosition>(revealed);
  Rewind<TweenAlpha>(revealed);
  Enable<TweenPosition>(revealed, true);
  Enable<TweenAlpha>(revealed, true);
  Show(revealed, true);
  // Opening slot 2 with clueCount 1 makes slot 3 clickable. Opening slot 3 leaves no next slot and
  // brings up the get button instead.
  if (i <= 2 && clueCount > 0) EnableOneClue(i + 1);
  if (i == maxClueCount) Show(BT_CU_GetMercenary, true);
}

Object* SPUI_Mercenary::NewMercenary(const std::string& bodyName, const std::string& weaponName) {
  if (!CU_NewMercenary) return nullptr;
  auto* label = Widget<UILabel>("LB_Des", CU_NewMercenary);
  // The label's own text is kept the first time, because the label is blanked and retyped below
  // and a later read could catch it half typed.
  if (label && des.empty()) des = label->text();
  for (Object* slot : BT_Clues) slot->SetActive(false);
  if (label) {
    label->SetText("");
    if (LB_CU_Count) LB_CU_Count->GetObject()->SetActive(false);
    if (auto* typing = label->GetObject()->GetComponent<TypewriterEffect>()) {
      // The full text goes in before the reset, so that the typewriter restarts on the whole
      // description.
      label->SetText(des);
      typing->ResetToBeginning();
    } else {
      label->SetText(des);
    }
  } else if (LB_CU_Count) {
    LB_CU_Count->GetObject()->SetActive(false);
  }
  Show(BT_CU_GetMercenary, false);
  CU_NewMercenary->SetActive(true);
  CreateMode(Node("Model", CU_NewMercenary), bodyName, weaponName);
  // CreateMode leaves its result in model, the member the rescue page also uses.
  if (auto* animation = Part<eng::Animation>(model.Get())) animation->Play("Idle");
  return Node("BT_Join", CU_NewMercenary);
}

// ---- Rescue page ----

void SPUI_Mercenary::RescuePanel(const std::string& name, const std::string& weaponName, int32_t isFront) {
  RescuePanel();
  if (LB_RC_Time) LB_RC_Time->GetObject()->SetActive(true);
  Show(LB, true);
  if (LB_RC_OK) LB_RC_OK->GetObject()->SetActive(false);
  CreateMode(RC_Model, name, weaponName);
  if (Object* m = model.Get()) {
    // Not every model has a second hand.
    Show(m->Find("wu_qi"), false);
    Show(m->Find("wu_qi1"), false);
    // Jumps to the end of the clip, so the mercenary already lies fallen when the page opens
    // instead of dying in view.
    if (auto* animation = m->GetComponent<eng::Animation>(); animation && animation->Play("Die"))
      animation->SetTime(animation->ClipLength("Die"));
  }
  // The pose offset goes on the root rather than the model; RescueOK later moves the model's
  // parent to the standing position. Any isFront other than 1 counts as lying on the back.
  if (RC_Model) RC_Model->transform().localPosition = isFront == 1 ? kLyingFront : kLyingBack;
  Show(FR_Rescue, true);
  Show(BT_RC_Rescue, true);
}

void SPUI_Mercenary::RefreshRescie(int32_t count, const std::string& icon, int32_t time) {
  if (RC_Des) RC_Des->GetObject()->SetActive(false);
  Show(SP_RC_ItemIcon ? SP_RC_ItemIcon->Parent() : nullptr, true);
  Show(RC_Moving, true);
  if (LB_RC_ItemCount) {
    LB_RC_ItemCount->GetObject()->SetActive(true);
    LB_RC_ItemCount->SetText(std::to_string(count));
  }
  SetSprite(SP_RC_ItemIcon, icon);
  // A window already run out reads as no time left, not as a negative clock.
  if (LB_RC_Time) LB_RC_Time->SetText(HelpUtil::FormatTime(std::max(time, 0)));
  // DeadTime takes its starting value from this field, so it is set before the routine starts. The
  // old countdown is stopped first, or two routines would write the same field and label.
  daedTimeCount = time;
  StopRoutine(RoutineDeadTime);
  RoutineDeadTime = StartRoutine(DeadTime());
}

// Counts down from one fixed start instead of adding up frames, so rounding doesn't accumulate.
// From 90 with 12.7 s gone, the elapsed time is cut to 12 and 78 is left.
eng::Routine SPUI_Mercenary::DeadTime() {
  const double start = eng::Time::RealtimeSinceStartup();
  const int32_t from = daedTimeCount;
  for (bool first = true;; first = false) {
    // The first pass skips the label, which RefreshRescie has just written. Writing before the
    // exit test lets the final zero appear, and the clamp covers a long frame that jumps below it.
    if (!first && LB_RC_Time) LB_RC_Time->SetText(HelpUtil::FormatTime(std::max(daedTimeCount, 0)));
    if (daedTimeCount <= 0) co_return;
    daedTimeCount = from - static_cast<int32_t>(eng::Time::RealtimeSinceStartup() - start);
    co_await eng::NextFrame{};
  }
}

void SPUI_Mercenary::RescueOK(int32_t count) {
  // Does nothing unless the rescue page is on screen, so a result arriving after the player has
  // left changes no widgets or model.
  if (!FR_Rescue || !FR_Rescue->ActiveInHierarchy()) return;
  if (RC_Des) {
    RC_Des->GetObject()->SetActive(true);
    RC_Des->SetText(Language::Instance.GetWord(kTextRescued));
  }
  Show(SP_RC_ItemIcon ? SP_RC_ItemIcon->Parent() : nullptr, false);
  if (Object* m = model.Get()) {
    Object* hand = m->Find("wu_qi");
    // Brings back the weapons that RescuePanel hid for the lying pose.
    Show(hand, true);
    Show(m->Find("wu_qi1"), true);
    if (m->Parent()) m->Parent()->transform().localPosition = kStanding;
    if (hand)
      for (Object* child : hand->Children()) child->SetLayer(kLayerUI);
    if (auto* animation = m->GetComponent<eng::Animation>()) animation->Play("Idle");
  }
  Show(RC_Moving, false);
  if (LB_RC_ItemCount) {
    LB_RC_ItemCount->GetObject()->SetActive(false);
    LB_RC_ItemCount->SetText(std::to_string(count));
  }
  Show(BT_RC_Rescue, false);
  if (LB_RC_OK) LB_RC_OK->SetText(Language::Instance.GetWord(kTextRescueOk));
  if (LB_RC_Time) LB_RC_Time->GetObject()->SetActive(false);
  Show(LB, false);
  if (LB_RC_OK) LB_RC_OK->GetObject()->SetActive(true);
}

// ---- Collection slots ----

void SPUI_Mercenary::SetColletction(const OrderedMap<int32_t, std::string>& items, int64_t money) {
  if (LB_Money) LB_Money->SetText(std::to_string(money));
  if (!CollectionsRoot) return;
  const std::vector<Object*>& slots = CollectionsRoot->Children();
  size_t i = 0;
  for (const auto& [id, sprite] : items) {
    // Stops at six items or at the last slot, whichever comes first; further items aren't drawn.
    if (i >= kCollectionSlots || i >= slots.size()) break;
    SetSprite(slots[i], sprite);
    slots[i]->SetName(std::to_string(id));
    slots[i]->SetActive(true);
    ++i;
  }
  // Carries on from the first unfilled slot. With two items and six slots, slots 0 and 1 are
  // filled and 2 to 5 hidden, which also clears slots left over from a longer list.
  for (; i < slots.size(); ++i) slots[i]->SetActive(false);
}
