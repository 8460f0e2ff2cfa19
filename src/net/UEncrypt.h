#pragma once
// Session encryption of the game-server connection: the server's RSA public
// key wraps a fresh AES-256 key made for each connection, and every client
// frame that asks for it is encrypted under that key (ECB, PKCS#7).
//
// Encrypted frame: i32 length (4 + cipher text), then the cipher text of
// bytes 4 onward of the plain frame (the id and the payload).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/crypto.h"

class UEncrypt {
 public:
  static constexpr size_t kKeySize = 32;
  static const std::string pempubheader;
  static const std::string pempubfooter;

  // Parses the server's key (DER SubjectPublicKeyInfo), makes a new AES key
  // for this connection and returns it wrapped with the server's key
  // (PKCS#1 v1.5, as long as the modulus). None, with the current key kept,
  // when the key is refused or a step fails.
  static std::optional<std::vector<uint8_t>> ConvertFromPemPublicKey(std::span<const uint8_t> rsaPublicKey);
  // The DER key bytes back from raw or PEM-armoured key bytes; none when the
  // text is not valid Base64.
  static std::optional<std::vector<uint8_t>> DecodeOpenSSLPublicKey(std::span<const uint8_t> keydata);
  // Accepts exactly: SEQUENCE (long-form length) { rsaEncryption with NULL
  // parameters, BIT STRING (long-form length, no unused bits) { SEQUENCE
  // (long-form length) { INTEGER modulus (long-form length, a leading 0x00
  // dropped), INTEGER exponent (one length byte) } } }. None otherwise.
  static std::optional<eng::crypto::RsaPublicKey> DecodeX509PublicKey(std::span<const uint8_t> x509key);
  static bool CompareBytearrays(std::span<const uint8_t> a, std::span<const uint8_t> b);
  // Server bytes as a log line may carry them: printable ASCII as it is, a
  // backslash doubled, any other byte as \xNN (a UTF-16 unit past 0xFF as
  // \uNNNN); at most kLogPrefix units, then "... (N in all)".
  static constexpr size_t kLogPrefix = 16;
  static std::string EscapedForLog(std::span<const uint8_t> bytes);
  static std::string EscapedForLog(std::span<const uint16_t> units);
  // AES-256-ECB with PKCS#7 under the connection's key: 16 x (n / 16 + 1)
  // bytes. None before the first key exchange.
  static std::optional<std::vector<uint8_t>> AESEncrypt(std::span<const uint8_t> data);
  // Builds the encrypted frame of the plain frame `plainFrame` (length
  // field included) into `out`, reusing its storage. False before the first
  // key exchange or when the frame is shorter than its length field.
  static bool EncryptFrame(std::span<const uint8_t> plainFrame, std::vector<uint8_t>& out);
  // Length of the encrypted frame of a plain frame of `plainLength` bytes:
  // at most one block (16 bytes) longer.
  static constexpr size_t EncryptedFrameSize(size_t plainLength) {
    return 4 + eng::crypto::Aes256Ecb::CipherSize(plainLength < 4 ? 0 : plainLength - 4);
  }
  // Turns the plain frame in the first `plainLength` bytes of `buffer` into
  // its encrypted frame, in place (the send path: nothing is copied). The
  // buffer must hold EncryptedFrameSize(plainLength) bytes. Returns the
  // encrypted frame's length; 0 before the first key exchange, for a frame
  // shorter than its length field or a buffer too small.
  static size_t EncryptFrameInPlace(std::span<uint8_t> buffer, size_t plainLength);

  // The current connection's key; none until the first key exchange.
  static const std::optional<std::array<uint8_t, kKeySize>>& AESKEY();
  // Replaces the key and its cipher context (the key exchange; tests). False,
  // with no key left, when the cipher cannot be set up.
  static bool SetAESKEY(const std::array<uint8_t, kKeySize>& key);
  // Forgets the key (a restart; tests).
  static void ClearAESKEY();
};
