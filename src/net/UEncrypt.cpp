/*
 * Holds the one session key of the process and encrypts outgoing frames with it.
 * ConvertFromPemPublicKey drives the key exchange: it decodes and parses the server's key, draws a
 * random AES key, wraps it and installs it through SetAESKEY. After that the frame functions work
 * from the cipher kept beside the key; before it they report failure. Key and cipher are set and
 * cleared together, so a caller may test AESKEY to learn whether encryption is possible.
 */
#include "net/UEncrypt.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/log.h"

const std::string UEncrypt::pempubheader = "-----BEGIN PUBLIC KEY-----";
const std::string UEncrypt::pempubfooter = "-----END PUBLIC KEY-----";

namespace {

struct Session {
  std::optional<std::array<uint8_t, UEncrypt::kKeySize>> key;
  std::optional<eng::crypto::Aes256Ecb> cipher;  // keyed once per key exchange
};

// Set up at compile time: the send path reads it without a guard.
constinit Session session;

Session& Current() { return session; }

// rsaEncryption (1.2.840.113549.1.1.1) with NULL parameters.
constexpr uint8_t kRsaAlgorithm[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                       0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};

// Bounds-checked cursor over the key bytes.
class KeyReader {
 public:
  explicit KeyReader(std::span<const uint8_t> d) : d_(d) {}
  bool Byte(uint8_t& b) {
    if (pos_ >= d_.size()) return false;
    b = d_[pos_++];
    return true;
  }
  bool Pair(uint16_t& pair) {
    uint8_t a = 0, b = 0;
    if (!Byte(a) || !Byte(b)) return false;
    // High byte first, so the constants compared with a pair read in the same order as the bytes:
    // 02 82 gives 0x0282.
    pair = static_cast<uint16_t>(a << 8 | b);
    return true;
  }
  bool Take(size_t n, std::span<const uint8_t>& out) {
    // Compared with what is left, because pos_ + n could wrap for a huge n. The subtraction
    // cannot, as pos_ never passes the end.
    if (n > d_.size() - pos_) return false;
    out = d_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    std::span<const uint8_t> ignored;
    return Take(n, ignored);
  }
  bool Peek(uint8_t& b) const {
    if (pos_ >= d_.size()) return false;
    b = d_[pos_];
    return true;
  }

 private:
  std::span<const uint8_t> d_;
  size_t pos_ = 0;
};

// A tag followed by a long-form length (0x81 + 1 byte or 0x82 + 2 bytes),
// whose value is read past.
bool SkipLongForm(KeyReader& r, uint8_t tag) {
  uint16_t pair = 0;
  if (!r.Pair(pair)) return false;
  // With tag 0x30, the bytes 30 82 01 22 give the pair 0x3082, and the two length bytes 01 22 are
  // skipped. A short-form length such as 30 0D matches neither case and is refused.
  if (pair == (tag << 8 | 0x81)) return r.Skip(1);
  if (pair == (tag << 8 | 0x82)) return r.Skip(2);
  return false;
}

void LogAlgorithm(std::span<const uint8_t> seq) {
  std::vector<uint16_t> utf16;
  // Pairs bytes low byte first. An odd last byte is left out: 15 bytes give seven units.
  for (size_t i = 0; i + 1 < seq.size(); i += 2) utf16.push_back(static_cast<uint16_t>(seq[i] | seq[i + 1] << 8));
  eng::Log::Info("Public key algorithm: " + UEncrypt::EscapedForLog(seq));
  eng::Log::Info("Public key algorithm: " + UEncrypt::EscapedForLog(utf16));
}

template <class Unit>
std::string Escaped(std::span<const Unit> units) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const size_t shown = std::min(units.size(), UEncrypt::kLogPrefix);
  for (size_t i = 0; i < shown; ++i) {
    const uint32_t u = units[i];
    // Doubled so that a backslash in the data cannot be mistaken for the start of an escape.
    if (u == '\\') {
      out += "\\\\";
    } else if (u >= 0x20 && u < 0x7F) {
      out += static_cast<char>(u);
    } else if (u <= 0xFF) {
      // A line feed, 0x0A, becomes \x0a, so server bytes cannot break the log line.
      out += {'\\', 'x', kHex[u >> 4], kHex[u & 0xF]};
    } else {
      out += {'\\', 'u', kHex[u >> 12 & 0xF], kHex[u >> 8 & 0xF], kHex[u >> 4 & 0xF], kHex[u & 0xF]};
    }
  }
  if (units.size() > shown) out += "... (" + std::to_string(units.size()) + " in all)";
  return out;
}

