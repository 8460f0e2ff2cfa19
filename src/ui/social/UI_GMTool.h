#pragma once
// The test console, for accounts with a test level: numbered test commands
// with a list of numbers to the game server, the server's answer as a toast,
// and dry runs of the dead tide. Its texts are for testers and not localised.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventManager.h"
#include "ui/framework/ScreenPart.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIInput;
class UIPopupList;
}  // namespace eng::ui

// A plain component: the template names each widget's path in its fields
// ("List_Battle_Res": "Anchor_Center/Battle/List", ...); the paths are
// looked up, and a missing one logged, when it wakes.
class SPUI_GMTool : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;
  void Awake() override;

  eng::ui::UIPopupList* List_Battle_Res = nullptr;
  eng::ui::UIInput* IP_Battle_Stage = nullptr;
  eng::ui::UIInput* IP_Battle_Pram = nullptr;
  eng::Object* BT_Battle = nullptr;
  eng::ui::UIInput* IP_Tirgger_ID = nullptr;
  eng::Object* BT_Tirgger = nullptr;
  eng::ui::UIInput* IP_Change_FlagIndex = nullptr;
  eng::ui::UIInput* IP_Change_FlagVal = nullptr;
  eng::Object* BT_Change = nullptr;
  eng::ui::UIInput* IP_Check_FlagIndex = nullptr;
  eng::Object* BT_Check = nullptr;
  eng::Object* BT_Rest = nullptr;
  eng::ui::UIInput* IP_Waves_Num = nullptr;
  eng::Object* BT_Test = nullptr;
  eng::Object* BT_Close = nullptr;

 private:
  std::map<std::string, std::string> paths_;
};

class UI_GMTool : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_GMTool";
  enum class ENUM_GM_CMD : uint16_t {
    GM_CMD_UNKNOWN = 0,
    GM_CMD_EVENT_TIRGGER = 1,
    GM_CMD_EVENT_CHANGE_FLAG = 2,
    GM_CMD_EVENT_QUERY_FLAG = 3,
    GM_CMD_EVENT_RESET_FLAG = 4,
    GM_CMD_BATTLE_START = 5,
  };
  // Above this many dead-tide runs the console asks first.
  static constexpr int32_t kRunsWithoutAsking = 100;

  void InitializeUI() override;
  void SendMessage(eng::Object* obj);
  void SendCMD(ENUM_GM_CMD type, const std::vector<float>& pram);
  void SetList();
  void SetBattle();
  void TirggerEvent();
  void SetTirggerFlag();
  void CkeckTirgger();
  void TestWeave();
  // A successful answer, shown in the terms of the command sent last.
  void GMReturn(const std::vector<float>& answer);
  // A dead-tide refresh: one test run played back while any are pending.
  void TestWaves();
  void CloseUI();

  SPUI_GMTool* spui = nullptr;
  Subscription meesageReturn, sbTestwaves;
  std::map<std::string, int32_t> resId;
  int32_t TESTWAVES = 0;
  ENUM_GM_CMD currentTye = ENUM_GM_CMD::GM_CMD_UNKNOWN;

 private:
  void SendRuns(int32_t n);
};
