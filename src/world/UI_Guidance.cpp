/*
 * Places tutorial tips and highlights, either at positions given as text or around an object in
 * the scene. The two ShowUITipWithHighLight methods clear the old tip and highlights, parse the
 * position and hand both parts to SPUI_Guidance. For a scene object, POS takes its world point
 * through the scene camera to the screen, then through the interface camera into mask coordinates.
 * A tap on the tip ends in NextStep, which asks GuidanceManager for the next step.
 */
#include "world/UI_Guidance.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "core/Globals.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "world/GuidanceManager.h"
#include "world/SPUI_Guidance.h"

using eng::Object;
using eng::Vec3;

MF_SCREEN(UI_Guidance);

namespace {

// The tip position text: x, y and an optional direction (0 when it does
// not parse).
struct TipPos {
  float x = 0, y = 0;
  int dir = 0;
};
// The text "100,-50,1" gives x 100, y -50 and direction 1. Missing or unreadable coordinates read
// 0.
TipPos ParseTipPos(const std::string& pos) {
  TipPos p;
  std::vector<std::string> parts;
  std::stringstream in(pos);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  auto number = [&](size_t i) {
    try {
      return i < parts.size() ? std::stof(parts[i]) : 0.0f;
    } catch (const std::exception&) {
      eng::Log::Warning("UI_Guidance: tip position \"" + pos + "\" has an unreadable number");
      return 0.0f;
    }
  };
  p.x = number(0);
  p.y = number(1);
  if (parts.size() > 2) {
    try {
      size_t used = 0;
      p.dir = std::stoi(parts[2], &used);
      // The whole part has to be an integer: in "1.5" only one of three characters is used, so the
      // direction falls back to 0.
      if (used != parts[2].size()) p.dir = 0;
    } catch (const std::exception&) {
      p.dir = 0;
    }
  }
  return p;
}

// The shortest decimal text that reads back as the same float.
std::string Shortest(float v) {
  for (int digits = 1; digits <= 9; ++digits) {
    std::ostringstream out;
    out.precision(digits);
    out << v;
    if (std::stof(out.str()) == v) return out.str();
  }
  return std::to_string(v);
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Where the scene camera draws a world point, in screen pixels.
Vec3 WorldToScreen(const eng::Camera& cam, Vec3 world) {
  const eng::Rect px = cam.PixelRect();
  // At least one pixel each way, so the divisions below never meet a zero size.
  const float w = std::max(1.0f, px.width), h = std::max(1.0f, px.height);
  const float aspect = w / h;
  const eng::Quat rot = cam.transform().Rotation();
  const Vec3 rel = world - cam.transform().Position();
  // The dot products with the camera's rotated axes give the point's offset to the right, upwards
  // and forwards.
  const float x = Dot(rel, rot.Rotate({1, 0, 0}));
  const float y = Dot(rel, rot.Rotate({0, 1, 0}));
  const float z = Dot(rel, rot.Rotate({0, 0, 1}));
  float nx = 0, ny = 0;
  if (cam.orthographic) {
    // Both branches give -1 to 1 across the view. With orthographicSize 5 and aspect 2, an x of 5
    // gives 0.5, which is pixel 750 of 1000.
    nx = x / (cam.orthographicSize * aspect);
    ny = y / cam.orthographicSize;
  } else {
    // The field of view is the full vertical angle in degrees, so dividing by 360 instead of 180
    // gives half of it in radians.
    const float tanHalf = std::tan(cam.fieldOfView * 3.14159265358979f / 360.0f);
    const float depth = std::abs(z) > 1e-6f ? z : 1e-6f;
    nx = x / (depth * tanHalf * aspect);
    ny = y / (depth * tanHalf);
  }
  return {px.x + (nx + 1) / 2 * w, px.y + (ny + 1) / 2 * h, z};
}

}  // namespace

void UI_Guidance::InitializeUI() {
  spui = View<SPUI_Guidance>();
  if (spui) OnClick(spui->TR_Tip, &UI_Guidance::NextStep);
}

void UI_Guidance::ShowUITipWithHighLight(const std::string& str, const std::string& rt, const std::string& pos) {
  if (!spui) return;
  // The old highlights must go before new ones take their slots in the view.
  CloseOther();
  if (pos.empty()) {
    if (!str.empty()) spui->ShowTip(str, SPUI_Guidance::kDefaultTip, true, 0);
  } else {
    const TipPos p = ParseTipPos(pos);
    if (!str.empty()) spui->ShowTip(str, {p.x, p.y, 0}, false, p.dir);
  }
  spui->ShowHighLightArea(rt, false);
}

// Here `srt` holds only the width and height, as the centre comes from the object, and `pos` is an
// offset from that centre. If POS gives (100, 50), the centre is (90, 120), and a `pos` of
// "20,-30" puts the tip at (110, 90). With no `pos` the tip goes to the fixed default place
// instead.
void UI_Guidance::ShowUITipWithHighLight2(const std::string& str, const std::string& srt, const std::string& pos,
                                          Object* obj) {
  if (!spui || !obj) return;
  const Vec3 p = POS(obj) + Vec3{-10, 70, 0};
  const std::string area = Shortest(p.x) + "," + Shortest(p.y) + "," + srt;
  CloseOther();
  if (!str.empty()) {
    if (pos.empty()) {
      spui->ShowTip(str, SPUI_Guidance::kDefaultTip, true, 0);
    } else {
      const TipPos t = ParseTipPos(pos);
      spui->ShowTip(str, {p.x + t.x, p.y + t.y, 0}, false, t.dir);
    }
  }
  spui->ShowHighLightArea(area, false);
}

// Unlike the tip methods, this shows the pointing figure and returns the tappable frame.
Object* UI_Guidance::HighLightArea(const std::string& str) {
  return spui ? spui->ShowHighLightArea(str, true) : nullptr;
}

void UI_Guidance::ShowBlackFG() {
  if (spui) spui->BlackFG();
}

void UI_Guidance::CloseHighLightArea() {
  if (spui) spui->CloseHighLight();
}

void UI_Guidance::CloseOther() {
  if (!spui) return;
  spui->CloseHighLight();
  spui->CloseFR();
}

void UI_Guidance::ShowUITip(const std::string& str) {
  if (spui) spui->ShowTip(str, SPUI_Guidance::kDefaultTip, false, 0);
}

void UI_Guidance::CameraCan(bool yes) {
  if (auto* cam = Widget<eng::ui::UICamera>("Anchor_Center/Camera")) cam->SetEnabled(yes);
}

// With no object, view or camera the result is the origin, so the caller's highlight lands near
// the screen centre.
Vec3 UI_Guidance::POS(Object* obj) {
  if (!obj || !spui) return {};
  const eng::Camera* scene = eng::Camera::Main();
  UIManager* ui = Globals::MUIManager.Get();
  eng::ui::UICamera* uiCam = ui ? ui->uicamera() : nullptr;
  if (!scene || !uiCam) {
    eng::Log::Error("UI_Guidance: no scene or interface camera to place the highlight at " + obj->Name());
    return {};
  }
  const Vec3 screen = WorldToScreen(*scene, obj->transform().Position());
  return spui->GetUIVector(uiCam->ScreenToWorldPoint({screen.x, screen.y, 0}));
}

void UI_Guidance::NextStep() {
  // One tap per tip: the next step shows its own.
  if (spui && spui->TR_Tip)
    if (auto* box = spui->TR_Tip->GetComponent<eng::ui::BoxCollider>()) box->SetEnabled(false);
  // Comes after the collider is turned off: a step shown during this call turns it on again in
  // ShowTip, and the reverse order would leave that new tip without taps.
  if (GuidanceManager* guide = Globals::MGuidanceManager.Get()) guide->NextGuidance();
}
