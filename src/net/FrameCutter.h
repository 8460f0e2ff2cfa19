#pragma once
// Cuts a received byte stream into length-prefixed frames.
//
// Bytes go into one fixed receive buffer; Cut delivers every complete frame,
// in order, without its four-byte length field, and keeps an incomplete
// frame's bytes for the next call. A length outside [6, 65536] can only mean
// the stream is out of step: everything buffered is dropped and the caller
// is told, since nothing after it can be trusted.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

class FrameCutter {
 public:
  static constexpr int32_t kCapacity = 0x80000;  // 524,288 bytes
  static constexpr int32_t kMaxFrame = 0x10000;  // 65,536 bytes
  static constexpr int32_t kMinFrame = 6;        // length and id
  static constexpr int32_t kMinBuffered = 6;     // before a length is looked at

  struct CutStatus {
    int32_t frames = 0;      // frames delivered
    bool badLength = false;  // a length outside the limits was found
    int32_t length = 0;      // that length
  };

  FrameCutter() : recvBuf_(std::make_unique<uint8_t[]>(kCapacity)) {}

  // Where the next received bytes go; empty when the buffer is full.
  std::span<uint8_t> FreeSpace() { return {recvBuf_.get() + nPos_, static_cast<size_t>(kCapacity - nPos_)}; }
  // Accounts for `n` bytes written into FreeSpace().
  void Commit(size_t n) { nPos_ += static_cast<int32_t>(std::min(n, FreeSpace().size())); }
  // Copies as much of `bytes` as fits; returns the count copied.
  size_t Append(std::span<const uint8_t> bytes) {
    const size_t n = std::min(bytes.size(), FreeSpace().size());
    if (n) std::memcpy(recvBuf_.get() + nPos_, bytes.data(), n);
    nPos_ += static_cast<int32_t>(n);
    return n;
  }
  int32_t Buffered() const { return nPos_; }
  // Drops everything buffered (a new connection). Safe inside Cut's callback,
  // which then stops.
  void Clear() {
    nPos_ = 0;
    ++generation_;
  }

  // Calls deliver(std::span<const uint8_t> frame) for each complete frame;
  // the span is valid during the call only. If deliver throws, the frames
  // before it stay consumed and the exception goes on.
  template <class Deliver>
  CutStatus Cut(Deliver&& deliver) {
    CutStatus status;
    Consumed consumed{*this, generation_};
    while (nPos_ - consumed.head >= kMinBuffered) {
      const uint8_t* p = recvBuf_.get() + consumed.head;
      const int32_t length =
          static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
      if (length > kMaxFrame || length < kMinFrame) {
        status.badLength = true;
        status.length = length;
        Clear();
        return status;
      }
      if (nPos_ - consumed.head < length) break;
      consumed.head += length;
      ++status.frames;
      deliver(std::span<const uint8_t>(p + 4, static_cast<size_t>(length - 4)));
      if (generation_ != consumed.generation) return status;
    }
    return status;
  }

 private:
  // Moves what is left after the delivered frames to the start of the
  // buffer, once per Cut, also when deliver throws.
  struct Consumed {
    FrameCutter& cutter;
    uint64_t generation;
    int32_t head = 0;
    ~Consumed() {
      if (head == 0 || cutter.generation_ != generation) return;
      const int32_t rest = cutter.nPos_ - head;
      if (rest > 0) std::memmove(cutter.recvBuf_.get(), cutter.recvBuf_.get() + head, static_cast<size_t>(rest));
      cutter.nPos_ = rest;
    }
  };

  std::unique_ptr<uint8_t[]> recvBuf_;
  int32_t nPos_ = 0;
  uint64_t generation_ = 0;
};
