/*
 * Plays the client from the outside: it taps through the terms, the start screen, the map, the
 * pre-battle screen and the settlement, and logs each milestone. AfterFrame looks at the screens
 * once per call and answers false when the run should end; once the map is open and a battle was
 * asked for, it hands over to BattleStep, a state machine over step_. The fight itself does not
 * wait for further calls: RunBattle steps the engine in its own loop and lets FlyAircraft work the
 * helicopter, the flare and the crates between frames. Problems do not throw; problem_ keeps the
 * latest one for LastProblem, and the picture is taken at most once, at the moment the options
 * name.
 */
#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Parachute.h"
#include "battle/units/SignalPlane.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/NumberText.h"
#include "platform/physics.h"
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
#include "ui/battle/SPUI_Fight.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Start.h"

namespace {

// The districts the map drew from the model, as "id Type Status".
std::string Districts(const UI_Main& map) {
  // Slot 0 stands in for a type outside 1 to 3, so an odd value from the model cannot index past
  // the table.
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
    // A button without a record in the model is left out, as there is no type or status to print
    // for it.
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
  // 0 means that no district fits; BattleStep tests for it before asking the map for a button.
  return 0;
}

// A zombie counts as killed when its byte in the state list is 0, so states 1, 0, 0 give 2.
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

// Answers "?" when the entry, the child or the label component is missing, so a half-built screen
// still gives a full report line.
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
  // Without a template or a parent there is no list to walk, and the report says "none".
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
  // An item is a loss when its SP_Des sprite is the loss sprite; with any other name, the "?" of a
  // missing sprite included, it is reported as a gain.
  for (eng::Object* e : Entries(view->itemItem))
    items += std::string(items.empty() ? "" : ", ") + "item " + e->Name() + " " +
             (SpriteName(e, "SP_Des") == SPUI_Account::kLossSprite ? "-" : "+") + LabelText(e, "LB_Amount");
  out += "; heroes: " + (heroes.empty() ? "none" : heroes);
  out += "; items: " + (items.empty() ? "none" : items);
  return out;
}

// Frames the gun is held once the press is down: the hold, the spin-up and
// about two seconds of fire.
constexpr int kGunHoldFrames = 100;
// Frames the items of an opened crate may take to fly to their counters.
constexpr int kCreditPatience = 150;

// Where a world point shows through `cam`, in pixels from the bottom left;
// none when it is behind the camera or outside the middle 90% of the view.
std::optional<eng::Vec2> OnScreen(const eng::Camera& cam, eng::Vec3 world) {
  const eng::Rect px = cam.PixelRect();
  // At least one pixel each way, so an empty view does not divide by zero below.
  const float w = std::max(1.0f, px.width), h = std::max(1.0f, px.height);
  const eng::Quat rot = cam.transform().Rotation();
  const eng::Vec3 d = world - cam.transform().Position();
  // The length of the offset along one of the camera's own axes: the axis is turned into world
  // space and the dot product taken.
  auto along = [&](eng::Vec3 axis) {
    const eng::Vec3 a = rot.Rotate(axis);
    return d.x * a.x + d.y * a.y + d.z * a.z;
  };
  // The point in camera space: right, up and forward. The forward part is the depth the
  // perspective branch divides by.
  const float lx = along({1, 0, 0}), ly = along({0, 1, 0}), lz = along({0, 0, 1});
  float nx = 0, ny = 0;
  if (cam.orthographic) {
    // Half the view is orthographicSize high and that times the aspect ratio wide. With size 5 in
    // a 1600 by 900 view the half width is about 8.89, so a point 4 to the right gets nx 0.45.
    nx = lx / (cam.orthographicSize * w / h);
    ny = ly / cam.orthographicSize;
  } else {
    // Must come before the division: a point behind the camera has a negative depth and would come
    // out mirrored, but inside the view.
    if (lz <= cam.nearClipPlane) return std::nullopt;
    // The field of view is a full angle in degrees, so dividing by 360 rather than 180 gives half
    // of it in radians: 60 degrees becomes the tangent of 30, about 0.577.
    const float t = std::tan(cam.fieldOfView * 3.14159265f / 360.0f);
    nx = lx / (lz * t * w / h);
    ny = ly / (lz * t);
  }
  // Written as a negated test so that a NaN, which fails both comparisons, is turned away too.
  if (!(std::abs(nx) < 0.9f && std::abs(ny) < 0.9f)) return std::nullopt;
  // Maps -1..1 onto the view's pixels: nx 0.45 in a view 1600 wide starting at 0 gives 1.45 / 2 *
  // 1600 = 1160.
  return eng::Vec2{px.x + (nx + 1) / 2 * w, px.y + (ny + 1) / 2 * h};
}

