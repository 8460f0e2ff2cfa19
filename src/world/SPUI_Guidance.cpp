/*
 * Lays out the tutorial's tip bubble and cuts highlight holes into the mask by reshaping copies of
 * a template mesh. ShowTip measures the text, sizes the bubble around it and mirrors it by
 * position. ShowHighLightArea parses the rectangles, copies the template for each, hands the copy
 * to SetMeshVets and keeps it in hightList until CloseHighLight destroys it. InitializeSPUI must
 * have found the nodes before either is used.
 */
#include "world/SPUI_Guidance.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

using eng::Object;
using eng::Vec3;
using namespace eng::ui;

MF_COMPONENT(SPUI_Guidance);

namespace {

// Empty parts are kept: "a,,b" gives three parts and an empty string gives one empty part.
// ShowHighLightArea therefore tests for empty text before it splits.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// "x,y,w,h"; a part that does not parse reads 0 and is said once.
std::array<float, 4> Rect(const std::string& text) {
  std::array<float, 4> r{};
  const auto parts = Split(text, ',');
  for (size_t i = 0; i < 4; ++i) {
    try {
      if (i < parts.size()) r[i] = std::stof(parts[i]);
    } catch (const std::exception&) {
      eng::Log::Warning("SPUI_Guidance: highlight \"" + text + "\" has an unreadable number");
    }
  }
  if (parts.size() < 4) eng::Log::Warning("SPUI_Guidance: highlight \"" + text + "\" has fewer than four numbers");
  return r;
}

}  // namespace

void SPUI_Guidance::InitializeSPUI() {
  TR_Tip = Node("Anchor_Center/TipPanel");
  LB_Tip = Widget<UILabel>("Tip/Tip/SP_BG/Label", TR_Tip);
  SP_Tip = Widget<UISprite>("Tip/Tip/SP_BG", TR_Tip);
  Tip = Node("Tip", TR_Tip);
  TipTip = Node("Tip/Tip", TR_Tip);
  SP = Node("SP", TR_Tip);
  pfb = Node("Anchor_Center/MASK/MASKITEM");
  if (auto* filter = pfb ? pfb->GetComponent<eng::MeshFilter>() : nullptr) mesh = &filter->mesh();
}

void SPUI_Guidance::ShowTip(const std::string& str, Vec3 pos, bool showRadio, int tipDir) {
  if (!TR_Tip || !LB_Tip) return;
  // UI_Guidance::NextStep turns this collider off after a tap, so each new tip has to turn it on
  // again.
  if (auto* box = TR_Tip->GetComponent<BoxCollider>()) box->SetEnabled(true);
  // Measured on one line, then wrapped at the widest a bubble takes.
  LB_Tip->SetOverflow(Overflow::ResizeFreely);
  LB_Tip->SetText(str);
  LB_Tip->SetOverflow(Overflow::ResizeHeight);
  if (LB_Tip->Width() > maxLength) LB_Tip->SetWidth(maxLength);
  // The background leaves a margin around the text: a label 330 wide and 60 high gets a bubble of
  // 358 by 90.
  if (SP_Tip) SP_Tip->SetDimensions(LB_Tip->Width() + 28, LB_Tip->Height() + 30);

  Object* label = LB_Tip->GetObject();
  if (Tip) Tip->transform().localPosition = pos;
  // The nodes are shared by all tips, so mirroring left by the last one is undone before this one
  // is placed.
  if (TipTip) TipTip->transform().localScale = {1, 1, 1};
  label->transform().localScale = {1, 1, 1};
  label->transform().localPosition = {-11, 16, 0};
  if (pos.x < 0 || tipDir == 1) {
    if (TipTip) TipTip->transform().localScale = {-1, 1, 1};
    // The label lies below the mirrored node, so a second mirroring cancels the first and the text
    // stays readable. Its x moves from -11 to -346 with the default maxLength of 330.
    label->transform().localScale = {-1, 1, 1};
    label->transform().localPosition.x -= static_cast<float>(maxLength + 5);
  }
  if (pos.y > kFlipAboveY) {
    if (TipTip) TipTip->transform().localScale = {1, -1, 1};
    // The same double flip, now top to bottom. The label is moved up by its own height, so a text
    // 40 high goes from y 16 to 56.
    label->transform().localScale = {1, -1, 1};
    label->transform().localPosition.y += static_cast<float>(LB_Tip->Height());
  }
  if (SP) SP->SetActive(showRadio);
  TR_Tip->SetActive(true);
}

