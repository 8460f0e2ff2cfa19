// The crypto layer against published test vectors and OpenSSL's own results.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "platform/net/crypto.h"
#include "support/ServerCrypto.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the characters without a terminating zero, so Of("foo") is three bytes and Of("") is an
// empty vector.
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
  // The decoder's result may be empty, so this has to stop the test before the dereference below.
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Of(c.plain));
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64,
                         ::testing::Values(B64Case{"", ""}, B64Case{"f", "Zg=="}, B64Case{"fo", "Zm8="},
                                           B64Case{"foo", "Zm9v"}, B64Case{"foob", "Zm9vYg=="},
                                           B64Case{"fooba", "Zm9vYmE="}, B64Case{"foobar", "Zm9vYmFy"}),
                         [](const ::testing::TestParamInfo<B64Case>& i) {
                           // The length of the plain text is the only thing that tells the cases
                           // apart, and test names within a suite must be unique. A second vector
                           // of the same length would need another naming scheme.
                           return "len" + std::to_string(i.param.plain.size());
                         });

TEST(Base64Text, LinesBreakEvery76CharactersAndWhiteSpaceIsIgnored) {
  // 100 bytes make 34 groups of four characters, 136 in all: one full line of 76 and a rest of 60.
  const Bytes data(100, 0xAB);
  const std::string text = eng::crypto::Base64Encode(data, true);
  ASSERT_EQ(text.find("\r\n"), 76u);
  // The text goes back with its own line break inside and more white space around it, so both
  // places are covered.
  const auto back = eng::crypto::Base64Decode(" \n" + text + "\t\n");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, data);
}

TEST(Base64Text, InvalidTextGivesNone) {
  // In order: one padding character short, a single digit that can't fill a byte, a character
  // outside the alphabet, padding in front, data after the padding, and three digits once the
  // space is skipped.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "=Zg=", "Zg==Zg==", "Zm 9"})
    EXPECT_FALSE(eng::crypto::Base64Decode(bad)) << bad;
}

TEST(SecureRandom, FillsWithFreshBytes) {
  std::array<uint8_t, 32> a{}, b{};
  ASSERT_TRUE(eng::crypto::RandomBytes(a));
  ASSERT_TRUE(eng::crypto::RandomBytes(b));
  EXPECT_NE(a, b);
  // Both arrays start as zeros, so a call that reports success without writing would be caught
  // here.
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
  // The plain text fills its block exactly, so padding adds a whole second one: 16 bytes become
  // 32.
  ASSERT_EQ(c->size(), 32u);
  // ECB encrypts each block on its own, so the published block must appear unchanged in front of
  // the padding block.
  EXPECT_EQ(Bytes(c->begin(), c->begin() + 16), block);
  EXPECT_EQ(mftest::AesEcbDecrypt(key, *c), plain);
}

TEST(Aes256, OneContextServesManyMessagesOfAnySize) {
  std::array<uint8_t, 32> key{};
  key.fill(9);
  eng::crypto::Aes256Ecb aes(key);
  // Lengths 0 to 69 cross the block boundaries at 16, 32, 48 and 64. Length 0 still yields one
  // block, and 16 yields two.
  for (size_t n = 0; n < 70; ++n) {
    const Bytes plain(n, static_cast<uint8_t>(n));
    const auto c = aes.Encrypt(plain);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->size(), eng::crypto::Aes256Ecb::CipherSize(n));
    EXPECT_EQ(*c, mftest::AesEcbEncrypt(key, plain)) << n;
    // In place: the plain text at the start of the output buffer.
    Bytes buf(plain);
    // Resize before taking any span, since growing the vector may move its storage. The three
    // extra 0xEE bytes are guards that show a write past the cipher text.
    buf.resize(eng::crypto::Aes256Ecb::CipherSize(n) + 3, 0xEE);
    ASSERT_TRUE(aes.Encrypt(std::span(buf).first(n), buf));
    EXPECT_EQ(Bytes(buf.begin(), buf.end() - 3), *c) << n;
    EXPECT_EQ(Bytes(buf.end() - 3, buf.end()), Bytes(3, 0xEE)) << "bytes past the cipher text are left alone";
  }
  Bytes small(15);
  EXPECT_FALSE(aes.Encrypt(Bytes(16), small));  // the output must hold the padding block
}

TEST(Rsa, PublicKeyFromItsComponentsEncryptsForThePrivateKey) {
  const auto& server = mftest::ServerRsaKey::Shared2048();
  const auto key = eng::crypto::RsaPublicKey::FromComponents(server.Modulus(), server.Exponent());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Size(), 256u);
  const Bytes secret = Of("thirty-two bytes of session key!");
  const auto c1 = key->EncryptPkcs1(secret);
  const auto c2 = key->EncryptPkcs1(secret);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(*c1, *c2);  // PKCS#1 v1.5 padding is random
  EXPECT_EQ(server.Decrypt(*c1), secret);
  // The limit for a 256-byte modulus is 256 - 11 = 245 bytes, so 246 is the first length refused.
  EXPECT_FALSE(key->EncryptPkcs1(Bytes(246)));  // more than the modulus minus 11
}

