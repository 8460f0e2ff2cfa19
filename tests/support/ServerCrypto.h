#pragma once
// The server's side of the session encryption, straight on OpenSSL: an RSA
// key pair made at test time, its public key as DER (OpenSSL's encoder, and
// a hand-made encoder for malformed variants), private-key decryption and
// AES-256-ECB decryption of client frames.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mftest {

class ServerRsaKey {
 public:
  // A 2048-bit key made once per test binary (key generation is slow under
  // the sanitizers).
  static const ServerRsaKey& Shared2048();
  explicit ServerRsaKey(int bits);
  ~ServerRsaKey();
  ServerRsaKey(const ServerRsaKey&) = delete;
  ServerRsaKey& operator=(const ServerRsaKey&) = delete;

  // SubjectPublicKeyInfo as OpenSSL encodes it.
  std::vector<uint8_t> Der() const;
  // Big-endian, without a leading zero byte.
  std::vector<uint8_t> Modulus() const;
  std::vector<uint8_t> Exponent() const;
  // PKCS#1 v1.5 decryption with the private key; none when the padding is wrong.
  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> cipher) const;

 private:
  void* pkey_ = nullptr;  // EVP_PKEY
};

// How the hand-made SubjectPublicKeyInfo encodes its lengths.
struct SpkiShape {
  enum class Length { Shortest, Short, Long81, Long82 };
  Length outer = Length::Shortest;
  Length bitString = Length::Shortest;
  Length inner = Length::Shortest;
  Length modulusLength = Length::Shortest;
  bool modulusLeadingZero = true;  // when the top bit is set, as DER requires
  std::vector<uint8_t> algorithm;  // empty: rsaEncryption with NULL parameters
  uint8_t unusedBits = 0;
};

// A DER SubjectPublicKeyInfo of an RSA key, encoded by hand.
std::vector<uint8_t> BuildRsaSpki(std::span<const uint8_t> modulus, std::span<const uint8_t> exponent,
                                  const SpkiShape& shape = {});

// AES-256-ECB decryption with PKCS#7 padding; none when the padding is wrong.
std::optional<std::vector<uint8_t>> AesEcbDecrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t> cipher);
// AES-256-ECB encryption with PKCS#7 padding, for reference values.
std::vector<uint8_t> AesEcbEncrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t> plain);

}  // namespace mftest
