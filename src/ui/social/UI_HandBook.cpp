/*
 * Builds the handbook's list from the monster effect table and draws one page of it at a time.
 * InitializeUI binds the view and fills the rank-sorted list before it asks for the first page;
 * after that the arrows only move currentPage and have the view redraw. A redraw copies the entry
 * into currentZombie and passes its name to CreateMode, which keeps or replaces the model and
 * starts or stops the idle routine. That routine holds the model weakly but takes its sound from
 * currentZombie, so the copy and the model on screen have to change together.
 */
#include "ui/social/UI_HandBook.h"

#include <algorithm>
#include <cstdlib>

#include "config/DataTableManager.h"
#include "config/MonsterEffectConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/color.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_HandBook);
MF_SCREEN(UI_HandBook);

namespace {
constexpr int kLayerUI = 5;
constexpr float kModelScale = 100;
// Bounds, in seconds, of the random wait before the second idle clip is played.
constexpr float kIdleWaitMin = 3, kIdleWaitMax = 6;
}  // namespace

// ---- View ----

void SPUI_HandBook::InitializeSPUI() {
  // Found first, because the six rating rows below are looked up relative to it.
  AttributeInfo = Node("FR/AttributeInfo");
  AttributeBg = Node("FR/AttributeBG");
  BT_Close = Node("FR/BT_Close");
  BT_Left = Node("FR/BT_Left");
  BT_Right = Node("FR/BT_Right");
  LB_Des = Widget<UILabel>("FR/LB_Des");
  LB_Page = Widget<UILabel>("FR/LB_Page");
  ModelRoot = Node("FR/Model");
  SP_Line = Node("FR/SP_Line");
  HPObj = Node("LB_HP/Point", AttributeInfo);
  ATKObj = Node("LB_ATK/Point", AttributeInfo);
  HJObj = Node("LB_HJ/Point", AttributeInfo);
  DodgeObj = Node("LB_Dodge/Point", AttributeInfo);
  RecoveryObj = Node("LB_Recovery/Point", AttributeInfo);
  MoveSpeedObj = Node("LB_MoveSpeed/Point", AttributeInfo);
}

void SPUI_HandBook::SetZombiedsPageInfo(int32_t page) {
  if (zombiedInfoList.empty()) return;
  // Turns the page into an index and holds it at the last entry: with 10 kinds, page 3 gives index
  // 2 and page 12 gives min(11, 9) = 9.
  const size_t index = std::min(static_cast<size_t>(std::abs(page - 1)), zombiedInfoList.size() - 1);
  currentZombie = zombiedInfoList[index];
  const std::vector<int32_t>& unlockedIds = PlayerData::Instance()->ZombieAltData.ZombiesIdData;
  const bool unlocked = std::find(unlockedIds.begin(), unlockedIds.end(), currentZombie.Id) != unlockedIds.end();
  CreateMode(ModelRoot, currentZombie.ResName, unlocked);
  if (SP_Line) SP_Line->SetActive(unlocked);
  if (AttributeInfo) AttributeInfo->SetActive(unlocked);
  // Only the widget is switched here; the background's object itself stays active.
  if (auto* bg = AttributeBg ? AttributeBg->GetComponent<UIWidget>() : nullptr) bg->SetEnabled(unlocked);
  if (unlocked) {
    SetLevel(HPObj, currentZombie.HP);
    SetLevel(ATKObj, currentZombie.Attack);
    SetLevel(HJObj, currentZombie.Armor);
    SetLevel(DodgeObj, currentZombie.Dodge);
    SetLevel(RecoveryObj, currentZombie.Recover);
    SetLevel(MoveSpeedObj, currentZombie.Speed);
  }
  if (LB_Des) LB_Des->SetText(unlocked ? currentZombie.Desc : std::string());
  // Has to follow CreateMode, which may just have made the model or failed to. White also undoes
  // an earlier black when the same model is drawn again after its kind was unlocked.
  if (Object* m = model.Get()) SetCompentColor(m, unlocked ? eng::Color::White() : eng::Color::Black(), true);
  // The bracketed codes are the label's colour markup and tint just the current page: page 3 of 12
  // becomes "[DCA200]3[-]/12".
  if (LB_Page)
    LB_Page->SetText("[DCA200]" + std::to_string(std::abs(page)) + "[-]/" + std::to_string(zombiedInfoList.size()));
}

void SPUI_HandBook::SetLevel(Object* root, int32_t level) {
  if (!root) return;
  const std::vector<Object*>& points = root->Children();
  // What is switched is the first child of a point, so the point itself stays visible. Level 3
  // lights indexes 0 to 2, zero or less lights none, and a level beyond the row lights them all.
  // The signed cast keeps a negative level from comparing as a huge number.
  for (size_t i = 0; i < points.size(); ++i)
    if (!points[i]->Children().empty()) points[i]->Children().front()->SetActive(static_cast<int64_t>(i) < level);
}

void SPUI_HandBook::SetCompentColor(Object* obj, eng::Color currentColor, bool) {
  if (!obj) return;
  for (eng::Renderer* r : obj->GetComponentsInChildren<eng::Renderer>(true))
    r->material().SetColor("_Color", currentColor);
}

