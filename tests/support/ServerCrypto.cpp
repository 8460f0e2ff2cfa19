/*
 * Wraps OpenSSL for the server's half of the key exchange and encodes RSA public keys by hand, in
 * regular or deliberately odd DER. ServerRsaKey owns one key pair for its lifetime and exports or
 * decrypts with it. BuildRsaSpki nests Tlv calls, with SpkiShape choosing how each length is
 * written. Decryption failures come back as an empty optional, while failures in key generation or
 * encryption throw.
 */
#include "support/ServerCrypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace mftest {
namespace {

EVP_PKEY* Key(void* p) { return static_cast<EVP_PKEY*>(p); }

// OpenSSL allocates the number because bn starts null, and it has to be freed here. BN_num_bytes
// counts only significant bytes, so an exponent of 65537 comes out as the three bytes 01 00 01.
std::vector<uint8_t> BnParam(void* pkey, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(Key(pkey), name, &bn) != 1) throw std::runtime_error("no RSA parameter");
  std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  BN_free(bn);
  return out;
}

void PutLength(std::vector<uint8_t>& out, size_t n, SpkiShape::Length form) {
  using L = SpkiShape::Length;
  // Shortest is resolved to a concrete form first: 5 becomes 05, 200 becomes 81 C8 and 300 becomes
  // 82 01 2C. A form the caller forces is used as it is, so 5 as Long81 gives the non-minimal 81
  // 05.
  if (form == L::Shortest) form = n < 0x80 ? L::Short : n <= 0xFF ? L::Long81 : L::Long82;
  switch (form) {
    case L::Short:
      out.push_back(static_cast<uint8_t>(n));
      break;
    case L::Long81:
      out.push_back(0x81);
      out.push_back(static_cast<uint8_t>(n));
      break;
    default:
      out.push_back(0x82);
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.push_back(static_cast<uint8_t>(n));
      break;
  }
}

std::vector<uint8_t> Tlv(uint8_t tag, const std::vector<uint8_t>& content, SpkiShape::Length form) {
  std::vector<uint8_t> out{tag};
  PutLength(out, content.size(), form);
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

}  // namespace

const ServerRsaKey& ServerRsaKey::Shared2048() {
  static const ServerRsaKey key(2048);
  return key;
}

ServerRsaKey::ServerRsaKey(int bits) {
  pkey_ = EVP_RSA_gen(static_cast<unsigned>(bits));
  if (!pkey_) throw std::runtime_error("RSA key generation failed");
}

ServerRsaKey::~ServerRsaKey() { EVP_PKEY_free(Key(pkey_)); }

std::vector<uint8_t> ServerRsaKey::Der() const {
  const int n = i2d_PUBKEY(Key(pkey_), nullptr);
  std::vector<uint8_t> out(static_cast<size_t>(n));
  // i2d_PUBKEY moves the pointer it is given past the bytes it wrote, so it gets a copy. The first
  // call, with no buffer, only measures.
  unsigned char* p = out.data();
  i2d_PUBKEY(Key(pkey_), &p);
  return out;
}

std::vector<uint8_t> ServerRsaKey::Modulus() const { return BnParam(pkey_, OSSL_PKEY_PARAM_RSA_N); }
std::vector<uint8_t> ServerRsaKey::Exponent() const { return BnParam(pkey_, OSSL_PKEY_PARAM_RSA_E); }

std::optional<std::vector<uint8_t>> ServerRsaKey::Decrypt(std::span<const uint8_t> cipher) const {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(Key(pkey_), nullptr);
  std::optional<std::vector<uint8_t>> result;
  size_t len = 0;
  // The first decrypt call only asks for the buffer size, which is an upper bound: 256 bytes for a
  // 2048-bit key. The second sets len to the real message length, so a 32-byte message is trimmed
  // to 32.
  if (ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_decrypt(ctx, nullptr, &len, cipher.data(), cipher.size()) == 1) {
    std::vector<uint8_t> out(len);
    if (EVP_PKEY_decrypt(ctx, out.data(), &len, cipher.data(), cipher.size()) == 1) {
      out.resize(len);
      result = std::move(out);
    }
  }
  EVP_PKEY_CTX_free(ctx);
  return result;
}

// Builds from the inside out, since each length precedes its content and must be known first: the
// two integers, their sequence, the bit string, then the outer sequence with the algorithm in
// front.
std::vector<uint8_t> BuildRsaSpki(std::span<const uint8_t> modulus, std::span<const uint8_t> exponent,
                                  const SpkiShape& shape) {
  std::vector<uint8_t> n;
  // DER integers are signed, so a set top bit would read as negative without the zero. A 256-byte
  // modulus starting with C0 thus takes 257 bytes.
  if (shape.modulusLeadingZero && !modulus.empty() && (modulus[0] & 0x80)) n.push_back(0x00);
  n.insert(n.end(), modulus.begin(), modulus.end());
  std::vector<uint8_t> rsaKey = Tlv(0x02, n, shape.modulusLength);
  const std::vector<uint8_t> e(exponent.begin(), exponent.end());
  // The exponent has no length setting of its own; the one-byte form holds for fewer than 128
  // bytes.
  const std::vector<uint8_t> eTlv = Tlv(0x02, e, SpkiShape::Length::Short);
  rsaKey.insert(rsaKey.end(), eTlv.begin(), eTlv.end());
  // A bit string's content starts with its count of unused bits, ahead of the key itself.
  std::vector<uint8_t> bits{shape.unusedBits};
  const std::vector<uint8_t> inner = Tlv(0x30, rsaKey, shape.inner);
  bits.insert(bits.end(), inner.begin(), inner.end());
  // A custom algorithm is inserted unwrapped, so it must bring its own tag and length.
  std::vector<uint8_t> body = shape.algorithm.empty()
                                  ? std::vector<uint8_t>{0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                         0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00}
                                  : shape.algorithm;
  const std::vector<uint8_t> bitString = Tlv(0x03, bits, shape.bitString);
  body.insert(body.end(), bitString.begin(), bitString.end());
  return Tlv(0x30, body, shape.outer);
}

std::optional<std::vector<uint8_t>> AesEcbDecrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t> cipher) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::vector<uint8_t> out(cipher.size() + 16);
  int a = 0, b = 0;
  // Update holds back the last block until Final has checked its padding. For 32 cipher bytes
  // carrying 20 of text, a is 16 and b is 4. Empty input, or a length that is not a multiple of
  // 16, fails in Final.
  const bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key.data(), nullptr) == 1 &&
                  EVP_DecryptUpdate(ctx, out.data(), &a, cipher.data(), static_cast<int>(cipher.size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx, out.data() + a, &b) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  out.resize(static_cast<size_t>(a) + static_cast<size_t>(b));
  return out;
}

std::vector<uint8_t> AesEcbEncrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t> plain) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds 1 to 16 bytes, so 20 bytes become 32 and a full block of 16 also becomes 32; the
  // extra 16 cover both.
  std::vector<uint8_t> out(plain.size() + 16);
  int a = 0, b = 0;
  const bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key.data(), nullptr) == 1 &&
                  EVP_EncryptUpdate(ctx, out.data(), &a, plain.data(), static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx, out.data() + a, &b) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("AES encryption failed");
  out.resize(static_cast<size_t>(a) + static_cast<size_t>(b));
  return out;
}

}  // namespace mftest
