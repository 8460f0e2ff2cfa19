/*
 * Runs a civilian's visit to the room as a chain of states that hand over to one another through
 * ChangeState. ComeOn starts it with a fade-in at a door or at a random inner point; walking leads
 * to speaking, and speaking to another walk or to the exit door. There the body fades out and the
 * object is deactivated, which ends the visit through WhenOutRoom. Walks and fades advance when
 * their tweens complete, while speaking counts frame time in Execute. The states must exist before
 * ComeOn, so the object has to be enabled first.
 */
#include "world/CivilianAI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "config/DataTableManager.h"
#include "config/PeopleTalkingConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ScreenManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"

MF_COMPONENT(CivilianAI);

namespace {

constexpr double kFadeSeconds = 1.5;
constexpr float kSpeakSeconds = 5;
// The shortest stroll, in local x units, so that a civilian does not shuffle on the spot.
constexpr int kMinStep = 100;

// The tween list the screens kill at once when they ask for it.
void Register(const eng::TweenPtr& tween) {
  if (IScreenManager* screens = IScreenManager::Get()) screens->AddTweener(tween);
}

bool Chance(float p) { return eng::Random::Value() < p; }

// A tween's end for a state: nothing once the civilian is gone or its states
// were made afresh (deactivated and reused meanwhile).
template <class S>
std::function<void()> Later(CivilianAI* c, S* state, void (S::*fn)()) {
  return [weak = eng::Weak<CivilianAI>(c), state, fn] {
    CivilianAI* civ = weak.Get();
    if (!civ) return;
    // The captured state pointer is only compared until it is found among the current states, so a
    // state already freed is not called. stateDriveAway is left out because it starts no tween.
    const CivState* mine[] = {civ->stateFadeIn.get(), civ->stateGotoNextPoint.get(), civ->stateSpeak.get(),
                              civ->stateGotoDoor.get()};
    if (std::find(std::begin(mine), std::end(mine), state) == std::end(mine)) return;
    (state->*fn)();
  };
}

}  // namespace

// ---- CivilianAI ----

void CivilianAI::Awake() {
  Trans = GetObject();
  bodySkin = Widget<eng::SkinnedMeshRenderer>("polySurface5");
  ani = GetObject()->GetComponent<eng::Animation>();
  Tip = Node("FR_Tip");
  LB_Tip = Widget<eng::ui::UILabel>("FR_Tip/SP_BG/Label");
  SP_Tip = Widget<eng::ui::UISprite>("FR_Tip/SP_BG");
  if (!wrods)
    if (DataTableManager* tables = Globals::MDataTableManager.Get()) wrods = tables->GetConfig<PeopleTalkingConfig>();
}

void CivilianAI::OnEnable() {
  // Cleared first, since the assignments below free the old states it may point to. Fresh objects
  // also reset the speaking timers and give StateFadeIn back the _troll that its Exit clears.
  _currentState = nullptr;
  stateFadeIn = std::make_unique<StateFadeIn>(this);
  stateGotoNextPoint = std::make_unique<StateGotoNextPoint>(this);
  stateSpeak = std::make_unique<StateSpeak>(this);
  stateDriveAway = std::make_unique<StateDriveAway>(this);
  stateGotoDoor = std::make_unique<StateGotoDoor>(this);
}

void CivilianAI::OnDisable() {
  // A fade still running would fight the next walk-in of this pooled copy.
  if (bodySkin) eng::Tweens::Kill(bodySkin->GetObject());
  // Exit stops a running walk tween and hides the bubble; the state is cleared before WhenOutRoom,
  // so the callback finds no current state.
  if (_currentState) _currentState->Exit();
  _currentState = nullptr;
  if (!destroying_ && WhenOutRoom) WhenOutRoom();
}

void CivilianAI::OnDestroy() {
  // Set first, so that an OnDisable that follows does not report a departure to WhenOutRoom.
  destroying_ = true;
  if (_currentState) _currentState->Exit();
  _currentState = nullptr;
}

void CivilianAI::Update() {
  if (_currentState) _currentState->Execute();
}

float CivilianAI::X() const { return GetObject()->transform().localPosition.x; }

