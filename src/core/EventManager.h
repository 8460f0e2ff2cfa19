#pragma once
// The process-wide notification bus, keyed by exact, case-sensitive names
// (see EventNames). Notification is synchronous and main-thread only.
//
// Two ways in, over the same names and the same boxed arguments:
// - by plain name: Subscribe(name) gives an ISubscriber whose handler takes
//   the EventArgs array; Notify(name, args) hands the array on as it is;
// - typed, through an Event<A...> (core/Event.h): Notify(event, a...) boxes
//   exactly A..., Subscribe(event, handler) unboxes them for a handler taking
//   A..., and returns a Subscription that unsubscribes when it goes. A boxed
//   notify of a typed event, or a typed subscriber fed other types under its
//   name, logs an error naming the event and the argument, and delivers
//   nothing.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "core/ISubscriber.h"
#include "platform/object.h"

// Owns one subscription: unsubscribes when destroyed, reset or assigned over.
// Held by whoever subscribed (a member of the screen or manager), so nothing
// has to unsubscribe by hand when its owner goes.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<ISubscriber> subscriber) : subscriber_(std::move(subscriber)) {}
  Subscription(Subscription&& o) noexcept : subscriber_(std::move(o.subscriber_)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      subscriber_ = std::move(o.subscriber_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes now; a second call does nothing.
  void Reset() {
    if (auto s = std::move(subscriber_)) s->Unsubscribe();
  }
  explicit operator bool() const { return subscriber_ != nullptr; }

 private:
  std::shared_ptr<ISubscriber> subscriber_;
};

class EventManager {
 public:
  class Subscriber;
  using SubscriberList = std::vector<std::shared_ptr<Subscriber>>;

  // The bus and the caller share the subscriber: it stays subscribed, even
  // when the caller drops the handle, until Unsubscribe or UnsubscribeAll.
  class Subscriber final : public ISubscriber {
   public:
    explicit Subscriber(std::string key) : m_subscribeKey(std::move(key)) {}
    // No unsubscribe on destruction: while subscribed, the bus itself holds a
    // reference, so a subscriber is only destroyed once it is off every list.
    void Handler(EventHandler handler) override { m_handler = std::move(handler); }
    void Unsubscribe() override;

    const std::string& Key() const { return m_subscribeKey; }

   private:
    friend class EventManager;
    std::string m_subscribeKey;  // empty once unsubscribed
    EventHandler m_handler;
    const SubscriberList* m_list = nullptr;  // the list that holds it, while it does
  };

  // Publishes under a prefix: Notify(name) notifies Name() + ":" + name.
  class Publisher {
   public:
    virtual ~Publisher() = default;
    virtual std::string Name() const = 0;
    void Notify(const std::string& name, const EventArgs& args = {}) const;
  };

  // An empty marker type.
  struct ObserveAttribute {};

  // ---- By plain name ----
  static std::shared_ptr<ISubscriber> Subscribe(std::string_view name);
  // Calls the subscribers of `name` in subscription order, over a snapshot:
  // one added meanwhile is not called, one removed before its turn is
  // skipped. A handler's exception leaves Notify and reaches the caller.
  static void Notify(std::string_view name, const EventArgs& args = {});
  // Empties the bus. A notification in progress still calls the rest of its
  // snapshot, but for those unsubscribed since.
  static void UnsubscribeAll();

  // ---- Typed ----
  // Boxes `args` as the event's types and notifies its name.
  template <class... A, class... Args>
    requires(event_detail::Signature<A...>::template Accepts<Args...>())
  static void Notify(const Event<A...>& event, Args&&... args) {
    EventArgs boxed;
    boxed.reserve(sizeof...(A));
    BoxAll<0, A...>(boxed, std::forward<Args>(args)...);
    Notify(std::string_view(event.name), boxed);
  }
  // An already boxed array under a typed name: checked against the types first.
  template <class... A>
  static void Notify(const Event<A...>& event, const EventArgs& args) {
    if (!Fits<A...>(event.name, args)) return;
    Notify(std::string_view(event.name), args);
  }

  // A handler taking the event's types (by value or const reference).
  template <class... A, class F>
    requires std::invocable<F&, const A&...>
  [[nodiscard]] static Subscription Subscribe(const Event<A...>& event, F handler) {
    std::shared_ptr<ISubscriber> sub = Subscribe(std::string_view(event.name));
    sub->Handler([name = event.name, handler = std::move(handler)](const EventArgs& args) mutable {
      if (!Fits<A...>(name, args)) return;
      Call<A...>(handler, args, std::index_sequence_for<A...>{});
    });
    return Subscription(std::move(sub));
  }
  // A member of `owner`. A component owner is held weakly: once it is
  // destroyed the handler does nothing, even before its memory (and the
  // Subscription in it) is reclaimed.
  template <class... A, class T, class M>
    requires std::is_member_function_pointer_v<M>
  [[nodiscard]] static Subscription Subscribe(const Event<A...>& event, T* owner, M method) {
    if constexpr (std::is_base_of_v<eng::Component, T>) {
      return Subscribe(event, [weak = eng::Weak<T>(owner), method](const A&... args) {
        if (T* self = weak.Get()) (self->*method)(args...);
      });
    } else {
      return Subscribe(event, [owner, method](const A&... args) { (owner->*method)(args...); });
    }
  }

  // Inspection.
  static bool HasSubscribers(std::string_view name);
  static size_t SubscriberCount(std::string_view name);
  static size_t NameCount();

 private:
  template <size_t I, class... A, class First, class... Rest>
  static void BoxAll(EventArgs& out, First&& first, Rest&&... rest) {
    using T = std::tuple_element_t<I, std::tuple<A...>>;
    event_detail::BoxInto(out, T(std::forward<First>(first)));
    BoxAll<I + 1, A...>(out, std::forward<Rest>(rest)...);
  }
  template <size_t I, class... A>
  static void BoxAll(EventArgs&) {}

  template <class... A, class F, size_t... I>
  static void Call(F& handler, const EventArgs& args, std::index_sequence<I...>) {
    handler(event_detail::Unbox<A>(args, I)...);
  }
  // Logs the mismatch and returns false when `args` does not fit A...
  template <class... A>
  static bool Fits(const char* name, const EventArgs& args) {
    std::string why = event_detail::Mismatch<A...>(args);
    if (why.empty()) return true;
    LogMismatch(name, why);
    return false;
  }
  static void LogMismatch(std::string_view name, const std::string& why);

  // Each list is shared so that a notification in progress keeps walking it
  // after UnsubscribeAll has dropped it from the dictionary.
  static std::map<std::string, std::shared_ptr<SubscriberList>, std::less<>>& ms_subscribers();
};
