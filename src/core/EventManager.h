#pragma once
// The process-wide notification bus, keyed by exact, case-sensitive names
// (see EventNames). Notification is synchronous and main-thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ISubscriber.h"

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

  static std::shared_ptr<ISubscriber> Subscribe(const std::string& name);
  // Calls the subscribers of `name` in subscription order, over a snapshot:
  // one added meanwhile is not called, one removed before its turn is
  // skipped. A handler's exception leaves Notify and reaches the caller.
  static void Notify(const std::string& name, const EventArgs& args = {});
  // Empties the bus. A notification in progress still calls the rest of its snapshot.
  static void UnsubscribeAll();

  // Inspection.
  static bool HasSubscribers(const std::string& name);
  static size_t SubscriberCount(const std::string& name);
  static size_t NameCount();

 private:
  // Each list is shared so that a notification in progress keeps walking it
  // after UnsubscribeAll has dropped it from the dictionary.
  static std::map<std::string, std::shared_ptr<SubscriberList>, std::less<>>& ms_subscribers();
};
