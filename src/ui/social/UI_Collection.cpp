/*
 * Turns the collectible table and the player's data into a paged grid, a gold pile and a few
 * totals. The logic side walks the table once, sends gold rows to the pile and gathers the others
 * in a list, from which the view clones its cells. The view hands back a map from held cells to
 * list positions, and a click goes through that map to the detail pop-up, so the list must keep
 * its order while the cells exist. Arrows and drags both end in one paging method, which keeps the
 * page in range and springs the scroll view to it.
 */
#include "ui/social/UI_Collection.h"

#include <algorithm>
#include <cmath>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_CollectionDetail.h"
#include "ui/social/UI_HandBook.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Collection);
MF_SCREEN(UI_Collection);

namespace {
using Item = SPUI_Collection::CollectionItem;
constexpr int32_t kPerPage = 6;
constexpr float kPageStep = 556, kColumnStep = 152, kRowStep = -173, kTopRow = 86.5f;
constexpr int32_t kTextGoldMany = 1001412, kTextGoldFew = 1001413;
constexpr int32_t kGoldType = 1;
constexpr int32_t kUncountedId = 1000;  // left out of the held count
constexpr float kSpringStrength = 8;
const eng::Color kHeldByMercenary = eng::Color::FromBytes(0, 0, 1, 92);
}  // namespace

// ---- View ----

void SPUI_Collection::InitializeSPUI() {
  BT_Close = Node("FR/BT_Close");
  BT_Left = Node("FR/BT_Left");
  BT_Right = Node("FR/BT_Right");
  BT_HandBook = Node("FR/BT_Zombies");
  GDRoot = Node("FR/FR_Items/GD");
  // Looked up beneath GDRoot, so that node has to be found first.
  ItemTemplate = Node("Item", GDRoot);
  ScrollView = Widget<UIScrollView>("FR/FR_Items");
  LB_Page = Widget<UILabel>("FR/LB_Page");
  LB_Val = Widget<UILabel>("FR/LB_Val");
  LB_Num = Widget<UILabel>("FR/LB_Num");
  LB_GlodNum = Widget<UILabel>("FR/LB_GlodNum");
  LB_GlodDEs = Widget<UILabel>("FR/LB_GlodDEs");
  Glod = Node("FR/Glod");
  NewZombie = Node("FR/NewZombie");
  OnClick(BT_Left, &SPUI_Collection::MovePanel);
  OnClick(BT_Right, &SPUI_Collection::MovePanel);
  if (ScrollView) ScrollView->onDragFinished.Add(eng::WeakBind(this, &SPUI_Collection::DragLeftButtonFinshed));
}

std::map<Object*, int32_t> SPUI_Collection::SetList(const std::vector<Item>& items) {
  std::map<Object*, int32_t> held;
  const int32_t n = static_cast<int32_t>(items.size());
  // Rounds up: 6 items give 1 page and 7 give 2. An empty list still gives 1, because -1 / 6 is 0
  // in C++, so the clamp in GoToPage keeps a valid range.
  allPage = (n - 1) / kPerPage + 1;
  if (LB_Page) LB_Page->SetText("1/" + std::to_string(allPage));
  if (!ItemTemplate) return held;
  for (int32_t i = 0; i < n; ++i) {
    const Item& item = items[static_cast<size_t>(i)];
    Object* cell = eng::Instantiate(ItemTemplate, ItemTemplate->Parent());
    cell->transform().localScale = ItemTemplate->transform().localScale;
    // Cells fill three columns, then a second row, then the next page. Item 10 is slot 4 of the
    // second page: x = 556 + 152 = 708, y = -173 + 86.5 = -86.5.
    const int32_t slot = i % kPerPage;
    cell->transform().localPosition = {
        static_cast<float>(i / kPerPage) * kPageStep + static_cast<float>(slot % 3) * kColumnStep,
        static_cast<float>(slot / 3) * kRowStep + kTopRow, 0};
    Object* icon = cell->Find("SP_Icon");
    // A cell held by neither the player nor a mercenary keeps the template's own icon and gets a
    // blank name.
    if (item.have || item.heroHave) {
      SetSprite(icon, item.icon);
      SetLabelText(cell->Find("LB_Name"), item.name);
    } else {
      SetLabelText(cell->Find("LB_Name"), std::string());
    }
    if (item.heroHave)
      if (auto* w = icon ? icon->GetComponent<UIWidget>() : nullptr) w->color = kHeldByMercenary;
    cell->SetName(std::to_string(i));
    cell->SetActive(true);
    // Only the player's own entries become clickable; a cell that shows its icon merely because a
    // mercenary holds the item is left out of the map.
    if (item.have) held[cell] = i;
  }
  return held;
}

