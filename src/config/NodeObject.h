#pragma once
// One node of a random-event script: a description, a set of options or drops.
#include <cstdint>
#include <optional>
#include <string>

#include "core/OrderedMap.h"

enum class ENodeType : int32_t { None = 0, Desc = 1, Options = 2, Drops = 3 };

class NodeObject {
 public:
  int32_t ID = 0;
  ENodeType NodeType = ENodeType::None;
  // Description of a Desc node; null when its "Content" attribute is missing.
  std::optional<std::string> Content = std::string();
  // Drop text of a Drops node; null when its "Content" attribute is missing.
  std::optional<std::string> Drops = std::string();
  // Options of an Options node, by option id (null text when "Content" is missing).
  OrderedMap<int32_t, std::optional<std::string>> Options;
};
