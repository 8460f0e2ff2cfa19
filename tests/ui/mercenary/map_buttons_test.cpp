// The mercenary and base screens open from the map's buttons on their own
// templates, show their titles and close back to the map.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/GameDefine.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"

namespace mftest {
namespace {

// A player past the tutorial: a screen's first opening starts no lesson over it.
class MapButtonsTest : public MapTest {
 protected:
  MapButtonsTest() : tutorialWas(std::exchange(GameDefine::Setting_UseGuidance, false)) {}
  ~MapButtonsTest() override { GameDefine::Setting_UseGuidance = tutorialWas; }
  bool tutorialWas;
};

struct ButtonCase {
  const char* screen;
  eng::Object* SPUI_Main::*button;
  const char* title;  // the title label's text once open
};

TEST_F(MapButtonsTest, EachButtonOpensItsScreenOverTheMapAndItsCloseButtonReturns) {
  const ButtonCase cases[] = {
      {"UI_Backpack", &SPUI_Main::BT_Backpack, "Backpack"},
      {"UI_People", &SPUI_Main::BT_People, "People"},
      {"UI_AirportRemould", &SPUI_Main::BT_Airport, "Helicopter"},
      {"UI_Mercenary", &SPUI_Main::BT_Mercenary, "Ada/Overview"},
  };
  ASSERT_NE(OpenMap(), nullptr);
  Frames(2);
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.screen);
    eng::Object* button = map->spui->*c.button;
    ASSERT_NE(button, nullptr);
    // The airport sits on the map itself: bring it into view first.
    if (button->Layer() == 8) {
      map->SetCameraPos(button->transform().localPosition.x, button->transform().localPosition.y, 0, false);
      Frames(1);
    }
    ASSERT_TRUE(driver.Tap(button));
    Frames(1);
    UI_Logic* screen = ui->GetUI(c.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetObject()->ActiveInHierarchy());
    EXPECT_EQ(Text(std::string(c.screen) + "/Anchor_Center/LB_Title"), c.title);
    // The screen takes taps meant for the map below it.
    EXPECT_FALSE(driver.Tap(button));

    ASSERT_TRUE(driver.Tap(UI(std::string(c.screen) + "/Anchor_Center/BT_Close")));
    Frames(1);
    EXPECT_EQ(ui->GetUI(c.screen), nullptr);
    EXPECT_EQ(eng::FindObject(c.screen), nullptr);
    EXPECT_TRUE(map->GetObject()->ActiveInHierarchy());
    EXPECT_TRUE(ui->OnlyUIMain());
  }
}

// The map warms the mercenary screen's template when it sets up; the real
// template builds its view away from the screen manager without a complaint.
TEST_F(MapButtonsTest, WarmingTheMercenaryTemplateOpensNothingAndLogsNothing) {
  ASSERT_NE(OpenMap(), nullptr);
  ui->LoadChildrenPanel();
  Frames(1);
  EXPECT_EQ(ui->GetUI("UI_Mercenary"), nullptr);
  EXPECT_EQ(eng::FindObject("UI_Mercenary"), nullptr);
}

}  // namespace
}  // namespace mftest
