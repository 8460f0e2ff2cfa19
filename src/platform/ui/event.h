#pragma once
// Lists of handlers that can be added and removed one by one.
//
//   uint64_t id = listener->onClick.Add([](eng::Object* go) { ... });
//   listener->onClick.Remove(id);
//   listener->onClick.Add({this, "ClickUp"}, handler);   // keyed: removable by key,
//   listener->onClick.Remove({this, "ClickUp"});         // so "remove, then add" registers once
//
// Invoking calls the handlers present when the call began, in the order they
// were added; handlers may add or remove handlers (that takes effect for the
// next call) and may destroy the object that owns the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng::ui {

// Identity of a handler for removal: an owner and a name.
struct ListenerKey {
  const void* owner = nullptr;
  std::string name;
  friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
};

namespace detail {
uint64_t NextListenerId();
}

// The handler list both kinds of event keep.
template <class Fn>
class HandlerList {
 public:
  uint64_t Add(Fn fn) { return Add(ListenerKey{}, std::move(fn)); }
  uint64_t Add(ListenerKey key, Fn fn) {
    if (!fn) return 0;
    const uint64_t id = detail::NextListenerId();
    entries_.push_back({id, std::move(key), std::make_shared<Fn>(std::move(fn))});
    return id;
  }
  // Removes the handler added with this id; false when it is not there.
  bool Remove(uint64_t id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  // Removes the last handler added with this key; false when there is none.
  bool Remove(const ListenerKey& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->key.owner && it->key == key) {
        entries_.erase(std::next(it).base());
        return true;
      }
    return false;
  }
  bool Contains(const ListenerKey& key) const {
    for (const auto& e : entries_)
      if (e.key.owner && e.key == key) return true;
    return false;
  }
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 protected:
  // The handlers present now, so a handler may change the list mid-call.
  std::vector<std::shared_ptr<Fn>> Snapshot() const {
    std::vector<std::shared_ptr<Fn>> calls;
    calls.reserve(entries_.size());
    for (const auto& e : entries_) calls.push_back(e.fn);
    return calls;
  }

 private:
  struct Entry {
    uint64_t id;
    ListenerKey key;
    std::shared_ptr<Fn> fn;
  };
  std::vector<Entry> entries_;
};

template <class... Args>
class Event : public HandlerList<std::function<void(Args...)>> {
 public:
  using Fn = std::function<void(Args...)>;

  void operator()(Args... args) const {
    if (this->Empty()) return;
    for (const auto& fn : this->Snapshot()) (*fn)(args...);
  }
};

// An event whose handlers give a result: invoking it gives the last
// handler's result, or nothing when it has no handler.
template <class R>
class ResultEvent : public HandlerList<std::function<R()>> {
 public:
  using Fn = std::function<R()>;

  std::optional<R> operator()() const {
    std::optional<R> last;
    for (const auto& fn : this->Snapshot()) last = (*fn)();
    return last;
  }
};

}  // namespace eng::ui
