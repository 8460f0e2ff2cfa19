#include "platform/renderer.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace eng {

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::White() : it->second;
}

void Renderer::Configure(const nlohmann::json& fields) {
  sortingOrder = fields.value("sortingOrder", sortingOrder);
  if (auto it = fields.find("material"); it != fields.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      std::optional<Color> c;
      if (value.is_string()) c = Color::FromHex(value.get<std::string>());
      if (!c) {
        Log::Warning("Renderer: material property " + name + " is not an RRGGBBAA colour");
        continue;
      }
      material_.SetColor(name, *c);
    }
  }
}

RenderSettings& RenderSettings::Current() { return Engine::Current().Service<RenderSettings>(); }

}  // namespace eng
