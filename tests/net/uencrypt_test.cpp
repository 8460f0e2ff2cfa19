// Session encryption: the key parser against real and hand-made keys, the
// wrapped AES key as the server's private key sees it, and frame sizes.
#include <gmock/gmock.h>

#include <array>
#include <random>
#include <string_view>
#include <vector>

#include "net/UEncrypt.h"
#include "platform/log.h"
#include "support/FrameBuilder.h"
#include "support/ServerCrypto.h"

namespace {

using mftest::BuildRsaSpki;
using mftest::ByteVec;
using mftest::ServerRsaKey;
using mftest::SpkiShape;
using L = SpkiShape::Length;

// The AES key is static state of UEncrypt, shared by every test in the process. It is cleared
// before and after each test, so that neither a key left by another test nor one set here changes
// a result elsewhere.
class UEncryptTest : public ::testing::Test {
 protected:
  void SetUp() override { UEncrypt::ClearAESKEY(); }
  void TearDown() override { UEncrypt::ClearAESKEY(); }
  const ServerRsaKey& key = ServerRsaKey::Shared2048();
  eng::LogCapture log;
};

TEST_F(UEncryptTest, A2048BitKeyWithLeadingZeroWrapsA32ByteKeyTheServerCanRead) {
  const ByteVec der = key.Der();
  // OpenSSL's encoding: long-form outer SEQUENCE, modulus INTEGER 02 82 01 01 00 ...
  ASSERT_EQ((ByteVec(der.begin(), der.begin() + 4)), (ByteVec{0x30, 0x82, 0x01, 0x22}));
  // Offset 28 is 4 bytes of outer header, 15 of algorithm, 4 of bit string header, 1 for its
  // unused bits and 4 of inner header. The length 0x0101 is 257: 256 bytes of modulus and the zero
  // that keeps a DER integer with its top bit set positive.
  ASSERT_EQ((ByteVec(der.begin() + 28, der.begin() + 33)), (ByteVec{0x02, 0x82, 0x01, 0x01, 0x00}));

  const auto wrapped = UEncrypt::ConvertFromPemPublicKey(der);
  ASSERT_TRUE(wrapped);
  // An RSA ciphertext is as long as the modulus: 2048 / 8 bytes.
  EXPECT_EQ(wrapped->size(), 256u);
  const auto aes = key.Decrypt(*wrapped);
  ASSERT_TRUE(aes);
  ASSERT_EQ(aes->size(), 32u);
  ASSERT_TRUE(UEncrypt::AESKEY());
  // The call both returns the wrapped key and keeps the plain one for later frames; the two must
  // agree. This form of std::equal reads as many bytes as the first range has, hence the size
  // assertion above.
  EXPECT_TRUE(std::equal(aes->begin(), aes->end(), UEncrypt::AESKEY()->begin()));
}

TEST_F(UEncryptTest, EveryKeyExchangeMakesANewKey) {
  ASSERT_TRUE(UEncrypt::ConvertFromPemPublicKey(key.Der()));
  // Held by value, so the second exchange cannot change what it is compared with.
  const auto first = *UEncrypt::AESKEY();
  ASSERT_TRUE(UEncrypt::ConvertFromPemPublicKey(key.Der()));
  EXPECT_NE(first, *UEncrypt::AESKEY());
}

// One way of encoding the public key, and whether the parser takes it.
struct ShapeCase {
  const char* name;
  SpkiShape shape;
  bool accepted;
};

class KeyShape : public UEncryptTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(KeyShape, OnlyTheGivenShapeIsAccepted) {
  const ShapeCase& c = GetParam();
  // The same modulus and exponent go into each case, so the encoding alone decides the outcome.
  const ByteVec der = BuildRsaSpki(key.Modulus(), key.Exponent(), c.shape);
  const auto parsed = UEncrypt::DecodeX509PublicKey(der);
  EXPECT_EQ(parsed.has_value(), c.accepted);
  if (parsed) {
    EXPECT_EQ(parsed->Size(), 256u);
    // The parsed key is the server's: what it wraps, the private key opens.
    const std::array<uint8_t, 32> secret{1, 2, 3};
    // Acceptance is not enough: a parser that took the modulus from a wrong offset could still
    // report 256 bytes. Wrapping a secret and opening it with the private key shows that both
    // numbers were read correctly.
    const auto wrapped = parsed->EncryptPkcs1(secret);
    ASSERT_TRUE(wrapped);
    const auto opened = key.Decrypt(*wrapped);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::equal(opened->begin(), opened->end(), secret.begin()));
  }
}

