/*
 * Opens, tracks and closes the game's screens, and builds message boxes, toasts, tips and the
 * waiting overlay on top of them. Opening by name goes through the screen registry to Open, which
 * builds the template under uiRoot, adds and initialises the logic, and records it in existingUI
 * before any callback runs. That map holds screens weakly, so an entry can outlive its screen. A
 * screen with AwaysExits set is hidden by DeleteUI and shown again by Open, while others are
 * destroyed. Toasts and tips go through the UI_Message screen opened in Start.
 */
#include "ui/framework/UIManager.h"

#include <cmath>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "config/SignUpConfig.h"
#include "core/Event.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/BattleHooks.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Message.h"

using eng::Object;

MF_COMPONENT(UIManager);

UIManager::~UIManager() {
  if (Installed(this)) Install(nullptr);
}

void UIManager::Awake() {
  Object* root = eng::Instantiate(uiPfbPath + "UI_Root");
  if (!root) return;
  uiRoot = root;
  Main::UIROOT = root;
  eng::DontDestroyOnLoad(root);
  Object* cam = root->Find("Camera");
  uicamera_ = cam ? cam->GetComponent<eng::ui::UICamera>() : nullptr;
  if (!uicamera_) eng::Log::Error("UI_Root: \"Camera\" with an eng::ui::UICamera is not in the template");
}

void UIManager::Start() { AddUI<UI_Message>(); }

void UIManager::Update() {
  using namespace eng::Input;
  const bool touchBegan = TouchCount() > 0 && GetTouch(0).phase == eng::TouchPhase::Began;
  const bool touchEnded = TouchCount() > 0 && (GetTouch(0).phase == eng::TouchPhase::Ended ||
                                               GetTouch(0).phase == eng::TouchPhase::Canceled);
  // The mouse is asked first and a touch counts only when the mouse reports nothing; of the
  // touches, only the first is read. startPos is a member because press and release can fall in
  // different frames.
  if (GetMouseButtonDown(0)) {
    startPos = MousePosition();
  } else if (touchBegan) {
    startPos = GetTouch(0).position;
  }
  std::optional<eng::Vec2> release;
  if (GetMouseButtonUp(0)) {
    release = MousePosition();
  } else if (touchEnded) {
    release = GetTouch(0).position;
  }
  if (release) {
    const float dx = release->x - startPos.x, dy = release->y - startPos.y;
    // A press and release less than 1 unit apart count as a tap, wherever they land. A shift of
    // (0.5, 0.5) is about 0.71 and plays the sound; (1, 0) is exactly 1 and does not.
    if (std::sqrt(dx * dx + dy * dy) < 1.0f) {
      if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundButton");
    }
  }
}

namespace {
// The panel a screen's other panels draw on: its lowest depth.
eng::ui::UIPanel* BasePanel(Object* screen) {
  eng::ui::UIPanel* base = nullptr;
  for (eng::ui::UIPanel* p : screen->GetComponentsInChildren<eng::ui::UIPanel>(true))
    if (!base || p->depth < base->depth) base = p;
  return base;
}
}  // namespace

// Null both for a name with no entry and for an entry whose screen is gone. Open treats the two
// alike and overwrites the stale entry.
UI_Logic* UIManager::Find(const std::string& name) const {
  auto it = existingUI.find(name);
  return it == existingUI.end() ? nullptr : it->second.Get();
}

void UIManager::AddUI(const std::string& name, GUICallback<UI_Logic> callback) {
  screens::AddLogic add = screens::Find(name);
  if (!add) {
    eng::Log::Error("UIManager: no screen " + name + " is registered");
    return;
  }
  Open(name, add, std::move(callback));
}

void UIManager::Open(const std::string& name, screens::AddLogic add, GUICallback<UI_Logic> callback) {
  if (UI_Logic* open = Find(name)) {
    if (open->AwaysExits) open->Hide(false);
    if (callback) callback(open);
    return;
  }
  Object* obj = CreateScreenObject(name);
  if (!obj) return;
  UI_Logic* logic = add(obj);
  // The screen is not recorded yet, so Find gives null for this name while InitializeUI runs.
  // NeedBlurEffect is read only afterwards, which lets InitializeUI still change it.
  logic->InitializeUI();
  existingUI[name] = logic;
  if (logic->NeedBlurEffect)
    if (eng::ui::UIPanel* base = BasePanel(obj)) base->blurBehind = true;
  if (!callback) return;
  // Only this screen gets its callback late, after the wait in BlurIn. The weak handle drops the
  // callback if the screen is destroyed meanwhile; opening the screen again while it exists calls
  // back at once.
  if (obj->Name() == "UI_Drama") {
    eng::Weak<UI_Logic> screen(logic);
    StartRoutine(BlurIn([screen, callback] {
      if (UI_Logic* s = screen.Get()) callback(s);
    }));
  } else {
    callback(logic);
  }
}

