#pragma once
// WeakBind: a member function as a handler that holds its owner weakly.
//
//   listener->onClick.Add(eng::WeakBind(this, &UI_Start::ClickStart));
//   toggle->onChange.Add(eng::WeakBind(this, &UI_Provision::OnChange));
//   tween->OnComplete(eng::WeakBind(this, &SPUI_Reward::Done));
//
// The owner is anything that can be destroyed while others still point at it
// (a component or an object, see Lifetime). Once it is destroyed the handler
// does nothing and logs nothing, even before its memory is reclaimed, so a
// tap, a tween or a callback that outlives its screen is harmless.
//
// The handler takes what the delegate passes. A method that takes nothing
// ignores the arguments (a click handler that does not need the clicked
// object); any other method must accept them as passed. A method name that
// is overloaded cannot be bound: give the handler a name of its own.
#include <type_traits>
#include <utility>

#include "platform/object.h"

namespace eng {

template <class T, class M>
  requires std::is_member_function_pointer_v<M> && std::is_base_of_v<Lifetime, T>
auto WeakBind(T* owner, M method) {
  return [weak = Weak<T>(owner), method](auto&&... args) {
    T* self = weak.Get();
    if (!self) return;
    if constexpr (std::is_invocable_v<M, T*, decltype(args)...>) {
      (self->*method)(std::forward<decltype(args)>(args)...);
    } else {
      static_assert(std::is_invocable_v<M, T*>, "WeakBind: the method takes neither these arguments nor none");
      (self->*method)();
    }
  };
}

}  // namespace eng
