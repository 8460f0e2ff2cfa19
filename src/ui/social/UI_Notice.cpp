/*
 * Fills the notice screen when it opens and marks what it shows as read. UI_Notice sorts the
 * player's own list in place, copies title and text into plain rows and hands them to SPUI_Notice,
 * which clones a hidden template row for each one. SetMsgs has to run before SetHasRead, because
 * the latter stores ids by position and relies on the newest notice being first. The date label is
 * written once, while the view is set up.
 */
#include "ui/social/UI_Notice.h"

#include <algorithm>

#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "platform/wallclock.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_Notice);
MF_SCREEN(UI_Notice);

namespace {
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

// Works through the pattern in runs of one repeated character, and the length of a run picks the
// form: for 5 March 2024, "d MMM yy" gives "5 Mar 24". A month outside 1 to 12 has an empty name,
// but its number is still written.
std::string SPUI_Notice::FormatDate(std::string_view pattern, int year, int month, int day) {
  std::string out;
  const std::string monthName = month >= 1 && month <= 12 ? kMonthNames[month - 1] : std::string();
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      const size_t end = pattern.find('\'', i + 1);
      // A quote that is never closed takes the rest of the pattern as plain text.
      const size_t stop = end == std::string_view::npos ? pattern.size() : end;
      out.append(pattern.substr(i + 1, stop - i - 1));
      i = stop == pattern.size() ? stop : stop + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'd': out += run == 1 ? std::to_string(day) : TwoDigits(day); break;
      case 'M':
        if (run == 1) out += std::to_string(month);
        else if (run == 2) out += TwoDigits(month);
        else if (run == 3) out += monthName.substr(0, 3);
        else out += monthName;
        break;
      case 'y': out += run <= 2 ? TwoDigits(year % 100) : std::to_string(year); break;
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

void SPUI_Notice::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_Date = Widget<UILabel>("Anchor_Center/BG/LB_Date");
  Item = Node("Anchor_Center/Panel/Table/Item");
  if (Item) Item->SetActive(false);
  if (LB_Date) {
    const eng::WallClock::DateTime today = eng::WallClock::ToLocal(eng::WallClock::UtcSeconds());
    LB_Date->SetText(FormatDate(Language::Instance.GetWord(1004601), today.year, today.month, today.day));
  }
}

void SPUI_Notice::SetNotice(const std::vector<NoticeItem>& items) {
  if (!Item) return;
  Object* table = Item->Parent();
  // Rows of an earlier opening go; the hidden template stays.
  const std::vector<Object*> old = table->Children();
  // Walks a copy, because destroying a child changes the table's own list.
  for (Object* child : old) {
    if (child != Item) eng::DestroyImmediate(child);
  }
  for (const NoticeItem& item : items) {
    Object* row = eng::Instantiate(Item, table);
    row->transform().localScale = Item->transform().localScale;
    SetLabelText(Node("LB_Title", row), item.Name);
    if (auto* content = row->GetComponent<UILabel>()) content->SetText(item.Content);
    // The template is inactive, so its copy is switched on once it is filled.
    row->SetActive(true);
  }
  if (auto* t = table->GetComponent<UITable>()) t->Reposition();
}

void UI_Notice::InitializeUI() {
  spui = View<SPUI_Notice>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Notice::OnClickClose);
  SetMsgs();
  SetHasRead();
}

void UI_Notice::SetMsgs() {
  auto& notices = PlayerData::Instance()->AllSystemNotice;
  std::stable_sort(notices.begin(), notices.end(),
                   [](const SystemNoticeItem& a, const SystemNoticeItem& b) { return a.Time > b.Time; });
  std::vector<SPUI_Notice::NoticeItem> rows;
  rows.reserve(notices.size());
  for (const auto& n : notices) rows.push_back({n.Title, n.Content});
  spui->SetNotice(rows);
}

void UI_Notice::SetHasRead() {
  PlayerData* player = PlayerData::Instance();
  player->HasNewNotice = false;
  auto& ids = GameDefine::NoticeIDs();
  // Every stored place is rewritten: with three places and two notices they become the two ids and
  // then 0, so no id from an earlier opening stays behind.
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = i < player->AllSystemNotice.size() ? player->AllSystemNotice[i].ID : 0;
  }
  GameDefine::WriteConfigFile();
}
