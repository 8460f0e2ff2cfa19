#include "platform/net/crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cstring>

namespace eng::crypto {

bool RandomBytes(std::span<uint8_t> out) {
  if (out.empty()) return true;
  if (out.size() > static_cast<size_t>(INT_MAX)) return false;
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

std::string Base64Encode(std::span<const uint8_t> bytes, bool lineBreaks) {
  std::string flat(4 * ((bytes.size() + 2) / 3), '\0');
  if (!bytes.empty()) {
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(flat.data()), bytes.data(), static_cast<int>(bytes.size()));
    flat.resize(static_cast<size_t>(n));
  }
  if (!lineBreaks) return flat;
  std::string lines;
  lines.reserve(flat.size() + flat.size() / 76 * 2);
  for (size_t i = 0; i < flat.size(); i += 76) {
    if (i) lines += "\r\n";
    lines.append(flat, i, 76);
  }
  return lines;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  // Strip white space first, then insist on whole, correctly padded quads.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  for (size_t i = 0; i < clean.size(); ++i) {
    const char c = clean[i];
    const bool alpha =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      if (i + 2 < clean.size()) return std::nullopt;  // '=' only in the last two places
      ++pad;
    } else if (!alpha || pad) {
      return std::nullopt;
    }
  }
  std::vector<uint8_t> out(clean.size() / 4 * 3);
  if (!clean.empty()) {
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n) - pad);  // DecodeBlock keeps the padding's zero bytes
  }
  return out;
}

// ---- RSA ----

struct RsaPublicKey::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// The import context, fetched once per thread and set up again for each key:
// a fresh one looks the key management up in the provider's tables, which
// costs more than the import itself on a cold frame.
class ImportContext {
 public:
  ~ImportContext() { EVP_PKEY_CTX_free(ctx_); }
  EVP_PKEY_CTX* Ready() {
    if (!ctx_) ctx_ = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    if (ctx_ && EVP_PKEY_fromdata_init(ctx_) == 1) return ctx_;
    EVP_PKEY_CTX_free(ctx_);
    ctx_ = nullptr;
    return nullptr;
  }

 private:
  EVP_PKEY_CTX* ctx_ = nullptr;
};

thread_local ImportContext importContext;

bool AllZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// OpenSSL takes big numbers in the machine's byte order.
std::vector<uint8_t> NativeOrder(std::span<const uint8_t> bigEndian) {
  std::vector<uint8_t> out(bigEndian.begin(), bigEndian.end());
  if constexpr (std::endian::native == std::endian::little) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<RsaPublicKey> RsaPublicKey::FromComponents(std::span<const uint8_t> modulus,
                                                         std::span<const uint8_t> exponent) {
  if (modulus.empty() || exponent.empty() || AllZero(modulus) || AllZero(exponent)) return std::nullopt;
  if (modulus.size() > static_cast<size_t>(INT_MAX) || exponent.size() > static_cast<size_t>(INT_MAX))
    return std::nullopt;
  // The parameters point at the buffers: no builder, no copies into big numbers.
  std::vector<uint8_t> n = NativeOrder(modulus);
  std::vector<uint8_t> e = NativeOrder(exponent);
  OSSL_PARAM params[] = {OSSL_PARAM_construct_BN(OSSL_PKEY_PARAM_RSA_N, n.data(), n.size()),
                         OSSL_PARAM_construct_BN(OSSL_PKEY_PARAM_RSA_E, e.data(), e.size()), OSSL_PARAM_construct_end()};
  EVP_PKEY* pkey = nullptr;
  EVP_PKEY_CTX* ctx = importContext.Ready();
  if (!ctx || EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params) != 1) {
    EVP_PKEY_free(pkey);
    return std::nullopt;
  }
  auto key = std::make_shared<Key>();
  key->pkey = pkey;
  return RsaPublicKey(std::move(key));
}

size_t RsaPublicKey::Size() const { return static_cast<size_t>(EVP_PKEY_get_size(key_->pkey)); }