// Clip and speed are drawn as a pair so that the steps fit the distance covered. In band 3, one
// civilian in ten gets Walk_001 at 45 units a second and the rest Walk_002 at 40. A band outside 1
// to 4 keeps the previous pair.
void CivilianAI::DrawWalk() {
  const auto pick = [this](const char* clip, float s) {
    walk_ani = clip;
    speed = s;
  };
  switch (_case) {
    case 1: pick("Walk_001", 45); break;
    case 2: Chance(0.5f) ? pick("Walk_001", 45) : pick("Walk_002", 40); break;
    case 3: Chance(0.1f) ? pick("Walk_001", 45) : pick("Walk_002", 40); break;
    case 4: Chance(0.3f) ? pick("Walk_003", 20) : pick("Walk_002", 40); break;
    default: break;
  }
}

std::string CivilianAI::IdleAni() const {
  const bool first = Chance(0.5f);
  if (_case <= 2) return first ? "Idle_001" : "Idle_003";
  return first ? "Idle_004" : "Idle_002";
}

void CivilianAI::ComeOn(int state, int depth, bool fromDoor) {
  // Depth, band and walk are set before any state is entered, because the states read them for the
  // bubble, the talk line and the stroll.
  uiDepth = depth;
  _case = state;
  DrawWalk();
  if (fromDoor)
    ChangeState(stateFadeIn.get());
  else
    InRoom();
}

void CivilianAI::InRoom() {
  eng::Vec3& p = GetObject()->transform().localPosition;
  // Anywhere from the outer edge of the left door to that of the right, -283 to 276 by default. No
  // door is chosen, so comeFormLeft keeps its earlier value and later decides the exit side.
  p = {static_cast<float>(eng::Random::Range(lDl, rDr)), 0, 0};
  if (Chance(0.5f)) {
    ChangeState(stateGotoNextPoint.get());
  } else {
    stateSpeak->beDrave = false;
    ChangeState(stateSpeak.get());
  }
}

void CivilianAI::DriveAway() {
  if (!Chance(0.7f)) return;
  // Civilians fading in or already heading for a door are left alone. One who is speaking leaves
  // and re-enters the same state, which drops the old bubble and draws a new set of clips.
  if (_currentState != stateGotoNextPoint.get() && _currentState != stateSpeak.get()) return;
  // Selects the kind of line only; StateSpeak still draws whether to talk at all, so a bubble
  // follows in at most 0.7 × 0.6 = 42% of orders.
  stateSpeak->beDrave = true;
  ChangeState(stateSpeak.get());
}

void CivilianAI::ChangeState(CivState* newState) {
  if (!newState) {
    eng::Log::Error("该状态不存在");
    return;
  }
  // The old state exits before the new one enters, so its tween is dead before another starts.
  // Passing the current state restarts it.
  if (_currentState) _currentState->Exit();
  _currentState = newState;
  _currentState->Enter();
}

int CivilianAI::GetInOutPoint(EFromWhichDoor door) {
  const bool left = door == EFromWhichDoor::Left || (door == EFromWhichDoor::whichever && Chance(0.5f));
  // Remembered so that StateGotoDoor can send the civilian out on the opposite side.
  comeFormLeft = left;
  return left ? eng::Random::Range(lDl, lDr) : eng::Random::Range(rDl, rDr);
}

std::string CivilianAI::GetWord(std::string& text, bool beDreave) {
  text.clear();
  if (!wrods) {
    // Logged once per civilian, as this runs each time one wants to talk.
    if (!noWordsSaid_) eng::Log::Error("CivilianAI: no talk-line table; civilians idle without words");
    noWordsSaid_ = true;
    return {};
  }
  const int32_t id = wrods->GetWord(_case, beDreave ? 1 : 0);
  const PeopleTalkingConfig::PeopleTalkingObject* row = wrods->GetConfigElementByID(id);
  if (!row) return {};  // a band without lines: no bubble
  text = row->content.str();
  // A row without a movement still has its text in `text`, so callers look at both results.
  return row->movement ? row->movement->str() : std::string();
}

eng::TweenPtr CivilianAI::WalkTo(float targetX, std::function<void()> arrived) {
  eng::Transform& t = GetObject()->transform();
  const float x = t.localPosition.x;
  t.localScale = targetX > x ? eng::Vec3{-kScale, kScale, kScale} : eng::Vec3{kScale, kScale, kScale};
  // Keeps the pace constant over any distance: from -250 to 150 at speed 40 is 400 / 40 = 10
  // seconds. A speed of 0 or less gives a zero-length tween instead of a division by zero.
  const double seconds = speed > 0 ? std::fabs(x - targetX) / speed : 0;
  eng::TweenPtr tween = eng::Tweens::LocalMoveX(GetObject(), targetX, seconds);
  tween->SetEase(eng::Ease::Linear).OnComplete(std::move(arrived));
  return tween;
}

