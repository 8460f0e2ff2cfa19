#pragma once
// A bus name with the argument types its publisher boxes, in order.
//
//   static constexpr Event<uint16_t> ServerList{"Net.ServerList"};
//   EventManager::Notify(EventNames::Net::ServerList, msg.m_wNum);   // boxes a uint16_t
//   sub = EventManager::Subscribe(EventNames::Net::ServerList, this, &LSNetMgr::AfterGetServerList);
//
// Arguments stay boxed on the bus (std::any, one per position): the types
// only let the typed calls check arity and types where the compiler cannot,
// at a boxed notify or at a typed subscriber fed by a plain-name notify.
// A trailing std::optional<T> is an argument a publisher may leave out; when
// present it is boxed as a plain T.
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

using EventArgs = std::vector<std::any>;

namespace event_detail {

template <class T>
struct Optional {
  static constexpr bool value = false;
  using type = T;
};
template <class T>
struct Optional<std::optional<T>> {
  static constexpr bool value = true;
  using type = T;
};

// The boxed type of one position.
template <class T>
using Boxed = typename Optional<T>::type;

std::string TypeName(const std::type_info& type);

// Empty when `args` fits the signature, else why not.
template <class... A>
std::string Mismatch(const EventArgs& args) {
  constexpr size_t full = sizeof...(A);
  constexpr bool optional[] = {Optional<A>::value..., false};
  size_t required = full;
  while (required > 0 && optional[required - 1]) --required;
  if (args.size() < required || args.size() > full) {
    std::string want = required == full ? std::to_string(full)
                                        : std::to_string(required) + " to " + std::to_string(full);
    return "carries " + std::to_string(args.size()) + " arguments, expected " + want;
  }
  const std::type_info* types[] = {&typeid(Boxed<A>)..., nullptr};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].type() != *types[i])
      return "argument " + std::to_string(i) + " is " + TypeName(args[i].type()) + ", expected " +
             TypeName(*types[i]);
  }
  return {};
}

template <class... Args>
constexpr bool IsBoxedArray() {
  if constexpr (sizeof...(Args) == 1) {
    return (std::is_same_v<std::remove_cvref_t<Args>, EventArgs> && ...);
  } else {
    return false;
  }
}

// True when every position from `Given` on may be left out.
template <size_t Given, class... A>
constexpr bool TailIsOptional() {
  constexpr bool optional[] = {Optional<A>::value..., false};
  for (size_t i = Given; i < sizeof...(A); ++i)
    if (!optional[i]) return false;
  return true;
}

template <class Tuple, class... Args, size_t... I>
constexpr bool EachConstructible(std::index_sequence<I...>) {
  return (std::is_constructible_v<std::tuple_element_t<I, Tuple>, Args> && ...);
}

// True when a typed notify of A... may be called with Args...: not more
// arguments than declared, only optional ones left out, each convertible.
template <class... A>
struct Signature {
  template <class... Args>
  static constexpr bool Accepts() {
    if constexpr (sizeof...(Args) > sizeof...(A) || IsBoxedArray<Args...>()) {
      return false;
    } else if constexpr (!TailIsOptional<sizeof...(Args), A...>()) {
      return false;
    } else {
      return EachConstructible<std::tuple<A...>, Args...>(std::index_sequence_for<Args...>{});
    }
  }
};

template <class T>
void BoxInto(EventArgs& out, T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (Optional<V>::value) {
    if (value) out.emplace_back(*std::forward<T>(value));
  } else {
    out.emplace_back(std::forward<T>(value));
  }
}

// The value of position I as the handler takes it; an absent optional reads empty.
template <class T>
T Unbox(const EventArgs& args, size_t i) {
  if constexpr (Optional<T>::value) {
    if (i >= args.size()) return std::nullopt;
    return *std::any_cast<typename Optional<T>::type>(&args[i]);
  } else {
    return *std::any_cast<T>(&args[i]);
  }
}

}  // namespace event_detail

template <class... A>
struct Event {
  constexpr explicit Event(const char* n) : name(n) {}
  // Reads as its name wherever a plain name is taken.
  constexpr operator std::string_view() const { return name; }
  constexpr operator const char*() const { return name; }
  operator std::string() const { return name; }
  const char* name;
};
