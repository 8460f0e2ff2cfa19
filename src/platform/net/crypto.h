#pragma once
// Cryptography over OpenSSL: secure random bytes, Base64, RSA public-key
// encryption with PKCS#1 v1.5 padding, AES-256 in ECB mode with PKCS#7.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::crypto {

// Fills `out` from the system's cryptographically secure generator; false
// when the generator fails (the bytes are then not to be used).
bool RandomBytes(std::span<uint8_t> out);

// Standard Base64 with padding; with `lineBreaks` a line break every 76
// characters.
std::string Base64Encode(std::span<const uint8_t> bytes, bool lineBreaks = false);
// Decodes standard Base64, ignoring white space; none when the text is not
// valid Base64.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// An RSA public key.
class RsaPublicKey {
 public:
  // From the big-endian modulus and public exponent; none when OpenSSL
  // refuses them (empty, zero, even modulus...).
  static std::optional<RsaPublicKey> FromComponents(std::span<const uint8_t> modulus,
                                                    std::span<const uint8_t> exponent);
  // Byte length of the modulus: the length of every cipher text.
  size_t Size() const;
  // PKCS#1 v1.5 encryption padding (not OAEP); none on failure, for example
  // when `plain` is longer than Size() - 11.
  std::optional<std::vector<uint8_t>> EncryptPkcs1(std::span<const uint8_t> plain) const;

 private:
  struct Key;
  explicit RsaPublicKey(std::shared_ptr<Key> key) : key_(std::move(key)) {}
  std::shared_ptr<Key> key_;
};

// AES-256 in ECB mode with PKCS#7 padding and no initialisation vector. One
// cipher context, keyed once and reused for every call.
class Aes256Ecb {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kBlock = 16;
  explicit Aes256Ecb(std::span<const uint8_t, kKeySize> key);
  ~Aes256Ecb();
  Aes256Ecb(Aes256Ecb&&) noexcept;
  Aes256Ecb& operator=(Aes256Ecb&&) noexcept;
  Aes256Ecb(const Aes256Ecb&) = delete;
  Aes256Ecb& operator=(const Aes256Ecb&) = delete;

  // False when OpenSSL could not set up the context.
  bool Valid() const { return ctx_ != nullptr; }
  // Cipher text size for n plain bytes: 16 x (floor(n / 16) + 1).
  static constexpr size_t CipherSize(size_t n) { return kBlock * (n / kBlock + 1); }
  // Encrypts `plain` into the first CipherSize(plain.size()) bytes of `out`,
  // which must be at least that long; `plain` may lie in `out` (in place).
  // False on failure.
  bool Encrypt(std::span<const uint8_t> plain, std::span<uint8_t> out);
  std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> plain);

 private:
  void* ctx_ = nullptr;  // EVP_CIPHER_CTX
};

}  // namespace eng::crypto
