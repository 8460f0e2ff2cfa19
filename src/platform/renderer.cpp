#include "platform/renderer.h"

#include <nlohmann/json.hpp>

namespace eng {

void Renderer::Configure(const nlohmann::json& fields) { sortingOrder = fields.value("sortingOrder", sortingOrder); }

}  // namespace eng
