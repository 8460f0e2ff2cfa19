// In-battle formation editing: the slot markers, the barred slots, the scene
// tint, taps on the battlefield, the hero chooser and formation switches.
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/Battle.h"
#include "battle/MonsterManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Hero.h"
#include "config/DataTableManager.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui/core.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"

namespace {

constexpr int32_t kSlots = 5;
constexpr int32_t kHero1016 = 1016;
constexpr int32_t kHero1020 = 1020;
constexpr double kTapSeconds = 0.2;
constexpr float kMarkerReach = 100;
constexpr float kGroundReach = 1000;
const eng::Color kSceneGrey{0.4f, 0.4f, 0.4f, 1};
const eng::Color kOtherMarkerGrey{0.5f, 0.5f, 0.5f, 1};

// A null marker or a missing child is skipped without a word, so callers can pass a weak handle's
// result straight in.
void SetChildActive(eng::Object* marker, const char* child, bool active) {
  if (!marker) return;
  if (eng::Object* c = marker->Find(child)) c->SetActive(active);
}

// A handle can still yield a hero whose object is no longer alive, so both are checked before the
// hero counts as standing in a slot.
Hero* Live(const eng::Weak<Hero>& weak) {
  Hero* h = weak.Get();
  return h && h->GetObject()->Alive() ? h : nullptr;
}

// The record's ID comes first. Without a record the object's name is read as a number, and a name
// that is no number gives 0, which matches neither 1016 nor 1020.
int32_t HeroId(const Hero* hero) {
  if (const MercenaryData* merc = hero->mercenaryData()) return merc->ID;
  return std::atoi(hero->GetObject()->Name().c_str());
}

// Depth first. An inactive object cuts off its whole subtree, so markers that are still hidden are
// neither tinted nor recorded by a scene tint.
void CollectRenderers(eng::Object* o, std::vector<eng::Renderer*>& out) {
  if (!o->Alive() || !o->ActiveInHierarchy()) return;
  if (eng::Renderer* r = o->GetComponent<eng::Renderer>()) out.push_back(r);
  for (eng::Object* child : o->Children()) CollectRenderers(child, out);
}

void CollectTagged(eng::Object* o, const std::string& tag, std::vector<eng::Object*>& out) {
  if (!o->Alive() || !o->ActiveInHierarchy()) return;
  if (o->Tag() == tag) out.push_back(o);
  for (eng::Object* child : o->Children()) CollectTagged(child, tag, out);
}

// The comparison is exact because SetColor takes pure white over the whole scene as the order to
// restore, not as a colour to paint.
bool IsWhite(eng::Color c) { return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1; }

void Paint(eng::Renderer* r, eng::Color c) {
  eng::Material& m = r->material();
  if (m.HasProperty("_Color")) m.SetColor("_Color", c);
  // Skinned renderers are painted with alpha forced to 1: a colour of {0.4, 0.4, 0.4, 0.5} ends as
  // {0.4, 0.4, 0.4, 1} on them.
  if (dynamic_cast<eng::SkinnedMeshRenderer*>(r)) m.SetColor("_Color", {c.r, c.g, c.b, 1});
}

// The position states of the lanes, as slots left usable.
void ApplyPosState(int32_t state, std::array<bool, 5>& usable) {
  // The flags run from slot 0 up: state 2 closes slots 0 and 1, state 3 closes slot 2 as well. A
  // value without a case keeps what the previous call left.
  switch (state) {
    case 0: usable = {true, true, true, true, true}; break;
    case 2: usable = {false, false, true, true, true}; break;
    case 3: usable = {false, false, false, true, true}; break;
    default: break;  // past the back line nothing changes any more
  }
}

bool Busy(EMercenaryStates s) {
  return s == EMercenaryStates::DYING || s == EMercenaryStates::GATHER || s == EMercenaryStates::RECOVER ||
         s == EMercenaryStates::TRAIN;
}

void WarnNoHitPoints(int32_t id, int32_t slot) {
  eng::Log::Warning("Battle: mercenary " + std::to_string(id) + " is active with no hit points; it stays out of slot " +
                    std::to_string(slot));
}

// The slot holding mercenary `id` in the battle team, or -1.
int32_t SlotOf(const std::map<int32_t, int32_t>& team, int32_t id) {
  // The map is walked in ascending slot order, so the lowest slot holding the id is returned.
  for (const auto& [slot, held] : team)
    if (held == id) return slot;
  return -1;
}

}  // namespace

