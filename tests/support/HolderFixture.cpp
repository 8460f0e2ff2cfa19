/*
 * Gives each test a fresh holder object and sets the process-wide switches to the same values
 * before and after it, so a change made by one test does not reach the next.
 */
#include "support/HolderFixture.h"

#include "app/GameComponents.h"
#include "app/ManagersRoot.h"

namespace mftest {

HolderTest::HolderTest() {
  RegisterGameComponents();
  GameDefine::UseHotUpgrade = true;
  GameDefine::Setting_IsDesinger = false;
  Language::Clear();
  holder = engine->CreateObject("GlobalScripts");
  resources = holder->AddComponent<ResourceManager>();
  tables = holder->AddComponent<DataTableManager>();
  holder->AddComponent<ManagersRoot>();
}

HolderTest::~HolderTest() {
  // The engine goes before the statics are reset, so anything its teardown changes in them is
  // overwritten.
  engine.reset();
  Language::Clear();
  GameDefine::UseHotUpgrade = true;
  GameDefine::Setting_IsDesinger = false;
}

void HolderTest::UseAssets() { eng::Application::SetAssetsPath(assets.Str()); }

void HolderTest::WriteTable(const std::string& name, const std::string& xml) const {
  assets.Write("Config/" + name + ".xml", xml);
}

ScriptedRandom* HolderTest::ScriptRandom(std::deque<uint32_t> values) {
  auto source = std::make_unique<ScriptedRandom>(std::move(values));
  // Taken before the move gives up ownership; it lets the test read `draws` while the engine holds
  // the source.
  ScriptedRandom* raw = source.get();
  engine->SetRandomSource(std::move(source));
  return raw;
}

}  // namespace mftest
