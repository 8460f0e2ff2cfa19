#pragma once
// The amount dialog (a mercenary-layer screen) as the oil-well screen opens
// it: by name through UIManager::AddUI<IDigPicker>, the dialog implementing
// this interface. No installation is needed; without the screen registered
// the opening is logged and nothing is dug.
#include <cstdint>

class IDigPicker {
 public:
  static constexpr const char* ClassName = "UI_AmountSet";
  virtual ~IDigPicker() = default;
  // Digging mode: a slider from `min` to `max` steps, each costing
  // `foodPerUnit` food and `timePerUnit` minutes and digging `depthPerUnit`
  // metres. Confirming n > 0 steps sends the dig of n x 100 metres when the
  // food covers them.
  virtual void ShowDigInfo(int32_t min, int32_t max, int32_t unit, int32_t maxFood, int32_t foodPerUnit,
                           int32_t timePerUnit, int32_t depthPerUnit) = 0;
};