// Both updates read the live heroes in mercenarys, so call this after that map has its final
// content.
void Battle::CheckGroupBuff() {
  HideHero1016Effect();
  SetHero1020Effect();
}

void Battle::HideHero1016Effect() {
  PlayerData* player = PlayerData::Instance();
  if (!player->MercenaryDic.count(kHero1016)) return;
  // One live 1016 in any slot keeps the song, the sound and the effect for the whole team.
  for (const auto& [slot, weak] : mercenarys)
    if (Hero* h = Live(weak); h && HeroId(h) == kHero1016) return;
  std::string effect;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const MercenaryConfig* mercs = tables ? tables->GetConfig<MercenaryConfig>() : nullptr;
  const MercenaryEffectConfig* looks = tables ? tables->GetConfig<MercenaryEffectConfig>() : nullptr;
  // The effect name takes two lookups: the mercenary's row gives MercenaryRes, and that keys the
  // effect row. Each pointer is tested before the next step, so a gap anywhere ends in the error
  // line below.
  const auto* row = mercs ? mercs->GetConfigElementByID(kHero1016) : nullptr;
  const auto* look = row && looks ? looks->GetConfigElementByID(row->MercenaryRes) : nullptr;
  if (look && look->UniqueSkillEffectExtra) {
    // The table separates its effect names with '|'.
    const std::string extra = look->UniqueSkillEffectExtra->str();
    // Only the first name is used: "a|b" gives "a". Without a '|' find returns npos, and substr
    // then keeps the whole text.
    effect = extra.substr(0, extra.find('|'));
  } else {
    eng::Log::Error("Battle: no effect row for hero 1016, its buff effect stays on the others");
  }
  // The buff and the singing end even when the effect name could not be found; only the removal of
  // the visual effect depends on it.
  EmotionBuff::RemoveHero1016Buff();
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopSound("SoundSinging");
  if (effect.empty()) return;
  for (const auto& [slot, weak] : mercenarys)
    if (Hero* h = Live(weak)) h->RemoveBuffEffect(effect);
}

void Battle::SetHero1020Effect() {
  bool has1020 = false;
  // Presence is settled in a pass of its own, since 1020 may stand in a later slot than the heroes
  // that get the mark.
  for (const auto& [slot, weak] : mercenarys)
    if (Hero* h = Live(weak); h && HeroId(h) == kHero1020) has1020 = true;
  for (const auto& [slot, weak] : mercenarys) {
    Hero* h = Live(weak);
    if (!h || HeroId(h) == kHero1020) continue;
    h->ShowHero1020Effect(has1020);
    const MercenaryData* merc = h->mercenaryData();
    // A hero without hit points loses the mark again, whatever the line above set.
    if (merc && merc->HP() <= 0) h->ShowHero1020Effect(false);
  }
}

void Battle::CreateFromationPos() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm) {
    eng::Log::Error("Battle: no resource manager for the slot markers");
    return;
  }
  struct Box {
    const char* name;
    eng::Vec3 size, at, turn;
  };
  // Two boxes per marker: a flat pad tilted by 20 degrees, and a body 2.5 high, centred at 1.21 so
  // that it stands roughly on the ground. The body is switched on just for slots that hold a
  // mercenary.
  const Box boxes[] = {{"Collider", {1.83f, 0.15f, 1.21f}, {}, {20, 0, 0}},
                       {"ColliderBody", {1, 2.5f, 1}, {0, 1.21f, 0}, {}}};
  for (int32_t i = 0; i < kSlots; ++i) {
    eng::Object* marker = rm->CreatObjectAtWorld("Effects/xuanRen", NormalStageData::McyPos(i), eng::Vec3{});
    // A slot without a marker is left out of posList; the code that uses posList copes with the
    // gap.
    if (!marker) continue;  // logged by the resource manager
    // The name is the slot number, and ClickPosition parses it back. Renaming a marker would break
    // the taps on it.
    marker->SetName(std::to_string(i));
    for (const Box& b : boxes) {
      eng::Object* child = eng::CreateObject(b.name, marker);
      child->transform().localPosition = b.at;
      child->transform().localEulerAngles = b.turn;
      // Update accepts a hit as a marker tap by this tag and then takes the collider's parent, so
      // the boxes must stay direct children of the marker.
      child->SetTag("UI3D");
      auto* box = child->AddComponent<eng::BoxCollider>();
      box->size = b.size;
      box->isTrigger = true;
      child->SetActive(false);
    }
    marker->SetActive(false);
    posList[i] = marker;
  }
}

