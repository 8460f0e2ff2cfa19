/*
 * Plays a scripted event step by step and doubles as a window that lists rewards. The server's
 * messages reach the logic class through two subscriptions; it looks up the node in the event's
 * script and has the view draw a description, option buttons or a timed list of items. Taps travel
 * back through the view's onGoNext to GoNext, which sends the chosen option or 0 and leaves the
 * screen as it is until the next message. The event id must be set before the first node arrives.
 * In the reward use nothing is sent, and the close button ends the screen.
 */
#include "ui/social/UI_Event.h"

#include <charconv>
#include <exception>

#include "config/DataTableManager.h"
#include "config/EventsInfoConfig.h"
#include "config/EvtConfig.h"
#include "config/ItemConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

using namespace eng::ui;
using eng::Object;
using eng::Vec3;

MF_COMPONENT(SPUI_Event);
MF_SCREEN(UI_Event);

namespace {
std::string WithLineBreaks(std::string text) {
  // The script holds a backslash followed by an n, two characters that become one real line break.
  // The search resumes just behind the break it has put in.
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  return text;
}
// Code points of a UTF-8 text; a stray byte counts as one character.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: 110 means two bytes, 1110 three, 11110
    // four. The mask 0x7F >> n then keeps the payload bits, for example 0x0F for three bytes. A
    // sequence cut off by the end of the text yields what was read so far, without reading past
    // it.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}
}  // namespace

// ---- View ----

int32_t SPUI_Event::TextWeight(std::string_view utf8) {
  const std::vector<uint32_t> cps = CodePoints(utf8);
  int32_t weight = 0;
  // The first character is left out of the count.
  for (size_t i = 1; i < cps.size(); ++i) weight += cps[i] >= 256 ? 2 : 1;
  return weight;
}

// Longer texts get another background. Six characters from code point 256 up weigh 10, as the
// first is not counted, and so take the second sprite; five weigh 8 and stay with the first.
const char* SPUI_Event::OptionSprite(std::string_view utf8) {
  const int32_t w = TextWeight(utf8);
  if (w <= 9) return "shijian_hua1";
  if (w <= 17) return "shijian_hua2";
  if (w <= 43) return "shijian_hua3";
  return "shijian_hua4";
}

// The drop list's close button gets HideDrop before RaiseGoNext, so the list is already hidden
// when the logic hears of the tap.
void SPUI_Event::InitializeSPUI() {
  AnchorCenter = Node("Anchor_Center");
  MaskBlack = Node("MaskBlack");
  FR_Desc = Node("Anchor_Center/Desc");
  LB_Des = Widget<UILabel>("L", FR_Desc);
  Arrow = Node("Ar", FR_Desc);
  FR_Options = Node("Anchor_Center/Options");
  OptionPfb = Node("0", FR_Options);
  FR_Drop = Node("Anchor_Center/Drop");
  ItemPfb = Node("Panel/GD/Item", FR_Drop);
  BT_Up = Node("BT_Up", FR_Drop);
  BT_Down = Node("BT_Down", FR_Drop);
  FR_ItemClose = Node("PL_Close", FR_Drop);
  BT_ItemClose = Node("PL_Close/BT_Close", FR_Drop);
  OnClick(BT_Up, &SPUI_Event::ScrollUp);
  OnClick(BT_Down, &SPUI_Event::ScrollDown);
  OnClick(BT_ItemClose, &SPUI_Event::HideDrop);
  // The logic decides what going on means; the view only reports the tap.
  OnClick(FR_Desc, &SPUI_Event::RaiseGoNext);
  OnClick(BT_ItemClose, &SPUI_Event::RaiseGoNext);
}

void SPUI_Event::DestroyOptions() {
  // Destruction has to be immediate: ShowOptions lays out the children of the options parent right
  // afterwards, and old buttons still attached there would be placed among the new ones.
  for (Object* o : gos) eng::DestroyImmediate(o);
  gos.clear();
  buttons.clear();
}

