#pragma once
// An engine with an interface root and its camera, for widget tests.
//
// Screen 1280 x 720 pixels; the root's virtual height is 640, so one virtual
// unit is 1.125 screen pixels and the root's origin is the screen's middle.
// Everything under the root is on layer 5, which the camera takes events for.
#include <string>

#include "platform/template.h"
#include "platform/ui/ui.h"
#include "support/EngineFixture.h"

namespace mftest {

class UITest : public EngineTest {
 protected:
  UITest();
  // Builds a template (JSON text) under `parent` (default: the root), all
  // nodes on layer 5 unless they say otherwise.
  eng::Object* Build(const std::string& json, eng::Object* parent = nullptr);
  template <class T>
  T* Get(const std::string& path) const {
    eng::Object* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Object by path below the root.
  eng::Object* Find(const std::string& path) const;

  eng::Object* root = nullptr;
  eng::ui::UICamera* camera = nullptr;
  eng::ui::UIDriver ui;
};

}  // namespace mftest
