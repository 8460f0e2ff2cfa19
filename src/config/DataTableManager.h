#pragma once
// The manager component through which all game code reaches the tables.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigConfig.h"
#include "config/SystemConfig.h"
#include "platform/object.h"

class EvtConfig;

class DataTableManager : public eng::Component {
 public:
  // The table of class T, loaded on its first request (see SystemConfig).
  template <class T>
  T* GetConfig() {
    return _mSystemConfig.GetConfig<T>();
  }

  // Initialises the registry and loads the tuning-parameter table.
  void InitDataTable();
  // Starts the preload of fourteen tables over the next 24 frames, then caches
  // tuning parameter 115 as timeUnit.
  void LoadAllConfig();
  // Loads at once the tables the login's pushes and the map's first frame
  // read, the preload's among them. A table that cannot be read has said so
  // in the log and stays registered empty, so its first user finds it
  // without a second read or line.
  void LoadLoginTables();
  // The random-event script of `configName` (an event id as text).
  std::shared_ptr<EvtConfig> GetEventConfig(const std::string& configName);

  // Tuning parameter `id` as a float: 0 when its text is no number, 0.01 when
  // the id is not in the table.
  float GetFuncPara(int32_t id) const;
  // GetFuncPara converted toward zero.
  int32_t GetFuncParaInt(int32_t id) const;
  // The parameter's text: null for a row without a value, "0.01" for a missing id.
  std::optional<std::string> GetFuncParaString(int32_t id) const;

  // Every table class the client ships, with the request that loads it
  // through a registry; for the checks and tools that walk the whole pack.
  struct TableEntry {
    const char* name;
    ConfigBase* (*request)(SystemConfig&);
  };
  static const std::vector<TableEntry>& AllTables();

  SystemConfig _mSystemConfig;
  ConfigConfig* configData = nullptr;
  // Tuning parameter 115: the time unit of the oil price of finishing a
  // countdown at once (HelpUtil::CD2Oil).
  float timeUnit = 0;

 private:
  eng::Routine Preload();
};
