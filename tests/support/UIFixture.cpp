/*
 * Turns JSON templates into live objects below a common root, giving layer 5 to each node that
 * names none, so that the test camera, whose mask 32 is bit 5, takes their events.
 */
#include "support/UIFixture.h"

#include <nlohmann/json.hpp>

namespace mftest {
namespace {

void SetLayers(nlohmann::json& node) {
  if (!node.contains("layer")) node["layer"] = 5;
  if (node.contains("children"))
    for (auto& c : node["children"]) SetLayers(c);
}

}  // namespace

UITest::UITest() : ui(*engine) {
  eng::ui::RegisterWidgetComponents();
  eng::Screen::SetResolution(1280, 720);
  root = Build(R"({"name": "UI Root", "components": [{"type": "UIRoot", "fields": {"manualHeight": 640}}],
    "children": [{"name": "Camera", "components": [{"type": "UICamera", "fields": {"eventReceiverMask": 32}}]}]})",
               nullptr);
  camera = root->Find("Camera")->GetComponent<eng::ui::UICamera>();
}

eng::Object* UITest::Build(const std::string& json, eng::Object* parent) {
  auto doc = nlohmann::json::parse(json);
  SetLayers(doc);
  auto tmpl = eng::Resources::ParseTemplate("test", doc.dump());
  // The constructor's own call comes while root is still null, so the UI Root is created without a
  // parent.
  return eng::Instantiate(*tmpl, parent ? parent : root);
}

eng::Object* UITest::Find(const std::string& path) const { return root->Find(path); }

}  // namespace mftest
