/*
 * Switches scenes in routines that poll an asynchronous load once a frame and feed its progress to
 * the loading view. The loads that take a callback stop the music and hand the callback to that
 * view before their routine starts. A battle load picks sceneData by point and hour, loads the
 * scene, places the template in fightScencPfb from a bundle or the built-in resources, then
 * applies fog and colours from those two fields. A missing look or template is logged and the load
 * still runs to its end.
 */
#include "core/ScenesManager.h"

#include <stdexcept>
#include <vector>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/template.h"
#include "platform/wallclock.h"

namespace {
using numtext::Split;

std::function<std::optional<int32_t>(int32_t)>& WiredAreaLocation() {
  static std::function<std::optional<int32_t>(int32_t)> reader;
  return reader;
}

void StopMusic() {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopBGM();
}

void OpenLoading(ScenesManager::AfterLoad afterload) {
  // The lambda holds afterload by reference, so it must run before Open returns. With no screen
  // manager the callback is dropped.
  if (IScreenManager* screens = IScreenManager::Get())
    screens->Open<ILoadingView>([&afterload](ILoadingView* loading) { loading->SetLoad(std::move(afterload), 0); });
}

void SetLoadingTarget(float value) {
  IScreenManager* screens = IScreenManager::Get();
  if (ILoadingView* loading = screens ? screens->Find<ILoadingView>() : nullptr) loading->SetValue(value);
}
}  // namespace

MF_COMPONENT(ScenesManager);

ScenesManager::ETimeType ScenesManager::TimeTypeOfHour(int hour) {
  if (hour >= 3 && hour <= 8) return ETimeType::Morning;
  if (hour >= 9 && hour <= 14) return ETimeType::Noon;
  if (hour >= 15 && hour <= 20) return ETimeType::Afternoon;
  return ETimeType::Night;
}

ScenesManager::ETimeType ScenesManager::CurrentTimeType() { return TimeTypeOfHour(eng::WallClock::LocalHour()); }

