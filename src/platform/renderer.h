#pragma once
// What a drawn object exposes to game code: its draw order among siblings,
// its material's colour properties, and the scene's fog.
#include <map>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace eng {

// A material: the colour properties its shader declares.
class Material {
 public:
  bool HasProperty(const std::string& name) const { return colors_.count(name) != 0; }
  // Sets a declared property; an undeclared one is added (as the engine does).
  void SetColor(const std::string& name, Color c) { colors_[name] = c; }
  // The property's colour; white when undeclared.
  Color GetColor(const std::string& name) const;
  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void color(Color c) { SetColor("_Color", c); }
  // Declares a property (template data) without changing a set colour.
  void Declare(const std::string& name, Color c) { colors_.try_emplace(name, c); }

 private:
  std::map<std::string, Color> colors_;
};

class Renderer : public Component {
 public:
  // Template fields: "sortingOrder"; "material": {"<property>": "RRGGBBAA", ...}.
  void Configure(const nlohmann::json& fields) override;
  // Higher orders draw on top within the same layer.
  int sortingOrder = 0;
  // This renderer's own material (a copy is made on first use when shared).
  Material& material() { return material_; }

 private:
  Material material_;
};

// The scene's fog (engine-wide render settings).
class RenderSettings final : public EngineService {
 public:
  static RenderSettings& Current();
  bool fog = false;
  Color fogColor = Color::Clear();
  float fogStartDistance = 0;
  float fogEndDistance = 300;
};

}  // namespace eng
