#pragma once
// Look-ups shared by the handler files: the entry a reply names, or null
// with a warning under the handler's name when the model does not hold it.
#include <cstdint>
#include <string>

#include "platform/log.h"
#include "state/PlayerData.h"

namespace receiver_lookup {

inline MercenaryData* FindMercenary(const char* handler, int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  if (it != mercenaries.end()) return &it->second;
  eng::Log::Warning(std::string(handler) + ": no mercenary " + std::to_string(id));
  return nullptr;
}

inline ResourcePoint* FindPoint(const char* handler, int32_t id) {
  auto& points = PlayerData::Instance()->ResourcePointDic;
  auto it = points.find(id);
  if (it != points.end()) return &it->second;
  eng::Log::Warning(std::string(handler) + ": no resource point " + std::to_string(id));
  return nullptr;
}

}  // namespace receiver_lookup
