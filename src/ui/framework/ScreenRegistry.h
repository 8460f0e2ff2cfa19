#pragma once
// Screens by class name. Each screen's logic class registers itself from its
// own .cpp:
//
//   MF_SCREEN(UI_Start);
//
// which tells UIManager how to add that logic to a copy of the template
// "UI/UIPerfab/UI_Start", so code that must not include the screen's header
// opens it by name (UIManager::AddUI(name), or AddUI<I> with a hook interface
// of ScreenHooks.h). The class name, T::ClassName and the template name are
// one and the same; the macro checks the first two agree.
//
// Registrars run before main; the table is a function-local static, so their
// order does not matter. mf_game is linked whole (src/CMakeLists.txt).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object.h"
#include "ui/framework/UI_Logic.h"

namespace screens {

// Adds the screen's logic component to a built copy of its template.
using AddLogic = UI_Logic* (*)(eng::Object* screen);

template <class T>
UI_Logic* AddLogicOf(eng::Object* screen) {
  return screen->AddComponent<T>();
}

void Register(std::string_view className, AddLogic add);
// Forgets a name (tests that stand a probe in for a screen put the old one back).
void Unregister(std::string_view className);
// Null when no screen of that name is registered.
AddLogic Find(std::string_view className);
// Every registered class name, sorted.
std::vector<std::string> Names();

template <class T>
struct Registrar {
  static_assert(std::is_base_of_v<UI_Logic, T>, "MF_SCREEN takes a screen's logic class (a UI_Logic)");
  Registrar() { Register(T::ClassName, &AddLogicOf<T>); }
};

}  // namespace screens

#define MF_SCREEN(T)                                                                            \
  static_assert(std::string_view(T::ClassName) == #T, #T "::ClassName must be its class name"); \
  [[maybe_unused]] static const ::screens::Registrar<T> mf_screen_registrar_##T {}