void UIManager::OpenScreen(const std::string& name, ScreenCallback callback) {
  GUICallback<UI_Logic> deliver;
  // An empty callback is not wrapped: the wrapper itself would count as set, and Open would call
  // through it into nothing.
  if (callback) deliver = [callback = std::move(callback)](UI_Logic* screen) { callback(screen); };
  AddUI(name, std::move(deliver));
}

void UIManager::LogNotAHook(const UI_Logic* screen, const std::type_info& hook) {
  eng::Log::Error("UIManager: " + screen->ScreenName() + " is not a " + event_detail::TypeName(hook));
}

Object* UIManager::CreateScreenObject(const std::string& name) {
  const std::string path = uiPfbPath + name;
  if (!eng::Resources::TemplateExists(path)) {
    eng::Log::Error("didn't find " + name + "'s perfab");
    return nullptr;
  }
  Object* obj = eng::Instantiate(path, uiRoot.Get());
  if (!obj) {
    eng::Log::Error("didn't find " + name + "'s perfab");
    return nullptr;
  }
  // The object's name must equal the key in existingUI, because DeleteUI(Object*) finds the entry
  // by it and ScreenName reports it in log lines.
  obj->SetName(name);
  obj->transform().localScale = {1, 1, 1};
  obj->transform().localPosition = {0, 0, 0};
  return obj;
}

eng::Routine UIManager::BlurIn(std::function<void()> deliver) {
  co_await eng::WaitSeconds{1.6};
  deliver();
}

void UIManager::DeleteUI(const std::string& name) {
  auto it = existingUI.find(name);
  if (it == existingUI.end()) return;
  UI_Logic* ui = it->second.Get();
  if (ui && ui->AwaysExits) {
    // The entry stays in existingUI, so the next Open finds this same screen and shows it instead
    // of building another.
    ui->Hide(true);
    return;
  }
  // The pointer was read before this line because erasing invalidates the iterator. An entry whose
  // screen is already gone is simply removed.
  existingUI.erase(it);
  if (ui) eng::Destroy(ui->GetObject());
}

void UIManager::DeleteUI(Object* uiObj) {
  if (uiObj) DeleteUI(uiObj->Name());
}

void UIManager::LoadPerfab(const std::string& name) {
  const std::string path = uiPfbPath + name;
  // A cached template has been built before: nothing is left to warm.
  if (eng::Resources::TemplateCached(path)) return;
  if (!eng::Resources::TemplateExists(path)) {
    eng::Log::Error("didn't find " + name + "'s perfab");
    return;
  }
  // Building one throwaway copy is the warming. It has no parent and never enters existingUI, so
  // it does not count as an open screen.
  Object* obj = eng::Instantiate(path, nullptr);
  if (!obj) return;
  obj->SetActive(false);
  eng::DestroyImmediate(obj);
}

UI_Logic* UIManager::BlurringScreen() const {
  UI_Logic* top = nullptr;
  int topDepth = 0;
  for (const auto& [name, weak] : existingUI) {
    UI_Logic* ui = weak.Get();
    if (!ui || !ui->NeedBlurEffect || !ui->GetObject()->ActiveInHierarchy()) continue;
    const eng::ui::UIPanel* base = BasePanel(ui->GetObject());
    const int depth = base ? base->depth : 0;
    // The first candidate is taken whatever its depth, so negative depths work too. Later ones
    // need a strictly higher depth: of 10, 30 and 30, the first 30 visited wins.
    if (!top || depth > topDepth) {
      top = ui;
      topDepth = depth;
    }
  }
  return top;
}

void UIManager::DeleteAllUI() {
  // Names are gathered first because DeleteUI erases from existingUI, which would break a loop
  // running over it. Entries whose screen is gone are gathered too and so cleared out; screens
  // with AwaysExits set are left as they are.
  std::vector<std::string> names;
  for (const auto& [name, ui] : existingUI)
    if (!ui.Get() || !ui->AwaysExits) names.push_back(name);
  for (const auto& name : names) DeleteUI(name);
}

void UIManager::HideUI(Object* obj, bool hide) {
  if (obj) obj->SetActive(!hide);
}

