#pragma once
// The view of the tutorial overlay: the tip bubble and the highlight
// instances over the mask layer. Positions are local to the mask, origin at
// the screen centre.
//
// A highlight instance is a copy of "MASKITEM": a 16-vertex mesh framing the
// hole, its first child "OUTLINE" (the tappable frame handed to the engine)
// and "Fig" (the pointing figure).
#include <array>
#include <cstdint>
#include <string>

#include "platform/math.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng {
class Mesh;
namespace ui {
class UILabel;
class UISprite;
}  // namespace ui
}  // namespace eng

class SPUI_Guidance : public SPUI_Panel {
 public:
  // Where a tip goes when the step names no place.
  static constexpr eng::Vec3 kDefaultTip{326, -124, 0};
  // Above this y a bubble opens downwards.
  static constexpr float kFlipAboveY = 170;

  void InitializeSPUI() override;

  // The tip `str` at `pos`; the marker "SP" with `showRadio`; tipDir 1 opens
  // the bubble to the left whatever the side.
  void ShowTip(const std::string& str, eng::Vec3 pos, bool showRadio, int tipDir);
  // Highlights for "x,y,w,h[_x,y,w,h]" (none when empty), the figure shown
  // with `show`; shows the mask. The tappable frame of the last one, or null.
  eng::Object* ShowHighLightArea(const std::string& str, bool show);
  // Shapes one instance for the rectangle (centre x, y, width, height).
  void SetMeshVets(const std::array<float, 4>& rect, eng::Object* instance);
  // A world point in the mask's coordinates.
  eng::Vec3 GetUIVector(eng::Vec3 world);
  // Destroys the highlights and hides the mask.
  void CloseHighLight();
  // Shows the mask.
  void BlackFG();
  // Hides the tip panel.
  void CloseFR();

  eng::ui::UILabel* LB_Tip = nullptr;
  eng::ui::UISprite* SP_Tip = nullptr;
  UIVoidDelegate showHeroOver;
  int32_t maxLength = 330;
  std::array<eng::Weak<eng::Object>, 2> hightList;
  // Vertex index of each grid point (row i, column j) of a highlight mesh.
  static constexpr uint8_t vers[4][4] = {{13, 12, 14, 15}, {9, 8, 10, 11}, {1, 2, 4, 6}, {0, 3, 5, 7}};
  eng::Mesh* mesh = nullptr;
  eng::Object* pfb = nullptr;
  float parm = 4;
  eng::Object* TR_Tip = nullptr;

  // Below the tip panel.
  eng::Object* Tip = nullptr;     // "Tip": placed at the tip position
  eng::Object* TipTip = nullptr;  // "Tip/Tip": mirrored by side
  eng::Object* SP = nullptr;      // the marker of a tip at the default place
};
