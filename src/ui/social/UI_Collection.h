#pragma once
// The collection screen: every collectible of the collectible table, six to
// a page, what the player holds of each, the held count and the collection
// score, and the gold bars apart. A held collectible opens the detail pop-up;
// the handbook button opens the zombie handbook. Built once when opened.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UIScrollView;
}  // namespace eng::ui

class SPUI_Collection : public SPUI_Panel {
 public:
  struct CollectionItem {
    int32_t Id = 0;
    std::string name;
    bool have = false;      // the player has an entry, also one of 0
    bool heroHave = false;  // some mercenary has an entry
    uint32_t count = 0;
    std::string des;
    std::string icon;  // the row's Icon + "A"
    int32_t rare = 0;
    int32_t type = 0;
  };
  // One page's scroll distance, and the spacing of the grid.
  static constexpr int32_t kPageScroll = -554;

  void InitializeSPUI() override;
  // Clones a cell per item; returns the clones of the held ones -> their index.
  std::map<eng::Object*, int32_t> SetList(const std::vector<CollectionItem>& items);
  void SetBasic(uint32_t have, uint32_t all, int64_t val);
  void SetGold(const CollectionItem& gold);
  // The arrows: one page on, bouncing at either end.
  void MovePanel(eng::Object* go);
  // A drag ends on the page boundary it was dragged toward.
  void DragLeftButtonFinshed();

  eng::Object* GDRoot = nullptr;
  eng::Object* ItemTemplate = nullptr;
  eng::ui::UILabel* LB_Page = nullptr;
  eng::ui::UIScrollView* ScrollView = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_HandBook = nullptr;
  eng::Object* NewZombie = nullptr;
  eng::Object* Glod = nullptr;
  eng::ui::UILabel *LB_Val = nullptr, *LB_Num = nullptr, *LB_GlodNum = nullptr, *LB_GlodDEs = nullptr;
  std::vector<eng::Object*> BT_Golds;
  int32_t dis = kPageScroll;
  int32_t currentPage = 1;
  int32_t allPage = 1;

 private:
  void GoToPage(int32_t page);
  // The end nudge; the spring pulls the list back, so it bounces.
  eng::Routine MoveStart(bool right);
};

class UI_Collection : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Collection";
  void InitializeUI() override;
  // Closes the detail pop-up too, then shows the map again.
  void ClickClose();
  // Opens the handbook, clears the new-kind marker and tells the server.
  void ClickHandBook();
  void ShowDeatil(eng::Object* go);
  void ShowGlodDeatil(eng::Object* go);
  void FreshNewZombie();

  SPUI_Collection* spui = nullptr;
  std::vector<SPUI_Collection::CollectionItem> list;
  std::optional<SPUI_Collection::CollectionItem> goldItem;
  std::map<eng::Object*, int32_t> bts;

 private:
  void SetUI();
  void ShowItem(const SPUI_Collection::CollectionItem& item);
};
