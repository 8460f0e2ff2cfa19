// Any bytes given as a WAVE clip: never reads out of bounds, and a clip it
// accepts has a finite, non-negative length.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto clip = eng::ClipFromWav("fuzz", data, size);
  if (clip && (!std::isfinite(clip->length) || clip->length < 0 || clip->channels <= 0)) std::abort();
  return 0;
}
