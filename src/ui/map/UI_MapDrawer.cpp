// The fog over the map's areas: which area is being drawn with map pieces,
// which are open or wait for their battle scenes.
#include "ui/map/UI_MapDrawer.h"

#include <filesystem>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/MapAreaConfig.h"
#include "config/ScenesEffectConfig.h"
#include "core/DownloadManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/VersionManager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_MapLoader.h"
#include "ui/map/UI_Upgrade.h"

using eng::Object;
using AreaState = UI_MapDrawer::EMapAreaState;

namespace {
constexpr int kDownloadSkin = 1;

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

int32_t MaxPieces() { return PlayerData::Instance()->DataReadOnly.MaxMapPiece; }

// Null without the table manager. Init then leaves mapDic empty, and no button is assigned to an
// area.
const MapAreaConfig* Districts() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
}
}  // namespace

// ---- The map screen's side ----

void UI_Main::AttachMapDrawer() {
  // An existing component is reused, so attaching again doesn't put a second drawer on the same
  // object.
  mapDraw = GetObject()->GetComponent<UI_MapDrawer>();
  if (!mapDraw) mapDraw = GetObject()->AddComponent<UI_MapDrawer>();
}

// UI_MapLoader calls this when its bar is full, which is how a used piece reaches the fog.
void UI_Main::FreshMapOpen() {
  if (mapDraw) mapDraw->CheckState();
}

// ---- UI_MapDrawer ----

void UI_MapDrawer::Init() {
  // The order matters: the buttons are sorted into areas through mapDic, and CheckState then
  // switches those buttons. Filling mapDic later would leave the areas without any.
  spui = GetObject()->GetComponent<SPUI_Main>();
  mapDic.clear();
  if (const MapAreaConfig* cfg = Districts())
    for (const auto& [id, row] : cfg->_dictMapAreaObject) mapDic[id] = row.Location;
  InitPostion();
  CheckState();
}

void UI_MapDrawer::InitPostion() {
  resourcePoints.clear();
  if (!spui) return;
  // Only the pairing of district and button is fixed here. The area comes from the table, so a
  // district can move to another area without a change to this list.
  const std::pair<int32_t, Object*> buttons[] = {
      {3000006, spui->BT_C},      {3000007, spui->BT_XiaoHe}, {3000008, spui->BT_ZhongZhiDi},
      {3000009, spui->BT_GuoDao}, {3000010, spui->BT_JingBei}, {3000011, spui->BT_ZongDu},
      {3000012, spui->BT_DaMen},  {3000013, spui->BT_JueDou}, {3000014, spui->BT_YangShi},
      {3000015, spui->BT_TanPan}};
  for (const auto& [id, bt] : buttons) SetInDic(id, bt);
}

void UI_MapDrawer::SetInDic(int32_t district, Object* bt) {
  const auto row = mapDic.find(district);
  // A button the view lacks or a district the table lacks is skipped, and the area's state then
  // has no effect on it.
  if (!bt || row == mapDic.end()) return;
  resourcePoints[row->second].push_back(bt);
}

// With 9 pieces needed and 9, 4 and 0 used in areas 1, 2 and 3, the result is 2, provided that
// area 2 has a map item. When nothing is left to draw, kNoArea is returned; as the largest uint8_t
// it puts the finished areas below it in CheckState.
uint8_t UI_MapDrawer::DrawingArea() {
  const PlayerData& player = *PlayerData::Instance();
  for (const auto& [area, used] : player.MapLocation)
    if (player.DataReadOnly.Location2Item.contains(area) && used < player.DataReadOnly.MaxMapPiece) return area;
  return kNoArea;
}

// Null until CheckState has made an entry for the area. Click handlers come through here instead
// of holding a pointer to the state.
UI_MapDrawer::MapStateDraw* UI_MapDrawer::State(uint8_t area) {
  const auto it = mapstate.find(area);
  return it == mapstate.end() ? nullptr : &it->second;
}