// Null when the tables are not there or hold no such id; CreditOf handles that as an ordinary bag
// item.
const ItemConfig::ItemObject* ItemRow(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  return items ? items->GetConfigElementByID(id) : nullptr;
}

// What the player holds, by the names the crediting uses: "money", "food",
// "bullets" and "item <id>" for the bag.
std::map<std::string, int64_t> Holdings() {
  const PlayerData& p = *PlayerData::Instance();
  std::map<std::string, int64_t> out{
      {"money", p.BasicData.Money()}, {"food", p.BasicData.Food()}, {"bullets", p.BasicData.Bullets()}};
  for (const auto& [id, item] : p.ItemDic) out["item " + std::to_string(id)] = item.Count;
  return out;
}

// What a flying item of `id` adds on arrival: packs their size to their
// counter, anything else one unit to the bag.
std::pair<std::string, int64_t> CreditOf(int32_t id) {
  // The size of a pack is the number in its row's Function text. A row with FuncType 14 and
  // Function "30" gives 30 bullets, while an id without a row gives one unit of "item <id>".
  const ItemConfig::ItemObject* row = ItemRow(id);
  int32_t size = 0;
  if (row && row->Function) numtext::TryParseInt32(row->Function->view(), size);
  switch (row ? row->FuncType : 0) {
    case 13: return {"food", size};
    case 14: return {"bullets", size};
    case 15: return {"money", size};
  }
  return {"item " + std::to_string(id), 1};
}

// "item 1203 x1, item 402 x1": a crate's list, one entry per kind in order.
std::string ContentsOf(const std::vector<int32_t>& ids) {
  // A vector searched by hand rather than a map, because the kinds keep the order of their first
  // appearance: 1203, 402, 1203 gives "item 1203 x2, item 402 x1".
  std::vector<std::pair<int32_t, int>> kinds;
  for (int32_t id : ids) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [id](const auto& k) { return k.first == id; });
    if (it == kinds.end())
      kinds.emplace_back(id, 1);
    else
      ++it->second;
  }
  std::string out;
  for (const auto& [id, n] : kinds)
    out += std::string(out.empty() ? "" : ", ") + "item " + std::to_string(id) + " x" + std::to_string(n);
  return out.empty() ? "nothing" : out;
}

// Zero gets a plus as well, "+0"; a negative number brings its own minus.
std::string Signed(int64_t n) { return (n >= 0 ? "+" : "") + std::to_string(n); }

}  // namespace

AutoPilot::AutoPilot(eng::Engine& engine, Options options) : engine_(engine), driver_(engine), options_(options) {}

// Takes exactly the spellings MomentName gives, so names accepted and names logged cannot drift
// apart. On an unknown text the result is false and the moment is left as it was.
bool AutoPilot::ParseMoment(const std::string& text, Moment& moment) {
  for (Moment m : {Moment::End, Moment::Fight, Moment::Settlement})
    if (text == MomentName(m)) {
      moment = m;
      return true;
    }
  return false;
}

std::string AutoPilot::LastProblem() const { return problem_; }