void Cleanse(void* p, size_t n) {
  // Volatile keeps the compiler from dropping writes to memory that is not read again.
  volatile auto* v = static_cast<volatile uint8_t*>(p);
  while (n--) *v++ = 0;
}

}  // namespace

std::string UEncrypt::EscapedForLog(std::span<const uint8_t> bytes) { return Escaped(bytes); }

std::string UEncrypt::EscapedForLog(std::span<const uint16_t> units) { return Escaped(units); }

bool UEncrypt::CompareBytearrays(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // The sizes are compared first, since std::equal would read past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::optional<std::vector<uint8_t>> UEncrypt::DecodeOpenSSLPublicKey(std::span<const uint8_t> keydata) {
  std::string text = eng::crypto::Base64Encode(keydata, true);
  for (const std::string* marker : {&pempubheader, &pempubfooter}) {
    const size_t at = text.find(*marker);
    if (at != std::string::npos) text.erase(at, marker->size());
  }
  return eng::crypto::Base64Decode(text);
}

std::optional<eng::crypto::RsaPublicKey> UEncrypt::DecodeX509PublicKey(std::span<const uint8_t> x509key) {
  KeyReader r(x509key);
  if (!SkipLongForm(r, 0x30)) return std::nullopt;

  std::span<const uint8_t> seq;
  if (!r.Take(sizeof kRsaAlgorithm, seq)) return std::nullopt;
  if (!CompareBytearrays(seq, kRsaAlgorithm)) {
    LogAlgorithm(seq);
    return std::nullopt;
  }

  uint8_t unused = 0;
  // The first content byte of a BIT STRING counts the unused bits at its end; a key fills whole
  // bytes, so it must be zero.
  if (!SkipLongForm(r, 0x03) || !r.Byte(unused) || unused != 0x00) return std::nullopt;
  if (!SkipLongForm(r, 0x30)) return std::nullopt;

  uint16_t pair = 0;
  size_t modsize = 0;
  if (!r.Pair(pair)) return std::nullopt;
  if (pair == 0x0281) {
    uint8_t n = 0;
    if (!r.Byte(n)) return std::nullopt;
    modsize = n;
  } else if (pair == 0x0282) {
    uint8_t hi = 0, lo = 0;
    if (!r.Byte(hi) || !r.Byte(lo)) return std::nullopt;
    modsize = static_cast<size_t>(hi << 8 | lo);
  } else {
    return std::nullopt;
  }
  uint8_t first = 0;
  if (modsize == 0 || !r.Peek(first)) return std::nullopt;
  // DER integers are signed, so a modulus with its top bit set carries a zero byte in front. A
  // 2048-bit modulus arrives with length 0x0101, which is 257, and 256 bytes remain after the zero
  // is dropped.
  if (first == 0x00) {
    r.Skip(1);
    --modsize;
  }
  std::span<const uint8_t> modulus, exponent;
  // Tested again because a modulus of a single zero byte has nothing left by now.
  if (modsize == 0 || !r.Take(modsize, modulus)) return std::nullopt;

  uint8_t tag = 0, expsize = 0;
  if (!r.Byte(tag) || tag != 0x02 || !r.Byte(expsize) || expsize == 0 || !r.Take(expsize, exponent))
    return std::nullopt;
  return eng::crypto::RsaPublicKey::FromComponents(modulus, exponent);
}