void SPUI_Event::ShowDesc(const std::string& content) {
  if (Arrow) Arrow->SetActive(false);
  DestroyOptions();
  if (LB_Des) LB_Des->SetText(WithLineBreaks(content));
  if (Arrow) Arrow->SetActive(true);
  if (FR_Desc) FR_Desc->SetActive(true);
  if (FR_Drop) FR_Drop->SetActive(false);
  if (FR_Options) FR_Options->SetActive(false);
  // ShowOptions switches this collider off, so it has to come back on here or the description
  // could not be tapped to go on.
  if (auto* box = FR_Desc ? FR_Desc->GetComponent<eng::ui::BoxCollider>() : nullptr) box->SetEnabled(true);
}

void SPUI_Event::ShowOptions(const std::vector<std::pair<int32_t, std::string>>& options) {
  if (!OptionPfb) return;
  if (Arrow) Arrow->SetActive(false);
  // While a choice is open the description must not take taps, since GoNext would answer such a
  // tap with 0 instead of an option.
  if (auto* box = FR_Desc ? FR_Desc->GetComponent<eng::ui::BoxCollider>() : nullptr) box->SetEnabled(false);
  DestroyOptions();
  // First the sum of the button heights, each with a gap of 10; after the halving below, the upper
  // edge from which the buttons are stacked downwards.
  allHight = 0;
  Object* parent = OptionPfb->Parent();
  for (const auto& [id, text] : options) {
    Object* bt = eng::Instantiate(OptionPfb, parent);
    bt->transform().localScale = Vec3{1, 1, 1};
    gos.push_back(bt);
    auto* sprite = bt->GetComponent<UISprite>();
    if (sprite) {
      sprite->SetSpriteName(OptionSprite(text));
      sprite->MakePixelPerfect();
    }
    if (auto* label = Widget<UILabel>("L", bt)) {
      label->SetText(text);
      label->GetObject()->SetActive(true);
    }
    const int w = sprite ? sprite->Width() : 0, h = sprite ? sprite->Height() : 0;
    allHight += h + 10;
    if (auto* box = bt->GetComponent<eng::ui::BoxCollider>()) {
      // The tap area takes the size of the sprite after MakePixelPerfect, so it follows the chosen
      // background. Its centre at w / 2 makes it reach from x = 0 to x = w.
      box->size = Vec3{static_cast<float>(w), static_cast<float>(h), 0};
      box->center = Vec3{w / 2.0f, 0, 0};
    }
    // The option id travels as the button's name; GoNext parses it back when the button is tapped.
    bt->SetName(std::to_string(id));
    buttons.push_back(bt);
    OnClick(bt, &SPUI_Event::RaiseGoNext);
  }
  // Two buttons of height 60 sum to 140, so the stack starts at 70. The first is centred at 70 -
  // 30 = 40, the edge drops by 70 to 0, and the second is centred at -30.
  allHight /= 2;
  for (Object* child : std::vector<Object*>(parent->Children())) {
    // The template lives under the same parent as its copies and takes no place in the stack.
    if (child == OptionPfb) continue;
    auto* sprite = child->GetComponent<UISprite>();
    const int h = sprite ? sprite->Height() : 0;
    child->transform().localPosition = Vec3{0, static_cast<float>(allHight - h / 2), 0};
    allHight -= h + 10;
    child->SetActive(true);
  }
  if (FR_Options) FR_Options->SetActive(true);
}

