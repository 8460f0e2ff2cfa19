#pragma once
// The notice board: the system notices of this login, newest first, under
// today's date. Opening it marks them read: the newest ids are stored in the
// settings file, so they do not count as new after the next login.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
}

class SPUI_Notice : public SPUI_Panel {
 public:
  struct NoticeItem {
    std::string Name;
    std::string Content;
  };
  void InitializeSPUI() override;
  // One row per notice under the template's parent, in order.
  void SetNotice(const std::vector<NoticeItem>& items);
  // `pattern` in the custom date notation (d, dd, M, MM, MMM, MMMM, yy, yyyy;
  // text in single quotes and any other character as it stands).
  static std::string FormatDate(std::string_view pattern, int year, int month, int day);

  eng::Object* BT_Close = nullptr;
  eng::ui::UILabel* LB_Date = nullptr;
  eng::Object* Item = nullptr;
};

class UI_Notice : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Notice";
  void InitializeUI() override;
  // Sorts the player's notices newest first and shows them.
  void SetMsgs();
  // No notice is new any more; the newest ids fill the stored places.
  void SetHasRead();
  // Closes the screen and shows the map again.
  void OnClickClose() { RetrunMain(); }
  SPUI_Notice* spui = nullptr;
};
