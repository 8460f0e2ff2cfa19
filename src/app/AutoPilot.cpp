#include "app/AutoPilot.h"

#include <algorithm>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "state/NormalStageData.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/VersionManager.h"
#include "platform/log.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text.h"
#include "state/PlayerData.h"
#include "platform/ui/sprite.h"
#include "ui/battle/SPUI_Account.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/battle/UI_Account.h"
#include "ui/battle/UI_Unlimited.h"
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

// The battle runs on frames of this length, one after the other without
// waiting for the clock, so it plays the same way on any machine.
constexpr double kBattleFrame = 1.0 / 30.0;
// 100 s of battle: a stage the heroes neither win nor lose by then is stuck.
constexpr int kBattleFrameLimit = 3000;
// Frames a screen may take to show the button the pilot presses.
constexpr int kPatience = 300;

const char* MomentName(AutoPilot::Moment m) {
  switch (m) {
    case AutoPilot::Moment::End: return "end";
    case AutoPilot::Moment::Fight: return "fight";
    case AutoPilot::Moment::Settlement: return "settlement";
  }
  return "?";
}

// The first red secondary district the map drew.
int32_t RedDistrict(const UI_Main& map) {
  const auto& dic = PlayerData::Instance()->ResourcePointDic;
  for (const auto& [id, button] : map.resourcePoints) {
    auto it = dic.find(id);
    if (it != dic.end() && it->second.resPoinStatus == static_cast<int32_t>(EResPointStatus::Red) &&
        it->second.resPoinType == 2)
      return id;
  }
  return 0;
}

int Killed(const NormalStageData& stage) {
  return static_cast<int>(std::count(stage.monsterState.begin(), stage.monsterState.end(), 0));
}

const char* StatusName(int32_t s) {
  switch (static_cast<EResPointStatus>(s)) {
    case EResPointStatus::White: return "White";
    case EResPointStatus::Red: return "Red";
    case EResPointStatus::Green: return "Green";
    case EResPointStatus::Colorful: return "Colorful";
  }
  return "?";
}

std::string LabelText(eng::Object* entry, const char* path) {
  eng::Object* o = entry ? entry->Find(path) : nullptr;
  auto* label = o ? o->GetComponent<eng::ui::UILabel>() : nullptr;
  return label ? label->text() : "?";
}

std::string SpriteName(eng::Object* entry, const char* path) {
  eng::Object* o = entry ? entry->Find(path) : nullptr;
  auto* sprite = o ? o->GetComponent<eng::ui::UISprite>() : nullptr;
  return sprite ? sprite->spriteName() : "?";
}

// The shown entries of a list: the copies beside its inactive template.
std::vector<eng::Object*> Entries(eng::Object* itemTemplate) {
  std::vector<eng::Object*> out;
  if (!itemTemplate || !itemTemplate->Parent()) return out;
  for (eng::Object* child : itemTemplate->Parent()->Children())
    if (child != itemTemplate && child->ActiveSelf()) out.push_back(child);
  return out;
}

// What the settlement screen shows, as the player reads it.
std::string SettlementReport(const UI_Account& screen) {
  const SPUI_Account* view = screen.spui;
  if (!view) return "no view";
  std::string out = view->FR_Win && view->FR_Win->ActiveSelf()     ? "won"
                    : view->FR_Lose && view->FR_Lose->ActiveSelf() ? "lost"
                                                                   : "no outcome shown";
  std::string heroes;
  for (eng::Object* e : Entries(view->heroItem))
    heroes += std::string(heroes.empty() ? "" : ", ") + SpriteName(e, "SP_Icon") + " level " + LabelText(e, "LB_Level") +
              " +" + LabelText(e, "LB_Exp") + " exp";
  std::string items;
  for (eng::Object* e : Entries(view->itemItem))
    items += std::string(items.empty() ? "" : ", ") + "item " + e->Name() + " " +
             (SpriteName(e, "SP_Des") == SPUI_Account::kLossSprite ? "-" : "+") + LabelText(e, "LB_Amount");
  out += "; heroes: " + (heroes.empty() ? "none" : heroes);
  out += "; items: " + (items.empty() ? "none" : items);
  return out;
}

}  // namespace

AutoPilot::AutoPilot(eng::Engine& engine, Options options) : engine_(engine), driver_(engine), options_(options) {}

bool AutoPilot::ParseMoment(const std::string& text, Moment& moment) {
  for (Moment m : {Moment::End, Moment::Fight, Moment::Settlement})
    if (text == MomentName(m)) {
      moment = m;
      return true;
    }
  return false;
}

std::string AutoPilot::LastProblem() const { return problem_; }

void AutoPilot::Picture(Moment moment) {
  if (pictured_ || options_.snapshotFile.empty() || options_.snapshotAt != moment) return;
  pictured_ = true;
  if (moment != Moment::End) Say(std::string("picturing the ") + MomentName(moment));
  pictureOk_ = eng::ui::WriteSnapshot(options_.snapshotFile);
}

bool AutoPilot::FinishSnapshot() {
  if (options_.snapshotFile.empty()) return true;
  if (!pictured_ && options_.snapshotAt != Moment::End)
    eng::Log::Warning(std::string("marrowfall: the ") + MomentName(options_.snapshotAt) +
                      " never came; the picture shows the end of the run");
  if (!pictured_) {
    pictured_ = true;
    pictureOk_ = eng::ui::WriteSnapshot(options_.snapshotFile);
  }
  return pictureOk_;
}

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
    if (options_.untilMap && !options_.battle) return false;
  }
  if (options_.battle && mapOpen_) return BattleStep();
  return true;
}