// The slots of hightList are overwritten, not freed, so CloseHighLight should run before a new set
// is shown. With two rectangles the frame of the second is returned. The mask is shown even for
// empty text.
Object* SPUI_Guidance::ShowHighLightArea(const std::string& str, bool show) {
  Object* last = nullptr;
  if (!str.empty() && pfb) {
    const auto rects = Split(str, '_');
    if (rects.size() > hightList.size())
      eng::Log::Warning("SPUI_Guidance: highlight \"" + str + "\" has more than two rectangles; the rest are left out");
    for (size_t n = 0; n < rects.size() && n < hightList.size(); ++n) {
      Object* instance = eng::Instantiate(pfb, pfb->Parent());
      if (!instance) continue;
      hightList[n] = instance;
      SetMeshVets(Rect(rects[n]), instance);
      if (Object* fig = instance->Find("Fig")) fig->SetActive(show);
      last = instance->Child(0);
    }
  }
  BlackFG();
  return last;
}

// The instance stays at the mask's origin and the rectangle goes into the vertices themselves.
// With {0, 0, 100, 60} and parm 4 the columns lie at x -52, -50, 50 and 52; the middle rows at y
// 30 and -30; the outer rows at 34 and -34 for the inner columns, 32 and -32 at the corners.
void SPUI_Guidance::SetMeshVets(const std::array<float, 4>& rect, Object* instance) {
  const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  const float r = parm;
  if (pfb) instance->SetParent(pfb->Parent(), false);
  instance->transform().localScale = {1, 1, 1};
  instance->transform().localPosition = {0, 0, -7};

  if (auto* filter = instance->GetComponent<eng::MeshFilter>()) {
    eng::Mesh& m = filter->mesh();
    std::vector<Vec3> v = m.vertices();
    // vers holds the indices 0 to 15, so there must be sixteen vertices to write to.
    v.resize(16);
    const float X[4] = {x - w / 2 - r / 2, x - w / 2, x + w / 2, x + w / 2 + r / 2};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const bool inner = j == 1 || j == 2;
        float Y = 0;
        switch (i) {
          case 0: Y = y + h / 2 + (inner ? r : r / 2); break;
          case 1: Y = y + h / 2; break;
          case 2: Y = y - h / 2; break;
          default: Y = y - h / 2 - (inner ? r : r / 2); break;
        }
        // Only positions change and the triangles are kept, so vers has to match the vertex order
        // of the template mesh.
        v[vers[i][j]] = {X[j], Y, 0};
      }
    }
    m.SetVertices(std::move(v));
    // Without new bounds the mesh could be culled by its old shape.
    m.RecalculateBounds();
  }

  if (Object* outline = instance->Find("OUTLINE")) {
    outline->transform().localPosition = {x, y, -7};
    // The tappable frame is larger than the hole: 100 by 60 gives 144 by 110, for both the widget
    // and its collider.
    const int ow = static_cast<int>(w + 44), oh = static_cast<int>(h + 50);
    if (auto* widget = outline->GetComponent<UIWidget>()) widget->SetDimensions(ow, oh);
    if (auto* box = outline->GetComponent<BoxCollider>()) {
      box->center = {};
      box->size = {static_cast<float>(ow), static_cast<float>(oh), 0};
    }
  }
  if (Object* fig = instance->Find("Fig")) {
    fig->transform().localPosition = {x + 30, y - 40, -7};
    fig->transform().localEulerAngles = {0, 0, 25};
  }
  instance->SetActive(true);
}

// Uses the template's own "OUTLINE" as a probe: it is moved to the world point and its local
// position is read back. Its position in the template is lost, which does no harm as SetMeshVets
// places the outline of each copy. Without the node the result is the origin.
Vec3 SPUI_Guidance::GetUIVector(Vec3 world) {
  Object* outline = pfb ? pfb->Find("OUTLINE") : nullptr;
  if (!outline) return {};
  outline->transform().SetPosition(world);
  return outline->transform().localPosition;
}

void SPUI_Guidance::CloseHighLight() {
  for (auto& slot : hightList) {
    // The slots are weak references, so an instance that has already gone is skipped.
    if (Object* o = slot.Get()) eng::Destroy(o);
    slot = {};
  }
  if (pfb && pfb->Parent()) pfb->Parent()->SetActive(false);
}

void SPUI_Guidance::BlackFG() {
  // Highlight copies are children of this same node, so they are visible only while it is active.
  if (pfb && pfb->Parent()) pfb->Parent()->SetActive(true);
}

void SPUI_Guidance::CloseFR() {
  if (TR_Tip) TR_Tip->SetActive(false);
}