TEST(Rsa, EmptyOrZeroComponentsAreRefused) {
  const Bytes e = {1, 0, 1};
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents({}, e));
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents(Bytes(256, 0), e));
  EXPECT_FALSE(eng::crypto::RsaPublicKey::FromComponents(Bytes(256, 0xC3), {}));
}

// A key the server could send that must never carry the session key: each
// is refused on import or on encryption, never encrypted for.
struct BadKeyCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters and digits.
  const char* name;
  Bytes modulus;
  Bytes exponent;
};

// Numbers are big-endian, so the last byte holds the lowest bit and setting it makes the value
// odd. n must be at least 1, because back() needs an element.
Bytes Odd(size_t n, uint8_t fill) {
  Bytes b(n, fill);
  b.back() |= 1;
  return b;
}

class BadRsaKey : public ::testing::TestWithParam<BadKeyCase> {};

TEST_P(BadRsaKey, NeverEncryptsTheSessionKey) {
  const BadKeyCase& c = GetParam();
  const auto key = eng::crypto::RsaPublicKey::FromComponents(c.modulus, c.exponent);
  // An import that gives no key short-circuits to false; otherwise the encryption itself has to
  // fail. Either way of refusing passes.
  EXPECT_FALSE(key && key->EncryptPkcs1(Of("thirty-two bytes of session key!")));
}

// Each case is meant to break one rule. The sizes sit close to the limits: 2049 bytes are 16392
// bits, just past 16384, and a 42-byte modulus leaves 42 - 11 = 31 bytes, one too few for the
// 32-byte secret.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadRsaKey,
    ::testing::Values(BadKeyCase{"EmptyModulus", {}, {1, 0, 1}}, BadKeyCase{"ZeroModulus", Bytes(256, 0), {1, 0, 1}},
                      BadKeyCase{"EmptyExponent", Odd(256, 0xC3), {}},
                      BadKeyCase{"ZeroExponent", Odd(256, 0xC3), {0, 0, 0}},
                      BadKeyCase{"EvenModulus", Bytes(256, 0xC2), {1, 0, 1}},
                      BadKeyCase{"ExponentNotBelowTheModulus", Odd(64, 0xC3), Odd(64, 0xC5)},
                      BadKeyCase{"LargeModulusWithAHugeExponent", Odd(512, 0xC3), Odd(16, 0xC3)},
                      BadKeyCase{"ModulusPast16384Bits", Odd(2049, 0xC3), {1, 0, 1}},
                      BadKeyCase{"ModulusTooShortForThePadding", Odd(42, 0xC3), {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rsa, LeadingZeroBytesOfTheModulusDoNotChangeTheKey) {
  const auto& server = mftest::ServerRsaKey::Shared2048();
  Bytes modulus(3, 0);
  const Bytes n = server.Modulus();
  modulus.insert(modulus.end(), n.begin(), n.end());
  Bytes exponent = {0, 0};
  const Bytes e = server.Exponent();
  exponent.insert(exponent.end(), e.begin(), e.end());
  const auto key = eng::crypto::RsaPublicKey::FromComponents(modulus, exponent);
  ASSERT_TRUE(key);
  // The modulus was passed as 259 bytes, yet the size must count from its first non-zero byte, as
  // it sets the length of the cipher text.
  EXPECT_EQ(key->Size(), 256u);
  const Bytes secret = Of("thirty-two bytes of session key!");
  const auto c = key->EncryptPkcs1(secret);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->size(), 256u);
  EXPECT_EQ(server.Decrypt(*c), secret);
}

TEST(Rsa, KeysImportedOneAfterAnotherStayApart) {
  // Every import starts from the same kept context: a key must not take
  // another's numbers.
  const mftest::ServerRsaKey small(1024);
  const auto& large = mftest::ServerRsaKey::Shared2048();
  const Bytes secret = Of("thirty-two bytes of session key!");
  // The second round imports the small key straight after the large one, so a leftover would show
  // in both directions.
  for (int round = 0; round < 2; ++round) {
    const auto a = eng::crypto::RsaPublicKey::FromComponents(small.Modulus(), small.Exponent());
    const auto b = eng::crypto::RsaPublicKey::FromComponents(large.Modulus(), large.Exponent());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Size(), 128u);
    EXPECT_EQ(b->Size(), 256u);
    // Both keys are imported before either encrypts, so the second import must leave the first
    // key's numbers intact.
    const auto ca = a->EncryptPkcs1(secret);
    const auto cb = b->EncryptPkcs1(secret);
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(small.Decrypt(*ca), secret);
    EXPECT_EQ(large.Decrypt(*cb), secret);
  }
}

}  // namespace
