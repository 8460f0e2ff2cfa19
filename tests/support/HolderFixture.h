#pragma once
// An engine with a managers holder carrying the resource and table managers,
// Globals filled, the language table forgotten and the build switches at
// their defaults. `assets` is an empty assets folder a test can fill; call
// UseAssets() to load built-in resources from it instead of the shipped pack.
#include <deque>
#include <memory>
#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"
#include "support/EngineFixture.h"

namespace mftest {

// Hands out a fixed sequence of raw 32-bit draws, then zeros.
class ScriptedRandom final : public eng::RandomSource {
 public:
  explicit ScriptedRandom(std::deque<uint32_t> values) : values_(std::move(values)) {}
  void Seed(uint32_t) override {}
  uint32_t Next() override {
    ++draws;
    if (values_.empty()) return 0;
    const uint32_t v = values_.front();
    values_.pop_front();
    return v;
  }
  int draws = 0;

 private:
  std::deque<uint32_t> values_;
};

class HolderTest : public EngineTest {
 protected:
  HolderTest();
  ~HolderTest() override;

  // Built-in resources come from `assets` from now on.
  void UseAssets();
  // Writes a table file into `assets`: <assets>/Config/<name>.xml.
  void WriteTable(const std::string& name, const std::string& xml) const;
  // Makes the next raw draws of the engine's random source `values`.
  ScriptedRandom* ScriptRandom(std::deque<uint32_t> values);

  TempDir assets;
  eng::Object* holder = nullptr;
  ResourceManager* resources = nullptr;
  DataTableManager* tables = nullptr;
};

}  // namespace mftest