void SPUI_Collection::SetBasic(uint32_t have, uint32_t all, int64_t val) {
  if (LB_Val) LB_Val->SetText(std::to_string(val));
  if (LB_Num) LB_Num->SetText(std::to_string(have) + "/" + std::to_string(all));
}

void SPUI_Collection::SetGold(const Item& gold) {
  const uint32_t c = gold.count;
  if (LB_GlodNum) LB_GlodNum->SetText(std::to_string(c));
  if (LB_GlodDEs) LB_GlodDEs->SetText(Language::Instance.GetWord(c >= 2 ? kTextGoldMany : kTextGoldFew));
  // Cleared before the early return, so images from an earlier call never stay listed. Image 0 is
  // not added: it is the one image shown at count 0, so an empty pile opens no detail.
  BT_Golds.clear();
  if (!Glod) return;
  Object* images[4] = {};
  for (int k = 0; k < 4; ++k) images[k] = Node("Glod_" + std::to_string(k), Glod);
  for (int k = 1; k < 4; ++k)
    if (images[k]) BT_Golds.push_back(images[k]);
  // Which images the pile shows, by count: 0, 1-19, 20-39, 40 and more.
  const bool shown[4][4] = {
      {true, false, false, false}, {true, true, false, false}, {true, false, true, false}, {false, false, true, true}};
  // The count picks a row of the table above: 25 gives row 2, which shows images 0 and 2.
  const int row = c == 0 ? 0 : c < 20 ? 1 : c < 40 ? 2 : 3;
  for (int k = 0; k < 4; ++k)
    if (images[k]) images[k]->SetActive(shown[row][k]);
}

void SPUI_Collection::GoToPage(int32_t page) {
  // Callers may pass a page outside the range; it is pulled back to the nearest end. The scroll
  // target is a negative multiple, so page 3 rests at x = 2 * -554 = -1108.
  currentPage = std::clamp(page, 1, allPage);
  if (ScrollView)
    SpringPanel::Begin(ScrollView->GetObject(), {static_cast<float>((currentPage - 1) * dis), 0, 0}, kSpringStrength);
  if (LB_Page) LB_Page->SetText(std::to_string(currentPage) + "/" + std::to_string(allPage));
}

void SPUI_Collection::MovePanel(Object* go) {
  // Any sender other than BT_Left counts as the right arrow. Past an end, the nudge starts first
  // and GoToPage then springs back to the page already shown.
  const int32_t page = go == BT_Left ? currentPage - 1 : currentPage + 1;
  if (page > allPage)
    StartRoutine(MoveStart(true));
  else if (page <= 0)
    StartRoutine(MoveStart(false));
  GoToPage(page);
}

eng::Routine SPUI_Collection::MoveStart(bool right) {
  float s = 0;
  do {
    // Each frame moves the list by the running sum, not by the frame's own share, so the nudge
    // speeds up. With frames of 0.05 s the moves are 4, 8 and 12, and the loop ends there because
    // 12 is not below 10.
    s += static_cast<float>(eng::Time::DeltaTime()) * 8 * 10;
    if (ScrollView) ScrollView->MoveRelative({right ? -s : s, 0, 0});
    co_await eng::NextFrame{};
  } while (s < 10);
}

void SPUI_Collection::DragLeftButtonFinshed() {
  if (!ScrollView) return;
  const float x = ScrollView->GetObject()->transform().localPosition.x;
  // Position in pages, counted from 0. Page 2 rests at -554: released at -400, p is about 0.72 and
  // floor leads to page 1; at -600, p is about 1.08 and ceil leads to page 3. Even a short drag
  // therefore turns the page, while a release exactly at rest stays. Overshooting an end is
  // corrected by the clamp in GoToPage.
  const double p = static_cast<double>(x) / dis;
  const int32_t page = x > static_cast<float>(dis * (currentPage - 1)) ? static_cast<int32_t>(std::floor(p)) + 1
                                                                       : static_cast<int32_t>(std::ceil(p)) + 1;
  GoToPage(page);
}

