#pragma once
// Templates: data files that instantiate an object tree with its components.
//
// A template lives at <assets>/Resources/<path>.json, for example
// "GlobalScripts" or "UI/UIPerfab/UI_Start". Format (every key optional
// except "name"):
//   { "name": "GlobalScripts", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//     "components": [ {"type": "Globals"}, {"type": "Label", "fields": {...}} ],
//     "children": [ { "name": ... } ] }
// Component types are looked up in the ComponentRegistry by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

struct BuiltSpec;

struct TemplateNode {
  struct ComponentSpec {
    std::string type;
    nlohmann::json fields;
    // What the read (or the first build) learned and builds reuse: the
    // registry's entry and, for a type that copies a configured instance, that instance.
    mutable std::shared_ptr<BuiltSpec> built;
  };
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Vec3 rotation{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
};

struct Template : std::enable_shared_from_this<Template> {
  std::string path;
  TemplateNode root;
};

// A type whose Configure only sets its own fields (no file, no other object,
// no clock read) says so with `using ConfiguredCopy = <the type>;` (a derived
// type does not inherit the promise): a template node then configures one
// instance when the template is read (at the first build for a type
// registered after that) and builds copy it, which reads no template text.
template <class T>
concept CopiesConfigured = requires { typename T::ConfiguredCopy; } && std::is_same_v<typename T::ConfiguredCopy, T>;

// Maps component type names to factories.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // Copies a configured instance of the type the factory makes.
  using Copier = std::unique_ptr<Component> (*)(const Component&);
  static void Register(const std::string& name, Factory factory, Copier copy = nullptr);
  template <class T>
  static void Register(const std::string& name) {
    Copier copy = nullptr;
    if constexpr (CopiesConfigured<T>)
      copy = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    Register(name, [] { return std::make_unique<T>(); }, copy);
  }
  static bool Has(const std::string& name);
};

namespace Resources {
// Parses a template; throws std::runtime_error with the reason when malformed.
std::shared_ptr<const Template> ParseTemplate(std::string path, std::string_view jsonText);
// Loads <assets>/Resources/<path>.json once and caches it; null (logged) when
// missing or malformed.
std::shared_ptr<const Template> LoadTemplate(const std::string& path);
bool TemplateExists(const std::string& path);
void ClearTemplateCache();
// Whether `path` is loaded: instantiating it reads no file.
bool TemplateCached(const std::string& path);
}  // namespace Resources

// Builds the tree under `parent` (null: a root of the active scene). Every
// component of the active part of the tree is awake when this returns.
Object* Instantiate(const Template& tmpl, Object* parent = nullptr);
// Loads and instantiates; null (logged) when the template is missing.
Object* Instantiate(const std::string& path, Object* parent = nullptr);
// A copy of `original` under `parent`, built afresh from the template node the
// original came from, with the original's name, active flag and local
// transform. State set on the original's components after it was built is not
// copied. An object made in code (no template node) is copied without its
// components, with a warning. Null when `original` is null.
Object* Instantiate(const Object* original, Object* parent);

}  // namespace eng