bool UIManager::OnlyUIMain() const {
  bool mainShown = false;
  for (const auto& [name, weak] : existingUI) {
    UI_Logic* ui = weak.Get();
    if (!ui) continue;
    if (name == IMapView::ClassName) {
      mainShown = ui->GetObject()->ActiveSelf();
    } else if (!ui->AwaysExits) {
      // Any other live screen counts, even one that is inactive at the moment. Screens with
      // AwaysExits set are passed over, since they stay in the map while hidden.
      return false;
    }
  }
  return mainShown;
}

void UIManager::OnlyDriveMap(bool yes) {
  if (IMapView* main = GetUI<IMapView>()) main->EnableResPointEventOil(!yes);
}

void UIManager::AddTweener(eng::TweenPtr tween) {
  if (tween) allTweener.push_back(std::move(tween));
}

void UIManager::ClearAllTweener() {
  for (auto& t : allTweener)
    if (t) t->Kill(false);
  allTweener.clear();
}

// ---- Long-press tips ----

void UIManager::PressGameObj(Object* go, bool state) { PressTip(go, state, false); }

void UIManager::PressSginGameObj(Object* go, bool state) { PressTip(go, state, true); }

void UIManager::PressTip(Object* go, bool state, bool isSgin) {
  if (state) {
    // One handle serves all long presses, so a new press ends the wait or the watch of the one
    // before it.
    if (routine) StopRoutine(routine);
    routine = StartRoutine(ShowTips(go, isSgin));
    return;
  }
  if (routine) StopRoutine(routine);
  routine = {};
  HideTips();
}

// The object is passed as a weak handle by value because it may be destroyed while the routine is
// suspended; it is tested again after each wait.
eng::Routine UIManager::ShowTips(eng::Weak<Object> go, bool isSgin) {
  if (!go) co_return;
  const eng::Vec3 start = go->transform().Position();
  auto moved = [start](Object* o) {
    const eng::Vec3 d = o->transform().Position() - start;
    // Distances are compared squared, so 0.01 stands for a move of 0.1: a drift of 0.05 gives
    // 0.0025 and still counts as holding still.
    return d.x * d.x + d.y * d.y + d.z * d.z >= 0.01f;
  };
  co_await eng::WaitSeconds{0.5};
  const bool held = eng::Input::GetMouseButton(0) || eng::Input::TouchCount() > 0;
  // After the half second the press must still be down and the object alive and in place, so a
  // short tap or a dragged list shows no tip.
  if (!held || !go || moved(go.Get())) co_return;
  std::string name;
  // Item icons are named by item id; sign-in prize icons sit under an object
  // named by the sign-in row id.
  const Object* keyed = isSgin ? go->Parent() : go.Get();
  if (!keyed) co_return;
  int32_t id = 0;
  try {
    id = std::stoi(keyed->Name());
  } catch (const std::exception&) {
    eng::Log::Warning("tip: '" + keyed->Name() + "' is not a table id");
    co_return;
  }
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    if (isSgin) {
      if (auto* signs = tables->GetConfig<SignUpConfig>())
        if (const auto* row = signs->GetConfigElementByID(id)) name = row->Name;
    } else if (auto* items = tables->GetConfig<ItemConfig>()) {
      if (const auto* row = items->GetConfigElementByID(id)) name = row->Name;
    }
  }
  CreatTips(name, go->transform().Position(), 0);
  // Watches the object each frame so that the tip goes away when it moves or is destroyed. An
  // ordinary release ends this loop from PressTip, which stops the routine and hides the tip
  // itself.
  for (;;) {
    if (!go || moved(go.Get())) {
      HideTips();
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

// ---- Message boxes ----

namespace {
std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
}  // namespace

// `show` is captured by reference, and the callers' lambdas capture their arguments the same way,
// so the callback has to run before AddUI returns. Delivering it later, as Open does for UI_Drama,
// would leave those references dangling.
void UIManager::WithBox(int skin, std::function<void(SPUI_MessageBox*)> show) {
  AddUI<UI_MessageBox>([skin, &show](UI_MessageBox* box) {
    box->SetSkin(skin);
    if (box->spui) show(box->spui);
  });
}

void UIManager::CreatMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge, int skin) {
  WithBox(skin, [&](SPUI_MessageBox* box) { box->ShowMessageBox(fbtEvt, fbtLb, messge); });
}

void UIManager::CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& messge, int skin) {
  // The second handler goes in first, paired with word 1000002, and the first handler follows with
  // word 1000001. CreatMBSuerDo uses the same words in the same places, with no handler for the
  // first.
  WithBox(skin,
          [&](SPUI_MessageBox* box) { box->ShowMessageBox(sectEvt, Word(1000002), fbtEvt, Word(1000001), messge); });
}

