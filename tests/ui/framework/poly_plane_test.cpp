// The radar-chart mesh: spokes scaled by their section values.
#include <gmock/gmock.h>

#include "platform/engine.h"
#include "support/EngineFixture.h"
#include "ui/framework/PolyPlane.h"

namespace {

class RadarMesh : public mftest::EngineTest {
 protected:
  PolyPlane* plane = eng::CreateObject("Radar")->AddComponent<PolyPlane>();
};

TEST_F(RadarMesh, SpokesStartFullAndFollowTheirValuesOnceRebuilt) {
  plane->CreateMesh(4, 10, eng::Color::White());
  ASSERT_EQ(plane->Vertices().size(), 5u);
  EXPECT_NEAR(plane->Vertices()[1].x, 0, 1e-4);
  EXPECT_NEAR(plane->Vertices()[1].y, 10, 1e-4) << "spoke 0 points straight up";
  EXPECT_NEAR(plane->Vertices()[2].x, 10, 1e-4) << "then clockwise";

  plane->SetSectionValue(1, 0.5f);
  EXPECT_NEAR(plane->Vertices()[2].x, 10, 1e-4) << "the mesh changes only on SetList";
  plane->SetSectionValue(2, 7.0f);
  plane->SetSectionValue(-1, 0.1f);
  plane->SetSectionValue(4, 0.1f);
  plane->SetList();
  EXPECT_NEAR(plane->Vertices()[2].x, 5, 1e-4);
  EXPECT_NEAR(plane->Vertices()[3].y, -10, 1e-4) << "a value above 1 counts as 1";
  EXPECT_THAT(plane->Values(), ::testing::ElementsAre(1.0f, 0.5f, 1.0f, 1.0f));
}

}  // namespace
