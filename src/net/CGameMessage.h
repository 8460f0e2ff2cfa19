#pragma once
// The base of every wire message, and WireMessage<T>, which serialises a
// message from its field declaration (see net/WireFields.h).
//
// Frame: i32 total length (counting itself), u16 message id, payload.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "net/MessageBlocks.h"
#include "net/Wire.h"
#include "net/WireFields.h"

// Outcome of writing a frame: its total length, or why it cannot be written.
struct FrameWrite {
  int32_t length = 0;
  WireError error = WireError::None;
  bool Ok() const { return error == WireError::None; }
};

// Outcome of reading a received frame: the bytes it took, or why it failed
// and where the reader stood then (for a bad count, just past the count).
struct FrameRead {
  int32_t length = 0;  // bytes consumed, the id included; kParseFailed on failure
  WireError error = WireError::None;
  size_t field = 0;  // the failed field: 1 is the first of Fields(), 0 the id
  size_t at = 0;     // the reader's offset in the frame, the id at 0
  size_t size = 0;   // bytes the frame holds, the id included
  bool Ok() const { return error == WireError::None; }
};

// "read past the end of the frame in field 3 at byte 8 of 8", for log lines.
std::string FrameReadText(const FrameRead& read);

class CGameMessage {
 public:
  static constexpr int32_t kLengthField = 4;
  static constexpr int32_t kFrameHeader = 6;  // length and id
  static constexpr int32_t kWriteFailed = -1;
  static constexpr int32_t kParseFailed = -1;

  CGameMessage() = default;
  virtual ~CGameMessage() = default;

  // Sending it arms the reply time-out and asks for the waiting overlay; on
  // the game server it also becomes the pending request.
  bool needResponse = true;
  // Receiving it counts as the awaited reply.
  bool confirmRev = true;
  // Sent encrypted on a connection that encrypts.
  bool needEncrypt = true;
  uint16_t m_wMsgId = 0;

  // Writes the whole frame from the start of `msg` (`offset` is not used) and
  // returns its total length, or kWriteFailed when it cannot be written:
  // WriteFrame tells why. The base writes nothing and returns 0.
  virtual int32_t GetPacketBytes(std::span<uint8_t> msg, int32_t offset) const;
  // Fills the message from a received frame without its length field (the id
  // at offset 0; `offset` is not used). Returns the bytes consumed, the id
  // included, or kParseFailed: ReadFrame tells why.
  virtual int32_t ParseBytes(std::span<const uint8_t> msg, int32_t offset);

  // Writes the frame into `buffer`: its length, or the reason it failed
  // (Overflow when it does not fit, TextTooLong, CountTooLarge).
  virtual FrameWrite WriteFrame(std::span<uint8_t> buffer) const;
  // The length the frame will have, or the reason it cannot be written,
  // without writing it: lets a sender refuse a message before it is queued.
  virtual FrameWrite Measure() const;
  // Fills the message from a received frame as ParseBytes does: the bytes it
  // took, or the reason it failed and where. The base reads nothing.
  virtual FrameRead ReadFrame(std::span<const uint8_t> msg);

 protected:
  CGameMessage(const CGameMessage&) = default;
  CGameMessage& operator=(const CGameMessage&) = default;
};

// Derive a message class as `class CFoo final : public WireMessage<CFoo>` and
// give it `static constexpr auto Fields()`; an empty wire::Layout() means no
// payload.
template <class Derived>
class WireMessage : public CGameMessage {
 public:
  // A message's block comes from, and goes back to, the cache of its size
  // (net/MessageBlocks.h).
  static void* operator new(size_t size) {
    static_assert(alignof(Derived) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (size != sizeof(Derived)) return ::operator new(size);
    return msg_blocks::Cache<msg_blocks::Rounded(sizeof(Derived))>::Take();
  }
  static void operator delete(void* p, size_t size) {
    if (size != sizeof(Derived)) return ::operator delete(p);
    msg_blocks::Cache<msg_blocks::Rounded(sizeof(Derived))>::Give(p);
  }

  // The send path's call: writes the frame itself, not through a second
  // virtual call to WriteFrame.
  int32_t GetPacketBytes(std::span<uint8_t> msg, int32_t /*offset*/) const override {
    const FrameWrite r = Write(msg);
    return r.Ok() ? r.length : kWriteFailed;
  }
  FrameWrite WriteFrame(std::span<uint8_t> buffer) const override { return Write(buffer); }
  FrameWrite Measure() const override {
    WireWriter w = WireWriter::Counting(kLengthField);
    return Finish(w);
  }
  FrameRead ReadFrame(std::span<const uint8_t> msg) override {
    WireReader r(msg);
    m_wMsgId = r.Get<uint16_t>();
    // The id is field 0, so the count of fields read whole plus one is the
    // field that failed.
    const size_t whole = r.Ok() ? wire::ReadFieldsCounted(static_cast<Derived&>(*this), r) + 1 : 0;
    if (!r.Ok()) return {kParseFailed, r.Error(), whole, r.Pos(), msg.size()};
    return {static_cast<int32_t>(r.Pos()), WireError::None, 0, 0, msg.size()};
  }

 private:
  [[gnu::always_inline]] FrameWrite Write(std::span<uint8_t> buffer) const {
    constexpr size_t kFixedPayload = wire::FixedSize<Derived>();
    if constexpr (kFixedPayload != wire::kVariable) {
      // A frame whose size the layout fixes is checked against the buffer
      // once: the writer's bounds are then constants and its per-field
      // checks fold away. A buffer too small takes the general path, which
      // finds the first failure field by field.
      constexpr size_t kFrame = kFrameHeader + kFixedPayload;
      if (buffer.size() >= kFrame) {
        WireWriter w(buffer.first(kFrame), kLengthField);
        return Finish(w);
      }
    }
    WireWriter w(buffer, kLengthField);
    return Finish(w);
  }
  // Inlined into its callers, whose writer then never leaves registers:
  // called out of line, every byte stored through the writer's buffer
  // pointer could alias the writer itself and forces it to be reloaded.
  [[gnu::always_inline]] FrameWrite Finish(WireWriter& w) const {
    w.Put<uint16_t>(m_wMsgId);
    wire::WriteFields(static_cast<const Derived&>(*this), w);
    if (w.Ok() && w.Pos() > static_cast<size_t>(INT32_MAX)) w.Fail(WireError::Overflow);
    if (!w.Ok()) return {kWriteFailed, w.Error()};
    const auto length = static_cast<int32_t>(w.Pos());
    w.PatchI32(0, length);
    return {length, WireError::None};
  }
};