void CivilianAI::SetTip(const std::string& str) {
  if (!Tip || !LB_Tip || !SP_Tip) return;  // their lookups have said so
  // Three layers from uiDepth up: background, tip, then label, so the text is drawn over its box.
  if (auto* w = Tip->GetComponent<eng::ui::UIWidget>()) w->depth = uiDepth + 1;
  if (auto* panel = Tip->GetComponent<eng::ui::UIPanel>()) panel->depth = uiDepth + 1;
  SP_Tip->depth = uiDepth;
  LB_Tip->depth = uiDepth + 2;
  LB_Tip->overflowMethod = eng::ui::Overflow::ResizeHeight;
  // The text goes in before the box is sized, because the label's height follows its text; 28 is
  // added to each dimension as margin.
  LB_Tip->SetText(str);
  SP_Tip->SetDimensions(LB_Tip->Width() + 28, LB_Tip->Height() + 28);
  // Cancels the mirroring done by WalkTo so that the text stays readable: -5350 × -0.00015 and
  // 5350 × 0.00015 both come to about 0.8.
  const float s = GetObject()->transform().localScale.x > 0 ? -1.0f : 1.0f;
  const float d = eng::Random::Range(0.021f, 0.023f);
  Tip->transform().localPosition = {s * -0.0012f, d - 0.0038f, 0};
  Tip->transform().localScale = {s * -0.00015f, 0.00015f, 0.00015f};
  Tip->SetActive(true);
}

void CivilianAI::HideText() {
  if (Tip) Tip->SetActive(false);
}

// ---- States ----

void StateFadeIn::Enter() {
  // Exit clears _troll, so one StateFadeIn serves a single entry; OnEnable makes the next.
  if (!_troll) {
    eng::Log::Error("_troll == null");
    return;
  }
  if (!_troll->bodySkin) {
    eng::Log::Error("_troll.bodySkin==null");
    return;
  }
  CivilianAI* c = _troll;
  // Made transparent before it is placed at the door, so the body does not show there ahead of the
  // fade.
  c->bodySkin->material().color(eng::Color{1, 1, 1, 0});
  c->GetObject()->transform().localPosition = {
      static_cast<float>(c->GetInOutPoint(CivilianAI::EFromWhichDoor::whichever)), 0, 0};
  if (c->ani) c->ani->Play("Idle_001");
  eng::TweenPtr fade = eng::Tweens::FadeAlpha(c->bodySkin, 1, kFadeSeconds);
  fade->OnComplete(Later(c, this, &StateFadeIn::FinshFadeIn));
  Register(fade);
}

void StateFadeIn::FinshFadeIn() {
  // Copied to a local because ChangeState calls this state's Exit, which clears _troll.
  CivilianAI* c = _troll;
  if (!c) return;
  if (Chance(0.8f))
    c->ChangeState(c->stateGotoNextPoint.get());
  else
    c->ChangeState(c->stateGotoDoor.get());
}

void StateGotoNextPoint::Enter() {
  CivilianAI* c = _troll;
  const float x = c->X();
  const int ix = static_cast<int>(x);
  int from = 0, to = 0;
  // Within 100 units of the left end the only way is right: at x = -200 the target lies between
  // -100 and 276. The next branch mirrors this at the right end.
  if (x - static_cast<float>(c->lDl) < kMinStep) {
    from = ix + kMinStep;
    to = c->rDr;
  } else if (static_cast<float>(c->rDr) - x < kMinStep) {
    from = c->lDl;
    to = ix - kMinStep;
  } else if (eng::Random::Range(0, c->rDr - c->lDl) < ix - c->lDl) {
    // The chance of going left grows with the distance from the left end: at x = -3 it is about
    // 280 in 559, at x = 100 about 383 in 559. This keeps civilians from gathering at one side.
    from = c->lDl;
    to = ix - kMinStep;
  } else {
    from = ix + kMinStep;
    to = c->rDr;
  }
  const int target = eng::Random::Range(from, to);
  twnr = c->WalkTo(static_cast<float>(target), Later(c, this, &StateGotoNextPoint::FinshMoveTo));
  Register(twnr);
  if (c->ani) c->ani->CrossFade(c->walk_ani, 0.3);
}

