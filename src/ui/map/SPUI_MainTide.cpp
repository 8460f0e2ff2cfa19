// The view's side of the dead tide: the wave countdown that replaces the
// clock, the tint of the map while the horde walks, the marks of a fallen or
// spared district, and the tutorial's path-target marker.
#include <string>

#include "state/HelpUtil.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "ui/map/SPUI_Main.h"

using eng::Object;
using namespace eng::ui;

namespace {
constexpr const char* kClock = "Anchor_Center/Time";
constexpr const char* kWaveFlash = "T_UI_daojishi_chuxian";
constexpr const char* kWaveLoop = "T_UI_daojishi";
constexpr const char* kAtmosphere = "Anchor_Center/MapPanel/T_shichao_fenwei";
constexpr const char* kDecorations = "Anchor_Center/MapPanel/GD_Item";
constexpr const char* kAreaMasks = "Anchor_Center/MapPanel/AreaMask";
constexpr float kGreenSeconds = 2;

void Show(Object* o, bool active) {
  if (o) o->SetActive(active);
}

UIWidget* WidgetOf(Object* o) { return o ? o->GetComponent<UIWidget>() : nullptr; }

eng::Color WithAlpha(eng::Color c, float a) {
  c.a = a;
  return c;
}

// The flash of a newly shown countdown gives way to its steady effect a frame later.
eng::Routine SettleWaveEffects(eng::Weak<Object> wave) {
  co_await eng::NextFrame{};
  Object* bt = wave.Get();
  if (!bt) co_return;
  Show(bt->Find(kWaveFlash), false);
  Show(bt->Find(kWaveLoop), true);
}

// The rest is taken from real time so that a long frame or a paused game does
// not let the countdown drift; it only redraws once a second of game time.
eng::Routine WaveCountdown(eng::Weak<UILabel> time, eng::Weak<UISprite> date, int32_t startRest) {
  const double start = eng::Time::RealtimeSinceStartup();
  int32_t rest = startRest;
  int32_t shownDay = -1;
  std::string text;
  while (rest >= 0) {
    if (UILabel* label = time.Get()) {
      HelpUtil::FormatTime(rest % 86400, text);
      label->SetText(text);
    }
    const int32_t day = rest / 86400;
    if (day != shownDay) {
      if (UISprite* sprite = date.Get()) sprite->SetSpriteName("s_" + std::to_string(day));
      shownDay = day;
    }
    // A second of frames may add up to a hair below 1: not a second short.
    rest = startRest - static_cast<int32_t>(eng::Time::RealtimeSinceStartup() - start + 1e-6);
    co_await eng::WaitSeconds{1};
  }
}
}  // namespace

void SPUI_Main::CanOptWaveBt(bool can, int32_t restTime, bool ani) {
  ShowWaveTime(can, ani);
  Show(BT_Weave, can);
  SetWavesTime(restTime);
}

void SPUI_Main::ShowWaveTime(bool show, bool waveTimeAni) {
  if (!BT_Wave) return;
  auto* fade = BT_Wave->GetComponent<TweenAlpha>();
  if (fade) fade->SetEnabled(false);
  if (UIWidget* w = WidgetOf(BT_Wave)) w->color = eng::Color::White();
  Object* clock = Node(kClock);
  Object* flash = Node(kWaveFlash, BT_Wave);
  Object* loop = Node(kWaveLoop, BT_Wave);
  if (!waveTimeAni) {
    Show(clock, !show);
    BT_Wave->SetActive(show);
    if (show && GetObject()->ActiveInHierarchy()) StartRoutine(SettleWaveEffects(BT_Wave));
    return;
  }
  if (show) {
    Show(clock, false);
    Show(flash, true);
    Show(loop, true);
    BT_Wave->SetActive(true);
    return;
  }
  Show(flash, false);
  Show(loop, false);
  if (!fade) {
    Show(clock, true);
    return;
  }
  // One handler however often the countdown is faded out.
  const ListenerKey key{this, "ShowClock"};
  fade->onFinished.Remove(key);
  fade->onFinished.Add(key, [clock = eng::Weak<Object>(clock)] { Show(clock.Get(), true); });
  fade->ResetToBeginning();
  fade->PlayForward();
}

void SPUI_Main::SetWavesTime(int32_t resTime) {
  StopRoutine(waveTimeRoutine);
  if (GetObject()->ActiveInHierarchy()) waveTimeRoutine = StartRoutine(WaveCountdown(LB_WaveTime, LB_WaveDate, resTime));
}

void SPUI_Main::HideWeaveBt(bool hide, bool ani) {
  if (hide) CanOptWaveBt(false, 0, ani);
  if (Object* atmosphere = Node(kAtmosphere)) atmosphere->SetActive(hide);
}

void SPUI_Main::FindListActivateResPt() {
  activeResPoints.clear();
  noactiveResPoints.clear();
  for (Object* o : respoints)
    if (o) FindChildObj(o);
}

void SPUI_Main::FindChildObj(Object* parent) {
  for (Object* child : parent->Children()) {
    FindChildObj(child);
    UIWidget* w = WidgetOf(child);
    if (!child->ActiveInHierarchy())
      noactiveResPoints.push_back({parent, child, w ? w->color : eng::Color::White()});
    else if (w)
      activeResPoints.push_back({parent, child, w->color});
  }
}

void SPUI_Main::MapFade(bool isIn, float time) {
  FindListActivateResPt();
  const eng::Color from = isIn ? eng::Color::White() : MapDeep;
  const eng::Color to = isIn ? MapDeep : eng::Color::White();
  for (const char* root : {kDecorations, kAreaMasks})
    if (Object* r = Node(root))
      for (Object* child : r->Children()) TweenColor(WidgetOf(child), from, to, time);
  if (isIn)
    ButtonsFadeOut(time);
  else
    ButtonsFadeIn(time);
}

void SPUI_Main::ButtonsFadeOut(float time) {
  for (const ResPointsData& d : activeResPoints)
    TweenColor(WidgetOf(d.obj), d.currentColor, WithAlpha(d.currentColor, 0), time);
}

void SPUI_Main::ButtonsFadeIn(float time) {
  for (const ResPointsData& d : activeResPoints)
    TweenColor(WidgetOf(d.obj), d.currentColor, WithAlpha(d.currentColor, 1), time);
}

void SPUI_Main::GreenButton(Object* obj) {
  if (!obj) return;
  Object* hand = Node("Warn/hand", obj);
  if (UIWidget* w = WidgetOf(hand)) w->color = eng::Color::White();
  SetSprite(hand, "greenHand");
  Object* warn = Node("Warn", obj);
  UIWidget* warnWidget = WidgetOf(warn);
  if (warnWidget) warnWidget->color = colorTransparent;
  Show(warn, true);
  TweenColor(WidgetOf(obj), MapDeep, kGreenSeconds);
  TweenColor(warnWidget, eng::Color::White(), kGreenSeconds);
}

void SPUI_Main::GreenButton2(Object* obj) {
  if (!obj) return;
  GreenButton(obj);
  TweenColorWhite(WidgetOf(obj), eng::Color::White(), kGreenSeconds, Node("Warn", obj));
}

void SPUI_Main::EnablePathTargetAni(bool enable) {
  for (UITweener* t : pathPointTwnrs) {
    if (!t) continue;
    if (enable) t->ResetToBeginning();
    t->SetEnabled(enable);
  }
}