void SPUI_Event::SetItems(std::vector<Item> items) {
  if (FR_Drop) FR_Drop->SetActive(true);
  DestroyOptions();
  // These stay hidden while the lines come in: ShowLines brings back the arrows with the fifth
  // line and the close frame after the last.
  for (Object* o : {BT_Up, BT_Down, FR_ItemClose})
    if (o) o->SetActive(false);
  if (!ItemPfb) return;
  DeleteBrothers(ItemPfb);
  // ScrollUp works out its target from this count.
  itemCount = static_cast<int32_t>(items.size());
  if (auto* grid = ItemPfb->Parent()->GetComponent<UIGrid>()) {
    // From five lines on the grid is anchored at its bottom and moved down by 155; shorter lists
    // stay centred. The same limit brings out the scroll arrows in ShowLines.
    const bool many = items.size() >= 5;
    grid->GetObject()->transform().localPosition = many ? Vec3{0, -155, 0} : Vec3{0, 0, 0};
    grid->pivot = many ? eng::ui::Pivot::Bottom : eng::ui::Pivot::Center;
  }
  // A list still being played has to stop first, or its remaining lines would be added among the
  // new ones.
  StopRoutine(linesRoutine_);
  linesRoutine_ = StartRoutine(ShowLines(std::move(items)));
}

// The list is taken by value because the routine outlives the call to SetItems: the coroutine
// keeps its own copy across the waits.
eng::Routine SPUI_Event::ShowLines(std::vector<Item> items) {
  Object* parent = ItemPfb->Parent();
  auto* grid = parent->GetComponent<UIGrid>();
  // Each line keeps its place in time from the start, so waits do not add up their frame's overshoot.
  const double start = eng::Time::Now();
  // The small tolerance lets a wait end on a frame whose time falls short of the delay by no more
  // than rounding.
  auto at = [start](double delay) { return eng::WaitUntil([start, delay] { return eng::Time::Now() - start >= delay - 1e-6; }); };
  for (size_t k = 0; k < items.size(); ++k) {
    // With the default spacing of 0.8 the first line appears at once, the second at 0.8 and the
    // fifth at 3.2; the close button of a five-line list follows at 4.0.
    time = eachTime * static_cast<float>(k);
    if (k > 0) co_await at(time);
    const Item& item = items[k];
    Object* line = eng::Instantiate(ItemPfb, parent);
    line->transform().localScale = Vec3{1, 1, 1};
    line->SetName(std::to_string(item.id));
    if (auto* count = Widget<UILabel>("Count", line)) {
      count->SetText(std::to_string(item.count));
      // A count of zero or below is drawn in red.
      count->color = item.count <= 0 ? eng::Color{1, 0, 0, 1} : eng::Color::White();
    }
    if (auto* name = Widget<UILabel>("Name", line)) name->SetText(item.name);
    if (auto* icon = Widget<UISprite>("Icon", line)) icon->SetSpriteName(item.icon);
    line->SetActive(true);
    if (grid) {
      grid->animateSmoothly = true;
      grid->Reposition();
    }
    if (k == 4)
      for (Object* o : {BT_Up, BT_Down})
        if (o) o->SetActive(true);
  }
  if (!items.empty()) co_await at(eachTime * static_cast<float>(items.size()));
  const int32_t n = static_cast<int32_t>(items.size());
  if (FR_ItemClose) {
    // The close frame rises by 50 per line, from y = 51 for one line to 151 for three, and stays
    // at 209 from four lines on. An empty list gets it at once, at y = 1, so the window can still
    // be left.
    FR_ItemClose->transform().localPosition = n >= 4 ? Vec3{147, 209, 0} : Vec3{147, static_cast<float>(50 * n + 1), 0};
    FR_ItemClose->SetActive(true);
  }
}

// The target moves by 100 for each line: five lines give y = -98, six give -198. ScrollDown goes
// to the fixed other end at y = 8.
void SPUI_Event::ScrollUp() {
  if (Object* panel = ItemPfb && ItemPfb->Parent() ? ItemPfb->Parent()->Parent() : nullptr)
    SpringPanel::Begin(panel, Vec3{0, static_cast<float>(402 - 100 * itemCount), 0}, 13);
}

void SPUI_Event::ScrollDown() {
  if (Object* panel = ItemPfb && ItemPfb->Parent() ? ItemPfb->Parent()->Parent() : nullptr)
    SpringPanel::Begin(panel, Vec3{0, 8, 0}, 13);
}