// Names the furthest point of the run, testing from the latest stage back to the earliest. A
// battle that ended without its result sent still counts as "fight", even with step_ already at
// Result.
std::string AutoPilot::StepReached() const {
  if (options_.battle && mapOpen_) {
    switch (step_) {
      case Step::Map: return "map";
      case Step::PreBattle: return "pre-battle screen";
      case Step::Loading: return "fight";
      case Step::Result: return resultSent_ ? "result sent" : "fight";
      case Step::Settlement:
      case Step::Returning:
      case Step::Done: return "settlement";
    }
  }
  if (mapOpen_) return "map";
  if (tapped_ || loggedIn_) return "login";
  if (checked_) return "start screen";
  return "update check";
}

// Call it at every moment that could be pictured; it acts on the one the options ask for and
// ignores the rest.
void AutoPilot::Picture(Moment moment) {
  if (pictured_ || options_.snapshotFile.empty() || options_.snapshotAt != moment) return;
  // Set before the write, so a failed write is not tried again; pictureOk_ carries the failure to
  // FinishSnapshot.
  pictured_ = true;
  if (moment != Moment::End) Say(std::string("picturing the ") + MomentName(moment));
  pictureOk_ = eng::ui::WriteSnapshot(options_.snapshotFile);
}

// To be called when the run is over. True when no picture was asked for or the one taken was
// written; a picture whose moment did not come is taken now instead, with a warning.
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

// Hooks the check at once if the client has already built its holder; otherwise AfterFrame tries
// again on each call.
void AutoPilot::Attach() { HookVersionCheck(); }

void AutoPilot::HookVersionCheck() {
  // A restart builds a new holder with a new check.
  eng::Object* holder = Main::GO.Get();
  // The same holder is hooked once, or its callback would be added again on every frame.
  if (!holder || hookedHolder_.Get() == holder) return;
  VersionManager* vm = Globals::MVersionManager.Get();
  // Leaves before the holder is noted as hooked, so the next frame tries again.
  if (!vm) return;
  if (hooked_) {
    // The start screen of the new holder is not tapped again: one login a run.
    Say("the client restarted");
    if (!mapOpen_)
      problem_ = problem_.empty() ? "the client restarted before reaching the map" : problem_ + ", then restarted";
  }
  hooked_ = true;
  hookedHolder_ = holder;
  // The new holder's check has yet to finish, so the old answer no longer allows a tap on Start.
  checked_ = false;
  // The callback holds a bare pointer to the pilot, which therefore has to outlive every run of
  // this list.
  vm->AfterVersionCheck.push_back([this] {
    checked_ = true;
    Say("update check done");
  });
}

// Reports a message box once for as long as its text stays the same. A hidden or missing box reads
// as empty text, which clears lastBox_, so the same message shown again later is reported again.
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
  // AfterFrame reads this as well: while a box shows text, Start is not tapped.
  lastBox_ = text;
}

