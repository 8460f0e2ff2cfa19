// Random events on the map (markers, taps, automatic events, the dialogue)
// and the diary button.
#include <algorithm>
#include <charconv>
#include <map>
#include <string>

#include "config/DataTableManager.h"
#include "config/EventsInfoConfig.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"

using eng::Object;

namespace {
// The first tutorial step after which the diary is part of the map.
constexpr int32_t kDiaryStep = 100610;
constexpr int32_t kRandomEventFight = 3;
constexpr int32_t kDaySeconds = 86400;
constexpr int32_t kSignCycle = 7;
}  // namespace

void UI_Main::SubscribeEvents() {
  sb_freshRdmEvent = EventManager::Subscribe(EventNames::RandomEvent::MapFresh, this, &UI_Main::ShowRandEvents);
  subOpenEvent = EventManager::Subscribe(EventNames::RandomEvent::Open, this, &UI_Main::AddEventUI);
  subOpenEventDrop = EventManager::Subscribe(EventNames::RandomEvent::OpenDrop, this, &UI_Main::AddEventUI2);
}

// Rebuilds the whole marker list from the model on each refresh. While the map is hidden it
// returns before touching anything, so EventList keeps the markers of the last draw.
void UI_Main::ShowRandEvents() {
  if (!spui || !GetObject()->ActiveInHierarchy()) return;
  PlayerData* pd = PlayerData::Instance();
  std::vector<SPUI_Main::EventUI> list;
  for (const auto& [id, e] : pd->RandomEventData.RdmEvts) {
    // Automatic events get no marker; AutoShowRandomEvent opens them instead.
    if (e.AutoShow) continue;
    SPUI_Main::EventUI ui;
    ui.id = e.ID;
    ui.isFight = e.isBattleEvent;
    // Keeps the marker within fixed map bounds: an event at (600, -900) is drawn at (445, -700),
    // while the model keeps its own location.
    ui.pos = {std::clamp(e.eventLocation.x, -2360.0f, 445.0f), std::clamp(e.eventLocation.y, -700.0f, 143.0f), 0};
    if (e.isBattleEvent) {
      auto it = pd->ResourcePointDic.find(e.BattleField);
      if (it != pd->ResourcePointDic.end()) ui.diff = it->second.Diffculty();
    }
    list.push_back(ui);
  }
  EventList = spui->SetEvent(std::move(list));
  // Wired after SetEvent because the handler needs the created objects; it reads the event id back
  // from the tapped object's name.
  for (Object* bt : EventList) OnClick(bt, &UI_Main::BTClickEvent);
}

// Handles at most one event per call, the first automatic one in the container's order, through
// the same path as a tap.
bool UI_Main::AutoShowRandomEvent() {
  for (const auto& [id, e] : PlayerData::Instance()->RandomEventData.RdmEvts) {
    if (!e.AutoShow) continue;
    OnClickEvent(e.ID);
    return true;
  }
  return false;
}

void UI_Main::BTClickEvent(Object* sender) {
  if (!sender) return;
  const std::string& name = sender->Name();
  int32_t id = 0;
  const auto r = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must be a number: "12" passes, while "12a", an empty name or a value beyond
  // int32_t is ignored.
  if (r.ec != std::errc{} || r.ptr != name.data() + name.size()) return;
  OnClickEvent(id);
}

void UI_Main::OnClickEvent(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const EventsInfoConfig* cfg = tables ? tables->GetConfig<EventsInfoConfig>() : nullptr;
  const EventsInfoConfig::EventsInfoObject* row = cfg ? cfg->GetConfigElementByID(id) : nullptr;
  if (!row) {
    // The event handler already drops events without a row, so this is a
    // table changed under a live model: nothing the player can act on.
    eng::Log::Warning("UI_Main: event " + std::to_string(id) + " is not in EventsInfoConfig; not handled");
    return;
  }
  // Stored before the request or the battle screen, because AddEventUI and AddEventUI2 take the id
  // from here when they fill the dialogue.
  PlayerData::Instance()->RandomEventData.currentEventID = id;
  if (!row->IsBatleEvent()) {
    NetSender::Instance()->OnHandleRandomEvent(id, 0);
    return;
  }
  int32_t field = 0;
  numtext::TryParseInt32(*row->BattleField, field);
  auto target = [id, field](IPreBattleView* v) {
    v->SetFightTypeInfo(kRandomEventFight, id);
    v->SetBaseInfo(field);
  };
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // A pre-battle screen that is already open is retargeted rather than added a second time.
  if (IPreBattleView* open = ui->GetUI<IPreBattleView>())
    target(open);
  else
    ui->AddUI<IPreBattleView>(target);
}

void UI_Main::AddEventUI(uint16_t node, const std::vector<uint16_t>& options) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The node and options are captured by copy, so the callback does not depend on the caller's
  // references. The event id is read when the callback runs.
  ui->AddUI<IEventView>([node, options](IEventView* v) {
    v->SetCurrentEventId(PlayerData::Instance()->RandomEventData.currentEventID);
    v->Fresh(node, options);
  });
}

void UI_Main::AddEventUI2(const OrderedMap<int32_t, int32_t>& items) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  ui->AddUI<IEventView>([drops = items](IEventView* v) {
    v->SetCurrentEventId(PlayerData::Instance()->RandomEventData.currentEventID);
    v->FreshDrop(drops);
  });
}

void UI_Main::ShowDiary() {
  if (!spui || !spui->BT_Diary) return;
  IMapServices* w = IMapServices::Get();
  // With no tutorial installed the diary behaves as with the switch off.
  if (GameDefine::Setting_UseGuidance && w) {
    const bool show = w->GuidanceStep() >= kDiaryStep;
    spui->BT_Diary->SetActive(show);
    if (show) {
      TimeManager* t = Globals::MTimeManager.Get();
      const int64_t start = PlayerData::Instance()->BasicData.StartGameDate;
      // A start date ahead of the clock counts as zero; a negative value could give a negative
      // remainder and an index outside Signed.
      const int32_t passed = t ? std::max(t->PassTime(static_cast<uint64_t>(start)), 0) : 0;
      // Whole days since the start, wrapped to 0 through 6. For 734400 seconds, 734400 / 86400
      // gives 8 and 8 % 7 gives 1, so currentDay becomes 2 and Signed[1] is checked.
      const int32_t day = passed / kDaySeconds % kSignCycle;
      SignUpData& sign = PlayerData::Instance()->SignUp;
      sign.currentDay = day + 1;
      spui->SignNew(sign.Signed[static_cast<size_t>(day)] == 0);
    }
  } else {
    spui->BT_Diary->SetActive(true);
  }
  // Runs last, once the button's active state is settled, so the grid lays out its final set of
  // buttons.
  if (Object* parent = spui->BT_Diary->Parent())
    if (auto* grid = parent->GetComponent<eng::ui::UIGrid>()) grid->Reposition();
}
