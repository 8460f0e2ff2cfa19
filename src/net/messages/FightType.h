#pragma once
// Kinds of fight; the values are the first byte of the battle-start request
// and are shared by the battle, the screens and the server.
#include <cstdint>

enum class EFightType : uint8_t {
  UNLIMITED_MODE = 1,
  RESOURCE_POINT = 2,
  RANDOM_EVENT = 3,
};