bool AutoPilot::BattleStep() {
  UIManager* ui = Globals::MUIManager.Get();
  BattleManager* bm = BattleManager::Instance();
  ++waitFrames_;
  auto giveUp = [&](const std::string& why) {
    if (waitFrames_ < kPatience) return true;
    problem_ = why;
    Say(why);
    return false;
  };
  switch (step_) {
    case Step::Map: {
      UI_Main* map = ui->GetUI<UI_Main>();
      if (!map || ui->showingLoading) return true;
      point_ = RedDistrict(*map);
      eng::Object* district = point_ ? map->GetResButton(point_) : nullptr;
      if (!district) {
        problem_ = "the map shows no red district to fight for";
        Say(problem_);
        return false;
      }
      const eng::Vec3 at = district->transform().localPosition;
      map->SetCameraPos(at.x, at.y, 0, false);
      Say("tapping the red district " + std::to_string(point_));
      if (driver_.Tap(district)) {
        step_ = Step::PreBattle;
        waitFrames_ = 0;
        return true;
      }
      return giveUp("the red district " + std::to_string(point_) + " did not take the tap");
    }
    case Step::PreBattle: {
      UI_Unlimited* pre = ui->GetUI<UI_Unlimited>();
      if (!pre || !pre->spui || !pre->spui->BT_Fight || !pre->spui->BT_Fight->ActiveInHierarchy())
        return giveUp("the pre-battle screen did not open");
      std::string team;
      for (int32_t id : pre->spui->GetFormation()) team += (team.empty() ? "" : " ") + std::to_string(id);
      if (!driver_.Tap(pre->spui->BT_Fight)) return giveUp("the pre-battle screen's Fight did not take the tap");
      Say("pre-battle screen open for district " + std::to_string(point_) +
          " (UIManager opened UI_Unlimited), formation " + team + "; pressing Fight");
      step_ = Step::Loading;
      waitFrames_ = 0;
      return true;
    }
    case Step::Loading: {
      Battle* battle = bm->MBattle.Get();
      if (!battle || bm->BattleState != EBattleState::FIGHTING || !bm->MStageData)
        return giveUp("the battle did not start");
      std::string slots;
      for (const auto& [slot, hero] : battle->mercenarys)
        if (hero.Get()) slots += (slots.empty() ? "" : ", ") + std::to_string(slot);
      Say("battle started at district " + std::to_string(point_) + ": heroes in slots " + slots + ", " +
          std::to_string(bm->MStageData->monsterState.size()) + " zombies in the stage, fight display " +
          (ui->GetUI<IFightView>() ? "open" : "missing"));
      RunBattle();
      step_ = Step::Result;
      waitFrames_ = 0;
      return bm->BattleState == EBattleState::ACCOUNT;
    }
    case Step::Result: {
      if (!ui->GetUI<IAccountView>()) return giveUp("the settlement screen did not open");
      step_ = Step::Settlement;
      waitFrames_ = 0;
      return true;
    }
    case Step::Settlement: {
      // One frame for the screen to fill in what the battle handed it.
      UI_Account* screen = ui->GetUI<UI_Account>();
      if (!screen) return giveUp("the settlement screen closed by itself");
      if (screen->fightType == 0) return giveUp("the settlement screen was not handed the battle's outcome");
      if (waitFrames_ == 1) {
        Say("settlement open (UIManager opened UI_Account): " + SettlementReport(*screen));
        Picture(Moment::Settlement);
      }
      eng::Object* ok = screen->spui ? screen->spui->BT_Close : nullptr;
      if (!ok || !driver_.Tap(ok)) return giveUp("the settlement's OK did not take the tap");
      Say("pressing OK on the settlement");
      step_ = Step::Returning;
      waitFrames_ = 0;
      return true;
    }
    case Step::Returning: {
      UI_Main* map = ui->GetUI<UI_Main>();
      const bool shown = map && map->GetObject()->ActiveSelf() && !ui->GetUI<IAccountView>();
      if (!shown) return giveUp("the map did not come back after the settlement");
      const auto& dic = PlayerData::Instance()->ResourcePointDic;
      auto it = dic.find(point_);
      Say("back on the map (UI_Main shown), district " + std::to_string(point_) + " now " +
          (it != dic.end() ? StatusName(it->second.resPoinStatus) : "?"));
      step_ = Step::Done;
      return false;
    }
    case Step::Done: return false;
  }
  return false;
}

void AutoPilot::RunBattle() {
  BattleManager* bm = BattleManager::Instance();
  const std::shared_ptr<NormalStageData> stage = bm->MStageData;
  int frames = 0;
  int killed = 0;
  for (; frames < kBattleFrameLimit && bm->BattleState != EBattleState::ACCOUNT; ++frames) {
    engine_.Step(kBattleFrame);
    const int now = Killed(*stage);
    if (now > killed) {
      Say("zombie down (" + std::to_string(now) + " of " + std::to_string(stage->monsterState.size()) +
          ") after " + std::to_string(frames + 1) + " frames");
      if (killed == 0) Picture(Moment::Fight);
      killed = now;
    }
  }
  const Battle* battle = bm->MBattle.Get();
  if (bm->BattleState != EBattleState::ACCOUNT) {
    problem_ = "the battle did not end within " + std::to_string(kBattleFrameLimit) + " frames";
    Say(problem_);
    return;
  }
  Say("battle over after " + std::to_string(frames) + " frames of 1/30 s: " +
      (battle && battle->Result ? "won" : "lost") + ", " + std::to_string(killed) + " of " +
      std::to_string(stage->monsterState.size()) + " zombies killed; result sent");
}
