#pragma once
// Blocks for message objects, kept per size and per thread. A received burst
// creates and frees messages by the hundred; the heap's own per-size caches
// hold only a few blocks each, so most of them went the heap's slow way, and
// a burst spent about a third of its decode time allocating. Freed blocks of
// a size are kept here (a bounded number) for the next message of that size.
//
// Under AddressSanitizer a kept block is poisoned until it is handed out
// again, so a message used after it was freed is still reported.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MF_BLOCKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MF_BLOCKS_ASAN 1
#endif
#endif
#ifdef MF_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace msg_blocks {

template <size_t Size>
class Cache {
 public:
  // Blocks kept at most: 64 KiB of them, and no more than 256.
  static constexpr size_t kKeep = Size > 65536 ? 0 : (65536 / Size > 256 ? 256 : 65536 / Size);

  static void* Take() {
    State& s = state;
    if (Node* n = s.head) {
      Unpoison(n);
      s.head = n->next;
      --s.count;
      return n;
    }
    return ::operator new(Size);
  }

  static void Give(void* p) {
    State& s = state;
    if (s.closed || s.count >= kKeep) return ::operator delete(p);
    if (!s.count) [[unlikely]]
      Arm();
    Node* n = static_cast<Node*>(p);
    n->next = s.head;
    s.head = n;
    ++s.count;
    Poison(n);
  }

  // Blocks kept now on this thread (for tests).
  static size_t Kept() { return state.count; }

 private:
  struct Node {
    Node* next;
  };
  static_assert(Size >= sizeof(Node));
  // Trivially destructible, so a message freed while the thread ends, after
  // the drain below, still finds it and goes to the heap.
  struct State {
    Node* head = nullptr;
    size_t count = 0;
    bool closed = false;
  };
  // Returns the kept blocks to the heap when the thread ends.
  struct Drain {
    bool armed = false;
    ~Drain() {
      State& s = state;
      s.closed = true;
      while (Node* n = s.head) {
        Unpoison(n);
        s.head = n->next;
        ::operator delete(n);
      }
      s.count = 0;
    }
  };
  static void Arm() { drain.armed = true; }  // odr-use: constructs this thread's drain

  static void Poison(Node* n) {
#ifdef MF_BLOCKS_ASAN
    ASAN_POISON_MEMORY_REGION(n, Size);
#else
    (void)n;
#endif
  }
  static void Unpoison(Node* n) {
#ifdef MF_BLOCKS_ASAN
    ASAN_UNPOISON_MEMORY_REGION(n, Size);
#else
    (void)n;
#endif
  }

  static inline thread_local State state;
  static inline thread_local Drain drain;
};

// The size class of an object of `size` bytes: a multiple of 16.
constexpr size_t Rounded(size_t size) { return (size + 15) / 16 * 16; }

}  // namespace msg_blocks