void StateGotoNextPoint::FinshMoveTo() {
  CivilianAI* c = _troll;
  // DriveAway sets the flag on this same StateSpeak object, so it is cleared here or an ordinary
  // stop would use a driven-away line.
  c->stateSpeak->beDrave = false;
  c->ChangeState(c->stateSpeak.get());
}

void StateGotoNextPoint::Exit() {
  if (_troll->ani) _troll->ani->Stop();
  // A walk cut short, for example by DriveAway, would otherwise go on sliding the civilian while
  // it speaks.
  if (twnr) twnr->Kill();
  twnr.reset();
}

void StateSpeak::Enter() {
  CivilianAI* c = _troll;
  if (c->ani) c->ani->Play();
  const int count = eng::Random::Range(3, 7);
  ani.clear();
  if (Chance(0.6f)) {
    const int a = eng::Random::Range(0, count);
    // One slot more than count, with slot a held for the talk clip. With count 4 and a = 2 there
    // are five slots; if the band has no line, slot 2 is removed and four idles remain.
    for (int i = 0; i <= count; ++i) ani.push_back(i == a ? std::string() : c->IdleAni());
    std::string text;
    const std::string clip = c->GetWord(text, beDrave);
    if (text.empty() && clip.empty()) {
      ani.erase(ani.begin() + a);  // no line for this band: idle without a bubble
    } else {
      ani[static_cast<size_t>(a)] = clip;
      // The bubble appears on entry, not when the talk clip's turn comes, and stays until the
      // state ends.
      c->SetTip(text);
    }
  } else {
    for (int i = 0; i < count; ++i) ani.push_back(c->IdleAni());
  }
}

void StateSpeak::Execute() {
  CivilianAI* c = _troll;
  // aniTime is 0 in a fresh state, so the first clip starts without a wait; each later one starts
  // once the previous clip's length has passed.
  if (!ani.empty() && (_time > aniTime || aniTime == 0)) {
    // Without an animation the length is 0, so the queue empties by one entry a frame.
    aniTime = c->ani ? static_cast<float>(c->ani->ClipLength(ani.front())) : 0;
    if (c->ani) c->ani->CrossFade(ani.front(), 0.3);
    ani.erase(ani.begin());
    _time = 0;
  }
  _time += static_cast<float>(eng::Time::DeltaTime());
  // _time restarts with each clip, so the five seconds count from the start of the last one,
  // whatever its length.
  if (ani.empty() && _time > kSpeakSeconds) {
    c->HideText();
    if (eng::Random::Value() > 0.5f)
      c->ChangeState(c->stateGotoDoor.get());
    else
      c->ChangeState(c->stateGotoNextPoint.get());
  }
}

void StateSpeak::Exit() {
  _troll->HideText();
  // An exit can come with clips still queued; Enter fills the list anew.
  ani.clear();
  if (_troll->ani) _troll->ani->Stop();
}

void StateGotoDoor::Enter() {
  CivilianAI* c = _troll;
  // Leaves by the door it did not come in by: after an entry on the left the target lies in the
  // right span, 242 to 276 by default.
  const bool toRight = c->comeFormLeft;
  const int x = toRight ? eng::Random::Range(c->rDl, c->rDr) : eng::Random::Range(c->lDl, c->lDr);
  targetPos = {static_cast<float>(x), 0, 0};
  twnr = c->WalkTo(targetPos.x, Later(c, this, &StateGotoDoor::FinshMoveTo));
  Register(twnr);
  if (c->ani) c->ani->Play(c->walk_ani);
}

// The state stays current during the fade-out. That fade is not kept in twnr, so OnDisable is what
// kills it if the civilian is deactivated early.
void StateGotoDoor::FinshMoveTo() {
  CivilianAI* c = _troll;
  if (c->ani) c->ani->CrossFade("Idle_001", 0.3);
  if (!c->bodySkin) return;
  // Not registered: a cleared tween list must not strand a civilian at the door.
  eng::Tweens::FadeAlpha(c->bodySkin, 0, kFadeSeconds)->OnComplete(Later(c, this, &StateGotoDoor::FinshFadeOut));
}

void StateGotoDoor::FinshFadeOut() {
  CivilianAI* c = _troll;
  c->GetObject()->SetActive(false);
  // Restored once the body is hidden, because a reused copy that starts inside the room has no
  // fade-in to make it visible again.
  if (c->bodySkin) c->bodySkin->material().color(eng::Color::White());
  if (c->ani) c->ani->Stop();
}

void StateGotoDoor::Exit() {
  if (twnr) twnr->Kill();
  twnr.reset();
}
