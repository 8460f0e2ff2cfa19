// Decoding any id and payload through the id-to-class table. The first byte
// picks the sender. An id the sender has no class for is mapped onto a row of
// the table (id modulo the row count), so every row is reached from any
// input. A message that parses must write a frame of the length it measures,
// and writing, parsing and writing again must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "net/MsgClassTable.h"

namespace {

std::vector<uint8_t> Write(const CGameMessage& m, bool& ok) {
  std::vector<uint8_t> buf(1 << 18);
  const FrameWrite measured = m.Measure();
  const FrameWrite w = m.WriteFrame(buf);
  if (measured.error != w.error || (w.Ok() && measured.length != w.length)) std::abort();
  ok = w.Ok();
  if (!ok) return {};
  buf.resize(static_cast<size_t>(w.length));
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  auto sender = static_cast<MsgSender>(1u << (data[0] % 4));
  std::vector<uint8_t> bytes(data + 1, data + size);
  uint16_t id = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  const MsgClassTable& table = MsgClassTable::Catalogue();
  if (!table.Find(id, sender)) {
    const MsgClassRow& row = table.Rows()[id % table.Rows().size()];
    id = row.id;
    sender = static_cast<MsgSender>(row.senders & -row.senders);  // its lowest sender
    bytes[0] = static_cast<uint8_t>(id);
    bytes[1] = static_cast<uint8_t>(id >> 8);
  }
  const std::span<const uint8_t> body(bytes);
  auto m = table.Create(id, sender);
  if (!m) return 0;
  const int32_t used = m->ParseBytes(body, 0);
  if (used < 0) return 0;
  if (static_cast<size_t>(used) > body.size() || m->m_wMsgId != id) std::abort();

  bool ok = false;
  const std::vector<uint8_t> first = Write(*m, ok);
  if (!ok) return 0;  // e.g. a text that grew past its field when cleaned
  auto again = table.Create(id, sender);
  const std::span<const uint8_t> firstBody(first.data() + 4, first.size() - 4);
  if (again->ParseBytes(firstBody, 0) != static_cast<int32_t>(firstBody.size())) std::abort();
  const std::vector<uint8_t> second = Write(*again, ok);
  if (!ok || second != first) std::abort();
  return 0;
}
