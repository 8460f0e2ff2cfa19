/*
 * Turns the fields of a test console into numbered commands and reports the answers. The view
 * finds its widgets through configurable paths; its six command buttons share SendMessage, which
 * picks the method that reads and checks the input. Most commands leave through SendCMD, which
 * remembers the type so that GMReturn can word the reply. Wave tests take their own way: SendRuns
 * raises a counter with each request and TestWaves lowers it with each refresh.
 */
#include "ui/social/UI_GMTool.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "config/DataTableManager.h"
#include "config/MapAreaConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

using namespace eng::ui;
using eng::Object;
using Cmd = UI_GMTool::ENUM_GM_CMD;

MF_COMPONENT(SPUI_GMTool);
MF_SCREEN(UI_GMTool);

namespace {
void Toast(const std::string& text) {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(text);
}
// What the field holds as a number; text that does not parse reads as 0.
float FloatOf(const UIInput* input) {
  if (!input) return 0;
  const std::string& s = input->value();
  float v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must fill the whole field: "1.5" is read, "12a" and an empty field give 0. The
  // finite check also turns "inf" and "nan", which from_chars accepts, into 0.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v) ? v : 0;
}
int32_t IntOf(const UIInput* input) {
  if (!input) return 0;
  const std::string& s = input->value();
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Whole numbers within 32 bits only: "2.5" leaves a rest and "3000000000" is out of range, so
  // both read as 0 and fail the caller's check for a positive number.
  return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}
}  // namespace

// Has to run before Awake, which reads these paths. Values that are not strings are passed over,
// and a repeated key takes the newer path.
void SPUI_GMTool::Configure(const nlohmann::json& fields) {
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (it->is_string()) paths_[it.key()] = it->get<std::string>();
}

void SPUI_GMTool::Awake() {
  // A widget without a configured path is looked up under its own field name.
  auto path = [this](const char* name) -> std::string {
    auto it = paths_.find(name);
    return it == paths_.end() ? std::string(name) : it->second;
  };
  List_Battle_Res = Widget<UIPopupList>(path("List_Battle_Res"));
  IP_Battle_Stage = Widget<UIInput>(path("IP_Battle_Stage"));
  IP_Battle_Pram = Widget<UIInput>(path("IP_Battle_Pram"));
  BT_Battle = Node(path("BT_Battle"));
  IP_Tirgger_ID = Widget<UIInput>(path("IP_Tirgger_ID"));
  BT_Tirgger = Node(path("BT_Tirgger"));
  IP_Change_FlagIndex = Widget<UIInput>(path("IP_Change_FlagIndex"));
  IP_Change_FlagVal = Widget<UIInput>(path("IP_Change_FlagVal"));
  BT_Change = Node(path("BT_Change"));
  IP_Check_FlagIndex = Widget<UIInput>(path("IP_Check_FlagIndex"));
  BT_Check = Node(path("BT_Check"));
  BT_Rest = Node(path("BT_Rest"));
  IP_Waves_Num = Widget<UIInput>(path("IP_Waves_Num"));
  BT_Test = Node(path("BT_Test"));
  BT_Close = Node(path("BT_Close"));
}

void UI_GMTool::InitializeUI() {
  spui = View<SPUI_GMTool>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_GMTool::CloseUI);
  for (Object* button : {spui->BT_Battle, spui->BT_Tirgger, spui->BT_Change, spui->BT_Check, spui->BT_Rest,
                         spui->BT_Test})
    OnClick(button, &UI_GMTool::SendMessage);
  SetList();
  meesageReturn = EventManager::Subscribe(EventNames::Other::GMTool, this, &UI_GMTool::GMReturn);
  sbTestwaves = EventManager::Subscribe(EventNames::Other::GMToolTestZombie, this, &UI_GMTool::TestWaves);
}

// Fills the pop-up list with area names and resId with the way back from name to id, since the
// list hands SetBattle only the selected text. When two areas share a name, the later one's id is
// kept.
void UI_GMTool::SetList() {
  resId.clear();
  UIPopupList* list = spui->List_Battle_Res;
  if (list) list->Clear();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const MapAreaConfig* areas = tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
  if (!areas) return;
  for (const auto& [id, row] : areas->_dictMapAreaObject) {
    const std::string name = row.Name.str();
    if (list) list->AddItem(name);
    resId[name] = row.Id;
  }
  // The first entry is selected at once, so SetBattle has an area even if the tester never opens
  // the list.
  if (list && !list->items.empty()) list->SetValue(list->items.front());
}

void UI_GMTool::SendMessage(Object* obj) {
  // A button that was not found is null in the view, and a null sender would match it in the
  // comparisons below.
  if (!obj) return;
  if (obj == spui->BT_Battle) SetBattle();
  else if (obj == spui->BT_Tirgger) TirggerEvent();
  else if (obj == spui->BT_Change) SetTirggerFlag();
  else if (obj == spui->BT_Check) CkeckTirgger();
  else if (obj == spui->BT_Rest) SendCMD(Cmd::GM_CMD_EVENT_RESET_FLAG, {});
  else if (obj == spui->BT_Test) TestWeave();
}