void Battle::EnterFormationEdit() {
  // A pause now would hold the end wait, and the result with it.
  if (gameOver) return;
  PauseBattle(true);
  // The flags must be fresh before ShowFromationPos reads them to tell open slots from barred
  // ones.
  GetPosState();
  ShowFromationPos(true);
}

void Battle::GetPosState() {
  MonsterManager* lanes = zombieManager.Get();
  // Without a lane manager the state is 0, which opens all five slots.
  ApplyPosState(lanes ? lanes->GetPosState() : 0, formationPosState);
}

void Battle::ShowFromationPos(bool show) {
  // This darkens on hiding too, so whoever ends the editing has to restore the scene afterwards.
  // When the markers come up from hidden they are still inactive here, and the grey passes them
  // by.
  ScenceDark();
  const std::map<int32_t, int32_t>& team = BattleTeam();
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    eng::Object* marker = posList.count(slot) ? posList[slot].Get() : nullptr;
    if (!marker) continue;
    if (show) {
      SetChildActive(marker, "Collider", true);
      auto it = team.find(slot);
      // A slot can be empty in two ways: its key is absent, or it holds 0, as a formation switch
      // leaves it.
      if (it != team.end() && it->second != 0) {
        SetChildActive(marker, "ColliderBody", true);
        SetChildActive(marker, "noMercenary", false);
      }
      if (formationPosState[slot]) {
        marker->SetActive(true);
      } else {
        // A barred slot loses both boxes, so the tap ray finds nothing there, even if the lines
        // above switched them on for its mercenary.
        SetChildActive(marker, "ColliderBody", false);
        SetChildActive(marker, "Collider", false);
        marker->SetActive(true);
        SetChildActive(marker, "can", false);
        SetChildActive(marker, "cannot", true);
        SetChildActive(marker, "noMercenary", false);
      }
    } else {
      // Hiding puts the children back to the look of an open, empty slot. The show branch relies
      // on that: for such a slot it switches on just the pad and the marker itself.
      SetChildActive(marker, "ColliderBody", false);
      SetChildActive(marker, "Collider", false);
      SetChildActive(marker, "noMercenary", true);
      SetChildActive(marker, "can", true);
      SetChildActive(marker, "cannot", false);
      marker->SetActive(false);
    }
  }
}

void Battle::SetColor(eng::Color color, eng::Object* target) {
  std::vector<eng::Renderer*> renderers;
  const bool scene = target == nullptr;
  if (scene) {
    for (auto it = tintedAlive_.begin(); it != tintedAlive_.end();) {
      if (it->second.Get()) {
        ++it;
        continue;
      }
      secensColor.erase(it->first);
      it = tintedAlive_.erase(it);
    }
    for (eng::Object* root : eng::Engine::Current().RootObjects()) CollectRenderers(root, renderers);
  } else {
    CollectRenderers(target, renderers);
  }
  const bool white = IsWhite(color);
  for (eng::Renderer* r : renderers) {
    // The own colour is saved at the first tint only. A renderer at {1, 0.8, 0.6} is stored as
    // such; a second grey finds the entry and does not store the 0.4 grey over it.
    if (scene && !white && !secensColor.count(r)) {
      const eng::Material& m = r->material();
      secensColor[r] = m.HasProperty("_Color") ? m.GetColor("_Color") : eng::Color::White();
      tintedAlive_[r] = r;
    }
    // White over the scene gives each recorded renderer its saved colour back. The records stay,
    // so the next tint does not read the material again.
    if (scene && white) {
      auto it = secensColor.find(r);
      if (it != secensColor.end()) Paint(r, it->second);
      continue;  // a renderer never tinted keeps its own colour
    }
    // Reached by a scene tint other than white and by every call with a target. With a target
    // nothing is saved, and white is painted as plain white.
    Paint(r, color);
  }
}

