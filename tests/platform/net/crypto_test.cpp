// The crypto layer against published test vectors and OpenSSL's own results.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "platform/net/crypto.h"
#include "support/ServerCrypto.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct B64Case {
  std::string plain;
  std::string encoded;
};

class Base64 : public ::testing::TestWithParam<B64Case> {};

TEST_P(Base64, EncodesAndDecodesTheStandardVectors) {
  const B64Case& c = GetParam();
  EXPECT_EQ(eng::crypto::Base64Encode(Of(c.plain)), c.encoded);
  const auto back = eng::crypto::Base64Decode(c.encoded);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Of(c.plain));
}

// The lengths 0 to 6 cover each remainder modulo 3: one byte left over gives "==", two give "=",
// none gives no padding. They also differ from each other, which keeps the generated test names
// unique.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64,
                         ::testing::Values(B64Case{"", ""}, B64Case{"f", "Zg=="}, B64Case{"fo", "Zm8="},
                                           B64Case{"foo", "Zm9v"}, B64Case{"foob", "Zm9vYg=="},
                                           B64Case{"fooba", "Zm9vYmE="}, B64Case{"foobar", "Zm9vYmFy"}),
                         [](const ::testing::TestParamInfo<B64Case>& i) {
                           return "len" + std::to_string(i.param.plain.size());
                         });

TEST(Base64Text, LinesBreakEvery76CharactersAndWhiteSpaceIsIgnored) {
  // 100 bytes make 34 groups of four, or 136 characters, so the text has one full line of 76 and a
  // second of 60.
  const Bytes data(100, 0xAB);
  const std::string text = eng::crypto::Base64Encode(data, true);
  ASSERT_EQ(text.find("\r\n"), 76u);
  const auto back = eng::crypto::Base64Decode(" \n" + text + "\t\n");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, data);
}

TEST(Base64Text, InvalidTextGivesNone) {
  // In order: padding cut short, a lone digit with too few bits for a byte, a character outside
  // the alphabet, padding in front, data after padding, and three digits once the space is
  // skipped.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "=Zg=", "Zg==Zg==", "Zm 9"})
    EXPECT_FALSE(eng::crypto::Base64Decode(bad)) << bad;
}

TEST(SecureRandom, FillsWithFreshBytes) {
  std::array<uint8_t, 32> a{}, b{};
  ASSERT_TRUE(eng::crypto::RandomBytes(a));
  ASSERT_TRUE(eng::crypto::RandomBytes(b));
  EXPECT_NE(a, b);
  // The buffer starts as zeros, so a call that reports success without writing is caught here.
  EXPECT_NE(a, (std::array<uint8_t, 32>{}));
}

TEST(Aes256, MatchesTheFips197VectorAndAddsAFullPaddingBlock) {
  std::array<uint8_t, 32> key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  const Bytes plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  const Bytes block = {0x8E, 0xA2, 0xB7, 0xCA, 0x51, 0x67, 0x45, 0xBF, 0xEA, 0xFC, 0x49, 0x90, 0x4B, 0x49, 0x60, 0x89};
  eng::crypto::Aes256Ecb aes(key);
  ASSERT_TRUE(aes.Valid());
  const auto c = aes.Encrypt(plain);
  ASSERT_TRUE(c);
  // The plain text already fills one block, so padding adds another: 16 bytes become 32.
  ASSERT_EQ(c->size(), 32u);
  // ECB encrypts each block on its own, so the padding block does not alter the first one.
  EXPECT_EQ(Bytes(c->begin(), c->begin() + 16), block);
  EXPECT_EQ(mftest::AesEcbDecrypt(key, *c), plain);
}

TEST(Aes256, OneContextServesManyMessagesOfAnySize) {
  std::array<uint8_t, 32> key{};
  key.fill(9);
  eng::crypto::Aes256Ecb aes(key);
  // Sizes 0 to 69 pass four whole blocks and meet each remainder modulo 16, including the exact
  // multiples where a full padding block is added.
  for (size_t n = 0; n < 70; ++n) {
    const Bytes plain(n, static_cast<uint8_t>(n));
    const auto c = aes.Encrypt(plain);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->size(), eng::crypto::Aes256Ecb::CipherSize(n));
    EXPECT_EQ(*c, mftest::AesEcbEncrypt(key, plain)) << n;
    // In place: the plain text at the start of the output buffer.
    Bytes buf(plain);
    // Resized before the span is taken, since growing the vector may move its storage. The three
    // extra bytes are a guard against writing past the cipher text.
    buf.resize(eng::crypto::Aes256Ecb::CipherSize(n) + 3, 0xEE);
    ASSERT_TRUE(aes.Encrypt(std::span(buf).first(n), buf));
    EXPECT_EQ(Bytes(buf.begin(), buf.end() - 3), *c) << n;
    EXPECT_EQ(Bytes(buf.end() - 3, buf.end()), Bytes(3, 0xEE)) << "bytes past the cipher text are left alone";
  }
  Bytes small(15);
  // 16 bytes of plain text need 32 of output.
  EXPECT_FALSE(aes.Encrypt(Bytes(16), small));  // the output must hold the padding block
}

TEST(Rsa, PublicKeyFromItsComponentsEncryptsForThePrivateKey) {
  const auto& server = mftest::ServerRsaKey::Shared2048();
  const auto key = eng::crypto::RsaPublicKey::FromComponents(server.Modulus(), server.Exponent());
  ASSERT_TRUE(key);
  // 2048 bits are 256 bytes.
  EXPECT_EQ(key->Size(), 256u);
  const Bytes secret = Of("thirty-two bytes of session key!");
  const auto c1 = key->EncryptPkcs1(secret);
  const auto c2 = key->EncryptPkcs1(secret);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(*c1, *c2);  // PKCS#1 v1.5 padding is random
  EXPECT_EQ(server.Decrypt(*c1), secret);
  // The limit is 256 - 11 = 245 bytes, so 246 is the first size refused.
  EXPECT_FALSE(key->EncryptPkcs1(Bytes(246)));  // more than the modulus minus 11
}

TEST(Rsa, EmptyOrZeroComponentsAreRefused) {
  // A usable exponent, 65537, so the next two refusals come from the modulus alone.
  const Bytes e = {1, 0, 1};
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents({}, e));
  // The length is that of a real modulus; only the zero value is wrong.
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents(Bytes(256, 0), e));
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents(Bytes(256, 0xC3), {}));
}

}  // namespace