// Sorts the areas around the one being drawn: higher ones stay fogged, lower ones are complete. If
// area 2 is being drawn, area 3 becomes UnDraw and area 1 becomes Open or, with missing scenes,
// UnDownload. It can be run again at any time, since it starts from the player model.
void UI_MapDrawer::CheckState() {
  const PlayerData& player = *PlayerData::Instance();
  const uint8_t drawing = DrawingArea();
  const bool onDemand = GameDefine::UseHotUpgrade && GameDefine::UseDownloadScene;
  // Ascending areas: a finished area's drawer fades before the next one's is made.
  for (const auto& [area, used] : player.MapLocation) {
    // An existing entry is kept, because FreshState needs the previous state to choose an
    // animation. A new one starts at None.
    MapStateDraw& s = mapstate.try_emplace(area, *this, area).first->second;
    const auto item = player.DataReadOnly.Location2Item.find(area);
    // Set before usedPice, which passes this number on to the drawer.
    s.havePice = item == player.DataReadOnly.Location2Item.end() ? 0 : player.GetItemNum(item->second);
    // Has to come before the state change, since CreateDrawer reads the stored count.
    s.usedPice(used);
    if (area > drawing) {
      s.SetState(AreaState::UnDraw);
    } else if (area == drawing) {
      s.FreshState(AreaState::Drawing);
    } else if (onDemand) {
      // Summed from zero on each check; scenes already on the device add nothing, so the total
      // reaches 0 when the last one arrives.
      s.downloadSize = 0;
      for (const auto& [district, location] : mapDic)
        if (location == area) s.downloadSize += GetDownLoadSize(district);
      s.FreshState(s.downloadSize <= 0 ? AreaState::Open : AreaState::UnDownload);
    } else {
      s.FreshState(AreaState::Open);
    }
  }
}

std::string UI_MapDrawer::SceneFile(int32_t ResPointID) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const auto* cfg = tables ? tables->GetConfig<ScenesEffectConfig>() : nullptr;
  // The scene's row id is built from the district's: 3000006 leads to row 300000601.
  const auto* row = cfg ? cfg->GetConfigElementByID(ResPointID * 100 + 1) : nullptr;
  if (!row || !row->SceneName) return {};
  return GameDefine::AssetbundlePath() + (*row->SceneName + ".ab");
}

int64_t UI_MapDrawer::GetDownLoadSize(int32_t ResPointID) {
  const std::string file = SceneFile(ResPointID);
  std::error_code ec;
  // With the error code, a failing file system query counts as a missing file and doesn't throw.
  if (!file.empty() && std::filesystem::exists(file, ec)) return 0;
  VersionManager* vm = Globals::MVersionManager.Get();
  return vm ? static_cast<int64_t>(vm->OneSceneSize(ResPointID)) : 0;
}

// ---- MapStateDraw ----

std::vector<int32_t> UI_MapDrawer::MapStateDraw::Districts() const {
  std::vector<int32_t> ids;
  for (const auto& [district, location] : owner_->mapDic)
    if (location == static_cast<int32_t>(id)) ids.push_back(district);
  return ids;
}

void UI_MapDrawer::MapStateDraw::usedPice(int32_t now) {
  // usedPice_ still holds the old count here, which is how a change is noticed. Storing the new
  // one first would switch the animation off for good.
  FreshDrawnState(now, now != usedPice_);
  usedPice_ = now;
}

void UI_MapDrawer::MapStateDraw::FreshDrawnState(int32_t now, bool useAni) {
  SPUI_Main* spui = owner_->spui;
  Object* bt = BT_Drewer.Get();
  // Only while the map's one drawer is still this area's: a fading one may
  // already have been replaced by the next area's.
  if (!spui || !bt || bt->Parent() != spui->MapDrawer.Get()) return;
  spui->FreshDrawer(static_cast<int32_t>(id), now, MaxPieces(), havePice, useAni);
}