void Battle::ScenceDark() {
  // The grey has to come first: it covers heroes and markers as well, and the two loops below then
  // lift those out of it.
  SetColor(kSceneGrey, nullptr);
  std::vector<eng::Object*> heroes;
  for (eng::Object* root : eng::Engine::Current().RootObjects()) CollectTagged(root, "Mercenary", heroes);
  for (eng::Object* o : heroes) SetColor(eng::Color::White(), o);
  for (auto& [slot, marker] : posList)
    if (eng::Object* m = marker.Get()) SetColor(eng::Color::White(), m);
}

void Battle::Update() {
  if (!battlePause) return;
  bool tap = false;
  const double now = eng::Time::RealtimeSinceStartup();
  if (eng::Input::GetMouseButtonDown(0)) mouseDownTime = now;
  if (eng::Input::GetMouseButtonUp(0)) {
    const double held = now - mouseDownTime;
    // A press of 0.15 s is a tap and one of 0.2 s is not. Press and release within the same frame
    // give 0, which does not count either.
    tap = held > 0 && held < kTapSeconds;
  }
  if (!tap) return;
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return;
  const eng::Vec2 p = eng::Input::MousePosition();
  const eng::Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
  eng::RaycastHit hit;
  // Markers answer only while the chooser is closed, so a tap cannot jump to another slot behind
  // the open panel.
  if (eng::Physics::Raycast(ray, hit, kMarkerReach) && hit.collider->GetObject()->Tag() == "UI3D" &&
      !MercenarPanelShow) {
    ClickPosition(hit.collider->GetObject()->Parent());
  }
  if (MercenarPanelShow) {
    // Taps on the interface belong to the chooser. Elsewhere it closes only if the ray meets no
    // collider within 1000 units; a tap that hits something leaves it open.
    if (eng::ui::UICamera::IsPointerOverUI()) return;
    if (!eng::Physics::Raycast(ray, hit, kGroundReach)) ShowMercenaryPanel(false, nullptr, nullptr);
  }
}

void Battle::ClickPosition(eng::Object* marker) {
  if (!marker) return;
  char* end = nullptr;
  const long parsed = std::strtol(marker->Name().c_str(), &end, 10);
  // The whole name must be a number from 0 to 4: "3" passes, while "", "3x" and "7" are refused.
  if (end == marker->Name().c_str() || *end != '\0' || parsed < 0 || parsed >= kSlots) {
    eng::Log::Error("Battle: the tapped marker '" + marker->Name() + "' names no slot");
    return;
  }
  const int32_t slot = static_cast<int32_t>(parsed);
  for (auto& [i, weak] : posList)
    if (eng::Object* m = weak.Get()) SetColor(i == slot ? eng::Color::White() : kOtherMarkerGrey, m);
  std::map<int32_t, int32_t>& team = BattleTeam();
  Hero* selected = mercenarys.count(slot) ? Live(mercenarys[slot]) : nullptr;
  int32_t current = -1;
  // The chooser is told -1 when no live hero stands in the slot, even if the team still names a
  // mercenary there.
  if (selected) current = team.count(slot) ? team[slot] : -1;
  ShowMercenaryPanel(true, marker, selected);
  if (IFightView* view = uiFight()) {
    std::vector<int32_t> ids;
    for (const auto& [s, id] : team) ids.push_back(id);
    // The handlers outlive this call, and the battle, the marker or the hero may be gone by the
    // click. Weak handles let the click find that out.
    eng::Weak<Battle> self(this);
    eng::Weak<eng::Object> weakMarker(marker);
    eng::Weak<Hero> weakHero(selected);
    for (eng::Object* entry : view->SetHeroList(ids, current)) {
      if (!entry) continue;
      auto& click = eng::ui::UIEventListener::Get(entry)->onClick;
      click.Clear();  // an entry kept from an earlier tap must not act on that slot too
      click.Add([self, slot, weakMarker, weakHero](eng::Object* sender) {
        Battle* b = self.Get();
        if (!b || !sender) return;
        // The entry's object name carries the mercenary id.
        b->ChooserClick(std::atoi(sender->Name().c_str()), slot, weakMarker.Get(), weakHero);
      });
    }
  }
  CheckGroupBuff();
}