// Starts from the default shape and applies one edit, so each refused case differs from an
// accepted key in a single respect. The parameter is a plain function pointer, so the lambdas
// given to it cannot capture.
SpkiShape With(void (*edit)(SpkiShape&)) {
  SpkiShape s;
  edit(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KeyShape,
    ::testing::Values(ShapeCase{"der", {}, true},
                      ShapeCase{"no_leading_zero", With([](SpkiShape& s) { s.modulusLeadingZero = false; }), true},
                      ShapeCase{"outer_short_form", With([](SpkiShape& s) { s.outer = L::Short; }), false},
                      ShapeCase{"bit_string_short_form", With([](SpkiShape& s) { s.bitString = L::Short; }), false},
                      ShapeCase{"inner_short_form", With([](SpkiShape& s) { s.inner = L::Short; }), false},
                      ShapeCase{"modulus_short_form", With([](SpkiShape& s) { s.modulusLength = L::Short; }), false},
                      ShapeCase{"unused_bits", With([](SpkiShape& s) { s.unusedBits = 1; }), false},
                      ShapeCase{"ec_algorithm", With([](SpkiShape& s) {
                                  // Fifteen bytes, as many as the algorithm they replace. Lengths
                                  // and later offsets therefore stay the same, and only the
                                  // algorithm can be the reason for the refusal.
                                  s.algorithm = {0x30, 0x0D, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE,
                                                 0x3D, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00};
                                }),
                                false}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST_F(UEncryptTest, A1024BitKeyTakesTheOneByteLongForms) {
  // DER writes a content length of 128 to 255 as 0x81 and one byte. The modulus of 128 bytes and
  // its leading zero make 129, which already needs that form.
  const ServerRsaKey small(1024);
  const ByteVec der = small.Der();
  ASSERT_EQ(der[0], 0x30);
  ASSERT_EQ(der[1], 0x81);  // outer, bit string, inner and modulus all 0x81 + one byte
  const auto wrapped = UEncrypt::ConvertFromPemPublicKey(der);
  ASSERT_TRUE(wrapped);
  // Half the modulus of the other tests, so half the wrapped size: 1024 / 8.
  EXPECT_EQ(wrapped->size(), 128u);
  const auto aes = small.Decrypt(*wrapped);
  ASSERT_TRUE(aes);
  EXPECT_TRUE(std::equal(aes->begin(), aes->end(), UEncrypt::AESKEY()->begin()));
}

TEST_F(UEncryptTest, AKeyWithShortFormOuterSequenceIsRefusedAndTheKeyKept) {
  // A small modulus gives under 128 bytes of content: DER's short form.
  ByteVec modulus(40, 0x5A);
  // The top bit is set and the last byte is odd, so the number has its full 320 bits and the
  // oddness of an RSA modulus.
  modulus[0] = 0xC1;
  modulus.back() = 0x01;
  const ByteVec der = BuildRsaSpki(modulus, ByteVec{0x01, 0x00, 0x01});
  // A first length byte under 0x80 is the length itself; this confirms that the built key really
  // has the short form under test.
  ASSERT_LT(der[1], 0x80);
  std::array<uint8_t, 32> before{};
  before.fill(7);
  // A known key is in place first. A refused exchange must leave it usable, neither cleared nor
  // replaced by a new random one.
  UEncrypt::SetAESKEY(before);
  EXPECT_FALSE(UEncrypt::ConvertFromPemPublicKey(der));
  EXPECT_EQ(*UEncrypt::AESKEY(), before);
}

TEST_F(UEncryptTest, AWrongAlgorithmIsLoggedAsTextTwice) {
  SpkiShape s;
  // Fourteen characters and one control byte again make fifteen, so the parser reaches the
  // algorithm comparison with the rest of the key in place.
  s.algorithm = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'R', 'S', 'A', ' ', 'k', 'e', 'y', 0x01};
  EXPECT_FALSE(UEncrypt::DecodeX509PublicKey(BuildRsaSpki(key.Modulus(), key.Exponent(), s)));
  // Exactly two lines: the same bytes once as single characters and once as 16-bit units.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "Public key algorithm: not an RSA key\\x01");
  EXPECT_EQ(log.Lines()[0].level, eng::LogLevel::Info);
  // Little-endian pairs: "no" is 0x6f6e, "t " 0x2074, ...; the odd last byte is dropped.
  EXPECT_EQ(log.Lines()[1].text, "Public key algorithm: \\u6f6e\\u2074\\u6e61\\u5220\\u4153\\u6b20\\u7965");
}

// What a hostile server's bytes become in the log: printable ASCII as it is,
// everything that could forge or garble a line escaped, and a bounded length.
struct EscapeCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* logged;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, BytesAreLoggedEscapedAndBounded) {
  // The explicit span type selects the overload for bytes; there is another for 16-bit units.
  EXPECT_EQ(UEncrypt::EscapedForLog(std::span<const uint8_t>(GetParam().bytes)), GetParam().logged);
}

// Takes the characters without the literal's closing NUL. A literal would also end at a NUL inside
// it, so the case with a zero byte lists its bytes as numbers.
std::vector<uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }

