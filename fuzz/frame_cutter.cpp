// Frame cutting of an arbitrary received stream. The first byte picks the
// size of each read; the stream cut read by read must give exactly the
// frames, and the same protocol error, as the stream cut in one go.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/FrameCutter.h"

namespace {

struct Result {
  std::vector<std::vector<uint8_t>> frames;
  bool bad = false;
  int32_t badLength = 0;
};

void CutAll(FrameCutter& c, Result& r) {
  const auto st = c.Cut([&](std::span<const uint8_t> f) {
    if (f.size() < 2 || f.size() > FrameCutter::kMaxFrame - 4) std::abort();
    r.frames.emplace_back(f.begin(), f.end());
  });
  if (st.badLength && !r.bad) {
    r.bad = true;
    r.badLength = st.length;
  }
  if (c.Buffered() < 0 || c.Buffered() > FrameCutter::kCapacity) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static FrameCutter whole, chunked;
  whole.Clear();
  chunked.Clear();
  const size_t chunk = static_cast<size_t>(data[0]) % 97 + 1;
  const std::span<const uint8_t> stream(data + 1, size - 1);

  Result a, b;
  whole.Append(stream);
  CutAll(whole, a);
  for (size_t at = 0; at < stream.size() && !b.bad; at += chunk) {
    chunked.Append(stream.subspan(at, std::min(chunk, stream.size() - at)));
    CutAll(chunked, b);
  }
  if (a.frames != b.frames || a.bad != b.bad || a.badLength != b.badLength) std::abort();
  if (!a.bad && whole.Buffered() != chunked.Buffered()) std::abort();
  return 0;
}
