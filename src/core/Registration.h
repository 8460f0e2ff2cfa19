#pragma once
// Game component types register themselves for templates from their own .cpp:
//
//   MF_COMPONENT(SoundManager);   // templates may now name "SoundManager"
//
// The registrar runs before main. It is safe at any point of static
// initialisation: the registry it writes to is a function-local static
// (eng::ComponentRegistry). mf_game is linked whole (src/CMakeLists.txt), so
// an object file that nothing else references still keeps its registrar.
// Screens' logic classes register with MF_SCREEN (ui/framework/ScreenRegistry.h).
#include "platform/template.h"

namespace registration {

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) { eng::ComponentRegistry::Register<T>(name); }
};

}  // namespace registration

#define MF_COMPONENT(T) \
  [[maybe_unused]] static const ::registration::ComponentRegistrar<T> mf_component_registrar_##T { #T }
