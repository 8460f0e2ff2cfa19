#include "platform/template.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

struct BuiltSpec {
  uint64_t generation = 0;
  const ComponentRegistry::Factory* create = nullptr;  // the registry's, stable while the generation holds
  ComponentRegistry::Copier copy = nullptr;
  std::unique_ptr<Component> configured;  // never joins an object
};

namespace {

struct Entry {
  ComponentRegistry::Factory create;
  ComponentRegistry::Copier copy = nullptr;
};

std::unordered_map<std::string, Entry>& Factories() {
  static std::unordered_map<std::string, Entry> map;
  return map;
}

// Bumped by every registration, so what a template node kept of the
// registry is looked up again after a type is registered anew.
uint64_t& RegistryGeneration() {
  static uint64_t generation = 1;
  return generation;
}

// Keyed by the full file name, so a different assets path gives different entries.
std::unordered_map<std::string, std::shared_ptr<const Template>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const Template>> cache;
  return cache;
}

// An absent key gives the fallback, while a present one must be an array of exactly three: [1, 2]
// throws. A string as an element makes get<float> throw the library's own exception, which
// ParseTemplate converts.
Vec3 ReadVec3(const nlohmann::json& node, const char* key, Vec3 fallback) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  if (!it->is_array() || it->size() != 3) throw std::runtime_error(std::string("'") + key + "' must be [x, y, z]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

TemplateNode ReadNode(const nlohmann::json& node) {
  if (!node.is_object()) throw std::runtime_error("a template node must be an object");
  TemplateNode out;
  // at() throws when the name is missing; the value() calls below fall back to a default instead.
  out.name = node.at("name").get<std::string>();
  out.tag = node.value("tag", std::string("Untagged"));
  out.layer = node.value("layer", 0);
  out.active = node.value("active", true);
  out.position = ReadVec3(node, "position", {});
  out.rotation = ReadVec3(node, "rotation", {});
  out.scale = ReadVec3(node, "scale", {1, 1, 1});
  if (auto it = node.find("components"); it != node.end()) {
    for (const auto& c : *it) {
      TemplateNode::ComponentSpec spec;
      spec.type = c.at("type").get<std::string>();
      // Absent fields become an empty object rather than null, so Configure can look up keys in
      // either case.
      spec.fields = c.value("fields", nlohmann::json::object());
      out.components.push_back(std::move(spec));
    }
  }
  if (auto it = node.find("children"); it != node.end())
    for (const auto& child : *it) out.children.push_back(ReadNode(child));
  return out;
}

std::string TemplateFile(const std::string& path) { return Application::AssetsPath() + "/Resources/" + path + ".json"; }

struct Made {
  std::unique_ptr<Component> component;
  bool configured;  // a copy of the node's configured instance
};

// What a node's component entry needs of the registry, found once and kept on
// the node: the factory and, for a type that copies a configured instance,
// that instance. Null when the type is unknown.
BuiltSpec* Resolve(const TemplateNode::ComponentSpec& spec) {
  BuiltSpec* built = spec.built.get();
  if (built && built->generation == RegistryGeneration()) return built;
  spec.built.reset();
  auto it = Factories().find(spec.type);
  if (it == Factories().end()) return nullptr;
  auto fresh = std::make_shared<BuiltSpec>();
  fresh->generation = RegistryGeneration();
  fresh->create = &it->second.create;
  fresh->copy = it->second.copy;
  if (fresh->copy) {
    std::unique_ptr<Component> first = it->second.create();
    // Fields that do not read stay with each build, which logs them.
    try {
      if (first) first->Configure(spec.fields);
      fresh->configured = std::move(first);
    } catch (const std::exception&) {
    }
  }
  spec.built = fresh;
  return fresh.get();
}

// Resolved when the template is read, so even its first build reads no
// template text for the types that copy.
void Prepare(const TemplateNode& node) {
  for (const auto& spec : node.components) Resolve(spec);
  for (const auto& child : node.children) Prepare(child);
}

// A component for the entry: a copy of its configured instance when the type
// allows it, else a fresh one for the caller to configure; none when the type
// is unknown (or its factory makes none).
std::optional<Made> MakeComponent(const TemplateNode::ComponentSpec& spec) {
  BuiltSpec* built = Resolve(spec);
  if (!built) return std::nullopt;
  if (built->configured) return Made{built->copy(*built->configured), true};
  std::unique_ptr<Component> c = (*built->create)();
  if (!c) return std::nullopt;
  return Made{std::move(c), false};
}

Object* Build(const TemplateNode& node, Object* parent, const std::string& path,
              const std::shared_ptr<const void>& owner) {
  Object* obj = CreateObject(node.name, parent);
  if (owner.use_count() > 0) obj->SetSource(std::shared_ptr<const TemplateNode>(owner, &node));
  obj->SetTag(node.tag);
  obj->SetLayer(node.layer);
  obj->transform().localPosition = node.position;
  obj->transform().localEulerAngles = node.rotation;
  obj->transform().localScale = node.scale;
  // Inactive nodes stay inactive from the start, so they never wake here.
  if (!node.active) obj->SetActive(false);
  for (const auto& spec : node.components) {
    auto c = MakeComponent(spec);
    if (!c) {
      Log::Error("Template '" + path + "': unknown component type '" + spec.type + "' on '" + node.name + "'");
      continue;
    }
    if (!c->configured) {
      try {
        c->component->Configure(spec.fields);
      } catch (const std::exception& e) {
        Log::Error("Template '" + path + "': bad fields of '" + spec.type + "' on '" + node.name + "': " + e.what());
      }
    }
    obj->AttachComponent(std::move(c->component));
  }
  obj->ReserveChildren(node.children.size());
  for (const auto& child : node.children) Build(child, obj, path, owner);
  return obj;
}

}  // namespace

