#pragma once
// A list of plain records or numbers with room for the first N inside
// itself: a received list that is usually tiny (a spawn's one drop, a radio
// message's two parameters) costs no allocation, and its message frees none.
// Past N the elements move to the heap, as a std::vector's would.
//
// The read side is a vector's: size, empty, [], front/back, begin/end
// (pointers), data, ==; built with push_back, emplace_back, resize, reserve,
// clear. Elements are trivially copyable, so growing is a copy of bytes and
// nothing is destroyed. Converts to std::span through data and size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>

template <class T, size_t N>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T>, "a small list holds plain records or numbers");
  static_assert(N > 0);
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  static constexpr size_t kInline = N;

  SmallList() = default;
  SmallList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  SmallList(const SmallList& other) { assign(other.begin(), other.end()); }
  SmallList(SmallList&& other) noexcept { Take(other); }
  SmallList& operator=(const SmallList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallList& operator=(SmallList&& other) noexcept {
    if (this != &other) {
      FreeHeap();
      Take(other);
    }
    return *this;
  }
  ~SmallList() { FreeHeap(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return cap_; }
  // Whether the elements are kept inside the list itself.
  bool is_inline() const { return data_ == Inline(); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void clear() { size_ = 0; }
  void reserve(size_t n) {
    if (n > cap_) Grow(n);
  }
  void push_back(const T& value) {
    if (size_ == cap_) {
      const T copy = value;  // `value` may be one of ours
      Grow(cap_ * 2);
      data_[size_++] = copy;
    } else {
      data_[size_++] = value;
    }
  }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ == cap_) Grow(cap_ * 2);
    T* p = ::new (static_cast<void*>(data_ + size_)) T{static_cast<A&&>(args)...};
    ++size_;
    return *p;
  }
  void pop_back() { --size_; }
  // New elements are value-initialised, as a vector's are.
  void resize(size_t n) {
    reserve(n);
    for (size_t i = size_; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T{};
    size_ = static_cast<uint32_t>(n);
  }
  // `n` elements whose bytes the caller writes next: the reader fills a list
  // of fixed-width elements this way, without zeroing it first.
  T* resize_for_overwrite(size_t n) {
    reserve(n);
    size_ = static_cast<uint32_t>(n);
    return data_;
  }
  void assign(const T* first, const T* last) {
    const auto n = static_cast<size_t>(last - first);
    if (n > cap_) {
      FreeHeap();
      data_ = Inline();
      cap_ = N;
      size_ = 0;
      Grow(n);
    }
    if (n) std::memmove(static_cast<void*>(data_), first, n * sizeof(T));
    size_ = static_cast<uint32_t>(n);
  }

  friend bool operator==(const SmallList& a, const SmallList& b) { return std::ranges::equal(a, b); }

 private:
  T* Inline() { return std::launder(reinterpret_cast<T*>(inline_)); }
  const T* Inline() const { return std::launder(reinterpret_cast<const T*>(inline_)); }

  void Grow(size_t want) {
    const size_t cap = std::max(want, size_t{N} * 2);
    T* p = static_cast<T*>(::operator new(cap * sizeof(T)));
    if (size_) std::memcpy(static_cast<void*>(p), data_, size_ * sizeof(T));
    FreeHeap();
    data_ = p;
    cap_ = static_cast<uint32_t>(cap);
  }
  void FreeHeap() {
    if (data_ != Inline()) ::operator delete(data_);
  }
  // Moves `other`'s elements in (its heap block, or a copy of its inline
  // ones) and leaves it empty and inline.
  void Take(SmallList& other) {
    if (other.is_inline()) {
      data_ = Inline();
      cap_ = N;
      if (other.size_) std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
    } else {
      data_ = other.data_;
      cap_ = other.cap_;
      other.data_ = other.Inline();
      other.cap_ = N;
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  T* data_ = Inline();
  uint32_t size_ = 0;
  uint32_t cap_ = N;
  alignas(T) unsigned char inline_[N * sizeof(T)];
};
