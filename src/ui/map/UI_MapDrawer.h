#pragma once
// The fog over the map's areas, a component on the map screen's object: one
// area at a time is drawn with map pieces; a complete area opens its
// districts, or first waits for its battle scenes when the build fetches
// them on demand.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "ui/framework/ScreenPart.h"

class SPUI_Main;

class UI_MapDrawer : public ScreenPart {
 public:
  enum class EMapAreaState : int32_t { None = 0, Drawing = 1, UnDraw = 2, Open = 3, UnDownload = 4 };
  // No area is being drawn.
  static constexpr uint8_t kNoArea = 255;

  // One area's state and its transitions.
  class MapStateDraw {
   public:
    MapStateDraw(UI_MapDrawer& owner, uint8_t area) : id(area), owner_(&owner) {}

    int32_t usedPice() const { return usedPice_; }
    // Refreshes the drawer first, animated when the count changes.
    void usedPice(int32_t now);
    EMapAreaState CurrentState() const { return currentState_; }
    void CurrentState(EMapAreaState state) { FreshState(state); }

    // Moves to `state`, animated where the table of transitions says so.
    void FreshState(EMapAreaState state);
    // The still picture of `state`.
    void SetState(EMapAreaState state);
    void FreshDrawnState(int32_t now, bool useAni);
    void ClickDrawMap(eng::Object* go);
    void ClickDownloadMap(eng::Object* go);
    void DownLoad();

    uint32_t id;
    int32_t havePice = 0;
    int64_t downloadSize = 0;
    eng::Weak<eng::Object> BT_Drewer;
    eng::Weak<eng::Object> BT_Downloader;

   private:
    void CreateDrawer();
    void ShowButtons(bool show);
    void OpenButtons();
    void BindDownloader(eng::Object* icon);
    // The district rows of this area.
    std::vector<int32_t> Districts() const;

    UI_MapDrawer* owner_;
    int32_t usedPice_ = 0;
    EMapAreaState currentState_ = EMapAreaState::None;
  };

  // Called once when the map sets itself up.
  void Init();
  // Recomputes every area's state from the player model.
  void CheckState();
  // Bytes still to fetch for one district's battle scene; 0 when it is on the device.
  static int64_t GetDownLoadSize(int32_t ResPointID);
  // The scene bundle file of the district; empty when its scene is unknown.
  static std::string SceneFile(int32_t ResPointID);
  // The area that is drawn now: the lowest incomplete one with a map item.
  static uint8_t DrawingArea();

  MapStateDraw* State(uint8_t area);

  SPUI_Main* spui = nullptr;
  // District id -> its area.
  std::map<int32_t, int32_t> mapDic;
  // Area -> its district buttons.
  std::map<int32_t, std::vector<eng::Object*>> resourcePoints;
  std::map<uint8_t, MapStateDraw> mapstate;

 private:
  void InitPostion();
  void SetInDic(int32_t district, eng::Object* bt);
};