// Four transitions are animated; the rest, including a repeat of the same state and the first one
// from None, go to the still picture of SetState.
void UI_MapDrawer::MapStateDraw::FreshState(AreaState state) {
  SPUI_Main* spui = owner_->spui;
  const AreaState from = currentState_;
  if (from == AreaState::UnDraw && state == AreaState::Drawing) {
    // UnDraw has already put up the mask and hidden the buttons, so only the drawer is added.
    CreateDrawer();
  } else if (from == AreaState::Drawing && state == AreaState::Open) {
    if (spui) spui->FadeOutDrawer();
    OpenButtons();
  } else if (from == AreaState::Drawing && state == AreaState::UnDownload) {
    if (spui) spui->FadeOutDrawer();
    // An icon that is already bound is not faded in a second time.
    if (spui && !BT_Downloader.Get()) BindDownloader(spui->ShowDownloadIconFadeIn(static_cast<int32_t>(id), true));
  } else if (from == AreaState::UnDownload && state == AreaState::Open) {
    if (spui) spui->ShowDownloadIcon(static_cast<int32_t>(id), false);
    OpenButtons();
  } else {
    SetState(state);
  }
  // The animated branches don't pass through SetState, so the new state has to be recorded here.
  currentState_ = state;
}

// Sets mask, buttons and icon whatever was there before: the mask covers Drawing and UnDraw, the
// buttons show only in Open, and the icon shows only in UnDownload.
void UI_MapDrawer::MapStateDraw::SetState(AreaState state) {
  SPUI_Main* spui = owner_->spui;
  const int32_t area = static_cast<int32_t>(id);
  switch (state) {
    case AreaState::Drawing:
      if (spui) spui->ShowLocationMask(area, true);
      ShowButtons(false);
      // A living drawer is kept, because CheckState comes here repeatedly and would otherwise
      // build a new one each time.
      if (!BT_Drewer.Get()) CreateDrawer();
      if (spui) spui->ShowDownloadIcon(area, false);
      break;
    case AreaState::UnDraw:
      if (spui) spui->ShowLocationMask(area, true);
      ShowButtons(false);
      if (spui) spui->ShowDownloadIcon(area, false);
      break;
    case AreaState::Open:
      if (spui) spui->ShowLocationMask(area, false);
      ShowButtons(true);
      if (spui) spui->ShowDownloadIcon(area, false);
      break;
    case AreaState::UnDownload:
      if (spui) spui->ShowLocationMask(area, false);
      ShowButtons(false);
      // Shown even when bound before: the scenes may have gone missing again.
      if (spui) BindDownloader(spui->ShowDownloadIcon(area, true));
      break;
    case AreaState::None:
      break;
  }
  currentState_ = state;
}

void UI_MapDrawer::MapStateDraw::CreateDrawer() {
  SPUI_Main* spui = owner_->spui;
  if (!spui) return;
  Object* bt = spui->CreateDrawer(static_cast<int32_t>(id), usedPice_, MaxPieces(), havePice);
  BT_Drewer = bt;
  if (!bt) return;
  eng::Weak<UI_MapDrawer> drawer(owner_);
  const uint8_t area = static_cast<uint8_t>(id);
  // The handler holds a weak reference and the area number and looks the state up on each click,
  // so a button that outlives the map component does nothing.
  eng::ui::UIEventListener::Get(bt)->onClick.Add([drawer, area](Object* go) {
    if (UI_MapDrawer* d = drawer.Get())
      if (MapStateDraw* s = d->State(area)) s->ClickDrawMap(go);
  });
}

void UI_MapDrawer::MapStateDraw::BindDownloader(Object* icon) {
  // The same icon must not get a second handler, or one click would ask about the download twice.
  if (!icon || BT_Downloader.Get() == icon) return;
  BT_Downloader = icon;
  eng::Weak<UI_MapDrawer> drawer(owner_);
  const uint8_t area = static_cast<uint8_t>(id);
  eng::ui::UIEventListener::Get(icon)->onClick.Add([drawer, area](Object* go) {
    if (UI_MapDrawer* d = drawer.Get())
      if (MapStateDraw* s = d->State(area)) s->ClickDownloadMap(go);
  });
}