bool AutoPilot::AfterFrame() {
  // The hook and the box come first, because the tap on Start below depends on checked_ and
  // lastBox_ being up to date.
  HookVersionCheck();
  ReportBox();
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return true;

  if (options_.autoStart) {
    // While the terms are open and not yet agreed to, Start is not tried, even if their OK button
    // is still hidden.
    if (UI_Provision* terms = ui->GetUI<UI_Provision>(); terms && !termsTapped_) {
      if (eng::Object* ok = terms->GetObject()->Find("Anchor_Center/BT_OK"); ok && ok->ActiveInHierarchy()) {
        Say("agreeing to the terms");
        // Keeps the tap's own answer, so a tap that was not taken is repeated on the next frame.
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

  // The flag makes this a single report, although the game state is looked at on every frame.
  if (!loggedIn_ && Globals::GameState == 1) {
    loggedIn_ = true;
    const PlayerBasicData& basic = PlayerData::Instance()->BasicData;
    Say("logged in: role " + std::to_string(basic.ServerID) + ", player code " + basic.Code() + ", name \"" +
        basic.Name + "\", " + std::to_string(PlayerData::Instance()->MercenaryDic.size()) + " mercenaries, " +
        std::to_string(PlayerData::Instance()->ResourcePointDic.size()) + " resource points");
  }
  if (!mapOpen_ && ui->GetUI<UI_Main>()) {
    // Stays set for the rest of the run, also while the map is hidden behind a battle.
    mapOpen_ = true;
    Say("map screen open (UIManager opened UI_Main), districts: " + Districts(*ui->GetUI<UI_Main>()));
    // A battle overrides stopping at the map.
    if (options_.untilMap && !options_.battle) return false;
  }
  if (options_.battle && mapOpen_) return BattleStep();
  return true;
}

// Handles one step per call and answers false when the run is finished or has failed. Each change
// of step_ sets waitFrames_ back to 0, so the patience below is counted per screen.
bool AutoPilot::BattleStep() {
  UIManager* ui = Globals::MUIManager.Get();
  BattleManager* bm = BattleManager::Instance();
  ++waitFrames_;
  // Returns what BattleStep should return: true to keep waiting, false once patience has run out.
  // As the count is raised before the step is handled, calls 1 to 299 of a screen wait and the
  // 300th gives up.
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
      // No patience here: with the map loaded, a missing red district or button ends the run at
      // once.
      if (!district) {
        problem_ = "the map shows no red district to fight for";
        Say(problem_);
        return false;
      }
      // The map's camera is moved to the district before the tap, as the map may be showing
      // another part.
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
      // Read before the tap, since pressing Fight runs frames in which this screen may go away.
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
      // RunBattle uses the stage data without a check of its own, so all three conditions have to
      // hold before it is called.
      if (!battle || bm->BattleState != EBattleState::FIGHTING || !bm->MStageData)
        return giveUp("the battle did not start");
      std::string slots;
      for (const auto& [slot, hero] : battle->mercenarys)
        if (hero.Get()) slots += (slots.empty() ? "" : ", ") + std::to_string(slot);
      Say("battle started at district " + std::to_string(point_) + ": heroes in slots " + slots + ", " +
          std::to_string(bm->MStageData->monsterState.size()) + " zombies in the stage, fight display " +
          (ui->GetUI<IFightView>() ? "open" : "missing"));
      // Plays the whole battle inside this one call; AfterFrame does not return until it is
      // settled or out of frames.
      RunBattle();
      step_ = Step::Result;
      waitFrames_ = 0;
      // Any problem noted so far, an earlier message box included, ends the run here without
      // looking at the settlement.
      return bm->BattleState == EBattleState::ACCOUNT && problem_.empty();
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
      // Type 0 is taken as not filled in yet, so the screen gets more frames before this counts as
      // a failure.
      if (screen->fightType == 0) return giveUp("the settlement screen was not handed the battle's outcome");
      // The counter was 0 on entering the step and has just been raised, so 1 is the first look.
      // Later tries at the OK button do not log or picture the screen again.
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
      // The map existing is not enough: it has to be active, with the settlement gone from above
      // it.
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
  // A shared copy, so the zombie states can still be counted after the battle manager lets go of
  // its own.
  const std::shared_ptr<NormalStageData> stage = bm->MStageData;
  int frames = 0;
  int killed = 0;
  // The count includes frames stepped inside FlyAircraft, so it can pass the limit by a few. With
  // frames at 9, the step below makes the tenth; a tap adds 2, and the loop's increment leaves 12.
  for (; frames < kBattleFrameLimit && bm->BattleState != EBattleState::ACCOUNT; ++frames) {
    engine_.Step(kBattleFrame);
    frames += FlyAircraft(frames + 1);
    const int now = Killed(*stage);
    if (now > killed) {
      Say("zombie down (" + std::to_string(now) + " of " + std::to_string(stage->monsterState.size()) +
          ") after " + std::to_string(frames + 1) + " frames");
      // The fight's picture is taken at the first kill, when a battle is surely under way.
      if (killed == 0) Picture(Moment::Fight);
      killed = now;
    }
  }
  const Battle* battle = bm->MBattle.Get();
  if (bm->BattleState != EBattleState::ACCOUNT) {
    problem_ = "the battle did not end within " + std::to_string(kBattleFrameLimit) + " frames";
    Say(problem_);
    ReportAircraftEnd();
    return;
  }
  // A battle object that is already gone counts as lost and not sent.
  const bool sent = battle && battle->resultSent;
  resultSent_ = sent;
  Say("battle over after " + std::to_string(frames) + " frames of 1/30 s: " +
      (battle && battle->Result ? "won" : "lost") + ", " + std::to_string(killed) + " of " +
      std::to_string(stage->monsterState.size()) + " zombies killed; " +
      (sent ? "result sent" : "result refused by the send queue"));
  if (!sent) problem_ = "the battle's result was not sent";
  // Comes last, and may replace the problem just set with one about the aircraft.
  ReportAircraftEnd();
}

// Does the next useful thing with the helicopter, the flare and the crates. Its answer is the
// number of frames its input used up, 2 for a tap and 1 for a press or a release, which RunBattle
// adds to its count.
int AutoPilot::FlyAircraft(int frame) {
  UIManager* ui = Globals::MUIManager.Get();
  UI_Fight* fight = ui ? ui->GetUI<UI_Fight>() : nullptr;
  SPUI_Fight* view = fight ? fight->spui : nullptr;
  BattleManager* bm = BattleManager::Instance();
  Helicopter* heli = bm->MHelicopter.Get();
  SignalPlane* planes = bm->MSignalPlane.Get();
  eng::Camera* cam = eng::Camera::Main();
  if (!view || !cam) return 0;
  int stepped = 0;
  // Once the battle is decided no new action is begun, but a gun still held is let go.
  const bool over = bm->isOver || bm->BattleState == EBattleState::ACCOUNT;

  // The helicopter: one call, then the gun held on a zombie once it is over the field.
  switch (heli ? heli_ : Heli::Done) {
    // Without a helicopter the switch goes to Done, so the cases here can use the pointer
    // unchecked.
    case Heli::Call:
      if (heli->HelicopterState != EHelicopterState::Waite || !view->BT_Heli || !view->BT_Heli->ActiveInHierarchy())
        break;
      driver_.Tap(view->BT_Heli);
      stepped += 2;
      // The call is judged by the state it leads to, not by the tap's answer, and a refused call
      // is not repeated.
      if (heli->HelicopterState != EHelicopterState::Coming) {
        problem_ = "the helicopter did not take the call";
        eng::Log::Warning("marrowfall: " + problem_);
        heli_ = Heli::Done;
        break;
      }
      Say("helicopter called: fuel " + std::to_string(static_cast<int>(heli->PlaneFuel)) + " of " +
          std::to_string(heli->FuelTank) + ", over the field in " +
          std::to_string(static_cast<int>(std::lround(heli->ReadyTime))) + " s");
      heli_ = Heli::Coming;
      // Holds the frame of the call for now; from Holding on, the same field counts the frames of
      // the press from 0.
      heliFrames_ = frame;
      break;
    case Heli::Coming:
      if (heli->HelicopterState != EHelicopterState::Floating) break;
      Say("helicopter over the field " + std::to_string(frame - heliFrames_) + " frames after the call");
      heli_ = Heli::Aim;
      break;
    case Heli::Aim: {
      if (over || heli->HelicopterState != EHelicopterState::Floating) break;
      MonsterManager* lanes = bm->MMonsterManager.Get();
      if (!lanes) break;
      for (const auto& [lane, zombies] : lanes->allZombie) {
        for (Monster* zombie : zombies) {
          // Takes the first zombie in lane order that is in view and not covered by a widget,
          // aiming 0.8 above its position. If none fits, the next frame looks again.
          const std::optional<eng::Vec2> at = OnScreen(*cam, zombie->transform().Position() + eng::Vec3{0, 0.8f, 0});
          // A press over a widget is the widget's, not the gun's.
          if (!at || driver_.HitAt(*at)) continue;
          driver_.PressAt(*at);
          stepped += 1;
          // The count so far, so that the release reports the shots of this press alone.
          shotsAtPress_ = heli->shotsFired;
          Say("holding the gun on zombie " + zombie->GetObject()->Name() + " in lane " + std::to_string(lane));
          heli_ = Heli::Holding;
          heliFrames_ = 0;
          break;
        }
        // The break above leaves one lane's zombies; this one stops the walk over the lanes.
        if (heli_ == Heli::Holding) break;
      }
      break;
    }
    case Heli::Holding: {
      ++heliFrames_;
      if (!firing_ && heli->HelicopterState == EHelicopterState::Attacking) {
        firing_ = true;
        Say("helicopter firing after " + std::to_string(heliFrames_) + " frames of the press");
      }
      const bool away = heli->HelicopterState == EHelicopterState::Going ||
                        heli->HelicopterState == EHelicopterState::LackGoing;
      // The hold ends after 100 frames, about 3.3 s, or sooner when the battle is decided or the
      // helicopter leaves.
      if (heliFrames_ < kGunHoldFrames && !over && !away) break;
      driver_.Release();
      stepped += 1;
      // With 5 shots at the press and 45 now this is 40; at 2 bullets a shot the report says 80.
      const int32_t shots = heli->shotsFired - shotsAtPress_;
      Say("gun released after " + std::to_string(heliFrames_) + " frames: " + std::to_string(shots) + " shots, " +
          std::to_string(shots * heli->AmmoConsume) + " bullets");
      if (shots < 1) {
        problem_ = "the helicopter's gun did not fire";
        eng::Log::Warning("marrowfall: " + problem_);
      }
      heli_ = Heli::Done;
      break;
    }
    case Heli::Done: break;
  }

  // A tap now would let go of the gun.
  if (heli_ == Heli::Holding) return stepped;

  // The flare, once the flare button offers a plane.
  if (!flared_ && !over && planes && view->BT_SignalBomb && view->BT_SignalBomb->ActiveInHierarchy()) {
    // Set before the tap, so the flare gets one try, whether or not the button takes it.
    flared_ = true;
    // A flare spent is the proof of the tap: if the count is the same afterwards, the button did
    // not take it.
    const int32_t before = planes->singleBombCount;
    driver_.Tap(view->BT_SignalBomb);
    stepped += 2;
    static const char* const kTypes[] = {"transporter", "bomber", "fighter"};
    // A value outside the three names, a negative one included since it turns huge when unsigned,
    // is reported as "plane".
    const auto type = static_cast<size_t>(planes->currentAirlane.planeType);
    if (planes->singleBombCount == before) {
      problem_ = "the flare button did not take the tap";
      eng::Log::Warning("marrowfall: " + problem_);
    } else {
      Say(std::string("flare fired: the ") + (type < 3 ? kTypes[type] : "plane") + " comes over (" +
          std::to_string(planes->singleBombCount) + " flares left)");
    }
  }

  // The crates of the transporter: one tapped as it comes down to land.
  std::vector<Parachute*> crates;
  for (eng::Object* root : engine_.RootObjects())
    if (auto* crate = root->ActiveInHierarchy() ? root->GetComponent<Parachute>() : nullptr) crates.push_back(crate);
  if (!cratesSeen_ && !crates.empty()) {
    cratesSeen_ = true;
    Say("a plane drops supply crates");
  }
  for (Parachute* crate : crates) {
    // One opened crate is enough for the run.
    if (crateOpened_ || over) break;
    // Waits until the crate is less than 1 above its floor: at height 2.4 over a floor at 1.5 the
    // gap is 0.9 and it is tapped.
    if (crate->click || crate->currentPos.y - crate->floor >= 1) continue;
    const std::optional<eng::Vec2> at = OnScreen(*cam, crate->transform().Position());
    if (!at || driver_.HitAt(*at)) continue;
    // The holdings and the crate's list are copied before the tap, because the tap runs frames in
    // which both may change.
    creditBase_ = Holdings();
    const std::vector<int32_t> items = crate->dropItems;
    driver_.TapAt(*at);
    stepped += 2;
    if (!crate->click) continue;  // the tap missed it; the next frame tries again
    crateOpened_ = true;
    creditFrames_ = 0;
    creditWant_.clear();
    for (int32_t id : items) {
      const auto [what, n] = CreditOf(id);
      // Items that pay into the same counter are added up: two packs of 30 bullets make one claim
      // of 60.
      creditWant_[what] += n;
    }
    Say("crate opened: " + ContentsOf(items));
  }
  // A negative count means no crate is waiting for its items; opening one sets it to 0, and the
  // check starts in that same call.
  if (creditFrames_ >= 0) {
    ++creditFrames_;
    const std::map<std::string, int64_t> now = Holdings();
    bool all = true;
    std::string credited;
    for (const auto& [what, want] : creditWant_) {
      // A name missing on either side counts as 0, so the first unit of a new item reads as +1.
      // The match has to be exact, and a partial credit is reported as "bullets +30 of +60".
      const int64_t got = (now.count(what) ? now.at(what) : 0) - (creditBase_.count(what) ? creditBase_.at(what) : 0);
      all = all && got == want;
      credited += std::string(credited.empty() ? "" : ", ") + what + " " + Signed(got) +
                  (got == want ? "" : " of " + Signed(want));
    }
    if (all) {
      Say("crate items credited: " + credited);
      creditFrames_ = -1;
    } else if (creditFrames_ > kCreditPatience || over) {
      problem_ = "the crate's items were not all credited: " + credited;
      eng::Log::Warning("marrowfall: " + problem_);
      creditFrames_ = -1;
    }
  }
  return stepped;
}

// Runs at both ends of RunBattle, settled or out of frames, and reports what the aircraft did not
// get to do.
void AutoPilot::ReportAircraftEnd() {
  BattleManager* bm = BattleManager::Instance();
  if (Helicopter* heli = bm->MHelicopter.Get(); heli && heli_ == Heli::Holding) {
    // The battle can run out of frames with the press still down; it is let go here so that it
    // does not carry over to the next screen.
    driver_.Release();
    heli_ = Heli::Done;
  }
  // Names the first thing missed, in the order helicopter, flare, crate.
  const char* missed = heli_ != Heli::Done ? "the helicopter's gun was not fired"
                       : !flared_          ? "no plane was offered for a flare"
                       : !crateOpened_     ? "no supply crate could be opened"
                                           : nullptr;
  if (missed) {
    problem_ = missed;
    eng::Log::Warning(std::string("marrowfall: ") + missed);
  }
  const MonsterManager* lanes = bm->MMonsterManager.Get();
  if (!lanes) return;
  // Dropped bullets fly to the bullet counter: the count now is the start,
  // less what was spent, plus what the zombies dropped.
  const int32_t* dropped = lanes->allDropItem.Find(4);
  // No entry in the drop list means that nothing was dropped.
  const int64_t start = lanes->StartBullets, spent = bm->AmmoCostAll, drops = dropped ? *dropped : 0;
  const int64_t now = PlayerData::Instance()->BasicData.Bullets();
  // Starting with 500, spending 80 and dropping 30 should leave 450. If the counter shows 440, the
  // line adds that +20 of the drops are in the count, the rest not having arrived.
  Say("bullets: " + std::to_string(start) + " at the start, " + std::to_string(spent) + " spent, " +
      std::to_string(drops) + " dropped by zombies, " + std::to_string(now) + " now" +
      (now == start - spent + drops ? "" : " (" + Signed(now - (start - spent)) + " of the drops in the count)"));
}