void SPUI_HandBook::CreateMode(Object* root, const std::string& name, bool actived) {
  // The object's name serves as the key: a model already named after the wanted prefab is kept,
  // and another one is dropped together with the routine that animates it.
  if (Object* m = model.Get(); m && m->Name() != name) {
    eng::Destroy(m);
    StopRoutine(routine);
    // Cleared by hand, so the check below does not depend on when the weak reference notices the
    // destruction.
    model = nullptr;
  }
  if (!model) {
    ResourceManager* resources = Globals::MResourceManager.Get();
    Object* m = resources ? resources->CreatObjectAtLocal("ZombiePrefab/" + name, root, {0, 0, 0}, {0, 0, 0}) : nullptr;
    if (!m) return;  // said by the resource manager
    // The same kind drawn again keeps its model.
    m->SetName(name);
    model = m;
  }
  Object* m = model.Get();
  m->SetParent(root, false);
  m->transform().localPosition = {0, 0, 1};
  m->transform().localScale = {kModelScale, kModelScale, kModelScale};
  // The layer is set two levels deep only; the model's root and deeper nodes keep the layer they
  // have.
  for (Object* child : m->Children()) {
    child->SetLayer(kLayerUI);
    for (Object* grandchild : child->Children()) grandchild->SetLayer(kLayerUI);
  }
  if (actived) {
    // A kept model may still have its loop running, and two loops would fight over the same
    // animation.
    StopRoutine(routine);
    routine = StartRoutine(PlayAnimtion(m));
  } else if (auto* animation = m->GetComponent<eng::Animation>()) {
    // A locked model gets no loop and therefore no sound; its first idle clip is moved to the end
    // and stopped there.
    StopRoutine(routine);
    animation->Play("Idle_001");
    animation->SetTime(animation->ClipLength("Idle_001"));
    animation->Stop();
  }
}

// Loops for as long as the model lives: the first idle clip for 3 to 6 seconds, then the kind's
// sound with a cross-fade into the second clip for that clip's length.
eng::Routine SPUI_HandBook::PlayAnimtion(eng::Weak<Object> shown) {
  for (;;) {
    Object* m = shown.Get();
    auto* animation = m ? m->GetComponent<eng::Animation>() : nullptr;
    if (!animation) co_return;
    animation->Play("Idle_001");
    co_await eng::WaitSeconds{static_cast<double>(eng::Random::Range(kIdleWaitMin, kIdleWaitMax))};
    // The model may have been destroyed during the wait, so the pointers from before it must not
    // be used again.
    m = shown.Get();
    animation = m ? m->GetComponent<eng::Animation>() : nullptr;
    if (!animation) co_return;
    if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(currentZombie.Sound);
    animation->CrossFade("Idle_002", 0.3);
    co_await eng::WaitSeconds{animation->ClipLength("Idle_002")};
  }
}

// ---- Logic ----

void UI_HandBook::InitializeUI() {
  spui = View<SPUI_HandBook>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_HandBook::ClickClose);
  OnClick(spui->BT_Left, &UI_HandBook::ClickLeft);
  OnClick(spui->BT_Right, &UI_HandBook::ClickRight);
  DataTableManager* tables = Globals::MDataTableManager.Get();
  MonsterEftCfg = tables ? tables->GetConfig<MonsterEffectConfig>() : nullptr;
  // Emptied before the early return, so without a table the arrows find no pages and do nothing.
  spui->zombiedInfoList.clear();
  if (!MonsterEftCfg || MonsterEftCfg->_dictMonsterEffectObject.empty()) return;
  for (const auto& [id, row] : MonsterEftCfg->_dictMonsterEffectObject) {
    SPUI_HandBook::ZombiedInfo info;
    info.Id = row.Id;
    info.ResName = row.ResName.value_or("").str();
    info.HP = row.HP;
    info.Attack = row.Attack;
    info.Speed = row.Speed;
    info.Armor = row.Armor;
    info.Dodge = row.Dodge;
    info.Recover = row.Recover;
    info.Desc = row.Desc;
    info.Sound = "zombies/" + info.ResName + "-2";
    info.Rank = row.Rank;
    spui->zombiedInfoList.push_back(std::move(info));
  }
  // The stable sort leaves kinds of equal Rank in the order the table yields them.
  std::stable_sort(spui->zombiedInfoList.begin(), spui->zombiedInfoList.end(),
                   [](const auto& a, const auto& b) { return a.Rank < b.Rank; });
  spui->SetZombiedsPageInfo(currentPage);
}

void UI_HandBook::ClickLeft() {
  const int32_t n = static_cast<int32_t>(spui ? spui->zombiedInfoList.size() : 0);
  if (n == 0) return;
  // With 10 kinds, page 5 goes to 4 and page 1 wraps to 10.
  currentPage = currentPage < 2 ? n : currentPage - 1;
  spui->SetZombiedsPageInfo(currentPage);
}

void UI_HandBook::ClickRight() {
  const int32_t n = static_cast<int32_t>(spui ? spui->zombiedInfoList.size() : 0);
  if (n == 0) return;
  // With 10 kinds, page 9 goes to 10 and page 10 wraps to 1.
  currentPage = currentPage < n ? currentPage + 1 : 1;
  spui->SetZombiedsPageInfo(currentPage);
}
