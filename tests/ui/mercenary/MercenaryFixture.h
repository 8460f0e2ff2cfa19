#pragma once
// The mercenary screen opened from the map on the shipped template and
// tables, with the tutorial replaced by a recorder of the branches asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/map/SPUI_Main.h"
#include "ui/mercenary/UI_Mercenary.h"

namespace mftest {

class MercenaryScreenTest : public MapTest {
 protected:
  // Table order is 1001, 1002, 1020, 1003. Owned: 1020 (the stronger, ceiling
  // 20, starting weapon of type 3) and 1002 (ceiling 60, type 2); unowned:
  // 1001 with one clue, 1003 with two.
  void TwoOwnedTwoNot() {
    PlayerData* p = PlayerData::Instance();
    p->MercenaryDic.erase(1001);
    p->MercenaryDic[1002].SetMercenaryData(1002, 103, 0, 5, 1000, 0, 0, 1, {});
    p->MercenaryDic[1020].SetMercenaryData(1020, 101, 0, 1, 1000, 0, 0, 1, {});
    p->MercenaryClues[1001] = 1;
    p->MercenaryClues[1003] = 2;
    ASSERT_GT(p->MercenaryDic[1020].FC(), p->MercenaryDic[1002].FC());
    ASSERT_LT(p->MercenaryDic[1020].HPCeiling(), p->MercenaryDic[1002].HPCeiling());
  }
  UI_Mercenary* TapMercenaryButton() {
    if (!map) OpenMap();
    if (!map) return nullptr;
    Frames(1);
    EXPECT_TRUE(driver.Tap(map->spui->BT_Mercenary));
    Frames(1);
    return ui->GetUI<UI_Mercenary>();
  }
  // Head ids in display order.
  std::vector<std::string> Heads(const UI_Mercenary& screen) const {
    std::vector<std::string> out;
    for (eng::Object* o : screen.spui->GD_Hero->GetChildList()) out.push_back(o->Name());
    return out;
  }
  std::string Title() const { return Text("UI_Mercenary/Anchor_Center/LB_Title"); }
  eng::Object* Marked(const UI_Mercenary& screen) const { return screen.spui->headSelect; }
  // The page frame shown, by name; "" when none or more than one is.
  std::string ShownFrame(const UI_Mercenary& screen) const {
    std::string shown;
    for (eng::Object* frame : screen.spui->FR_Other->Children())
      if (frame->ActiveSelf()) shown += shown.empty() ? frame->Name() : "+" + frame->Name();
    return shown;
  }

  BranchRecorder tutorial;
};

}  // namespace mftest
