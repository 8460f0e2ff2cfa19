#pragma once
// The screen kit: how the parts of a screen (its view, its logic and the
// widget components placed in its template) reach the template and wire
// their handlers. The recipe for a new screen is in docs/ARCHITECTURE.md,
// "Screens".
//
// Lookup. Each widget a part needs is named once, as a typed member bound in
// one place (the view's InitializeSPUI, the logic's InitializeUI, a widget's
// Awake):
//     LB_Version = Widget<eng::ui::UILabel>("Anchor_Center/Start/LB_Version");
//     BT_Start = Node("Anchor_Center/Start/BT_Start");
//     Label = Widget<eng::ui::UILabel>("Label", FR_MessageBox);   // below another object
// A path is child names joined by '/' ("..": the parent, ".": the object
// itself), below the part's own object or below `from`. A missing object or component logs one error
// line naming the screen, the path from the screen's root and, for a
// component, its type, then gives null: the game goes on, and a test that
// wants a clean log fails the day the template and the code disagree. Code
// using a member that may be null checks it; it never looks the path up again.
// Optional* lookups never log: only for parts a template may leave out, with
// a comment at the call saying why.
//
// Handlers. OnClick(button, &Class::Method) adds a click handler that holds
// the part weakly: once the part is destroyed a tap does nothing and logs
// nothing. The method takes the clicked object or nothing. For any other
// delegate (a toggle's onChange, a tween's end, a manager's callback, a box's
// buttons) use eng::WeakBind(this, &Class::Method) (platform/weak_bind.h).
// Bus subscriptions are Subscription members made with
// EventManager::Subscribe(event, this, &Class::Method): they end with the
// part, with no OnDestroy written by hand.
//
// Registration. A view or widget class registers itself for templates with
// MF_COMPONENT(Class) in its .cpp (core/Registration.h); a screen's logic
// class with MF_SCREEN(Class) (ui/framework/ScreenRegistry.h).
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/object.h"
#include "platform/ui/core.h"
#include "platform/weak_bind.h"

class ScreenPart : public eng::Component {
 public:
  // ---- Lookup ----

  // The object at `path` below this part's object; logged and null when missing.
  eng::Object* Node(std::string_view path) const { return Find(GetObject(), path, true); }
  // The same below `from`. A null `from` (its own lookup has said so) gives
  // null without another line.
  eng::Object* Node(std::string_view path, eng::Object* from) const { return Find(from, path, true); }
  // The component T on the object at `path`; a missing object or component is logged.
  template <class T>
  T* Widget(std::string_view path) const {
    return Get<T>(GetObject(), path, true);
  }
  template <class T>
  T* Widget(std::string_view path, eng::Object* from) const {
    return Get<T>(from, path, true);
  }
  // Silent lookups, for parts a template may leave out.
  eng::Object* OptionalNode(std::string_view path) const { return Find(GetObject(), path, false); }
  eng::Object* OptionalNode(std::string_view path, eng::Object* from) const { return Find(from, path, false); }
  template <class T>
  T* OptionalWidget(std::string_view path) const {
    return Get<T>(GetObject(), path, false);
  }
  template <class T>
  T* OptionalWidget(std::string_view path, eng::Object* from) const {
    return Get<T>(from, path, false);
  }

  // ---- Handlers ----

  // Adds a click handler on `button` calling this part's `method` while the
  // part lives. A null button adds nothing (its lookup has said so).
  template <class C, class R, class... A>
  void OnClick(eng::Object* button, R (C::*method)(A...)) {
    static_assert(std::is_base_of_v<ScreenPart, C>, "OnClick binds a method of the part's own class");
    if (!button) return;
    C* self = dynamic_cast<C*>(this);
    if (!self) {
      LogForeignHandler(button, typeid(C));
      return;
    }
    eng::ui::UIEventListener::Get(button)->onClick.Add(eng::WeakBind(self, method));
  }

  // The screen this part belongs to, as log lines name it: the name of its
  // root object below the interface root (UIManager names a screen's copy
  // after its class; every shipped template's root has that name too).
  std::string ScreenName() const;

 private:
  eng::Object* Find(eng::Object* from, std::string_view path, bool log) const;
  template <class T>
  T* Get(eng::Object* from, std::string_view path, bool log) const {
    eng::Object* o = Find(from, path, log);
    if (!o) return nullptr;
    T* t = o->GetComponent<T>();
    if (!t && log) LogMissingComponent(from, path, typeid(T));
    return t;
  }
  void LogMissingComponent(eng::Object* from, std::string_view path, const std::type_info& type) const;
  void LogForeignHandler(eng::Object* button, const std::type_info& type) const;
};
