/*
 * Small widgets that screens place in their templates, largely independent of each other. Those
 * with template fields store paths in Configure and turn them into objects in Awake, so Configure
 * has to come first; values set by the screen then drive what is shown. Bound objects are tested
 * before use, so a missing one only drops its part of the effect. Others work on a tick or a timer
 * instead, scrolling a texture, scaling an item or shifting children.
 */
#include "ui/framework/SmallWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/framework/PolyPlane.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_LevelPoint);
MF_COMPONENT(SPUI_MoveUV);
MF_COMPONENT(SPUI_Poly);
MF_COMPONENT(SPUI_PopList);
MF_COMPONENT(SPUI_Zoom);
MF_COMPONENT(SPUI_Ani_Waite);
MF_COMPONENT(SPUI_ArrowShow);

namespace {
// An absent key gives an empty path, which means "not configured" to the callers. A key holding
// something other than a string makes the JSON library throw.
std::string PathField(const nlohmann::json& f, const char* key) {
  return f.contains(key) ? f.at(key).get<std::string>() : std::string();
}
// The object a template field names; null when the field was left out.
Object* Configured(const ScreenPart& part, const std::string& path) { return path.empty() ? nullptr : part.Node(path); }
}  // namespace

// ---- SPUI_LevelPoint ----

void SPUI_LevelPoint::Configure(const nlohmann::json& f) { lightPath_ = PathField(f, "lightPfb"); }

void SPUI_LevelPoint::Awake() {
  // A pip without an "OK" child still gets a null slot, so slot i keeps matching pip i; code
  // reading lights_ has to test for null.
  for (Object* pip : GetObject()->Children()) lights_.push_back(Node("OK", pip));
  // A row that wakes late (its page was hidden) shows the level set before.
  if (levelSet_) SetLevel();
  // The flash sits outside the row and may be built after it: HighLight
  // looks again, and says so if it is still missing then.
  if (!_lightPfb && !lightPath_.empty()) _lightPfb = OptionalNode(lightPath_);
}

void SPUI_LevelPoint::SetLevel(int level) {
  level_ = level;
  levelSet_ = true;
  SetLevel();
}

void SPUI_LevelPoint::SetLevel() {
  // Level 3 turns slots 0 to 2 on and the rest off. Zero or less turns the whole row off, and a
  // level above the pip count lights it all.
  for (size_t i = 0; i < lights_.size(); ++i)
    if (lights_[i]) lights_[i]->SetActive(static_cast<int>(i) < level_);
}

void SPUI_LevelPoint::HighLight(int index, int size) {
  // The index counts from 1: in a row of five, 5 picks lights_[4], while 0 and 6 pick nothing.
  Object* ok =
      index >= 1 && static_cast<size_t>(index) <= lights_.size() ? lights_[static_cast<size_t>(index - 1)] : nullptr;
  if (!_lightPfb) _lightPfb = Configured(*this, lightPath_);
  Object* pfb = _lightPfb.Get();
  if (!ok || !pfb) return;
  // The copy becomes a sibling of the light, so the light's local scale and position can be used
  // unchanged to lay it on top.
  Object* copy = eng::Instantiate(pfb, ok->Parent());
  copy->transform().localScale = ok->transform().localScale;
  copy->transform().localPosition = ok->transform().localPosition;
  if (auto* sp = copy->GetComponent<UISprite>()) {
    sp->depth = 41;
    sp->SetDimensions(size, size);
  }
  if (auto* anim = copy->GetComponent<UISpriteAnimation>()) anim->SetEnabled(true);
  copy->SetActive(true);
  eng::Destroy(copy, 1.0);
}

UIWidget* SPUI_LevelPoint::GetLightWidget(int index) {
  // With five pips, 9 is cut to 5 and gives the last light. In an empty row the cap is 0, which
  // the next test turns into null.
  index = std::min(index, static_cast<int>(lights_.size()));
  if (index < 1) return nullptr;
  Object* ok = lights_[static_cast<size_t>(index - 1)];
  return ok ? ok->GetComponent<UIWidget>() : nullptr;
}

