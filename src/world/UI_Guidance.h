#pragma once
// The tutorial overlay over the map or the battle: a dark mask with up to two
// rectangular holes (the highlights, optionally marked by a pointing figure)
// and a speech-bubble tip with the step's text. A tap on the tip advances the
// tutorial; a tap on a highlight runs the step's scripted click, which the
// engine attaches to the object HighLightArea returns.
//
// Positions are local coordinates of the mask, origin at the screen centre.
// Highlight text: "x,y,w,h" (centre, width, height), two joined by "_".
// Tip position text: "x,y" or "x,y,dir" (dir 1 opens the bubble to the left).
#include <string>

#include "platform/math.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class SPUI_Guidance;

// The map closes it through IGuidanceView.
class UI_Guidance : public UI_Logic, public IGuidanceView {
 public:
  static constexpr const char* ClassName = "UI_Guidance";

  void InitializeUI() override;

  // Clears what is shown, then the tip `str` (none when empty) at `pos` (the
  // default place with its marker when empty) and the highlights `rt`
  // without the figure; the mask shows even with no highlight.
  void ShowUITipWithHighLight(const std::string& str, const std::string& rt, const std::string& pos);
  // The same with one highlight at `obj` (its size from `srt`, "w,h") and
  // the tip offset from it by `pos`. Nothing without `obj`.
  void ShowUITipWithHighLight2(const std::string& str, const std::string& srt, const std::string& pos,
                               eng::Object* obj);
  // Adds highlights with the figure; the tappable frame of the last one, or
  // null when `str` is empty.
  eng::Object* HighLightArea(const std::string& str);
  // The mask with no hole.
  void ShowBlackFG();
  // Removes highlights and mask.
  void CloseHighLightArea();
  // Removes highlights and mask and hides the tip.
  void CloseOther();
  // Adds the tip at the default place, without its marker.
  void ShowUITip(const std::string& str);
  // Switches the overlay's own touch camera; off, touches reach what lies below.
  void CameraCan(bool yes);
  // Where the scene object lies in the mask's coordinates.
  eng::Vec3 POS(eng::Object* obj);
  // Tip tapped: once, then advances.
  void NextStep();

  SPUI_Guidance* spui = nullptr;
};
