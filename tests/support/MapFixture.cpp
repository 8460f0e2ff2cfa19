/*
 * Prepares a client that can open the world map on a private copy of the assets, with probe
 * screens that log their calls into one shared list. The constructor sets up templates, player
 * data and the tutorial table. OpenMap must run before Camera, CameraAt or TapDistrict, because
 * they go through the map pointer it sets.
 */
#include "support/MapFixture.h"

#include <filesystem>
#include <sstream>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "platform/application.h"
#include "config/GuidanceConfig.h"
#include "core/Globals.h"
#include "platform/engine.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"

namespace fs = std::filesystem;

namespace {
// Used both as the step of the added table row and as the player's current step; the two must
// agree.
constexpr const char* kTrunkDone = "199999";
}  // namespace

namespace mftest {

// One list for the whole process, so the MapTest constructor empties it to keep an earlier test's
// calls out.
std::vector<std::string>& Opened() {
  static std::vector<std::string> calls;
  return calls;
}

void ProbeUnlimited::SetFightTypeInfo(int32_t type, int32_t evt) {
  Opened().push_back("UI_Unlimited.SetFightTypeInfo " + std::to_string(type) + " " + std::to_string(evt));
}
void ProbeUnlimited::SetBaseInfo(int32_t id) { Opened().push_back("UI_Unlimited.SetBaseInfo " + std::to_string(id)); }
void ProbeUnlimited::SetUnlimitedInfo(int32_t id) {
  Opened().push_back("UI_Unlimited.SetUnlimitedInfo " + std::to_string(id));
}
void ProbeMainRes::ClickedBuildingInMain(int32_t id, bool) {
  Opened().push_back("UI_MainRes " + std::to_string(id));
}
void ProbeSecondaryRes::ClickedBuilding(int32_t id) { Opened().push_back("UI_SecondaryRes " + std::to_string(id)); }
void ProbeGameOver::ShowTexture(ETexture t) { Opened().push_back("UI_GameOver " + std::to_string(static_cast<int>(t))); }
void ProbeWave::InitializeUI() { Opened().push_back("UI_Wave"); }
void ProbeOilWell::InitializeUI() { Opened().push_back("UI_OilWell"); }

MapTest::MapTest(PreBattleScreen preBattle) {
  if (preBattle == PreBattleScreen::Real)
    realUnlimited_.emplace();
  else
    probeUnlimited_.emplace();
  // Copied so that the templates written below never touch the shipped assets.
  fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
  for (const char* name : {"UI_Unlimited", "UI_MainRes", "UI_SecondaryRes", "UI_GameOver", "UI_Wave", "UI_OilWell"}) {
    const std::string path = std::string("Resources/UI/UIPerfab/") + name + ".json";
    // The pre-battle probe stands on a bare template, whether or not the real one ships.
    const bool bare = preBattle == PreBattleScreen::Probe && std::string_view(name) == "UI_Unlimited";
    // A missing template is replaced by one that holds nothing but its name, such as {"name":
    // "UI_Wave"}; a shipped one is kept.
    if (bare || !fs::exists(assets.Path() / path))
      assets.Write(path, std::string(R"({"name": ")") + name + "\"}");
  }
  eng::Application::SetAssetsPath(assets.Str());
  Opened().clear();
  ui->DeleteUI("UI_Start");
  // One living fighter: none is a game over, a fallen one starts its tutorial branch.
  PlayerData::Instance()->MercenaryDic[1001].SetMercenaryData(1001, 0, 0, 1, 100, 0, 0, 0, {});
  // A player past the tutorial's trunk: its last row shows nothing, so no story
  // scene covers the map. The shipped branch rows stay; tutorial tests set their own.
  pugi::xml_document rows;
  // Starts from the shipped rows and appends one, so the override replaces the table without
  // losing the branch rows.
  rows.load_file((std::string(MF_ASSETS_DIR) + "/Config/GuidanceConfig.xml").c_str());
  pugi::xml_node done = rows.document_element().append_child("Item");
  for (const auto& [name, value] : {std::pair{"Step", kTrunkDone}, {"NextStep", "0"}, {"Record", "0"},
                                    {"TeachType", "16"}, {"Text", "0"}})
    done.append_attribute(name) = value;
  std::ostringstream xml;
  rows.save(xml);
  OverrideTable<GuidanceConfig>(Globals::MDataTableManager.Get(), xml.str());
  PlayerData::Instance()->Guidance.CurrentTrunkStep = std::stoi(kTrunkDone);
}

ResourcePoint& MapTest::Point(int32_t id, EResPointType type, EResPointStatus status) {
  // Creates the point when the id is new; otherwise only the id, type and status change and the
  // other fields keep their values. The reference is to the player's own entry, so a test can go
  // on to set more fields.
  ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[id];
  p.id = id;
  p.resPoinType = static_cast<int32_t>(type);
  p.resPoinStatus = static_cast<int32_t>(status);
  return p;
}

UI_Main* MapTest::OpenMap() {
  // InitGameMap runs in the callback given to AddUI, and the screen is then looked up by type to
  // keep its pointer.
  ui->AddUI<UI_Main>([](UI_Main* m) { m->InitGameMap(); });
  map = ui->GetUI<UI_Main>();
  return map;
}

eng::Object* MapTest::Camera() const { return map->spui->mapCamera->GetObject(); }
eng::Vec3 MapTest::CameraAt() const { return Camera()->transform().localPosition; }

void MapTest::GameSeconds(double seconds) {
  // Game time is turned into real time, then into frames rounded to the nearest: 3 seconds at time
  // scale 2 are 1.5 real seconds, so 45 frames. The time scale must be above zero.
  Frames(static_cast<int>(seconds / eng::Time::TimeScale() * 30 + 0.5));
}

bool MapTest::TapDistrict(int32_t id) {
  eng::Object* bt = map->GetResButton(id);
  const eng::Vec3 at = bt->transform().localPosition;
  // Centres the camera on the button, then runs a frame so the move is in place before the tap.
  // The id must be one the map has a button for.
  map->SetCameraPos(at.x, at.y, 0, false);
  Frames(1);
  return driver.Tap(bt);
}

}  // namespace mftest