void SPUI_LevelPoint::OnDestory() { eng::Log::Error("Error "); }

// ---- SPUI_MoveUV ----

void SPUI_MoveUV::Awake() { texture_ = Widget<UITexture>("."); }

void SPUI_MoveUV::Update() {
  offset_x += static_cast<float>(eng::Time::DeltaTime()) * 0.2f;
  if (texture_) texture_->SetUVRect(offset_x, 0, 1, 1);
}

// ---- SPUI_Poly ----

void SPUI_Poly::Configure(const nlohmann::json& f) { foregroundPath_ = PathField(f, "foreground"); }

void SPUI_Poly::Awake() {
  if (!foreground) foreground = Widget<PolyPlane>(foregroundPath_.empty() ? "." : foregroundPath_);
}

// SetVal comes here only while pHandle is empty, so a later change to count or radius needs
// another Init to reach the mesh.
void SPUI_Poly::Init() {
  pHandle = foreground;
  if (PolyPlane* p = pHandle.Get()) p->CreateMesh(count, radius, eng::Color::FromBytes(198, 115, 41, 128));
}

void SPUI_Poly::SetVal() {
  if (!pHandle) Init();
  PolyPlane* p = pHandle.Get();
  if (!p) return;
  // Sections without a value are set to 0 so that none keeps an older one: with count 8 and five
  // values, sections 5 to 7 become 0. Surplus values are ignored.
  for (int i = 0; i < count; ++i)
    p->SetSectionValue(i, i < static_cast<int>(value_.size()) ? value_[static_cast<size_t>(i)] : 0.0f);
  p->SetList();
}

// ---- SPUI_PopList ----

void SPUI_PopList::Configure(const nlohmann::json& f) {
  mainPath_ = PathField(f, "MainBT");
  itemPath_ = PathField(f, "Item");
}

void SPUI_PopList::Awake() {
  if (!MainBT) MainBT = Configured(*this, mainPath_);
  if (!_Item) _Item = Configured(*this, itemPath_);
  OnClick(MainBT.Get(), &SPUI_PopList::ClickMainBT);
}

// The pop-up is found by position: the item's parent holds the rows, and the parent above that is
// what opens and closes.
Object* SPUI_PopList::PopRoot() const {
  Object* item = _Item.Get();
  Object* grid = item ? item->Parent() : nullptr;
  return grid ? grid->Parent() : nullptr;
}

void SPUI_PopList::SetHeadText(const std::string& text) {
  if (Object* bt = MainBT.Get())
    if (auto* l = bt->GetComponentInChildren<UILabel>(true)) l->SetText(text);
}

// Set onClick before calling this: a row gets the handler only if it exists while the row is made,
// and SetDefault calls it at once for the default entry.
void SPUI_PopList::SetBts(std::vector<PopListItem> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PopListItem& a, const PopListItem& b) { return a.rank < b.rank; });
  BTS = std::move(entries);
  Object* item = _Item.Get();
  if (!item) return;
  for (const auto& e : BTS) {
    Object* copy = eng::Instantiate(item, item->Parent());
    copy->transform().localScale = item->transform().localScale;
    if (auto* l = copy->GetComponentInChildren<UILabel>(true)) l->SetText(e.name);
    // The name carries the entry's id: SetDefault finds the row by it, and HidePop finds the
    // entry.
    copy->SetName(std::to_string(e.id));
    copy->SetActive(true);
    if (onClick) UIEventListener::Get(copy)->onClick.Add(onClick);
    OnClick(copy, &SPUI_PopList::HidePop);
  }
  SetDefault();
  if (auto* grid = item->Parent()->GetComponent<UIGrid>()) grid->Reposition();
}