void UI_MapDrawer::MapStateDraw::ShowButtons(bool show) {
  const auto it = owner_->resourcePoints.find(static_cast<int32_t>(id));
  if (it == owner_->resourcePoints.end()) return;
  for (Object* bt : it->second) bt->SetActive(show);
}

void UI_MapDrawer::MapStateDraw::OpenButtons() {
  SPUI_Main* spui = owner_->spui;
  const auto it = owner_->resourcePoints.find(static_cast<int32_t>(id));
  if (!spui || it == owner_->resourcePoints.end()) return;
  for (Object* bt : it->second) spui->OpenRespoint(bt);
}

// Starts the loader animation and sends the request. The count and the state stay as they are
// here; they follow from the player model at the next CheckState.
void UI_MapDrawer::MapStateDraw::ClickDrawMap(Object* go) {
  (void)go;
  const PlayerData& player = *PlayerData::Instance();
  const auto item = player.DataReadOnly.Location2Item.find(static_cast<uint8_t>(id));
  if (item == player.DataReadOnly.Location2Item.end()) return;
  // Needs at least one piece in hand and an area that still has room for it.
  if (player.GetItemNum(item->second) <= 0 || usedPice_ >= MaxPieces()) return;
  const uint8_t area = static_cast<uint8_t>(id);
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<UI_MapLoader>([area](UI_MapLoader* loader) {
      loader->location(area);
      loader->PlayLoadAni(false);
    });
  NetSender::Instance()->OnAcitveMapPiece(static_cast<uint16_t>(item->second));
}

void UI_MapDrawer::MapStateDraw::ClickDownloadMap(Object* go) {
  (void)go;
  VersionManager* vm = Globals::MVersionManager.Get();
  int64_t total = 0;
  // Every scene of the area, those already on the device too.
  if (vm)
    for (int32_t district : Districts()) total += static_cast<int64_t>(vm->OneSceneSize(district));
  std::string message = Word(1003905) + "\n" + Word(1003903) + HelpUtil::FormatSize(total);
  // Anything but a local network adds the warning, so it also appears when no connection is
  // reported.
  if (eng::Application::InternetReachability() != eng::NetworkReachability::ViaLocalAreaNetwork)
    message += std::string("\n") + VersionManager::kMobileDataWarningColour + Word(1003904) + "[-]";
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  eng::Weak<UI_MapDrawer> drawer(owner_);
  const uint8_t area = static_cast<uint8_t>(id);
  // The box may be confirmed after the map is gone, so the state is looked up again at that
  // moment.
  ui->CreatMBSuerDo(
      [drawer, area](Object*) {
        if (UI_MapDrawer* d = drawer.Get())
          if (MapStateDraw* s = d->State(area)) s->DownLoad();
      },
      message, kDownloadSkin);
}

// Queues the area's missing scenes, starts the download and opens the progress screen. The area
// stays UnDownload until a later CheckState finds the files.
void UI_MapDrawer::MapStateDraw::DownLoad() {
  DownloadManager* dm = Globals::MDownloadManager.Get();
  VersionManager* vm = Globals::MVersionManager.Get();
  if (!dm || !vm) {
    eng::Log::Error("Map download: no download or version manager");
    return;
  }
  // Drops what an earlier download left in the queue, so that this run is limited to the area's
  // own scenes.
  dm->ClearDownloadItem();
  for (int32_t district : Districts()) {
    const std::string file = SceneFile(district);
    std::error_code ec;
    if (file.empty() || std::filesystem::exists(file, ec)) continue;
    vm->AddOneDownloadScene(district);
  }
  dm->StartDownload();
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<UI_Upgrade>([](UI_Upgrade* up) { up->DownloadInGame(); });
}