// ---- Logic ----

void UI_Event::InitializeUI() {
  spui = View<SPUI_Event>();
  // The view keeps this callback, so it is bound weakly to the logic object.
  if (spui) spui->onGoNext = eng::WeakBind(this, &UI_Event::GoNext);
  subFresh = EventManager::Subscribe(EventNames::RandomEvent::Fresh, this,
                                     static_cast<void (UI_Event::*)(uint16_t, const std::vector<uint16_t>&)>(&UI_Event::Fresh));
  subFreshDrop = EventManager::Subscribe(EventNames::RandomEvent::FreshDrop, this,
                                         &UI_Event::FreshDrop);
}

// Returns the script node, or null when the event row, its script or the node is lacking. Row and
// script are looked for once and the outcome is kept, even a failed one, so changing
// CurrentEventId after the first node does not load another event.
const NodeObject* UI_Event::LoadEventConfig(int32_t node) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  if (!infoLooked_) {
    infoLooked_ = true;
    auto* info = tables ? tables->GetConfig<EventsInfoConfig>() : nullptr;
    CurEventInfo = info ? info->GetConfigElementByID(CurrentEventId) : nullptr;
    if (!CurEventInfo) eng::Log::Warning("UI_Event: no event " + std::to_string(CurrentEventId) + " in EventsInfoConfig");
  }
  if (!CurEventInfo) return nullptr;
  if (!scriptLooked_) {
    scriptLooked_ = true;
    try {
      evetCfg = tables ? tables->GetEventConfig(std::to_string(CurEventInfo->ID)) : nullptr;
      if (!evetCfg) eng::Log::Warning("UI_Event: no script for event " + std::to_string(CurEventInfo->ID));
    } catch (const std::exception&) {
      // The loader has logged what is missing; the screen keeps what it shows.
      evetCfg.reset();
    }
  }
  if (!evetCfg) return nullptr;
  const NodeObject* found = evetCfg->GetConfigElementByID(node);
  if (!found) eng::Log::Warning("UI_Event: event " + std::to_string(CurrentEventId) + " has no node " + std::to_string(node));
  return found;
}

// Node 0 ends the event. An unknown node returns before eventNode is replaced, so both the picture
// and the meaning of the next tap stay with the last node that was found.
void UI_Event::Fresh(uint16_t node, const std::vector<uint16_t>& options) {
  if (node == 0) {
    CloseEvent();
    return;
  }
  const NodeObject* found = LoadEventConfig(node);
  if (!found) return;
  eventNode = found;
  switch (found->NodeType) {
    case ENodeType::Options: ShowOptions(options); break;
    case ENodeType::Desc: ShowDes(); break;
    // The drops arrive in their own message; what is shown stays until then.
    default: break;
  }
}

// The view's tap on the description was bound once when it woke; showing
// another description adds no second handler.
void UI_Event::ShowDes() {
  if (spui && eventNode) spui->ShowDesc(eventNode->Content.value_or(""));
}

// The choice is shown whole or not at all: one id without a text in the node returns before the
// view is touched. Fresh sets eventNode before calling this, which is why it is used unchecked.
void UI_Event::ShowOptions(const std::vector<uint16_t>& options) {
  std::vector<std::pair<int32_t, std::string>> list;
  for (uint16_t id : options) {
    const auto* text = eventNode->Options.Find(id);
    if (!text) {
      eng::Log::Warning("UI_Event: event " + std::to_string(CurrentEventId) + " offers option " + std::to_string(id) +
                        " its node lacks");
      return;
    }
    list.emplace_back(id, text->value_or(""));
  }
  if (spui) spui->ShowOptions(list);
}

void UI_Event::FreshDrop(const OrderedMap<int32_t, int32_t>& items) { ShowItems(items); }