bool Battle::MayField(const MercenaryData& merc, int32_t slot) {
  if (merc.MercenaryStates != EMercenaryStates::ACTIVE) return false;
  // Hit points of 0 never fall to a blow, so the zombies held at its slot
  // would strike it for ever and the battle would not end.
  if (merc.HP() > 0) return true;
  WarnNoHitPoints(merc.ID, slot);
  return false;
}

void Battle::DropRepeat(std::map<int32_t, int32_t>& team, int32_t slot, int32_t id, int32_t firstSlot) {
  eng::Log::Warning("Battle: mercenary " + std::to_string(id) + " is named in slots " + std::to_string(firstSlot) +
                    " and " + std::to_string(slot) + "; it fights in slot " + std::to_string(firstSlot) + " only");
  // The key stays with 0, which the readers of the team treat as an empty slot.
  team[slot] = 0;
}

// The caller stores the returned hero in mercenarys; on null the caller's map is left without one.
Hero* Battle::Spawn(int32_t id, eng::Vec3 pos, int32_t slot) {
  PlayerData* player = PlayerData::Instance();
  auto merc = player->MercenaryDic.find(id);
  if (merc == player->MercenaryDic.end()) {
    eng::Log::Error("Battle: no mercenary " + std::to_string(id) + " to put in slot " + std::to_string(slot));
    return nullptr;
  }
  return BronMercenary(merc->second, pos, slot);
}

