/*
 * Samples a Bezier curve through the positions of an object's children and moves a marker along
 * it, while a line grows or prints are dropped behind. Both shows keep their place in one running
 * value: its whole part is the segment, its fraction the share of that segment already passed.
 * Init stores the handler and the marker before starting a routine that uses both. The line path
 * computes its samples before drawing starts, whereas the print path works out one point per
 * physics step.
 */
#include "world/PathBase.h"

#include <algorithm>
#include <cmath>

#include "core/Bezier.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tweener.h"

MF_COMPONENT(LineRendererPath);
MF_COMPONENT(FootprintPath);
MF_COMPONENT(WeavePath);

namespace {

// One step of the running value: v units along the current segment. A
// segment of no length (two equal way points) is passed at once instead of
// dividing by zero.
void Advance(const Bezier& curve, float& s, double dt, float v) {
  // The caller has to check that s is below the segment count first. On a segment 50 units long,
  // 100 units a second and a step of 0.02 s add 0.04, so it takes about 25 steps. An overshoot
  // carries over as a fraction of the next segment, not as a distance.
  const auto seg = static_cast<size_t>(s);
  const float length = curve.finalList[seg].total_length;
  s = length > 1e-4f ? static_cast<float>(s + dt * v / length) : static_cast<float>(seg + 1);
}

eng::Vec2 PointAt(const Bezier& curve, float s) {
  const auto seg = static_cast<size_t>(s);
  return curve.finalList[seg].GetCurrentPoint(s - static_cast<float>(seg));
}

// Arc length along one segment at 1000 even steps of the parameter, so the
// samples of a whole line are looked up instead of each running its own
// arc-length search (the line path takes about a thousand at once).
class ArcTable {
 public:
  static constexpr int kSteps = 1000;
  explicit ArcTable(const Bezier::CurvePoints& seg) : seg_(seg), length_(kSteps + 1, 0.0) {
    double prev = seg.beze_speed(0);
    // Simpson's rule over each step; keeping the end speed as the next start speed saves a third
    // of the evaluations. Entry i becomes the arc length from parameter 0 to i / 1000.
    for (int i = 0; i < kSteps; ++i) {
      const double u0 = double(i) / kSteps, u1 = double(i + 1) / kSteps;
      const double mid = seg.beze_speed(static_cast<float>((u0 + u1) / 2));
      const double next = seg.beze_speed(static_cast<float>(u1));
      length_[i + 1] = length_[i] + (u1 - u0) * (prev + 4 * mid + next) / 6;
      prev = next;
    }
  }
  // The point at fraction t of the segment's length.
  eng::Vec2 PointAt(float t) const {
    const double target = std::clamp(double(t), 0.0, 1.0) * length_.back();
    const auto it = std::lower_bound(length_.begin(), length_.end(), target);
    // The lower bound is 1 because t = 0 finds entry 0, which has no predecessor. On an evenly
    // paced segment 10 units long, t = 0.25005 gives target 2.5005, between entries 250 and 251,
    // so f is 0.05 and u comes out as 0.25005.
    const size_t i = std::clamp<size_t>(static_cast<size_t>(it - length_.begin()), 1, kSteps);
    const double a = length_[i - 1], b = length_[i];
    const double f = b > a ? (target - a) / (b - a) : 0;
    const auto u = static_cast<float>((double(i - 1) + f) / kSteps);
    return {seg_.beze_x(u), seg_.beze_y(u)};
  }

 private:
  // Held by reference, so the curve has to outlive the table; in Bers the curve is declared first
  // and destroyed last.
  const Bezier::CurvePoints& seg_;
  std::vector<double> length_;
};

std::vector<eng::Vec2> WayPoints(eng::Object* path) {
  std::vector<eng::Vec2> points;
  for (eng::Object* c : path->Children()) {
    const eng::Vec3 p = c->transform().localPosition;
    points.push_back({p.x, p.y});
  }
  return points;
}

// The marker's two pictures: the vehicle for a line, the walker for prints.
void ShowMarker(eng::Object* marker, bool wheel) {
  if (!marker) return;
  marker->SetActive(true);
  if (eng::Object* w = marker->Find("TWS/wheel")) w->SetActive(wheel);
  if (eng::Object* f = marker->Find("TWS/foot")) f->SetActive(!wheel);
}

void PlayBGM2(const char* name) {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayBGM2(name);
}
void StopBGM2() {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->StopBGM2();
}

}  // namespace

// ---- Line ----

std::vector<eng::Vec2> LineRendererPath::Bers(const std::vector<eng::Vec2>& points, float v, float fixedStep) {
  const Bezier curve(points);
  const size_t segments = curve.finalList.size();
  std::vector<eng::Vec2> samples;
  std::vector<ArcTable> tables;
  tables.reserve(segments);
  for (const auto& seg : curve.finalList) tables.emplace_back(seg);
  float s = 0;
  // Both v and fixedStep have to be positive, or s would stay on a segment that has length and the
  // loop would not end. The end of the curve gets no sample of its own.
  while (static_cast<size_t>(s) < segments) {
    const auto seg = static_cast<size_t>(s);
    samples.push_back(tables[seg].PointAt(s - static_cast<float>(seg)));
    Advance(curve, s, fixedStep, v);
  }
  return samples;
}

