#pragma once
// A map that enumerates its entries in the order their keys were first
// inserted. Setting an existing key replaces the value in place, keeping its
// position; tables and item lists rely on this order.
//
// Entries live in one vector; the index is an open-addressed table of
// positions into it (linear probing, at most half full), so a table load of
// many rows makes no allocation per row and a lookup touches two arrays.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // Inserts or replaces; returns the stored value.
  V& Set(const K& key, V value) {
    const size_t slot = Locate(key);
    if (slots_[slot] != kEmpty) {
      V& stored = items_[slots_[slot]].second;
      stored = std::move(value);
      return stored;
    }
    return Insert(slot, key, std::move(value));
  }
  // The value of `key`, inserted default-constructed at the end when missing.
  V& operator[](const K& key) {
    const size_t slot = Locate(key);
    if (slots_[slot] != kEmpty) return items_[slots_[slot]].second;
    return Insert(slot, key, V{});
  }
  V* Find(const K& key) {
    const uint32_t at = IndexOf(key);
    return at == kEmpty ? nullptr : &items_[at].second;
  }
  const V* Find(const K& key) const {
    const uint32_t at = IndexOf(key);
    return at == kEmpty ? nullptr : &items_[at].second;
  }
  bool Contains(const K& key) const { return IndexOf(key) != kEmpty; }
  // Removes `key`; later entries move up one place.
  bool Erase(const K& key) {
    if (slots_.empty()) return false;
    size_t slot = Probe(key);
    if (slots_[slot] == kEmpty) return false;
    const uint32_t at = slots_[slot];
    // Backward-shift deletion keeps every probe chain unbroken.
    const size_t mask = slots_.size() - 1;
    for (size_t next = (slot + 1) & mask; slots_[next] != kEmpty; next = (next + 1) & mask) {
      const size_t home = Home(items_[slots_[next]].first);
      // Move the entry back when its home is not in (slot, next].
      if (((next - home) & mask) >= ((next - slot) & mask)) {
        slots_[slot] = slots_[next];
        slot = next;
      }
    }
    slots_[slot] = kEmpty;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    for (uint32_t& i : slots_)
      if (i != kEmpty && i > at) --i;
    return true;
  }
  void clear() {
    items_.clear();
    slots_.clear();
  }
  void reserve(size_t n) {
    items_.reserve(n);
    if (n * 2 > slots_.size()) Rehash(n * 2);
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const value_type& At(size_t position) const { return items_[position]; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  size_t Home(const K& key) const {
    // Spread the hash (identity for integers) over the high bits.
    const uint64_t h = static_cast<uint64_t>(std::hash<K>()(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
  }
  // The slot holding `key`, or the empty slot where it would go. Makes room first.
  size_t Locate(const K& key) {
    if ((items_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    return Probe(key);
  }
  size_t Probe(const K& key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = Home(key);
    while (slots_[slot] != kEmpty && !(items_[slots_[slot]].first == key)) slot = (slot + 1) & mask;
    return slot;
  }
  uint32_t IndexOf(const K& key) const {
    if (slots_.empty()) return kEmpty;
    return slots_[Probe(key)];
  }
  V& Insert(size_t slot, const K& key, V value) {
    slots_[slot] = static_cast<uint32_t>(items_.size());
    items_.emplace_back(key, std::move(value));
    return items_.back().second;
  }
  void Rehash(size_t want) {
    size_t size = 16;
    while (size < want) size *= 2;
    slots_.assign(size, kEmpty);
    for (size_t i = 0; i < items_.size(); ++i) slots_[Probe(items_[i].first)] = static_cast<uint32_t>(i);
  }

  std::vector<value_type> items_;
  std::vector<uint32_t> slots_;  // positions into items_, kEmpty for a free slot
};