void Battle::ChooserClick(int32_t id, int32_t slot, eng::Object* marker, const eng::Weak<Hero>& selectedWeak) {
  // The heroes left with the end of the battle; none comes back.
  if (gameOver) return;
  IFightView* view = uiFight();
  if (!view || !view->ShowPanel() || !marker) return;
  PlayerData* player = PlayerData::Instance();
  auto merc = player->MercenaryDic.find(id);
  if (merc == player->MercenaryDic.end()) {
    eng::Log::Error("Battle: the chooser offered mercenary " + std::to_string(id) + ", which the player lacks");
    return;
  }
  if (Busy(merc->second.MercenaryStates)) return;
  // No hit points: refused as a busy one is, and the chooser stays open.
  if (merc->second.HP() <= 0) {
    WarnNoHitPoints(id, slot);
    return;
  }
  std::map<int32_t, int32_t>& team = BattleTeam();
  const eng::Vec3 at = marker->transform().Position();
  Hero* selected = Live(selectedWeak);
  int32_t other = SlotOf(team, id);
  // Its own slot does not count as another place, so from here `other` >= 0 means that the pick
  // has to move over from a different slot.
  if (other == slot) other = -1;
  const bool own = team.count(slot) && team[slot] == id;
  if (selected) {
    // Picking the mercenary who already stands here takes it off the field: object, hero entry and
    // team entry all go, and the marker turns to its empty look.
    if (own) {
      SetChildActive(marker, "ColliderBody", false);
      eng::Destroy(selected->GetObject());
      mercenarys.erase(slot);
      team.erase(slot);
      SetChildActive(marker, "noMercenary", true);
    } else if (other < 0) {
      // Replacing by one from outside the team: the old hero leaves both maps before the new one
      // is made. The team names the new id even if no actor could be made.
      eng::Destroy(selected->GetObject());
      mercenarys.erase(slot);
      team.erase(slot);
      if (Hero* h = Spawn(id, at, slot)) mercenarys[slot] = h;
      team[slot] = id;
    } else {
      // An exchange of two slots. With 1001 in slot 1 and 1002 in slot 3, picking 1002 at slot 1
      // gives 1 -> 1002 and 3 -> 1001.
      std::swap(team[slot], team[other]);
      Hero* moved = mercenarys.count(other) ? Live(mercenarys[other]) : nullptr;
      // Both positions are read before anyone moves; read later, this one would already be the
      // other hero's place.
      const eng::Vec3 mine = selected->GetObject()->transform().Position();
      eng::Object* otherMarker = posList.count(other) ? posList[other].Get() : nullptr;
      const eng::Vec3 theirs = moved ? moved->GetObject()->transform().Position()
                                     : (otherMarker ? otherMarker->transform().Position() : NormalStageData::McyPos(other));
      mercenarys.erase(other);
      mercenarys[other] = selected;
      // A hero's slot shows in the map key, in pos and in the world position. The three change
      // together in every move.
      selected->pos(other);
      selected->GetObject()->transform().SetPosition(theirs);
      if (moved) {
        mercenarys[slot] = moved;
        moved->pos(slot);
        moved->GetObject()->transform().SetPosition(mine);
      } else {
        mercenarys.erase(slot);
      }
    }
  } else {
    if (other < 0) {
      if (Hero* h = Spawn(id, at, slot)) mercenarys[slot] = h;
      team[slot] = id;
    } else {
      Hero* moved = mercenarys.count(other) ? Live(mercenarys[other]) : nullptr;
      // A move into an empty slot. With 1005 in slot 2, a pick at slot 4 sees `other` = 2, drops
      // that entry and leaves 4 -> 1005.
      team.erase(other);
      mercenarys.erase(other);
      team[slot] = id;
      if (moved) {
        moved->GetObject()->transform().SetPosition(at);
        moved->pos(slot);
        mercenarys[slot] = moved;
      } else if (Hero* h = Spawn(id, at, slot)) {
        mercenarys[slot] = h;  // it stood in the team without a hero on the field
      }
      // The slot just left gets its empty look, since nobody takes the mover's place there.
      if (eng::Object* otherMarker = posList.count(other) ? posList[other].Get() : nullptr) {
        SetChildActive(otherMarker, "ColliderBody", false);
        SetChildActive(otherMarker, "noMercenary", true);
      }
    }
    SetChildActive(marker, "ColliderBody", true);
    SetChildActive(marker, "noMercenary", false);
  }
  // Closing comes after the moves, because it repaints the heroes and markers as they now stand.
  ShowMercenaryPanel(false, marker, nullptr);
  CheckGroupBuff();
}

void Battle::ShowMercenaryPanel(bool show, eng::Object* marker, Hero* hero) {
  // The flag is set when a close begins and cleared by MercenaryPanelSlid. In between, requests to
  // open or close are dropped.
  if (clickEmpty) return;
  if (IFightView* view = uiFight()) view->ShowMercenaryPanel(show);
  // The arrow is made on first use, and again if its object has gone since.
  if (!arr.Get()) {
    if (ResourceManager* rm = Globals::MResourceManager.Get())
      arr = rm->CreatObjectAtWorld("Effects/xuanRen_jianTou_01", eng::Vec3{}, eng::Vec3{});
  }
  if (eng::Object* arrow = arr.Get()) {
    if (marker) {
      arrow->SetParent(marker, false);
      // The arrow hangs above a hero's head at 3.3, or lower over an empty slot at 1.5. Without a
      // marker it keeps its last parent and is only switched.
      arrow->transform().localPosition = hero ? eng::Vec3{0, 3.3f, 0} : eng::Vec3{0, 1.5f, 0};
    }
    arrow->SetActive(show);
  }
  if (!show) {
    // Closing the chooser does not end the editing, so the scene returns to the dark look with
    // bright heroes and markers, not to its own colours.
    ScenceDark();
    clickEmpty = true;
    return;
  }
  // While the chooser is open only the chosen hero and its marker stay bright, so the grey is laid
  // first.
  SetColor(kSceneGrey, nullptr);
  if (hero) SetColor(eng::Color::White(), hero->GetObject());
  if (marker) SetColor(eng::Color::White(), marker);
  const std::map<int32_t, int32_t>& team = BattleTeam();
  for (auto& [slot, weak] : posList) {
    auto it = team.find(slot);
    SetChildActive(weak.Get(), "ColliderBody", it != team.end() && it->second != 0);
  }
}

