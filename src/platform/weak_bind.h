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

namespace detail {
// Apart from the lambda below so that both calls depend on the arguments:
// the branch not taken is then never compiled.
template <class T, class M, class... A>
void CallBound(T* self, M method, A&&... args) {
  if constexpr (std::is_invocable_v<M, T*, A...>)
    (self->*method)(std::forward<A>(args)...);
  else
    (self->*method)();
}
}  // namespace detail

template <class T, class M>
  requires std::is_member_function_pointer_v<M> && std::is_base_of_v<Lifetime, T>
auto WeakBind(T* owner, M method) {
  // The constraint refuses other arguments: a delegate may ask whether the
  // handler takes a list it never passes, and that must answer no.
  return [weak = Weak<T>(owner), method](auto&&... args)
           requires(std::is_invocable_v<M, T*, decltype(args)...> || std::is_invocable_v<M, T*>)
  {
    if (T* self = weak.Get()) detail::CallBound(self, method, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace eng
