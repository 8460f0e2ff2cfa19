#include "core/EventManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/log.h"

std::map<std::string, std::shared_ptr<EventManager::SubscriberList>, std::less<>>& EventManager::ms_subscribers() {
  static std::map<std::string, std::shared_ptr<SubscriberList>, std::less<>> map;
  return map;
}

void EventManager::Subscriber::Unsubscribe() {
  if (m_subscribeKey.empty()) return;
  auto& dict = ms_subscribers();
  auto it = dict.find(m_subscribeKey);
  m_subscribeKey.clear();
  // Also when UnsubscribeAll dropped it already: a notification still walking
  // the old list skips it, as its owner may be gone.
  m_list = nullptr;
  if (it == dict.end()) return;
  SubscriberList& list = *it->second;
  auto pos = std::find_if(list.begin(), list.end(), [this](const auto& s) { return s.get() == this; });
  if (pos == list.end()) return;  // dropped by UnsubscribeAll; a newer list of the name is not ours
  // Keep this alive until the list no longer refers to it: the bus may hold
  // the last reference.
  std::shared_ptr<Subscriber> self = std::move(*pos);
  list.erase(pos);
  if (list.empty()) dict.erase(it);
}

std::shared_ptr<ISubscriber> EventManager::Subscribe(std::string_view name) {
  auto& dict = ms_subscribers();
  auto it = dict.find(name);
  if (it == dict.end()) it = dict.emplace(std::string(name), std::make_shared<SubscriberList>()).first;
  auto sub = std::make_shared<Subscriber>(std::string(name));
  sub->m_list = it->second.get();
  it->second->push_back(sub);
  return sub;
}

void EventManager::Notify(std::string_view name, const EventArgs& args) {
  auto& dict = ms_subscribers();
  auto it = dict.find(name);
  if (it == dict.end()) return;
  const std::shared_ptr<SubscriberList> list = it->second;
  const SubscriberList snapshot = *list;
  for (const auto& sub : snapshot) {
    if (sub->m_list != list.get()) continue;  // removed during this notification
    if (!sub->m_handler) continue;
    // A copy: the handler may replace or drop its own function.
    const EventHandler handler = sub->m_handler;
    handler(args);
  }
}

void EventManager::UnsubscribeAll() {
  // Move the dictionary out first: destroying a subscriber calls its
  // Unsubscribe, which must not find the map half-cleared.
  auto old = std::move(ms_subscribers());
  ms_subscribers().clear();
  old.clear();
}

bool EventManager::HasSubscribers(std::string_view name) { return ms_subscribers().find(name) != ms_subscribers().end(); }

size_t EventManager::SubscriberCount(std::string_view name) {
  auto it = ms_subscribers().find(name);
  return it == ms_subscribers().end() ? 0 : it->second->size();
}

size_t EventManager::NameCount() { return ms_subscribers().size(); }

void EventManager::Publisher::Notify(const std::string& name, const EventArgs& args) const {
  EventManager::Notify(Name() + ":" + name, args);
}

void EventManager::LogMismatch(std::string_view name, const std::string& why) {
  eng::Log::Error("bus: \"" + std::string(name) + "\" " + why + "; nothing delivered");
}

std::string event_detail::TypeName(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return out;
}