void SPUI_PopList::SetDefault() {
  if (BTS.empty() || !_Item) return;
  const PopListItem* best = &BTS.front();
  for (const auto& e : BTS)
    if (e.rank < best->rank) best = &e;
  Object* copy = _Item->Parent()->Find(std::to_string(best->id));
  SetHeadText(best->name);
  if (onClick && copy) onClick(copy);
}

void SPUI_PopList::ClickMainBT(Object*) {
  if (Object* root = PopRoot()) {
    if (Show) {
      root->transform().localScale = {1, 0, 1};
    } else if (auto* tw = root->GetComponent<TweenScale>()) {
      tw->ResetToBeginning();
      tw->PlayForward();
    } else {
      root->transform().localScale = {1, 1, 1};
    }
  }
  Show = !Show;
}

void SPUI_PopList::HidePop(Object* go) {
  std::string text;
  if (go) {
    // std::stoi throws for a name that does not start with a number and for one too large for an
    // int. Either way text stays empty and the head label is cleared.
    try {
      const int id = std::stoi(go->Name());
      for (const auto& e : BTS)
        if (e.id == id) {
          text = e.name;
          break;
        }
    } catch (const std::exception&) {
      eng::Log::Warning("pop list: '" + go->Name() + "' is not an entry id");
    }
  }
  SetHeadText(text);
  if (Object* root = PopRoot()) {
    // The tween is stopped before the scale is set, or an opening animation still running could
    // stretch the pop-up again.
    if (auto* tw = root->GetComponent<TweenScale>()) tw->SetEnabled(false);
    root->transform().localScale = {1, 0, 1};
  }
  Show = false;
}

// ---- SPUI_Zoom ----

void SPUI_Zoom::Configure(const nlohmann::json& f) {
  centerPath_ = PathField(f, "center");
  labelPath_ = PathField(f, "NumberLabel");
}

void SPUI_Zoom::Awake() {
  if (!center) center = Configured(*this, centerPath_);
  if (!NumberLabel && !labelPath_.empty()) NumberLabel = Widget<UILabel>(labelPath_);
}

void SPUI_Zoom::FixedUpdate() {
  Object* c = center.Get();
  if (!c) return;
  const float val = std::fabs(GetObject()->transform().Position().x - c->transform().Position().x);
  // The scale is 1.2 at the centre and 1.1 at distance 0.1, and it reaches 1.0 at 0.2, where the
  // other branch takes over, so there is no jump. Outside that range the label keeps its last
  // text.
  if (val < 0.2f) {
    const float s = 1.2f - val;
    GetObject()->transform().localScale = {s, s, s};
    if (UILabel* l = NumberLabel.Get()) l->SetText(std::to_string(Count));
  } else {
    GetObject()->transform().localScale = {1, 1, 1};
  }
}

// ---- SPUI_Color ----

const SPUI_Color::MColor SPUI_Color::YellowNum{222, 162, 2, 255};

std::string SPUI_Color::MColor::ColorStr(const std::string& text) const {
  // YellowNum gives "[DEA202FF]": ten characters and the terminator, 11 of the 16 bytes.
  char buf[16];
  std::snprintf(buf, sizeof buf, "[%02X%02X%02X%02X]", c[0], c[1], c[2], c[3]);
  return buf + text + "[-]";
}

// ---- SPUI_Ani_Waite ----

void SPUI_Ani_Waite::Start() { StartRoutine(Step()); }

eng::Routine SPUI_Ani_Waite::Step() {
  for (;;) {
    co_await eng::WaitSeconds{0.5};
    for (Object* child : GetObject()->Children()) {
      auto& p = child->transform().localPosition;
      // A child starting at 0 goes to 16, 32, 48 and back to 0. The cast drops any fraction, and %
      // keeps the sign, so -40 becomes -24.
      p.x = static_cast<float>(static_cast<int>(p.x + 16) % 64);
    }
  }
}

// ---- SPUI_ArrowShow ----

void SPUI_ArrowShow::Update() { (void)eng::Input::GetKey("space"); }