void LineRendererPath::Init(WhileDone done, eng::Object* tagert) {
  Done = std::move(done);
  _target = tagert;
  target_ = tagert;
  if (tagert && tagert->Child(0)) tagert->Child(0)->transform().localPosition = {};
  ShowMarker(tagert, true);
  OnStartDraw();
  // OnStartDraw looks up lineRend, so the order can be set only after it.
  if (lineRend) lineRend->sortingOrder = -1;
  PlayBGM2("SoundCar");
}

void LineRendererPath::OnStartDraw() {
  std::vector<eng::Vec2> samples =
      Bers(WayPoints(GetObject()), kSpeed, static_cast<float>(eng::Time::FixedDeltaTime()));
  lineRend = GetObject()->GetComponent<eng::LineRenderer>();
  if (!lineRend) {
    eng::Log::Error("LineRendererPath: no line renderer on " + GetObject()->Name());
    return;
  }
  lineRend->SetWidth(0.06f, 0.06f);
  drawing_ = StartRoutine(Draw(std::move(samples)));
}

eng::Routine LineRendererPath::Draw(std::vector<eng::Vec2> samples) {
  float length = 0;
  for (size_t index = 0; index < samples.size(); ++index) {
    const eng::Vec2 p = samples[index];
    if (lineRend) {
      lineRend->SetVertexCount(static_cast<int>(index + 1));
      lineRend->SetPosition(static_cast<int>(index), {p.x, p.y, 0});
    }
    if (index > 0) {
      // The texture repeats every 5 units of drawn path.
      if (lineRend) lineRend->material().mainTextureScale = {length / 5, 1};
      // The new vertex shows first and the marker follows after the wait. Samples lie one fixed
      // step apart in travel time, so the visible speed matches kSpeed only when that step equals
      // kStepWait.
      co_await eng::WaitSeconds{kStepWait};
    }
    if (eng::Object* marker = target_.Get()) marker->transform().SetPosition(transform().TransformPoint({p.x, p.y, 0}));
    if (index + 1 < samples.size()) length += (samples[index + 1] - p).Magnitude();
  }
  // The music stops before the handler runs, so music the handler starts is not cut off.
  StopBGM2();
  if (Done) Done();
}

void LineRendererPath::TestDraw() {
  lineRend = GetObject()->GetComponent<eng::LineRenderer>();
  if (!lineRend) return;
  const std::vector<eng::Vec2> samples =
      Bers(WayPoints(GetObject()), kSpeed, static_cast<float>(eng::Time::FixedDeltaTime()));
  lineRend->SetWidth(0.02f, 0.02f);
  lineRend->SetVertexCount(static_cast<int>(samples.size()));
  float length = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    lineRend->SetPosition(static_cast<int>(i), {samples[i].x, samples[i].y, 0});
    if (i > 0) length += (samples[i] - samples[i - 1]).Magnitude();
  }
  if (lineRend->positionCount() >= 2) lineRend->material().mainTextureScale = {length / 5, 1};
}

// ---- Footprints ----

void FootprintPath::Init(WhileDone done, eng::Object* tagert) {
  Done = std::move(done);
  _target = tagert;
  target_ = tagert;
  ShowMarker(tagert, false);
  pfb = GetObject()->Child(0);
  OnStartDraw();
  PlayBGM2("SoundFootsteps");
}

void FootprintPath::OnStartDraw() {
  // The template is the first way point as well.
  std::vector<eng::Vec2> points = WayPoints(GetObject());
  for (eng::ui::UITweener* t : GetObject()->GetComponents<eng::ui::UITweener>()) t->SetEnabled(true);
  // The way points are read before the walk begins, because DropFootprint adds its copies as
  // children of this same object and they would otherwise count as way points.
  walking_ = StartRoutine(CurveShow(std::move(points)));
}

eng::Routine FootprintPath::CurveShow(std::vector<eng::Vec2> points) {
  const Bezier curve(std::move(points));
  const size_t segments = curve.finalList.size();
  double elapsed = 0;
  int footprints = 0;
  float s = 0;
  while (true) {
    // Tested before the point is looked up, so a curve without segments ends at once and no index
    // runs past the list.
    if (static_cast<size_t>(s) >= segments) {
      // The tutorial always passes a handler; a path started without one
      // still ends quietly.
      if (Done) Done();
      StopBGM2();
      co_return;
    }
    const double dt = eng::Time::FixedDeltaTime();
    elapsed += dt;
    const eng::Vec2 p = PointAt(curve, s);
    eng::Object* marker = target_.Get();
    if (marker) marker->transform().SetPosition(transform().TransformPoint({p.x, p.y, 0}));
    Advance(curve, s, dt, kSpeed);
    // A print falls when the whole seconds increase: going from 0.99 to 1.01 lifts the count from
    // 0 to 1. A step longer than a second still drops just one.
    if (static_cast<int>(elapsed) > footprints) {
      footprints = static_cast<int>(elapsed);
      DropFootprint(marker ? marker->transform().Position() : transform().TransformPoint({p.x, p.y, 0}));
    }
    co_await eng::WaitPhysicsStep{};
  }
}

void FootprintPath::DropFootprint(eng::Vec3 at) {
  if (!pfb) return;
  eng::Object* print = eng::Instantiate(pfb, pfb->Parent());
  if (!print) return;
  print->SetActive(true);
  print->transform().SetPosition(at);
  print->transform().localScale = {0.7f, 0.7f, 0.7f};
  if (auto* w = print->GetComponent<eng::ui::UIWidget>()) {
    w->depth = 0;
    w->color = eng::Color::FromBytes(255, 255, 255, 132);
  }
  prints.push_back(print);
}