void ComponentRegistry::Register(const std::string& name, Factory factory, Copier copy) {
  Factories()[name] = Entry{std::move(factory), copy};
  ++RegistryGeneration();
}

bool ComponentRegistry::Has(const std::string& name) { return Factories().count(name) > 0; }

namespace Resources {

std::shared_ptr<const Template> ParseTemplate(std::string path, std::string_view jsonText) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  auto t = std::make_shared<Template>();
  t->path = std::move(path);
  try {
    t->root = ReadNode(doc);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  Prepare(t->root);
  return t;
}

std::shared_ptr<const Template> LoadTemplate(const std::string& path) {
  const std::string file = TemplateFile(path);
  const std::string key = file;
  // Only successful loads are cached, so a missing or malformed file is read again at the next
  // call.
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Template not found: " + path);
    return nullptr;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  try {
    auto t = ParseTemplate(path, buf.str());
    Cache()[key] = t;
    return t;
  } catch (const std::exception& e) {
    Log::Error("Template '" + path + "' is malformed: " + e.what());
    return nullptr;
  }
}

// Tells whether the file can be opened, not whether it parses: a malformed template exists, yet
// LoadTemplate returns null for it.
bool TemplateExists(const std::string& path) {
  // A cached template loads without the file: no open for each ask.
  if (Cache().count(TemplateFile(path)) != 0) return true;
  std::ifstream in(TemplateFile(path));
  return static_cast<bool>(in);
}

// Drops just the cache's references; objects linked to a template keep it alive.
void ClearTemplateCache() { Cache().clear(); }

bool TemplateCached(const std::string& path) { return Cache().count(TemplateFile(path)) != 0; }

}  // namespace Resources

Object* Instantiate(const Template& tmpl, Object* parent) {
  Engine& engine = Engine::Current();
  // Build the whole tree first, so a component's wake can see its siblings
  // and children; then wake it top-down.
  engine.SuspendWake();
  Object* root = nullptr;
  try {
    // lock() gives null when no shared_ptr owns the template, and the tree is then built without
    // source links.
    root = Build(tmpl.root, parent, tmpl.path, std::shared_ptr<const void>(tmpl.weak_from_this().lock()));
  } catch (...) {
    // The suspension must end on this path too, or later objects would be left waiting to wake.
    engine.ResumeWake();
    throw;
  }
  engine.ResumeWake();
  // If waking is still suspended, an enclosing caller holds its own suspension, and waking is left
  // to it.
  if (!engine.WakeSuspended()) engine.WakeTree(root);
  return root;
}

namespace {
void CopyLocalTransform(const Object& from, Object& to) {
  to.transform().localPosition = from.transform().localPosition;
  to.transform().localEulerAngles = from.transform().localEulerAngles;
  to.transform().localScale = from.transform().localScale;
}
}  // namespace

Object* Instantiate(const Object* original, Object* parent) {
  if (!original) return nullptr;
  Object* copy = nullptr;
  // The node may lie deep inside its template; only the subtree below it is built.
  if (const auto& node = original->Source()) {
    Engine& engine = Engine::Current();
    engine.SuspendWake();
    try {
      // The node's owner keeps the whole template alive.
      copy = Build(*node, parent, original->Name(), std::shared_ptr<const void>(node));
    } catch (...) {
      engine.ResumeWake();
      throw;
    }
    // The original's current values replace the template's before waking resumes, so components
    // wake with the final name, transform and active flag.
    copy->SetName(original->Name());
    CopyLocalTransform(*original, *copy);
    copy->SetActive(original->ActiveSelf());
    engine.ResumeWake();
    if (!engine.WakeSuspended()) engine.WakeTree(copy);
  } else {
    // This path carries over the name, layer, local transform and active flag.
    Log::Warning("Instantiate: '" + original->Name() + "' was not built from a template; copied without components");
    copy = CreateObject(original->Name(), parent);
    copy->SetLayer(original->Layer());
    CopyLocalTransform(*original, *copy);
    copy->SetActive(original->ActiveSelf());
  }
  return copy;
}

Object* Instantiate(const std::string& path, Object* parent) {
  auto t = Resources::LoadTemplate(path);
  // LoadTemplate has already logged the reason.
  if (!t) return nullptr;
  return Instantiate(*t, parent);
}

}  // namespace eng