void UI_GMTool::SendCMD(ENUM_GM_CMD type, const std::vector<float>& pram) {
  // The answer carries only numbers, so the type is noted before sending for GMReturn to know what
  // it belongs to.
  currentTye = type;
  if (NetSender* net = NetSender::Instance()) net->OnGMCommone(static_cast<uint16_t>(type), pram);
}

void UI_GMTool::SetBattle() {
  const float stage = FloatOf(spui->IP_Battle_Stage);
  const float pram = FloatOf(spui->IP_Battle_Pram);
  const std::string selected = spui->List_Battle_Res ? spui->List_Battle_Res->value() : std::string();
  eng::Log::Info(selected + "error");
  float area = 0;
  if (auto it = resId.find(selected); it != resId.end()) {
    area = static_cast<float>(it->second);
  } else {
    Toast("ResPoint Error");
  }
  // One positive number is enough: stage 3 with an empty parameter goes out, while two blank
  // fields, both read as 0, are refused.
  if (stage <= 0 && pram <= 0) {
    Toast("Stage Error OR Prams Error");
    return;
  }
  // The order is area, parameter, stage, which differs from the order in which the fields are
  // read.
  SendCMD(Cmd::GM_CMD_BATTLE_START, {area, pram, stage});
}

void UI_GMTool::TirggerEvent() {
  const float id = FloatOf(spui->IP_Tirgger_ID);
  if (id <= 0) {
    Toast("EvenIId Error");
    return;
  }
  SendCMD(Cmd::GM_CMD_EVENT_TIRGGER, {id});
}

void UI_GMTool::SetTirggerFlag() {
  const float index = FloatOf(spui->IP_Change_FlagIndex);
  const float value = FloatOf(spui->IP_Change_FlagVal);
  // Only negative numbers are stopped, so 0 can be sent as a flag's value.
  if (index < 0) {
    Toast("Flag Error");
    return;
  }
  if (value < 0) {
    Toast("Flag Val Error");
    return;
  }
  SendCMD(Cmd::GM_CMD_EVENT_CHANGE_FLAG, {index, value});
}

void UI_GMTool::CkeckTirgger() {
  const float index = FloatOf(spui->IP_Check_FlagIndex);
  if (index <= 0) {
    Toast("Flag index Error");
    return;
  }
  SendCMD(Cmd::GM_CMD_EVENT_QUERY_FLAG, {index});
}

void UI_GMTool::TestWeave() {
  const int32_t n = IntOf(spui->IP_Waves_Num);
  if (n <= 0) {
    Toast("Number Error");
    return;
  }
  // 100 runs start at once; 101 bring up the question first, and nothing is sent until it is
  // confirmed.
  if (n > kRunsWithoutAsking) {
    if (UIManager* ui = Globals::MUIManager.Get()) {
      ui->CreatMBSuerDo(
          [self = eng::Weak<UI_GMTool>(this), n](Object*) {
            if (UI_GMTool* tool = self.Get()) tool->SendRuns(n);
          },
          "小心你的电脑卡死！", 0);
    }
    return;
  }
  SendRuns(n);
}

void UI_GMTool::SendRuns(int32_t n) {
  NetSender* net = NetSender::Instance();
  for (int32_t i = 0; i < n; ++i) {
    // Each run is counted before its request goes out, so a refresh finds it already pending. Runs
    // started while others are pending add to the same count.
    ++TESTWAVES;
    if (net) net->OnDeadTideTest();
  }
}

void UI_GMTool::GMReturn(const std::vector<float>& answer) {
  // Only the flag query reads the numbers of the answer; the other commands confirm with a fixed
  // text.
  switch (currentTye) {
    case Cmd::GM_CMD_EVENT_TIRGGER: Toast("成功触发事件"); break;
    case Cmd::GM_CMD_EVENT_CHANGE_FLAG: Toast("成功设置flag"); break;
    case Cmd::GM_CMD_EVENT_QUERY_FLAG:
      // An answer without its number says so rather than reading past the list.
      Toast(answer.empty() ? std::string("要查询的Flag现在被标记为：[00ff00]?[-]")
                           : FormatText("要查询的Flag现在被标记为：[00ff00]{0}[-]", {FloatToText(answer[0])}));
      break;
    case Cmd::GM_CMD_EVENT_RESET_FLAG: Toast("重置flag成功"); break;
    case Cmd::GM_CMD_BATTLE_START: Toast("成功设置战斗信息"); break;
    default: break;
  }
}

void UI_GMTool::TestWaves() {
  // Refreshes that no test run is waiting for are ignored, which also keeps the counter from going
  // below zero.
  if (TESTWAVES <= 0) return;
  UIManager* ui = Globals::MUIManager.Get();
  if (UI_Main* map = ui ? ui->GetUI<UI_Main>() : nullptr) map->TestDead();
  --TESTWAVES;
  // After three runs the first two refreshes pass without a word and the third, which brings the
  // counter to 0, shows the toast.
  if (TESTWAVES == 0) Toast("OK");
}

void UI_GMTool::CloseUI() {
  // Both subscriptions end before the main screen returns, so later answers raise no toast from a
  // closed console.
  meesageReturn.Reset();
  sbTestwaves.Reset();
  RetrunMain();
}
