#pragma once
// Floating numbers under a unit: damage, the miss mark, critical and head-shot
// styles.
#include <cstdint>
#include <vector>

#include "platform/object.h"

class Number3D : public eng::Component {
 public:
  static constexpr const char* ClassName = "Number3D";
  struct Label {
    int32_t num = 0;
    int32_t type = 0;  // an EAttackType; num 0 or type 0 shows the miss mark
    bool mirror = false;
  };
  void Creat3DLabel(int32_t num, int32_t type, bool mirror);
  // Labels shown so far, oldest first (the last 32).
  const std::vector<Label>& labels() const { return labels_; }

 private:
  std::vector<Label> labels_;
};