// Doubling the backslash keeps the log unambiguous: a received \\x41 cannot be mistaken for an
// escaped byte. The bound is 16 bytes: sixteen appear whole, while 1 << 20 are cut to sixteen and
// followed by the full count.
INSTANTIATE_TEST_SUITE_P(
    Bytes, EscapeTest,
    ::testing::Values(EscapeCase{"Empty", {}, ""}, EscapeCase{"Printable", Text("rsa ~key!"), "rsa ~key!"},
                      EscapeCase{"NewlineForgesNoLine", Text("a\nERROR x\r"), "a\\x0aERROR x\\x0d"},
                      EscapeCase{"ControlAndDelete", {0x00, 0x1B, 0x1F, 0x7F}, "\\x00\\x1b\\x1f\\x7f"},
                      EscapeCase{"HighBytesAreNotUtf8", {0xC3, 0xA9, 0xFF, 0x80}, "\\xc3\\xa9\\xff\\x80"},
                      EscapeCase{"BackslashDoubled", Text("\\x41"), "\\\\x41"},
                      EscapeCase{"EdgesOfPrintable", {0x1F, 0x20, 0x7E, 0x7F}, "\\x1f ~\\x7f"},
                      EscapeCase{"SixteenShownWhole", Text("0123456789abcdef"), "0123456789abcdef"},
                      EscapeCase{"LongerCutToAPrefix", std::vector<uint8_t>(1 << 20, 'A'),
                                 "AAAAAAAAAAAAAAAA... (1048576 in all)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeUtf16Test, UnitsPastAByteAreWrittenAsCodePoints) {
  const std::vector<uint16_t> units = {'o', 'k', 0x0A, 0xE9, 0x4E2D, 0xFFFF, '\\'};
  EXPECT_EQ(UEncrypt::EscapedForLog(std::span<const uint16_t>(units)), "ok\\x0a\\xe9\\u4e2d\\uffff\\\\");
  // The bound and the total count units, not bytes: 17 units are 34 bytes but are reported as 17.
  EXPECT_EQ(UEncrypt::EscapedForLog(std::span<const uint16_t>(std::vector<uint16_t>(17, 'z'))),
            "zzzzzzzzzzzzzzzz... (17 in all)");
}

TEST_F(UEncryptTest, EveryTruncatedKeyIsRefused) {
  const ByteVec der = key.Der();
  // Every prefix from nothing to one byte short. The last ones hold the whole modulus and lack
  // part of the exponent, and are still refused.
  for (size_t n = 0; n < der.size(); ++n)
    EXPECT_FALSE(UEncrypt::DecodeX509PublicKey(std::span(der).first(n))) << "first " << n << " bytes";
  EXPECT_FALSE(UEncrypt::ConvertFromPemPublicKey({}));
}

TEST_F(UEncryptTest, KeyBytesComeBackFromTheBase64RoundTripUnchanged) {
  // A fixed seed, so a failing size fails with the same bytes on every run.
  std::mt19937 gen(3);
  // One, two and three bytes cover the three base64 endings: two padding signs, one and none. 57
  // bytes fill 76 characters exactly, 58 begin another group, and 294 is the size of the 2048-bit
  // key above.
  for (size_t n : {0u, 1u, 2u, 3u, 57u, 58u, 294u}) {
    ByteVec raw(n);
    for (auto& b : raw) b = static_cast<uint8_t>(gen());
    const auto back = UEncrypt::DecodeOpenSSLPublicKey(raw);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, raw) << n;
  }
}

TEST_F(UEncryptTest, CompareBytearraysNeedsSameLengthAndBytes) {
  const ByteVec a{1, 2, 3};
  EXPECT_TRUE(UEncrypt::CompareBytearrays(a, ByteVec{1, 2, 3}));
  EXPECT_FALSE(UEncrypt::CompareBytearrays(a, ByteVec{1, 2}));
  EXPECT_FALSE(UEncrypt::CompareBytearrays(a, ByteVec{1, 2, 4}));
  EXPECT_TRUE(UEncrypt::CompareBytearrays({}, {}));
}

TEST_F(UEncryptTest, NothingIsEncryptedBeforeAKeyExchange) {
  const ByteVec frame = mftest::Frame(61442);
  ByteVec out;
  EXPECT_FALSE(UEncrypt::AESEncrypt(frame));
  EXPECT_FALSE(UEncrypt::EncryptFrame(frame, out));
  ByteVec buffer = frame;
  // Sealing these 6 bytes takes 20, so 32 leave enough room and the 0 can only come from the
  // absent key.
  buffer.resize(32);
  EXPECT_EQ(UEncrypt::EncryptFrameInPlace(buffer, frame.size()), 0u);
  EXPECT_EQ(ByteVec(buffer.begin(), buffer.begin() + 6), frame);
}

// The send path seals the frame where it was written; the bytes on the wire
// are those of the copying form, whose bytes are pinned above and below.
TEST_F(UEncryptTest, AFrameSealedInPlaceIsTheSameFrame) {
  std::array<uint8_t, 32> k{};
  k.fill(0x5C);
  UEncrypt::SetAESKEY(k);
  // The 4 length bytes stay outside the cipher and the rest is padded to a multiple of 16. So 6
  // and 19 become 20, 20 and 21 become 36, 64 becomes 68 and 8192 becomes 8196. The step between
  // 19 and 20 is where the padding needs a block of its own.
  for (size_t length : {6u, 19u, 20u, 21u, 64u, 8192u}) {
    ByteVec frame = mftest::Frame(21, ByteVec(length - 6, 0xA7));
    ASSERT_EQ(frame.size(), length);
    ByteVec copied;
    ASSERT_TRUE(UEncrypt::EncryptFrame(frame, copied));
    const size_t total = UEncrypt::EncryptedFrameSize(length);
    EXPECT_EQ(copied.size(), total) << length;
    // The growth is greatest when the part after the length is a whole number of blocks: 20 gives
    // 36, exactly 16 more.
    EXPECT_LE(total, length + 16) << length;

    ByteVec buffer = frame;
    // Padding adds at least one byte, so total - 1 still holds the whole plain frame. The refusal
    // must come before anything is overwritten, because the caller has no other copy.
    buffer.resize(total - 1, 0xEE);  // one byte short
    EXPECT_EQ(UEncrypt::EncryptFrameInPlace(buffer, length), 0u) << length;
    EXPECT_EQ(ByteVec(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), frame) << length;
    // The 8 bytes beyond the sealed frame hold 0xEE and must still do so afterwards.
    buffer.resize(total + 8, 0xEE);
    ASSERT_EQ(UEncrypt::EncryptFrameInPlace(buffer, length), total) << length;
    EXPECT_EQ(ByteVec(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total)), copied) << length;
    EXPECT_EQ(ByteVec(buffer.end() - 8, buffer.end()), ByteVec(8, 0xEE)) << "past the frame: " << length;
    EXPECT_EQ(mftest::AesEcbDecrypt(k, std::span(copied).subspan(4)), ByteVec(frame.begin() + 4, frame.end()));
  }
  ByteVec tooShort{3, 0, 0};
  // Room is plentiful again, so the refusal is due to a frame of 3 bytes, too short even for its
  // length field.
  tooShort.resize(32);
  EXPECT_EQ(UEncrypt::EncryptFrameInPlace(tooShort, 3), 0u);
}