void Battle::MercenaryPanelSlid() {
  // Each call flips the state, so it must run exactly once per opening or closing. The camera gets
  // the old value: it may move again when the chooser was open and has now closed.
  const bool was = MercenarPanelShow;
  MercenarPanelShow = !was;
  if (CameraMove* cam = CameraMove::_instance.Get()) {
    if (MercenarPanelShow) cam->down = false;
    cam->canMove(was);
  }
  clickEmpty = false;
}

void Battle::ClearHero1020IfGone() {
  // The battle team decides here, not the live heroes, so the team must be up to date before the
  // call.
  if (SlotOf(BattleTeam(), kHero1020) >= 0) return;
  if (MonsterManager* lanes = zombieManager.Get()) {
    lanes->hero1020 = nullptr;
    lanes->hero1020Share = 0;
  }
}

void Battle::BTSetFormationOKClick() {
  ShowFromationPos(false);
  // This must follow ShowFromationPos, which darkens the scene again even when it hides the
  // markers.
  SetColor(eng::Color::White(), nullptr);
  ClearHero1020IfGone();
  CheckGroupBuff();
}

int32_t Battle::GetFromOldFormation(int32_t id) const {
  int32_t found = -1;
  for (const auto& [slot, weak] : mercenarys)
    if (Hero* h = Live(weak); h && h->GetObject()->Name() == std::to_string(id)) found = slot;
  return found;
}

void Battle::BTSelectFormation(int32_t index) {
  // The heroes left with the end of the battle (an escape among them); none comes back.
  if (gameOver) return;
  if (index < 0 || index >= 3) {
    eng::Log::Error("Battle: there is no saved formation " + std::to_string(index));
    return;
  }
  // The lanes may have moved on since the last look, and the loop below empties the slots that are
  // barred now.
  GetPosState();
  PlayerData* player = PlayerData::Instance();
  std::map<int32_t, int32_t>& team = BattleTeam();
  // The new line-up is built beside the old one, so heroes can change slots without overwriting
  // each other.
  std::map<int32_t, eng::Weak<Hero>> next;
  std::map<int32_t, int32_t> named;  // mercenary id -> the first slot naming it
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const int32_t id = player->Teams[index][slot];
    // Only ids above 0 are checked for repeats, as several slots may be empty. With 1003 saved in
    // slots 0 and 3, slot 3 is set to 0.
    if (auto first = id > 0 ? named.find(id) : named.end(); first != named.end()) {
      DropRepeat(team, slot, id, first->second);
      continue;
    }
    if (id > 0) named[id] = slot;
    auto merc = id > 0 ? player->MercenaryDic.find(id) : player->MercenaryDic.end();
    // The order of the tests matters: MayField reads the record, so a missing one has to be caught
    // before it.
    if (!formationPosState[slot] || merc == player->MercenaryDic.end() || !MayField(merc->second, slot)) {
      team[slot] = 0;
      continue;
    }
    team[slot] = id;
    // A hero already on the field is moved, not made anew, and so keeps its running state.
    const int32_t old = GetFromOldFormation(id);
    if (old < 0) {
      if (Hero* h = BronMercenary(merc->second, NormalStageData::McyPos(slot), slot)) next[slot] = h;
      continue;
    }
    // No further check is needed: GetFromOldFormation returns only slots with a live hero.
    Hero* h = mercenarys[old].Get();
    next[slot] = h;
    h->pos(slot);
    h->GetObject()->transform().SetPosition(NormalStageData::McyPos(slot));
    // Taken out of the old map, the hero escapes the loop below, which destroys whoever is left
    // there.
    mercenarys.erase(old);
  }
  for (auto& [slot, weak] : mercenarys)
    if (Hero* h = Live(weak)) eng::Destroy(h->GetObject());
  // The swap comes before CheckGroupBuff, which would otherwise judge the group by the old heroes.
  mercenarys = std::move(next);
  ClearHero1020IfGone();
  CheckGroupBuff();
}