void UIManager::CreatMessageBox(ClickHandler fbtEvt, ClickHandler sectEvt, const std::string& fbtStr,
                                const std::string& secbtStr, const std::string& messge, int skin) {
  WithBox(skin, [&](SPUI_MessageBox* box) { box->ShowMessageBox(sectEvt, fbtStr, fbtEvt, secbtStr, messge); });
}

void UIManager::CreatMessageBoxNoClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge,
                                       int skin) {
  WithBox(skin, [&](SPUI_MessageBox* box) { box->ShowMessageBoxNOClose(fbtEvt, fbtLb, messge); });
}

void UIManager::CreatMBSuerDo(ClickHandler secbtEvt, const std::string& messge, int skin) {
  WithBox(skin,
          [&](SPUI_MessageBox* box) { box->ShowMessageBox(nullptr, Word(1000002), secbtEvt, Word(1000001), messge); });
}

Object* UIManager::CreatOneBtMessageBox(const std::string& str, int) {
  // Filled in by the callback before AddUI returns; it stays null when the box could not be opened
  // or has no view.
  Object* close = nullptr;
  AddUI<UI_MessageBox>([&](UI_MessageBox* box) {
    if (box->spui) close = box->spui->ShowMessageBox(str);
  });
  return close;
}

// ---- Toasts, tips, masks ----

SPUI_Message* UIManager::MessageView() const {
  UI_Message* m = GetUI<UI_Message>();
  return m ? m->spui : nullptr;
}

void UIManager::CreatMessageLabel(const std::string& str) {
  if (SPUI_Message* m = MessageView()) m->ShowMessageLabel(str);
}

void UIManager::CreatMessageLabel(int32_t id) { CreatMessageLabel(Word(id)); }

void UIManager::CreatMessageLabel2(const std::string& str) {
  if (SPUI_Message* m = MessageView()) m->ShowMessageLabel2(str);
}

void UIManager::CreatTips(const std::string& messge, eng::Vec3 pos, int32_t depth) {
  if (SPUI_Message* m = MessageView()) m->SetTipC(messge, pos, depth);
}

void UIManager::HideTips() {
  if (SPUI_Message* m = MessageView()) m->HideTip();
}

void UIManager::CanClickUI(bool can) {
  if (UI_Message* m = GetUI<UI_Message>()) m->SetClickBlocker(can);
}

// ---- Waiting overlay ----

void UIManager::ShowUILoading(bool show, float time) {
  // A show during a fight would block the battle's controls. A hide is still
  // honoured: dropping it would leave the blocker up for the whole fight.
  if (const IBattleState* battle = IBattleState::Get(); show && battle && battle->Fighting()) return;
  // Any call that gets this far cancels a delayed hide still waiting, so an old timer cannot take
  // down an overlay asked for later. A show refused during a fight returns earlier and leaves that
  // timer running.
  if (hideLoading) {
    StopRoutine(hideLoading);
    hideLoading = {};
  }
  // `time` has two uses: for a show it is handed to the overlay, for a hide it is the delay. A
  // hide with 2 waits two seconds; with 0 or less it acts at once.
  if (show) {
    ShowLoading(time);
  } else if (time > 0) {
    hideLoading = StartRoutine(IEHideWaite(time));
  } else {
    HideLoading();
  }
}

void UIManager::ShowLoading(float time) {
  // Shows are not counted: a second show while the overlay is up changes nothing, not even its
  // time, and a single hide ends them all.
  if (showingLoading) return;
  showingLoading = true;
  AddUI<UI_WaiteLoading>([time](UI_WaiteLoading* w) { w->ShowLoading(time); });
  CanClickUI(false);
}

// Real time: a hide asked during a paused battle still takes the blocker down.
eng::Routine UIManager::IEHideWaite(float time) {
  co_await eng::WaitRealSeconds{time};
  // The handle is cleared first because this routine is about to end; a later ShowUILoading then
  // finds nothing to stop.
  hideLoading = {};
  HideLoading();
}

void UIManager::HideLoading() {
  // A hide with no overlay up stops here, so it does not touch the click state.
  if (!showingLoading) return;
  showingLoading = false;
  DeleteUI<UI_WaiteLoading>();
  CanClickUI(true);
}
