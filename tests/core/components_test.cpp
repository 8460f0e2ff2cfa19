// Small template components of the core.
#include <gmock/gmock.h>

#include "platform/renderer.h"
#include "platform/template.h"
#include "support/ClientFixture.h"

namespace {

// Starts an instantiated template in a fixture frame and checks that the component changes the
// sorting order of the renderer beside it, not that of the child's renderer.
class ComponentsTest : public mftest::ClientTest {};

TEST_F(ComponentsTest, RanderOrderDrawsItsObjectAboveTheDefaultWhenItStarts) {
  auto t = eng::Resources::ParseTemplate("Effects/Flash", R"({"name": "Flash", "components": [
      {"type": "Renderer", "fields": {"sortingOrder": -3}}, {"type": "RanderOrder"}],
      "children": [{"name": "Glow", "components": [{"type": "Renderer"}]}]})");
  eng::Object* flash = eng::Instantiate(*t);
  auto* renderer = flash->GetComponent<eng::Renderer>();
  EXPECT_EQ(renderer->sortingOrder, -3);
  // Instantiating leaves the template's -3 in place; the order becomes 1 once a frame has run.
  Frames(1);
  EXPECT_EQ(renderer->sortingOrder, 1);
  EXPECT_EQ(flash->Find("Glow")->GetComponent<eng::Renderer>()->sortingOrder, 0) << "only its own object";
}

}  // namespace
