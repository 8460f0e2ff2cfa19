#include "app/AutoPilot.h"

#include <string>

#include "core/Globals.h"
#include "core/Main.h"
#include "core/VersionManager.h"
#include "platform/log.h"
#include "platform/ui/text.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Start.h"

namespace {

// The districts the map drew from the model, as "id Type Status".
std::string Districts(const UI_Main& map) {
  static const char* const kTypes[] = {"?", "Main", "Secondary", "Endless"};
  auto status = [](int32_t s) {
    switch (static_cast<EResPointStatus>(s)) {
      case EResPointStatus::White: return "White";
      case EResPointStatus::Red: return "Red";
      case EResPointStatus::Green: return "Green";
      case EResPointStatus::Colorful: return "Colorful";
    }
    return "?";
  };
  std::string out;
  const auto& dic = PlayerData::Instance()->ResourcePointDic;
  for (const auto& [id, button] : map.resourcePoints) {
    auto it = dic.find(id);
    if (it == dic.end()) continue;
    const int32_t type = it->second.resPoinType;
    if (!out.empty()) out += ", ";
    out += std::to_string(id) + " " + kTypes[type >= 1 && type <= 3 ? type : 0] + " " + status(it->second.resPoinStatus);
  }
  return out.empty() ? "none" : out;
}

void Say(const std::string& line) { eng::Log::Info("marrowfall: " + line); }

}  // namespace

AutoPilot::AutoPilot(eng::Engine& engine, Options options) : driver_(engine), options_(options) {}

void AutoPilot::Attach() { HookVersionCheck(); }

void AutoPilot::HookVersionCheck() {
  // A restart builds a new holder with a new check.
  eng::Object* holder = Main::GO.Get();
  if (!holder || hookedHolder_.Get() == holder) return;
  VersionManager* vm = Globals::MVersionManager.Get();
  if (!vm) return;
  if (hooked_) {
    // The start screen of the new holder is not tapped again: one login a run.
    Say("the client restarted");
    if (!mapOpen_)
      problem_ = problem_.empty() ? "the client restarted before reaching the map" : problem_ + ", then restarted";
  }
  hooked_ = true;
  hookedHolder_ = holder;
  checked_ = false;
  vm->AfterVersionCheck.push_back([this] {
    checked_ = true;
    Say("update check done");
  });
}

void AutoPilot::ReportBox() {
  UIManager* ui = Globals::MUIManager.Get();
  UI_MessageBox* box = ui ? ui->GetUI<UI_MessageBox>() : nullptr;
  std::string text;
  if (box && box->GetObject()->ActiveSelf())
    if (eng::Object* label = box->GetObject()->Find("Anchor_Center/FR_MessageBox/Label"))
      if (auto* l = label->GetComponent<eng::ui::UILabel>()) text = l->text();
  if (text != lastBox_ && !text.empty()) {
    Say("message box: " + text);
    problem_ = "the client shows the message box \"" + text + "\"";
  }
  lastBox_ = text;
}

bool AutoPilot::AfterFrame() {
  HookVersionCheck();
  ReportBox();
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return true;

  if (options_.autoStart) {
    if (UI_Provision* terms = ui->GetUI<UI_Provision>(); terms && !termsTapped_) {
      if (eng::Object* ok = terms->GetObject()->Find("Anchor_Center/BT_OK"); ok && ok->ActiveInHierarchy()) {
        Say("agreeing to the terms");
        termsTapped_ = driver_.Tap(ok);
      }
    } else if (UI_Start* start = ui->GetUI<UI_Start>(); start && checked_ && !tapped_ && !lastBox_.size()) {
      if (start->BT_EnterGame && start->BT_EnterGame->ActiveInHierarchy() && !ui->showingLoading) {
        Say("tapping Start");
        tapped_ = driver_.Tap(start->BT_EnterGame);
        if (!tapped_) Say("the Start button did not take the tap; trying again");
      }
    }
  }

  if (!loggedIn_ && Globals::GameState == 1) {
    loggedIn_ = true;
    const PlayerBasicData& basic = PlayerData::Instance()->BasicData;
    Say("logged in: role " + std::to_string(basic.ServerID) + ", player code " + basic.Code() + ", name \"" +
        basic.Name + "\", " + std::to_string(PlayerData::Instance()->MercenaryDic.size()) + " mercenaries, " +
        std::to_string(PlayerData::Instance()->ResourcePointDic.size()) + " resource points");
  }
  if (!mapOpen_ && ui->GetUI<UI_Main>()) {
    mapOpen_ = true;
    Say("map screen open (UIManager opened UI_Main), districts: " + Districts(*ui->GetUI<UI_Main>()));
    if (options_.untilMap) return false;
  }
  return true;
}
