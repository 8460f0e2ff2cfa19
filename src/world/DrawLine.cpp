/*
 * Turns node pairs and screen-point lists into coloured world segments. OnPostRender builds the
 * list afresh on each call, taking node positions as they are and passing screen points through
 * MouseToWorld, which uses uiCamera or else the camera Awake found on its own object.
 */
#include "world/DrawLine.h"

#include <algorithm>

#include "core/Registration.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/ui/core.h"

MF_COMPONENT(DrawLine);

void DrawLine::Awake() { cam = GetObject()->GetComponent<eng::ui::UICamera>(); }

void DrawLine::Start() {
  allLine[1] = {{0, 0, 0}, {2000, 2000, 2000}};
  allLine[2] = {{0, 0, 0}, {100, 200, 0}};
}

std::vector<DrawLine::Segment> DrawLine::OnPostRender() {
  std::vector<Segment> out;
  for (const auto& [key, node] : AllLine) {
    eng::Object* from = node.from.Get();
    eng::Object* to = node.to.Get();
    if (from && to) out.push_back({from->transform().Position(), to->transform().Position(), eng::Color{0, 1, 0, 1}});
  }
  const eng::Color cyan{0, 1, 1, 1};
  for (const auto& line : CLines) {
    if (line.empty()) continue;
    for (size_t i = 0; i + 1 < line.size(); ++i)
      out.push_back({MouseToWorld({line[i].x, line[i].y, 0}), MouseToWorld({line[i + 1].x, line[i + 1].y, 0}), cyan});
    // A closed line, its last point equal to its first, gets no segment to the mouse. A single
    // point equals itself, hence the size test.
    if (!(line.front() == line.back()) || line.size() == 1) {
      const eng::Vec2 mouse = eng::Input::MousePosition();
      out.push_back({MouseToWorld({line.back().x, line.back().y, 0}), MouseToWorld({mouse.x, mouse.y, 0}), cyan});
    }
  }
  return out;
}

eng::Vec3 DrawLine::MouseToWorld(eng::Vec3 pos) {
  if (!uiCamera) uiCamera = cam;
  // At least 1, so a zero-sized screen cannot cause a division by zero. On 1920 by 1080 the point
  // (960, 270) becomes (0.5, 0.25).
  const float w = static_cast<float>(std::max(1, eng::Screen::Width()));
  const float h = static_cast<float>(std::max(1, eng::Screen::Height()));
  const eng::Vec3 viewport{std::clamp(pos.x / w, 0.0f, 1.0f), std::clamp(pos.y / h, 0.0f, 1.0f), pos.z};
  return uiCamera ? uiCamera->ViewportToWorldPoint(viewport) : viewport;
}

void DrawLine::OnApplicationQuit() { lineMaterial.reset(); }
