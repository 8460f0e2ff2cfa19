#pragma once
// Callbacks run by the engine layer: a throw is logged, never passed on.
#include <exception>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace eng {

// Runs `f`; an exception it throws is logged as "<what>: <message>" and goes
// no further, so one failing callback never stops the callers' loop.
template <class F>
void Guarded(std::string_view what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + ": " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + ": unknown exception");
  }
}

}  // namespace eng
