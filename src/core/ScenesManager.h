#pragma once
// Scene loading (a manager of the holder): "Empty" for everything outside
// battles and "Fight" for the battle, switched behind the loading screen;
// for a battle also the scene template and its look by time of day.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/SceneLook.h"
#include "platform/async.h"
#include "platform/color.h"
#include "platform/object.h"
#include "platform/routine.h"

class ScenesManager : public eng::Component {
 public:
  enum class ETimeType : int32_t { Morning = 1, Noon = 2, Afternoon = 3, Night = 4 };
  using delgeteVoid = std::function<void()>;
  using AfterLoad = std::function<void()>;

  // Loads "Empty" at once, without the loading screen.
  void LoadEmpty();
  // Loads "Empty" behind the loading screen, then runs `afterload`.
  void LoadEmpty(AfterLoad afterload);
  // Loads "Fight" and the look of `resPointID` behind the loading screen,
  // calls `addRes` once the scene object is placed, then runs `afterload`.
  void LoadFightScene(int32_t resPointID, AfterLoad afterload, delgeteVoid addRes);

  // Where a resource point's district lies (the district table's Location);
  // the table loads above the core, so the composition root wires the reader.
  // A district in a downloaded scene set (2, 3) loads its scene from the bundles.
  static void WireAreaLocation(std::function<std::optional<int32_t>(int32_t resPointID)> reader);

  // Hours 3-8 morning, 9-14 noon, 15-20 afternoon, 21-2 night.
  static ETimeType TimeTypeOfHour(int hour);
  // The device's local time of day now.
  static ETimeType CurrentTimeType();
  // The low 32 bits of `value` as RRGGBBAA.
  static eng::Color ColorOf(uint64_t value);
  // Applies the fog and the material colours of `sceneData` to `fightScencPfb`.
  void ApplySceneEffect();

  std::shared_ptr<eng::AsyncOperation> async;
  std::optional<SceneLook> sceneData;
  eng::Weak<eng::Object> fightScencPfb;

 private:
  eng::Routine LoadEmptyRoutine();
  eng::Routine LoadFightRoutine(int32_t resPointID, delgeteVoid addRes);
  bool FromBundleSet(int32_t resPointID) const;
};