// ---- Logic ----

void UI_Collection::InitializeUI() {
  spui = View<SPUI_Collection>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Collection::ClickClose);
  OnClick(spui->BT_HandBook, &UI_Collection::ClickHandBook);
  SetUI();
  FreshNewZombie();
}

void UI_Collection::SetUI() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const CollectionConfig* rows = tables ? tables->GetConfig<CollectionConfig>() : nullptr;
  // Without the table nothing is built or bound, and the labels keep what they had.
  if (!rows) return;
  PlayerData* player = PlayerData::Instance();
  uint32_t held = 0, total = 0;
  int64_t score = 0;
  list.clear();
  goldItem.reset();
  for (const auto& [id, row] : rows->_dictCollectionObject) {
    Item item;
    item.Id = row.ID;
    item.name = row.Name;
    // Having an entry is what counts as held, so an entry of 0 still opens the detail and adds to
    // the held count, but adds nothing to the score.
    const auto own = player->Collections.find(row.ID);
    item.have = own != player->Collections.end();
    item.count = item.have ? own->second : 0;
    const int32_t rowId = row.ID;  // a structured binding cannot be captured everywhere
    item.heroHave = std::any_of(player->MercenaryDic.begin(), player->MercenaryDic.end(),
                                [rowId](const auto& m) { return m.second.Collections.count(rowId) != 0; });
    item.des = row.Desc;
    item.icon = row.Icon.value_or("").str() + "A";
    item.rare = row.Rare;
    item.type = row.Type;
    ++total;
    if (item.have) {
      if (item.Id != kUncountedId) ++held;
      // The cast comes first so that the whole product is computed in 64 bits. The row left out of
      // the held count still scores.
      score += static_cast<int64_t>(item.count) * row.value * row.RareInt;
    }
    if (row.Type == kGoldType) {
      // SetGold refills BT_Golds, so it must run before the loop that binds the clicks. Gold rows
      // stay out of the list and take no grid cell.
      spui->SetGold(item);
      goldItem = item;
      for (Object* pile : spui->BT_Golds) OnClick(pile, &UI_Collection::ShowGlodDeatil);
    } else {
      list.push_back(std::move(item));
    }
  }
  // The map's values are positions in the list, so the cells are made only after the list is
  // complete.
  bts = spui->SetList(list);
  for (const auto& [cell, index] : bts) OnClick(cell, &UI_Collection::ShowDeatil);
  // The total leaves one row out, the gold bars' place.
  spui->SetBasic(held, total - 1, score);
}

void UI_Collection::ShowItem(const Item& item) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The item is captured by value, so the callback does not depend on the list element still being
  // there when it runs.
  ui->AddUI<UI_CollectionDetail>([item](UI_CollectionDetail* detail) {
    detail->Show(item.name, item.des, item.icon, item.rare, item.type, item.count, false);
  });
}

void UI_Collection::ShowDeatil(Object* go) {
  // An object that is not in the map is ignored, so the index is always one that SetList gave out.
  if (auto it = bts.find(go); it != bts.end()) ShowItem(list[static_cast<size_t>(it->second)]);
}

void UI_Collection::ShowGlodDeatil(Object*) {
  if (goldItem) ShowItem(*goldItem);
}

void UI_Collection::FreshNewZombie() {
  if (spui && spui->NewZombie) spui->NewZombie->SetActive(PlayerData::Instance()->ZombieAltData.HasNewZombie);
}

void UI_Collection::ClickHandBook() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->AddUI<UI_HandBook>();
  // The flag is cleared before the refresh, which reads it; the other way round the marker would
  // stay lit. The local change does not wait for the server.
  PlayerData::Instance()->ZombieAltData.HasNewZombie = false;
  FreshNewZombie();
  NetSender::Instance()->ReadZombieManual();
}

void UI_Collection::ClickClose() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI<UI_CollectionDetail>();
  RetrunMain();
}