TEST_F(UEncryptTest, CipherTextMatchesReferenceAesWithPkcs7) {
  std::array<uint8_t, 32> k{};
  // The key bytes all differ (1, 8, 15 and so on), so a key used in the wrong order gives another
  // ciphertext.
  for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(i * 7 + 1);
  UEncrypt::SetAESKEY(k);
  for (size_t n : {0u, 2u, 15u, 16u, 17u, 70u}) {
    ByteVec plain(n, 0x33);
    const auto c = UEncrypt::AESEncrypt(plain);
    ASSERT_TRUE(c);
    // PKCS#7 adds 1 to 16 bytes, a whole block when the text already fills one: 0 and 15 give 16,
    // 16 and 17 give 32, 70 gives 80.
    EXPECT_EQ(c->size(), 16 * (n / 16 + 1)) << n;
    EXPECT_EQ(*c, mftest::AesEcbEncrypt(k, plain)) << n;
  }
}

TEST_F(UEncryptTest, EncryptedHeartbeatIs20BytesAndA20BytePlainFrameBecomes36) {
  std::array<uint8_t, 32> k{};
  k.fill(0x42);
  UEncrypt::SetAESKEY(k);
  ByteVec out;
  ASSERT_TRUE(UEncrypt::EncryptFrame(mftest::Frame(61442), out));
  ASSERT_EQ(out.size(), 20u);
  EXPECT_EQ((ByteVec(out.begin(), out.begin() + 4)), (ByteVec{20, 0, 0, 0}));
  // The bare id is the whole plaintext: 61442 is 0xF002, low byte first.
  EXPECT_EQ(mftest::AesEcbDecrypt(k, std::span(out).subspan(4)), (ByteVec{0x02, 0xF0}));

  const ByteVec twenty = mftest::Frame(3, ByteVec(14, 9));
  ASSERT_EQ(twenty.size(), 20u);
  // The output still holds the 20 bytes of the first frame, so this also shows that old content is
  // replaced. The plain 16 bytes after the length need a second block: 4 + 32.
  ASSERT_TRUE(UEncrypt::EncryptFrame(twenty, out));
  ASSERT_EQ(out.size(), 36u);
  EXPECT_EQ((ByteVec(out.begin(), out.begin() + 4)), (ByteVec{36, 0, 0, 0}));
  EXPECT_EQ(mftest::AesEcbDecrypt(k, std::span(out).subspan(4)), (ByteVec(twenty.begin() + 4, twenty.end())));
}

}  // namespace