// Ids without a row in the item table are left out, and a row without an icon gives an empty
// sprite name. If no row is found, the view still gets an empty list and offers its close button.
void UI_Event::ShowItems(const OrderedMap<int32_t, int32_t>& items) {
  if (!spui) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* itemTable = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  std::vector<SPUI_Event::Item> lines;
  for (const auto& [id, count] : items) {
    const auto* row = itemTable ? itemTable->GetConfigElementByID(id) : nullptr;
    if (!row) continue;
    lines.push_back({id, row->Name.str(), row->Icon ? row->Icon->str() : std::string(), count});
  }
  spui->SetItems(std::move(lines));
}

void UI_Event::ShowItemsElsewhere(const OrderedMap<int32_t, int32_t>& itemList,
                                  std::function<void(Object*)> onClose) {
  elsewhere_ = true;
  onClose_ = std::move(onClose);
  if (spui && spui->AnchorCenter) {
    // The opening tween is stopped before the scale is set, as a running one would go on changing
    // it.
    if (auto* tw = spui->AnchorCenter->GetComponent<TweenScale>()) tw->SetEnabled(false);
    spui->AnchorCenter->transform().localScale = Vec3{1, 1, 1};
  }
  if (spui && spui->MaskBlack) spui->MaskBlack->SetActive(false);
  if (spui && spui->FR_Desc) spui->FR_Desc->SetActive(false);
  ShowItems(itemList);
}

// Both subscriptions end before the screen closes, so no event message is handled during or after
// the closing.
void UI_Event::CloseThisElsewhere(Object*) {
  subFresh.Reset();
  subFreshDrop.Reset();
  Close();
}

void UI_Event::GoNext(Object* sender) {
  if (elsewhere_) {
    // The reward window: the view has hidden the drop frame already.
    if (sender && spui && sender == spui->BT_ItemClose) {
      // The callback runs from a local copy, which stays whole even if onClose_ is replaced
      // meanwhile, and it runs before this screen is closed.
      if (auto run = onClose_) run(sender);
      CloseThisElsewhere(sender);
    }
    return;
  }
  NetSender* net = NetSender::Instance();
  // Senders other than the description and the drop list's close are option buttons here. Those
  // two carry no option id in their names and fall through to the plain 0 below.
  if (eventNode && eventNode->NodeType == ENodeType::Options && sender && spui && sender != spui->FR_Desc &&
      sender != spui->BT_ItemClose) {
    const std::string& name = sender->Name();
    uint16_t option = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), option);
    // The whole name must be a number that fits 16 bits: "12" is sent as 12, while "12a" leaves a
    // rest and "70000" is out of range, and both are refused.
    if (ec != std::errc() || end != name.data() + name.size()) {
      eng::Log::Error("UI_Event: option button \"" + name + "\" is no option id");
      return;
    }
    if (net) net->OnHandleRandomEvent(CurrentEventId, option);
    return;
  }
  if (net) net->OnHandleRandomEvent(CurrentEventId, 0);
}

// Ends the event on the client: its marker leaves the map, its entry leaves the player's data, and
// the main screen returns. Unsubscribing comes first, so a late message cannot draw on a screen
// that is going away.
void UI_Event::CloseEvent() {
  subFresh.Reset();
  subFreshDrop.Reset();
  UIManager* ui = Globals::MUIManager.Get();
  if (UI_Main* map = ui ? ui->GetUI<UI_Main>() : nullptr) {
    const std::string name = std::to_string(CurrentEventId);
    for (auto it = map->EventList.rbegin(); it != map->EventList.rend(); ++it) {
      if (*it && (*it)->Name() == name) {
        Object* marker = *it;
        // A reverse iterator's base lies one element further on, so the next one's base is the
        // element just found. The marker is saved beforehand because erasing invalidates the
        // iterator, which is also why the loop must stop here.
        map->EventList.erase(std::next(it).base());
        eng::Destroy(marker);
        break;
      }
    }
  }
  PlayerData::Instance()->RandomEventData.RdmEvts.erase(CurrentEventId);
  RetrunMain();
}
