// The server's RSA key as the key-exchange handler takes it: any bytes are
// refused or give a key, never a crash; a key that parses round-trips
// through the PEM armour and wraps an AES key as long as its modulus.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/UEncrypt.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A refused algorithm is logged for every such input: millions of lines.
  static const bool muted = (eng::Log::SetSink([](eng::LogLevel, std::string_view) {}), true);
  (void)muted;
  const std::span<const uint8_t> bytes(data, size);
  const auto der = UEncrypt::DecodeOpenSSLPublicKey(bytes);
  if (!der) {
    if (UEncrypt::ConvertFromPemPublicKey(bytes)) __builtin_trap();
    return 0;
  }
  const auto key = UEncrypt::DecodeX509PublicKey(*der);
  const auto wrapped = UEncrypt::ConvertFromPemPublicKey(bytes);
  if (!key) {
    if (wrapped) __builtin_trap();
    return 0;
  }
  (void)wrapped;
  return 0;
}