std::optional<std::vector<uint8_t>> UEncrypt::ConvertFromPemPublicKey(std::span<const uint8_t> rsaPublicKey) {
  const auto der = DecodeOpenSSLPublicKey(rsaPublicKey);
  if (!der) return std::nullopt;
  const auto key = DecodeX509PublicKey(*der);
  if (!key) return std::nullopt;
  std::array<uint8_t, kKeySize> aes{};
  if (!eng::crypto::RandomBytes(aes)) {
    eng::Log::Error("UEncrypt: the secure random generator failed");
    return std::nullopt;
  }
  auto wrapped = key->EncryptPkcs1(aes);
  // The key is installed only once it has been wrapped, so a failed wrap leaves the former key in
  // use. If installing fails, the wrapped key is withheld, because the server would otherwise get
  // a key this side does not hold.
  if (wrapped && !SetAESKEY(aes)) wrapped.reset();
  // Wipes the local copy on either outcome; the session keeps its own.
  Cleanse(aes.data(), aes.size());
  return wrapped;
}

std::optional<std::vector<uint8_t>> UEncrypt::AESEncrypt(std::span<const uint8_t> data) {
  Session& s = Current();
  if (!s.cipher) return std::nullopt;
  return s.cipher->Encrypt(data);
}

bool UEncrypt::EncryptFrame(std::span<const uint8_t> plainFrame, std::vector<uint8_t>& out) {
  // The plain frame must not be a view into `out`, which is overwritten next.
  if (!Current().cipher || plainFrame.size() < 4) return false;
  out.assign(plainFrame.begin(), plainFrame.end());
  out.resize(EncryptedFrameSize(plainFrame.size()));
  // `out` is at least 20 bytes long here, so a result of 0 never equals its size and comes back as
  // false.
  return EncryptFrameInPlace(out, plainFrame.size()) == out.size();
}

size_t UEncrypt::EncryptFrameInPlace(std::span<uint8_t> buffer, size_t plainLength) {
  Session& s = Current();
  const size_t total = EncryptedFrameSize(plainLength);
  // EncryptedFrameSize counts a frame shorter than 4 bytes as having an empty body, so that case
  // needs its own test; without it plainLength - 4 below would wrap.
  if (!s.cipher || plainLength < 4 || plainLength > buffer.size() || buffer.size() < total) return 0;
  // The cipher text of the id and payload replaces them, from byte 4 on.
  const std::span<uint8_t> body = buffer.subspan(4, total - 4);
  // Input and output start at the same byte, and the output is longer by the padding. A plain
  // frame of 20 bytes has a body of 16, which becomes 32, for a total of 36.
  if (!s.cipher->Encrypt(body.first(plainLength - 4), body)) return 0;
  // The length field counts itself and is written low byte first on any host: 36 is stored as 24
  // 00 00 00 in hex.
  const auto length = static_cast<uint32_t>(total);
  buffer[0] = static_cast<uint8_t>(length);
  buffer[1] = static_cast<uint8_t>(length >> 8);
  buffer[2] = static_cast<uint8_t>(length >> 16);
  buffer[3] = static_cast<uint8_t>(length >> 24);
  return total;
}

const std::optional<std::array<uint8_t, UEncrypt::kKeySize>>& UEncrypt::AESKEY() { return Current().key; }

bool UEncrypt::SetAESKEY(const std::array<uint8_t, kKeySize>& key) {
  Session& s = Current();
  eng::crypto::Aes256Ecb cipher(key);
  if (!cipher.Valid()) {
    eng::Log::Error("UEncrypt: the cipher could not be set up");
    // Both are dropped, so AESKEY never shows a key that has no working cipher.
    s.cipher.reset();
    s.key.reset();
    return false;
  }
  s.key = key;
  s.cipher = std::move(cipher);
  return true;
}

void UEncrypt::ClearAESKEY() {
  Session& s = Current();
  // Wiped before the reset, which only marks the optional empty and leaves the bytes in memory.
  if (s.key) Cleanse(s.key->data(), s.key->size());
  s.key.reset();
  s.cipher.reset();
}