eng::Color ScenesManager::ColorOf(uint64_t value) {
  // The cast drops the high 32 bits; 0xFF8000FF gives red 255, green 128, blue 0, alpha 255.
  const auto v = static_cast<uint32_t>(value);
  return eng::Color::FromBytes(static_cast<int>((v >> 24) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                               static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

void ScenesManager::LoadEmpty() { eng::Scenes::Load("Empty"); }

void ScenesManager::LoadEmpty(AfterLoad afterload) {
  StopMusic();
  OpenLoading(std::move(afterload));
  if (eng::Object* scene = fightScencPfb.Get()) eng::Destroy(scene);
  fightScencPfb = eng::Weak<eng::Object>();
  StartRoutine(LoadEmptyRoutine());
}

eng::Routine ScenesManager::LoadEmptyRoutine() {
  if (IScreenManager* screens = IScreenManager::Get()) screens->ClearAllTweener();
  async = eng::Scenes::LoadAsync("Empty");
  while (!async->IsDone()) {
    SetLoadingTarget(async->Progress());
    co_await eng::NextFrame{};
  }
  SetLoadingTarget(1.0f);
}

void ScenesManager::LoadFightScene(int32_t resPointID, AfterLoad afterload, delgeteVoid addRes) {
  StopMusic();
  OpenLoading(std::move(afterload));
  StartRoutine(LoadFightRoutine(resPointID, std::move(addRes)));
}

void ScenesManager::WireAreaLocation(std::function<std::optional<int32_t>(int32_t)> reader) {
  WiredAreaLocation() = std::move(reader);
}

// Hot upgrade off means built-in for every point; on with scene downloads off means bundles for
// every point. With both on, only locations 2 and 3 use bundles, and an unlisted point or unwired
// reader means built-in.
bool ScenesManager::FromBundleSet(int32_t resPointID) const {
  if (!GameDefine::UseHotUpgrade) return false;
  if (!GameDefine::UseDownloadScene) return true;
  const auto& reader = WiredAreaLocation();
  if (!reader) {
    static const bool said = (eng::Log::Warning("ScenesManager: no district table wired"), true);
    (void)said;
    return false;
  }
  const std::optional<int32_t> location = reader(resPointID);
  return location && (*location == 2 || *location == 3);
}

eng::Routine ScenesManager::LoadFightRoutine(int32_t resPointID, delgeteVoid addRes) {
  sceneData.reset();
  // Point 12 in the afternoon gives 12 * 100 + 3 = 1203.
  const int32_t id = resPointID * 100 + static_cast<int32_t>(CurrentTimeType());
  sceneData = SceneLook::Find(id);
  if (!sceneData) eng::Log::Error("No battle scene look " + std::to_string(id));

  async = eng::Scenes::LoadAsync("Fight");
  while (!async->IsDone()) {
    // The scene load fills the first half of the bar: progress 0.6 shows as 0.3.
    SetLoadingTarget(async->Progress() * 0.5f);
    co_await eng::NextFrame{};
  }
  const std::string path = "ScenesPfb/" + (sceneData && sceneData->SceneName ? *sceneData->SceneName : std::string());
  if (FromBundleSet(resPointID)) {
    ResourceManager* resources = Globals::MResourceManager.Get();
    // Load finishes within this call, so there is no progress to show. It is skipped without a
    // look, because path would then be the bare folder prefix.
    std::shared_ptr<eng::Asset> asset = resources && sceneData ? resources->Load(path) : nullptr;
    if (asset && asset->IsTemplate()) {
      if (eng::Object* obj = eng::Instantiate(*asset->GetTemplate())) {
        obj->transform().SetPosition({0, 0, 0});
        fightScencPfb = obj;
      }
    } else {
      eng::Log::Error("No battle scene template " + path);
    }
    // Runs before the wait below, so a preload it starts is waited for too.
    if (addRes) addRes();
    for (;;) {
      // Fetched again each frame, since the manager may go away while the routine is suspended;
      // its absence ends the wait.
      resources = Globals::MResourceManager.Get();
      if (!resources || !resources->loadingFightRes()) break;
      SetLoadingTarget(0.99f);
      co_await eng::NextFrame{};
    }
    SetLoadingTarget(1.0f);
    ApplySceneEffect();
  } else {
    std::shared_ptr<eng::ResourceRequest> request;
    if (sceneData) request = eng::Resources::LoadAsync(path);
    while (request && !request->IsDone()) {
      // The template load fills the second half of the bar: progress 0.6 shows as 0.8.
      SetLoadingTarget(request->Progress() * 0.5f + 0.5f);
      co_await eng::NextFrame{};
    }
    SetLoadingTarget(1.0f);
    if (request && request->asset && request->asset->IsTemplate()) {
      if (eng::Object* obj = eng::Instantiate(*request->asset->GetTemplate())) {
        obj->transform().SetPosition({0, 0, 0});
        fightScencPfb = obj;
      }
    } else {
      eng::Log::Error("No battle scene template " + path);
    }
    if (addRes) addRes();
    ApplySceneEffect();
  }
}

void ScenesManager::ApplySceneEffect() {
  // Without a look the current fog and materials stay as they are.
  if (!sceneData) return;
  auto& fog = eng::RenderSettings::Current();
  fog.fogColor = ColorOf(sceneData->FogColor);
  fog.fogStartDistance = sceneData->FogStartDis;
  fog.fogEndDistance = sceneData->FogEndDis;
  if (!sceneData->MatColor || sceneData->MatColor->empty()) return;
  eng::Object* scene = fightScencPfb.Get();
  for (std::string_view entry : Split(*sceneData->MatColor, ';')) {
    // A failed check throws to the catch below, which logs the entry and moves on, so one bad
    // entry does not stop the rest. In "roof,FF0000FF;wall" the second entry has one part and is
    // only logged.
    try {
      const auto parts = Split(entry, ',');
      if (parts.size() < 2) throw std::runtime_error("missing part");
      eng::Object* child = scene ? scene->Find(parts[0]) : nullptr;
      if (!child) throw std::runtime_error("no such child");
      auto* renderer = child->GetComponent<eng::Renderer>();
      if (!renderer) throw std::runtime_error("no renderer");
      uint64_t value = 0;
      if (!numtext::ParseHex64(parts[1], value)) throw std::runtime_error("not a colour");
      eng::Material& material = renderer->material();
      // _Color wins when both properties exist; with neither, the material keeps its colours.
      if (material.HasProperty("_Color"))
        material.color(ColorOf(value));
      else if (material.HasProperty("_TintColor"))
        material.SetColor("_TintColor", ColorOf(value));
    } catch (const std::exception&) {
      eng::Log::Info(std::string(entry));
    }
  }
}