std::optional<std::vector<uint8_t>> RsaPublicKey::EncryptPkcs1(std::span<const uint8_t> plain) const {
  const int size = EVP_PKEY_get_size(key_->pkey);
  if (size <= 0) return std::nullopt;
  // The padding is given with the set-up: no control call translated to it later.
  int padding = RSA_PKCS1_PADDING;
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_int(OSSL_ASYM_CIPHER_PARAM_PAD_MODE, &padding),
                               OSSL_PARAM_construct_end()};
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey, nullptr);
  std::optional<std::vector<uint8_t>> result;
  // The cipher text is as long as the modulus: no call to ask for its size.
  std::vector<uint8_t> out(static_cast<size_t>(size));
  size_t outLen = out.size();
  if (ctx && EVP_PKEY_encrypt_init_ex(ctx, params) == 1 &&
      EVP_PKEY_encrypt(ctx, out.data(), &outLen, plain.data(), plain.size()) == 1) {
    out.resize(outLen);
    result = std::move(out);
  }
  EVP_PKEY_CTX_free(ctx);
  return result;
}

// ---- AES ----
// The context is keyed once with OpenSSL's padding off: ECB carries no state
// from block to block, so each call runs only the block transform, and the
// PKCS#7 padding is added here.

namespace {
EVP_CIPHER_CTX* Ctx(void* p) { return static_cast<EVP_CIPHER_CTX*>(p); }

// Fetched once: the built-in cipher object is looked up in the provider's
// tables on every set-up it is given to.
struct KeptCipher {
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
  ~KeptCipher() { EVP_CIPHER_free(cipher); }
};

const EVP_CIPHER* Aes256EcbCipher() {
  static const KeptCipher kept;
  return kept.cipher;
}
}  // namespace

Aes256Ecb::Aes256Ecb(std::span<const uint8_t, kKeySize> key) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const EVP_CIPHER* cipher = Aes256EcbCipher();
  if (ctx && cipher && EVP_EncryptInit_ex2(ctx, cipher, key.data(), nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1) {
    ctx_ = ctx;
  } else {
    EVP_CIPHER_CTX_free(ctx);
  }
}

Aes256Ecb::~Aes256Ecb() { EVP_CIPHER_CTX_free(Ctx(ctx_)); }

Aes256Ecb::Aes256Ecb(Aes256Ecb&& o) noexcept : ctx_(o.ctx_) { o.ctx_ = nullptr; }

Aes256Ecb& Aes256Ecb::operator=(Aes256Ecb&& o) noexcept {
  if (this != &o) {
    EVP_CIPHER_CTX_free(Ctx(ctx_));
    ctx_ = o.ctx_;
    o.ctx_ = nullptr;
  }
  return *this;
}

bool Aes256Ecb::Encrypt(std::span<const uint8_t> plain, std::span<uint8_t> out) {
  const size_t total = CipherSize(plain.size());
  if (!ctx_ || out.size() < total || total > static_cast<size_t>(INT_MAX)) return false;
  // The padded plain text is laid out in `out` and encrypted in place: one
  // call into OpenSSL per message, which costs about as much as the blocks.
  if (!plain.empty() && plain.data() != out.data()) std::memmove(out.data(), plain.data(), plain.size());
  // The padding is the tail of the last block: that block is rebuilt (its
  // plain bytes kept, the rest the pad value) and stored whole. No call for
  // a fill of 1 to 16 bytes; compilers make the loop a few vector steps.
  const auto keep = static_cast<uint8_t>(kBlock - (total - plain.size()));
  const auto pad = static_cast<uint8_t>(total - plain.size());
  uint8_t* last = out.data() + total - kBlock;
  uint8_t block[kBlock];
  std::memcpy(block, last, kBlock);
  for (uint8_t i = 0; i < kBlock; ++i) block[i] = i < keep ? block[i] : pad;
  std::memcpy(last, block, kBlock);
  int written = 0;
  return EVP_EncryptUpdate(Ctx(ctx_), out.data(), &written, out.data(), static_cast<int>(total)) == 1 &&
         written == static_cast<int>(total);
}

std::optional<std::vector<uint8_t>> Aes256Ecb::Encrypt(std::span<const uint8_t> plain) {
  std::vector<uint8_t> out(CipherSize(plain.size()));
  if (!Encrypt(plain, out)) return std::nullopt;
  return out;
}

}  // namespace eng::crypto
