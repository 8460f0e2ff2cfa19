#pragma once
// A supply crate dropped by a transporter plane, on an "Effects/parachute"
// instance. It sinks under its canopy at `speed`, blinks in its last unit
// above `floor`, and turns invisible (and untappable) when it lands
// unopened. Opened by a tap, it raises ClickParachte once, plays "Break",
// throws one "DropItem" per entry of its list and fades its canopy over one
// second. Everything runs per frame on scaled time, so a pause freezes it.
#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/event.h"

namespace eng {
class Renderer;
}

class Parachute : public eng::Component {
 public:
  static constexpr const char* ClassName = "Parachute";

  // Places the crate at `fromPos`, keeps `items` (one id per unit) and
  // `index`, dresses it ("Parachute/T_wuzi_shiwu" for `type` 13, the food
  // pack, else "Parachute/T_wuzi_danyao") and starts the sinking.
  void Show(eng::Vec3 fromPos, int32_t type, std::vector<int32_t> items, int32_t index);
  // Opens the crate; later calls do nothing.
  void OnClick();

  float speed = 2;
  eng::Weak<eng::Renderer> parachute;  // child "parachute", the canopy
  eng::Weak<eng::Renderer> box;        // child "Root/wuzi/Quad", the crate
  int32_t _index = 0;
  std::vector<int32_t> dropItems;
  bool beClick = false;
  eng::Color fromColor = eng::Color::White();
  eng::Color toColor = eng::Color::FromBytes(180, 180, 180, 255);
  eng::Color noColor = eng::Color::FromBytes(0, 0, 0, 0);
  bool click = false;
  eng::Vec3 startPos{0, 2, 0};
  float floor = -2;
  eng::Vec3 currentPos{};
  eng::ui::Event<int32_t> ClickParachte;  // the crate's index, once, when opened

  bool landed() const { return landed_; }

 private:
  eng::Routine Sink();
  eng::Routine Blink();
  eng::Routine FadeCanopy();
  void SetColors(eng::Color c);
  void SetColliders(bool on);

  bool blinking_ = false;
  bool landed_ = false;
};
