// Field types, frames and their failures, checked against bytes written by
// hand from the frame layout.
#include <gmock/gmock.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgTools.h"
#include "net/SmallList.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"
#include "net/messages/BattleMessages.h"
#include "platform/log.h"
#include "support/FrameBuilder.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;

// Three bytes on the wire with no padding between or after them, whatever the struct takes in
// memory.
struct Pair {
  uint16_t a = 0;
  int8_t b = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u16(&Pair::a), wire::i8(&Pair::b)); }
};

// The values are neither 0 nor consecutive, so a Blue read back cannot be a default.
enum class Colour : uint8_t { Red = 1, Blue = 7 };

// One field of every kind, in an order that crosses every boundary.
class AllKinds final : public WireMessage<AllKinds> {
 public:
  AllKinds() { m_wMsgId = 0x1234; }
  uint8_t vU8 = 0;
  int8_t vI8 = 0;
  uint16_t vU16 = 0;
  int16_t vI16 = 0;
  uint32_t vU32 = 0;
  int32_t vI32 = 0;
  uint64_t vU64 = 0;
  int64_t vI64 = 0;
  float vF32 = 0;
  double vF64 = 0;
  bool vFlag = false;
  Colour vColour = Colour::Red;
  std::string vText8;
  std::array<uint8_t, 4> vRaw4{};
  std::string vStr16;
  std::string vStr32;
  std::vector<Pair> vList16;
  uint8_t vCount8 = 0;
  std::vector<Pair> vList8;
  std::array<uint16_t, 3> vNumbers{};
  std::array<Pair, 2> vPairs{};
  Pair vOne;
  uint16_t vBlobLen = 0;
  std::vector<uint8_t> vBlob;

  // The order of this list is the order on the wire. Fields are numbered from 1 in the same order
  // when a read fails, so moving one here changes both the frame and the reported numbers.
  static constexpr auto Fields() {
    using T = AllKinds;
    // The u8 field also carries the bool and the one-byte enum. A text field over an array keeps
    // raw bytes, and the forms with two members store a count next to the data it belongs to.
    return wire::Layout(wire::u8(&T::vU8), wire::i8(&T::vI8), wire::u16(&T::vU16), wire::i16(&T::vI16),
                        wire::u32(&T::vU32), wire::i32(&T::vI32), wire::u64(&T::vU64), wire::i64(&T::vI64),
                        wire::f32(&T::vF32), wire::f64(&T::vF64), wire::u8(&T::vFlag), wire::u8(&T::vColour),
                        wire::text<8>(&T::vText8), wire::text<4>(&T::vRaw4), wire::str16(&T::vStr16),
                        wire::str32(&T::vStr32), wire::list16(&T::vList16), wire::list8(&T::vCount8, &T::vList8),
                        wire::array(&T::vNumbers), wire::array(&T::vPairs), wire::record(&T::vOne),
                        wire::bytes16(&T::vBlobLen, &T::vBlob));
  }
};

// Sets each member except vCount8 and vBlobLen. Both stay 0 while the expected bytes hold 1 and 3,
// so the writer must take the counts from the containers.
AllKinds Sample() {
  AllKinds m;
  m.vU8 = 0xFE;
  m.vI8 = -2;
  m.vU16 = 0xBEEF;
  m.vI16 = -300;
  m.vU32 = 0xDEADBEEF;
  m.vI32 = -123456789;
  m.vU64 = 0x0102030405060708ULL;
  m.vI64 = -5;
  m.vF32 = 1.5f;
  m.vF64 = -0.25;
  m.vFlag = true;
  m.vColour = Colour::Blue;
  m.vText8 = "abc";
  // Zeros inside and at the end must survive: an array in a text field is not cut at its first
  // NUL.
  m.vRaw4 = {9, 0, 8, 0};
  // Two characters in three bytes; the count written before the text is 3, as it counts bytes.
  m.vStr16 = "h\xC3\xA9";
  m.vStr32 = "xyz";
  m.vList16 = {{1, -1}, {0x0302, 4}};
  m.vList8 = {{5, 6}};
  m.vNumbers = {1, 0x100, 0xFFFF};
  m.vPairs = {Pair{7, 8}, Pair{9, 10}};
  m.vOne = {0xAABB, -128};
  m.vBlob = {0xC0, 0xFF, 0xEE};
  return m;
}

// The payload of Sample spelled out byte by byte, so that neither the message code nor the number
// methods of the builder decide the expected order of bytes. It is 100 bytes long, 102 with the
// id, and the cut offsets further down are counted in it.
ByteVec SamplePayload() {
  return Bytes()
      .u8(0xFE)
      .raw({0xFE})                    // i8 -2
      .raw({0xEF, 0xBE})              // u16
      .raw({0xD4, 0xFE})              // i16 -300
      .raw({0xEF, 0xBE, 0xAD, 0xDE})  // u32
      .raw({0xEB, 0x32, 0xA4, 0xF8})  // i32 -123456789
      .raw({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01})
      .raw({0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})
      .raw({0x00, 0x00, 0xC0, 0x3F})                          // 1.5f
      .raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF})  // -0.25
      .raw({0x01, 0x07})
      .raw({'a', 'b', 'c', 0, 0, 0, 0, 0})
      .raw({9, 0, 8, 0})
      .raw({3, 0, 'h', 0xC3, 0xA9})
      .raw({3, 0, 0, 0, 'x', 'y', 'z'})
      .raw({2, 0, 1, 0, 0xFF, 0x02, 0x03, 0x04})
      .raw({1, 5, 0, 6})
      .raw({1, 0, 0, 1, 0xFF, 0xFF})
      .raw({7, 0, 8, 9, 0, 10})
      .raw({0xBB, 0xAA, 0x80})
      .raw({3, 0, 0xC0, 0xFF, 0xEE});
}

template <class M>
ByteVec Written(const M& m, size_t capacity = 8192) {
  ByteVec buf(capacity);
  const int32_t n = m.GetPacketBytes(buf, 0);
  // A failed write gives an empty vector, which matches no frame. Without this the negative result
  // would become an enormous size in the resize.
  if (n < 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// The frame without its length field, as the connection hands it over.
ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

TEST(WireFrame, EveryFieldKindWritesItsBytes) {
  const ByteVec expected = Frame(0x1234, SamplePayload());
  EXPECT_EQ(Written(Sample()), expected);
  // Measure needs no buffer, yet must reach the same length as the real write, the 4 length bytes
  // included.
  EXPECT_EQ(Sample().Measure().length, static_cast<int32_t>(expected.size()));
}

TEST(WireFrame, EveryFieldKindReadsBack) {
  const ByteVec body = Body(Frame(0x1234, SamplePayload()));
  AllKinds m;
  // The constructor has already set the id; clearing it shows that the later value was read from
  // the frame.
  m.m_wMsgId = 0;
  ASSERT_EQ(m.ParseBytes(body, 0), static_cast<int32_t>(body.size()));
  const AllKinds s = Sample();
  EXPECT_EQ(m.m_wMsgId, 0x1234);
  EXPECT_EQ(m.vU8, s.vU8);
  EXPECT_EQ(m.vI8, s.vI8);
  EXPECT_EQ(m.vU16, s.vU16);
  EXPECT_EQ(m.vI16, s.vI16);
  EXPECT_EQ(m.vU32, s.vU32);
  EXPECT_EQ(m.vI32, s.vI32);
  EXPECT_EQ(m.vU64, s.vU64);
  EXPECT_EQ(m.vI64, s.vI64);
  // Exact comparison is right here, since 1.5 and -0.25 have exact binary forms.
  EXPECT_EQ(m.vF32, s.vF32);
  EXPECT_EQ(m.vF64, s.vF64);
  EXPECT_TRUE(m.vFlag);
  EXPECT_EQ(m.vColour, Colour::Blue);
  EXPECT_EQ(m.vText8, "abc");
  EXPECT_EQ(m.vRaw4, s.vRaw4);
  EXPECT_EQ(m.vStr16, s.vStr16);
  EXPECT_EQ(m.vStr32, "xyz");
  ASSERT_EQ(m.vList16.size(), 2u);
  EXPECT_EQ(m.vList16[1].a, 0x0302);
  EXPECT_EQ(m.vList16[0].b, -1);
  // Sample leaves this member at 0, so it is compared with the number of records sent.
  EXPECT_EQ(m.vCount8, 1);
  ASSERT_EQ(m.vList8.size(), 1u);
  EXPECT_EQ(m.vList8[0].b, 6);
  EXPECT_EQ(m.vNumbers, s.vNumbers);
  EXPECT_EQ(m.vPairs[1].b, 10);
  EXPECT_EQ(m.vOne.a, 0xAABB);
  EXPECT_EQ(m.vOne.b, -128);
  EXPECT_EQ(m.vBlobLen, 3);
  EXPECT_EQ(m.vBlob, s.vBlob);
}

TEST(WireFrame, EveryShortenedFrameFailsToParse) {
  const ByteVec body = Body(Frame(0x1234, SamplePayload()));
  // Begins with no bytes at all, where even the id is missing, and ends one byte short. A new
  // message for each cut keeps the results independent.
  for (size_t cut = 0; cut < body.size(); ++cut) {
    AllKinds m;
    const ByteVec part(body.begin(), body.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_EQ(m.ParseBytes(part, 0), CGameMessage::kParseFailed) << "cut at " << cut;
  }
}

TEST(WireFrame, BytesAfterTheLastFieldAreIgnored) {
  ByteVec body = Body(Frame(0x1234, SamplePayload()));
  const auto known = static_cast<int32_t>(body.size());
  body.insert(body.end(), {1, 2, 3});
  AllKinds m;
  // The result is the length of the known fields, 3 less than the body, so a caller can tell that
  // something followed.
  EXPECT_EQ(m.ParseBytes(body, 0), known);
}

// Where a shortened frame stops the reader: field 1 is the first of
// Fields(), byte offsets count from the id.
struct CutCase {
  const char* name;
  // Bytes left of the body, the id included.
  size_t cut;
  // 0 stands for the id, which comes before the first field.
  size_t field;
  // Start of the piece that could not be read, which may lie before the cut.
  size_t at;
};

class WireFrameCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(WireFrameCut, NamesTheFieldAndByteWhereTheReadFailed) {
  const CutCase& c = GetParam();
  const ByteVec body = Body(Frame(0x1234, SamplePayload()));
  const ByteVec part(body.begin(), body.begin() + static_cast<ptrdiff_t>(c.cut));
  AllKinds m;
  const FrameRead read = m.ReadFrame(part);
  EXPECT_EQ(read.error, WireError::Truncated);
  EXPECT_EQ(read.length, CGameMessage::kParseFailed);
  EXPECT_EQ(read.field, c.field);
  EXPECT_EQ(read.at, c.at);
  EXPECT_EQ(read.size, c.cut);
}

// The u32 begins at 8, after the id and 1 + 1 + 2 + 2 bytes. A cut at 10 leaves half of it, and
// the report still says 8. Inside a list the offset goes down to the number cut: the count at 70
// and a record of 3 bytes put the second record at 75.
INSTANTIATE_TEST_SUITE_P(Cuts, WireFrameCut,
                         ::testing::Values(CutCase{"InTheId", 1, 0, 0}, CutCase{"BeforeTheFirstField", 2, 1, 2},
                                           CutCase{"InsideANumber", 10, 5, 8},            // u32 at 8
                                           CutCase{"InsideATextsBytes", 60, 15, 60},      // str16 count read at 58
                                           CutCase{"InsideTheSecondRecord", 76, 17, 75},  // list16 at 70
                                           CutCase{"InTheLastFieldsBytes", 101, 22, 99}),
                         [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

TEST(WireFrame, AWholeFrameReadsWithItsLengthAndTheTextOfAFailureSaysWhere) {
  const ByteVec body = Body(Frame(0x1234, SamplePayload()));
  AllKinds m;
  const FrameRead read = m.ReadFrame(body);
  EXPECT_TRUE(read.Ok());
  EXPECT_EQ(read.length, static_cast<int32_t>(body.size()));
  // Byte 60 of 60: the count of the str16 was read, and none of its three bytes are there.
  EXPECT_EQ(FrameReadText(m.ReadFrame(ByteVec(body.begin(), body.begin() + 60))),
            "read past the end of the frame in field 15 at byte 60 of 60");
  EXPECT_EQ(FrameReadText(m.ReadFrame(ByteVec{0x34})), "read past the end of the frame in the id at byte 0 of 1");
}

class Empty final : public WireMessage<Empty> {
 public:
  Empty() { m_wMsgId = 0xF002; }
  // A layout without fields is valid; the frame is then its length and id alone.
  static constexpr auto Fields() { return wire::Layout(); }
};

TEST(WireFrame, NoPayloadWritesSixBytes) { EXPECT_EQ(Written(Empty()), (ByteVec{6, 0, 0, 0, 0x02, 0xF0})); }

class OneText final : public WireMessage<OneText> {
 public:
  OneText() { m_wMsgId = 9; }
  std::string s;
  static constexpr auto Fields() { return wire::Layout(wire::str16(&OneText::s)); }
};

TEST(WireFrame, EmptyStr16IsTwoZeroBytesAndTheFrameEndsThere) {
  EXPECT_EQ(Written(OneText()), (ByteVec{8, 0, 0, 0, 9, 0, 0, 0}));
}

TEST(WireFrame, Str16OfMoreThan65535BytesIsRefusedNotWrapped) {
  OneText m;
  m.s.assign(65535, 'x');
  // 65535 is the most a 16-bit count can hold, so this is the longest text allowed; the frame adds
  // 6 bytes of header and 2 of count.
  EXPECT_EQ(m.Measure().length, 6 + 2 + 65535);
  ByteVec room(70000);
  EXPECT_TRUE(m.WriteFrame(room).Ok());
  // With one byte more the count would wrap to 0 and the reader would take the text for other
  // fields.
  m.s.push_back('x');
  ByteVec big(70000);
  EXPECT_EQ(m.WriteFrame(big).error, WireError::TextTooLong);
  EXPECT_EQ(m.Measure().error, WireError::TextTooLong);
  // This form returns one failure code for every cause; WriteFrame and Measure name the cause.
  EXPECT_EQ(m.GetPacketBytes(big, 0), CGameMessage::kWriteFailed);
}

class Blob final : public WireMessage<Blob> {
 public:
  Blob() { m_wMsgId = 5; }
  uint16_t n = 0;
  std::vector<uint8_t> bytes;
  static constexpr auto Fields() { return wire::Layout(wire::bytes16(&Blob::n, &Blob::bytes)); }
};

TEST(WireFrame, FrameLargerThanTheSendBufferIsRefusableBeforeSending) {
  Blob m;
  // The 8 bytes are the length, the id and the blob's own count.
  m.bytes.resize(8192 - 8);  // exactly fills 8,192 bytes
  EXPECT_EQ(m.Measure().length, 8192);
  ByteVec buf(8192);
  EXPECT_EQ(m.GetPacketBytes(buf, 0), 8192);
  EXPECT_EQ(mftest::ReadU32(buf, 0), 8192u);

  m.bytes.push_back(0);
  const FrameWrite measured = m.Measure();
  // A frame of this size is valid in itself. Only a buffer can be too small for it, so the
  // overflow shows up in WriteFrame and not in Measure.
  EXPECT_TRUE(measured.Ok());
  EXPECT_EQ(measured.length, 8193);  // a sender can refuse it from this alone
  EXPECT_EQ(m.WriteFrame(buf).error, WireError::Overflow);
  EXPECT_EQ(m.GetPacketBytes(buf, 0), CGameMessage::kWriteFailed);
}

// Only words of a fixed width: the frame's size follows from the layout, and
// the writer checks the buffer once instead of at every field.
class Fixed final : public WireMessage<Fixed> {
 public:
  Fixed() { m_wMsgId = 0x0A0B; }
  int16_t a = 0;
  std::string name;
  std::array<uint32_t, 3> ids{};
  std::array<Pair, 2> pairs{};
  std::array<uint8_t, 3> raw{};
  Pair one;
  float speed = 0;
  int64_t last = 0;
  static constexpr auto Fields() {
    using T = Fixed;
    // The skip has no member behind it and is written as two zero bytes. The custom field sends
    // the speed as a whole number of hundredths, 1.5 as 150, and divides by 100 on reading. The
    // plus signs turn the lambdas into the function pointers the field takes.
    return wire::Layout(
        wire::i16(&T::a), wire::text<6>(&T::name), wire::array(&T::ids), wire::array(&T::pairs), wire::skip<2>(),
        wire::text<3>(&T::raw), wire::record(&T::one),
        wire::custom<uint16_t>(
            &T::speed, +[](float v) { return static_cast<uint16_t>(v * 100); }, +[](uint16_t v) { return v / 100.0f; }),
        wire::i64(&T::last));
  }
};

static_assert(wire::FixedSize<Pair>() == 3);
// The terms follow the fields in order and make 44: three u32 are 12, two pairs 6, the skip 2 and
// the speed 2. Header bytes are not part of it.
static_assert(wire::FixedSize<Fixed>() == 2 + 6 + 12 + 6 + 2 + 3 + 3 + 2 + 8);
// A single text or list with a count is enough to make the whole layout variable.
static_assert(wire::FixedSize<AllKinds>() == wire::kVariable);
static_assert(wire::FixedSize<Empty>() == 0);

TEST(WireFrame, AFixedLayoutWritesTheSameFrameIntoEveryBufferItFits) {
  Fixed m;
  m.a = -2;
  m.name = "ab";
  m.ids = {1, 0x01020304, 0xFFFFFFFF};
  m.pairs = {Pair{7, -1}, Pair{0x0908, 6}};
  m.raw = {0, 5, 0};
  m.one = {0xAABB, 3};
  m.speed = 1.5f;
  m.last = -3;
  const ByteVec expected = Frame(0x0A0B, Bytes()
                                             .i16(-2)
                                             .raw({'a', 'b', 0, 0, 0, 0})
                                             .u32(1)
                                             .u32(0x01020304)
                                             .u32(0xFFFFFFFF)
                                             .raw({7, 0, 0xFF, 0x08, 0x09, 6})
                                             .raw({0, 0, 0, 5, 0})
                                             .raw({0xBB, 0xAA, 3})
                                             .u16(150)
                                             .i64(-3));
  ASSERT_EQ(expected.size(), 6 + wire::FixedSize<Fixed>());
  EXPECT_EQ(m.Measure().length, static_cast<int32_t>(expected.size()));
  // Each capacity from 0 to 8 bytes past the 50 of the frame, so that a single check of the buffer
  // is tested on both sides of its limit.
  for (size_t capacity = 0; capacity <= expected.size() + 8; ++capacity) {
    ByteVec buf(capacity, 0xEE);
    const FrameWrite w = m.WriteFrame(buf);
    if (capacity < expected.size()) {
      EXPECT_EQ(w.error, WireError::Overflow) << capacity;
      continue;
    }
    ASSERT_TRUE(w.Ok()) << capacity;
    EXPECT_EQ(ByteVec(buf.begin(), buf.begin() + w.length), expected) << capacity;
    // Bytes past the frame keep their 0xEE, even when the buffer has room for more.
    EXPECT_EQ(ByteVec(buf.begin() + w.length, buf.end()), ByteVec(capacity - expected.size(), 0xEE)) << capacity;
  }

  // The first failure is the one reported, in a buffer the frame fits or not.
  m.name = "abcdefg";
  ByteVec buf(expected.size());
  EXPECT_EQ(m.WriteFrame(buf).error, WireError::TextTooLong);
  // One byte short of the frame, but the name comes long before the end and so fails first. A
  // writer that checked the total size at the start would have to give up that order.
  EXPECT_EQ(m.WriteFrame(std::span(buf).first(expected.size() - 1)).error, WireError::TextTooLong);
  // Seven bytes hold the header and half of the first i16, so here the buffer runs out before the
  // name is reached.
  EXPECT_EQ(m.WriteFrame(std::span(buf).first(7)).error, WireError::Overflow);
  EXPECT_EQ(m.Measure().error, WireError::TextTooLong);
}

class Counts final : public WireMessage<Counts> {
 public:
  Counts() { m_wMsgId = 3; }
  std::vector<uint8_t> l8;
  std::vector<uint16_t> l16;
  std::string t4;
  static constexpr auto Fields() {
    // These lists have no count member: the number sent is the container's size, up to 255 for
    // list8 and 65535 for list16.
    return wire::Layout(wire::list8(&Counts::l8), wire::list16(&Counts::l16), wire::text<4>(&Counts::t4));
  }
};

TEST(WireFrame, CountsAndTextsThatDoNotFitTheirFieldsAreRefused) {
  // About twice what the largest frame here needs (131338 bytes), so an overflow cannot hide the
  // error under test.
  ByteVec buf(1 << 18);
  Counts m;
  m.l8.resize(255);
  m.l16.resize(65535);
  m.t4 = "abcd";
  EXPECT_TRUE(m.WriteFrame(buf).Ok());
  m.l8.resize(256);
  EXPECT_EQ(m.WriteFrame(buf).error, WireError::CountTooLarge);
  // Back within its limit, so that the next failure belongs to the 16-bit list.
  m.l8.resize(1);
  m.l16.resize(65536);
  EXPECT_EQ(m.WriteFrame(buf).error, WireError::CountTooLarge);
  m.l16.clear();
  m.t4 = "abcde";
  EXPECT_EQ(m.WriteFrame(buf).error, WireError::TextTooLong);
}

TEST(WireFrame, ListCountBeyondTheRecordsFailsWithoutAHugeAllocation) {
  Counts m;
  // The count promises 65535 numbers and the 4 bytes after it hold two.
  const ByteVec body = Body(Frame(3, Bytes().u8(0).u16(0xFFFF).raw({1, 0, 2, 0})));
  EXPECT_EQ(m.ParseBytes(body, 0), CGameMessage::kParseFailed);
}

class Texts final : public WireMessage<Texts> {
 public:
  Texts() { m_wMsgId = 4; }
  std::string upTo;
  std::string all;
  std::string trimmed;
  std::string last;
  static constexpr auto Fields() {
    // Three readings of a padded field: up to the first NUL, all bytes with their NULs, and
    // without NULs and outer space. The last field is as wide as 64 so that the end of the frame
    // can be tried with it.
    return wire::Layout(wire::text<8>(&Texts::upTo), wire::text_all<4>(&Texts::all),
                        wire::text_trimmed<8>(&Texts::trimmed), wire::text<64>(&Texts::last));
  }
};

TEST(WireText, FixedTextsReadAsTheirFieldSays) {
  const ByteVec body = Body(Frame(4, Bytes()
                                         .raw({'a', 'b', 0, 'z', 'z', 0, 0, 0})
                                         .raw({'x', 0, 'y', 0})
                                         .raw({' ', '1', '.', '2', 0, ' ', 0, 0})
                                         .text(64, "")));
  Texts m;
  ASSERT_GT(m.ParseBytes(body, 0), 0);
  EXPECT_EQ(m.upTo, "ab");  // stops at the first NUL
  // The length is given because the literal holds NULs and would otherwise end after the x.
  EXPECT_EQ(m.all, std::string("x\0y\0", 4));
  EXPECT_EQ(m.trimmed, "1.2");
  EXPECT_EQ(m.last, "");  // a field that starts with a NUL is empty
}

TEST(WireText, AFullText64InTheLastFieldIsReadWhole) {
  // No NUL ends this text; the width of the field has to.
  const std::string full(64, 'q');
  const ByteVec body = Body(Frame(4, Bytes().text(8, "a").text(4, "b").text(8, "c").raw(full)));
  Texts m;
  ASSERT_EQ(m.ParseBytes(body, 0), static_cast<int32_t>(body.size()));
  EXPECT_EQ(m.last, full);
}

TEST(WireText, AFullText64EndsAtItsFieldWhateverFollows) {
  const std::string full(64, 'q');
  Texts m;
  ByteVec body = Body(Frame(4, Bytes().text(8, "a").text(4, "b").text(8, "c").raw(full).raw("tail")));
  // The four bytes of the tail follow directly and must be left out of both the text and the
  // count.
  ASSERT_EQ(m.ParseBytes(body, 0), static_cast<int32_t>(body.size()) - 4);
  EXPECT_EQ(m.last, full);
}

TEST(WireText, IllFormedUtf8BecomesReplacementCharacters) {
  // FF occurs nowhere in UTF-8, and C3 opens a two-byte character whose second byte is missing.
  // Each is replaced by U+FFFD, whose UTF-8 form is EF BF BD, so the text grows from 3 bytes to 7.
  const ByteVec body = Body(Frame(9, Bytes().str16("a\xFF\xC3")));
  OneText m;
  ASSERT_GT(m.ParseBytes(body, 0), 0);
  EXPECT_EQ(m.s, "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(WireText, LongTextsKeepTheirMultiByteCharactersWherever) {
  // Holds characters of two, three and four bytes and one stray byte. Only the stray one may
  // change.
  const std::string text = "refuge-north-\xE5\x8C\x97\xE9\x97\xA8 gate\xC3\xA9 \xF0\x9F\xA7\x9F and \xFF end";
  OneText m;
  ASSERT_GT(m.ParseBytes(Body(Frame(9, Bytes().str16(text))), 0), 0);
  EXPECT_EQ(m.s, "refuge-north-\xE5\x8C\x97\xE9\x97\xA8 gate\xC3\xA9 \xF0\x9F\xA7\x9F and \xEF\xBF\xBD end");
}

// Padded texts in fields of 16 bytes and of 12 (not a whole number of
// eight-byte words), trimmed as they are read: the plain padded shape and
// every shape that must leave it.
class Trimmed final : public WireMessage<Trimmed> {
 public:
  Trimmed() { m_wMsgId = 10; }
  std::string wide;
  std::string narrow;
  static constexpr auto Fields() {
    return wire::Layout(wire::text_trimmed<16>(&Trimmed::wide), wire::text_trimmed<12>(&Trimmed::narrow));
  }
};

// One content tried in two field widths. Entries are at most 12 bytes long, so that each fits the
// narrow field.
struct TrimCase {
  std::string field;  // the field's bytes; NULs fill it up
  std::string read;
};

TEST(WireText, TrimmedTextsDropNulsAndOuterSpaceInEveryShape) {
  // A NUL does not end a trimmed text: it is dropped wherever it stands, and \"a\\0b\" reads as
  // \"ab\". Spaces are removed at the outside only, so \"a\\0 b\" keeps its own. Entries with
  // inner NULs state their length, since a literal would end at the first.
  const TrimCase cases[] = {
      {"10.0.0.1", "10.0.0.1"},
      {"", ""},
      {"abcdefg", "abcdefg"},
      {"abcdefgh", "abcdefgh"},  // the first NUL starts a word
      {"abcdefghi", "abcdefghi"},
      {"0123456789ab", "0123456789ab"},  // the narrow field full, no NUL
      {" a.b ", "a.b"},
      {"\ta\r\n", "a"},
      {"   ", ""},
      {std::string("a\0b", 3), "ab"},
      {std::string("\0\0x", 3), "x"},
      {std::string("abcdefgh\0\0\0z", 12), "abcdefghz"},  // a text after the padding's word
      {std::string("a\0 b", 4), "a b"},
      {"h\xC3\xA9", "h\xC3\xA9"},
      {" \xC3\xA9 ", "\xC3\xA9"},
      {"a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const TrimCase& c : cases) {
    // Names the field in any failure below, as the loop runs through all entries in one test.
    SCOPED_TRACE(testing::PrintToString(c.field));
    std::string wide = c.field;
    if (wide.size() < 16) wide.resize(16, '\0');
    std::string narrow = c.field;
    narrow.resize(12, '\0');
    Trimmed m;
    // 2 bytes of id, 16 and 12.
    ASSERT_EQ(m.ParseBytes(Body(Frame(10, Bytes().raw(wide).raw(narrow))), 0), 30);
    EXPECT_EQ(m.wide, c.read);
    EXPECT_EQ(m.narrow, c.read);
  }
  // Sixteen characters fill the wide field without a NUL.
  Trimmed m;
  ASSERT_EQ(m.ParseBytes(Body(Frame(10, Bytes().raw("0123456789abcdef").text(12, ""))), 0), 30);
  EXPECT_EQ(m.wide, "0123456789abcdef");
}

// A message read again holds only what the second frame says, whatever its
// texts and lists held before.
struct Named {
  std::string name;
  uint16_t n = 0;
  // 18 bytes on the wire for each record, although the name is a std::string in memory.
  static constexpr auto Fields() { return wire::Layout(wire::text_trimmed<16>(&Named::name), wire::u16(&Named::n)); }
};

class NamedList final : public WireMessage<NamedList> {
 public:
  NamedList() { m_wMsgId = 11; }
  std::vector<Named> list;
  static constexpr auto Fields() { return wire::Layout(wire::list16(&NamedList::list)); }
};

TEST(WireText, ASecondReadReplacesLongerTextsAndLists) {
  // One object takes all three frames, so whatever a read fails to reset shows up in the next.
  NamedList named;
  ASSERT_GT(
      named.ParseBytes(
          Body(Frame(
              11, Bytes().u16(3).text(16, "first-of-three").u16(1).text(16, "second").u16(2).text(16, "third").u16(3))),
          0),
      0);
  ASSERT_GT(named.ParseBytes(Body(Frame(11, Bytes().u16(1).text(16, "one").u16(9))), 0), 0);
  ASSERT_EQ(named.list.size(), 1u);
  EXPECT_EQ(named.list[0].name, "one");
  EXPECT_EQ(named.list[0].n, 9);
  // A record cut short is not kept beside the whole ones.
  EXPECT_EQ(named.ParseBytes(Body(Frame(11, Bytes().u16(2).text(16, "whole").u16(4).text(16, "cut"))), 0),
            CGameMessage::kParseFailed);
  // The second record has its name but not its number. It is removed, and the record before it
  // stays, though the read as a whole failed.
  ASSERT_EQ(named.list.size(), 1u);
  EXPECT_EQ(named.list[0].name, "whole");
  Texts t;
  const std::string full(64, 'q');
  ASSERT_GT(t.ParseBytes(Body(Frame(4, Bytes().text(8, "abcdefg").text(4, "wxyz").text(8, "1.2.3.4").raw(full))), 0),
            0);
  ASSERT_GT(t.ParseBytes(Body(Frame(4, Bytes().text(8, "a").text(4, "b").text(8, "c").text(64, "d"))), 0), 0);
  EXPECT_EQ(t.upTo, "a");
  // Padding belongs to this kind of text, so the NULs of the new frame replace the old letters.
  EXPECT_EQ(t.all, std::string("b\0\0\0", 4));
  EXPECT_EQ(t.trimmed, "c");
  EXPECT_EQ(t.last, "d");
  OneText one;
  ASSERT_GT(one.ParseBytes(Body(Frame(9, Bytes().str16(std::string(100, 'x')))), 0), 0);
  ASSERT_GT(one.ParseBytes(Body(Frame(9, Bytes().str16("y"))), 0), 0);
  EXPECT_EQ(one.s, "y");
}

class Str32 final : public WireMessage<Str32> {
 public:
  std::string s;
  // The count is a signed 32-bit number here, so unlike the 8-bit and 16-bit ones it can be
  // negative.
  static constexpr auto Fields() { return wire::Layout(wire::str32(&Str32::s)); }
};

TEST(WireText, NegativeStr32CountFails) {
  Str32 m;
  const ByteVec body = Body(Frame(1, Bytes().i32(-1).raw("abc")));
  EXPECT_EQ(m.ParseBytes(body, 0), CGameMessage::kParseFailed);
  // The count occupies bytes 2 to 5 and was read without trouble, so the position is the one after
  // it; a truncated read gives the start of what is missing instead.
  EXPECT_EQ(FrameReadText(m.ReadFrame(body)), "negative count in field 1 at byte 6 of 9");
}

struct LengthCase {
  ByteVec bytes;
  int32_t index;
  int32_t limit;  // 0: no limit
  int32_t expected;
};

class StringLength : public ::testing::TestWithParam<LengthCase> {};

// The result is counted from the index, not from the start of the array. An index outside the
// bytes, on either side, gives 0.
TEST_P(StringLength, CountsUpToTheFirstNul) {
  const LengthCase& c = GetParam();
  const int32_t got =
      c.limit ? MsgTools::GetStringLength(c.bytes, c.index, c.limit) : MsgTools::GetStringLength(c.bytes, c.index);
  EXPECT_EQ(got, c.expected);
}

// With a limit of 2 the text \"abc\" counts as 2, since the field ends before its NUL. From index
// 2 a limit of 64 reaches beyond the bytes, and the count is 1.
INSTANTIATE_TEST_SUITE_P(Cases, StringLength,
                         ::testing::Values(LengthCase{{'a', 'b', 0, 'c'}, 0, 0, 2},  // stops at the NUL
                                           LengthCase{{0, 'a'}, 0, 0, 0},            // starts with a NUL
                                           LengthCase{{'a', 'b', 'c'}, 1, 0, 2},     // no NUL: to the end
                                           LengthCase{{'a', 'b', 'c', 0}, 0, 2, 2},  // the limit is the field's end
                                           LengthCase{{'a', 0, 'c', 0}, 2, 64, 1},   // from an index
                                           LengthCase{{'a'}, 5, 0, 0},               // index past the end
                                           LengthCase{{'a'}, -1, 0, 0}),
                         [](const ::testing::TestParamInfo<LengthCase>& i) {
                           return "case" + std::to_string(i.index);
                         });

// A server time is bounded as it is read: the battle-result reply (16416)
// with its safe start at each extreme, the bytes written by hand.
struct TimeCase {
  // The value in the frame.
  int64_t sent;
  // The value the message must hold afterwards.
  int64_t read;
  bool warned;
};

class ServerTimeOnTheWire : public testing::TestWithParam<TimeCase> {};

TEST_P(ServerTimeOnTheWire, IsReadWithinTheYearsAServerKeeps) {
  const TimeCase& c = GetParam();
  const ByteVec frame = Frame(16416, Bytes().i32(0).i32(3000003).u8(3).i64(c.sent).i32(86400).i32(7));
  // Set up before the parse, because the warning is logged while the time is read.
  eng::LogCapture log;
  CMsgBattleResultRes msg;
  // 2 bytes of id and 4 + 4 + 1 + 8 + 4 + 4. A time out of range is adjusted and does not make the
  // frame fail.
  ASSERT_EQ(msg.ParseBytes(std::span(frame).subspan(4), 0), 27);
  EXPECT_EQ(msg.m_tmSafeStartTime, c.read);
  // The fields around it are read as sent.
  EXPECT_EQ(msg.m_nRespointID, 3000003);
  EXPECT_EQ(msg.m_nSafeTime, 86400);
  EXPECT_EQ(msg.m_nStageGatherVal, 7);
  // Compared with a bool, so a time within range must also stay without a warning.
  EXPECT_EQ(
      log.Contains("server time " + std::to_string(c.sent) + " is out of range; read as " + std::to_string(c.read)),
      c.warned);
  // It is written as it is held.
  EXPECT_EQ(Written(msg), Frame(16416, Bytes().i32(0).i32(3000003).u8(3).i64(c.read).i32(86400).i32(7)));
}

// Times below 0 become 0 and times past the latest become the latest. Both limits themselves are
// in range, so they pass unchanged and unlogged.
INSTANTIATE_TEST_SUITE_P(Cases, ServerTimeOnTheWire,
                         testing::Values(TimeCase{1700000000, 1700000000, false}, TimeCase{0, 0, false},
                                         TimeCase{std::numeric_limits<int64_t>::min(), 0, true}, TimeCase{-1, 0, true},
                                         TimeCase{std::numeric_limits<int64_t>::max(), wire::kLatestServerTime, true},
                                         TimeCase{wire::kLatestServerTime, wire::kLatestServerTime, false},
                                         TimeCase{wire::kLatestServerTime + 1, wire::kLatestServerTime, true}));


// Lists of records of one fixed width (7 bytes here) are checked against the
// bytes once and read in place; the u16 after the list shows where the
// reader stood.
struct Spawn {
  uint16_t no = 0;
  int32_t id = 0;
  uint8_t line = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&Spawn::no), wire::i32(&Spawn::id), wire::u8(&Spawn::line));
  }
};
// The list tests below compute their offsets with this width; another field here would shift them
// all.
static_assert(wire::FixedSize<Spawn>() == 7);

class Spawns final : public WireMessage<Spawns> {
 public:
  Spawns() { m_wMsgId = 12; }
  uint16_t count = 0;
  std::vector<Spawn> list;
  std::vector<int16_t> numbers;
  uint16_t after = 0;
  static constexpr auto Fields() {
    // The first list keeps its count in a member and the second does not. The value after both is
    // right only if each reader moved on by exactly its own bytes.
    return wire::Layout(wire::list16(&Spawns::count, &Spawns::list), wire::list8(&Spawns::numbers),
                        wire::u16(&Spawns::after));
  }
};

// Record i is {100 + i, -1000 * i - 7, i}, so every record differs and the id is negative. The
// line is one byte, which is enough for the 150 records of the largest case.
Bytes SpawnBytes(uint16_t n) {
  Bytes b;
  for (uint16_t i = 0; i < n; ++i) b.u16(static_cast<uint16_t>(100 + i)).i32(-1000 * i - 7).u8(static_cast<uint8_t>(i));
  return b;
}

struct ListCase {
  const char* name;
  uint16_t count;   // the count sent
  uint16_t whole;   // records whose bytes follow
  size_t extra;     // bytes of a record cut short after them
  bool ok;
  size_t kept;      // records held after the read
  size_t at;        // where a failed read stopped, the id at 0
};

class FixedWidthList : public ::testing::TestWithParam<ListCase> {};

TEST_P(FixedWidthList, ReadsEveryRecordOrStopsAtTheOneCutShort) {
  const ListCase& c = GetParam();
  Bytes payload;
  payload.u16(c.count).raw(SpawnBytes(c.whole).data());
  // The beginning of one more record, 0 to 6 bytes long.
  ByteVec cut = SpawnBytes(1).data();
  cut.resize(c.extra);
  payload.raw(cut);
  // Added for whole lists only: after a short one these bytes would be taken for the rest of the
  // record. They are a list of two numbers, the final u16 and two spare bytes.
  if (c.ok) payload.u8(2).i16(-2).i16(0x1234).u16(0xBEEF).raw({9, 9});
  Spawns m;
  // More than any case sends, so a record left over would change the size or the values.
  m.list.resize(300);  // what an earlier frame left
  const ByteVec body = Body(Frame(12, payload));
  const FrameRead read = m.ReadFrame(body);
  EXPECT_EQ(read.Ok(), c.ok);
  // The count member holds what was sent even when fewer records arrived; the size of the list
  // tells how many are there.
  EXPECT_EQ(m.count, c.count);
  ASSERT_EQ(m.list.size(), c.kept);
  for (size_t i = 0; i < m.list.size(); ++i) {
    EXPECT_EQ(m.list[i].no, 100 + i) << i;
    EXPECT_EQ(m.list[i].id, -1000 * static_cast<int32_t>(i) - 7) << i;
    EXPECT_EQ(m.list[i].line, i) << i;
  }
  if (c.ok) {
    // The two spare bytes are not consumed.
    EXPECT_EQ(read.length, static_cast<int32_t>(body.size()) - 2);
    EXPECT_EQ(m.numbers, (std::vector<int16_t>{-2, 0x1234}));
    EXPECT_EQ(m.after, 0xBEEF);
  } else {
    EXPECT_EQ(read.error, WireError::Truncated);
    // The list is one field, whichever of its records was cut.
    EXPECT_EQ(read.field, 1u);
    EXPECT_EQ(read.at, c.at);
  }
}

// Records are 7 bytes wide and the first starts at 4, so the fourth starts at 25 and its id at 27.
// With 2 or 3 bytes of it the id is what cannot be read. In OneByteShort the second record starts
// at 11 and lacks the byte at 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidthList,
    ::testing::Values(ListCase{"Empty", 0, 0, 0, true, 0, 0}, ListCase{"One", 1, 1, 0, true, 1, 0},
                      ListCase{"Many", 150, 150, 0, true, 150, 0},
                      // 2 + 2 + 3 * 7: the second field of the fourth record
                      ListCase{"LastRecordCutInsideAField", 4, 3, 3, false, 3, 27},
                      ListCase{"LastRecordCutAtAField", 4, 3, 2, false, 3, 27},
                      ListCase{"LastRecordMissing", 4, 3, 0, false, 3, 25},
                      ListCase{"OneByteShort", 2, 1, 6, false, 1, 17},
                      ListCase{"CountAtItsLimit", 0xFFFF, 2, 0, false, 2, 18}),
    [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

TEST(WireFrame, AFixedWidthNumberListCutShortFailsAndKeepsTheWholeNumbers) {
  Counts m;
  // u8 count 3, three u8; u16 count 3 and five bytes: the third u16 is cut.
  const FrameRead read = m.ReadFrame(Body(Frame(3, Bytes().u8(3).raw({1, 2, 3}).u16(3).raw({1, 0, 2, 0, 3}))));
  EXPECT_EQ(read.error, WireError::Truncated);
  EXPECT_EQ(read.field, 2u);
  // The id takes 2 bytes, the first list 4 and the second count 2, so the numbers start at 8, 10
  // and 12.
  EXPECT_EQ(read.at, 12u);
  EXPECT_EQ(m.l8, (std::vector<uint8_t>{1, 2, 3}));
  // The two whole numbers stay; the single byte of the third is not turned into a value.
  EXPECT_EQ(m.l16, (std::vector<uint16_t>{1, 2}));
}

// Records with a list between fixed runs (a wave's spawns with their drops),
// in a list: every cut of the frame fails in the list's field, at the start
// of the field it cuts (a drop's too), and keeps the records before it.
struct Drop {
  int32_t type = 0;
  int32_t num = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&Drop::type), wire::i32(&Drop::num)); }
};

struct Wave {
  uint16_t no = 0;
  uint16_t time = 0;
  float x = 0;
  uint8_t count = 0;
  std::vector<Drop> drops;
  uint8_t line = 0;
  int64_t at = 0;
  static constexpr auto Fields() {
    // Around the drops lie fixed runs of 8 and 9 bytes, which can each be checked at once. A
    // failure must still name the field within the run.
    return wire::Layout(wire::u16(&Wave::no), wire::u16(&Wave::time), wire::f32(&Wave::x),
                        wire::list8(&Wave::count, &Wave::drops), wire::u8(&Wave::line), wire::time64(&Wave::at));
  }
};

class Waves final : public WireMessage<Waves> {
 public:
  Waves() { m_wMsgId = 13; }
  std::vector<Wave> waves;
  static constexpr auto Fields() { return wire::Layout(wire::list16(&Waves::waves)); }
};

TEST(WireFrame, RecordsWithFixedRunsAroundAListFailWhereTheyAreCut) {
  Bytes payload;
  payload.u16(2);
  // Offsets from the id: the count at 2, the first wave at 4.
  payload.u16(1).u16(300).f32(0.5f).u8(2).i32(1).i32(25).i32(3).i32(4).u8(7).i64(1700000000);  // 4..38
  payload.u16(2).u16(600).f32(-1.0f).u8(0).u8(8).i64(wire::kLatestServerTime);                       // 39..55
  const ByteVec body = Body(Frame(13, payload));
  Waves m;
  ASSERT_TRUE(m.ReadFrame(body).Ok());
  ASSERT_EQ(m.waves.size(), 2u);
  EXPECT_EQ(m.waves[0].time, 300);
  EXPECT_EQ(m.waves[0].x, 0.5f);
  ASSERT_EQ(m.waves[0].drops.size(), 2u);
  EXPECT_EQ(m.waves[0].drops[1].type, 3);
  EXPECT_EQ(m.waves[0].drops[1].num, 4);
  EXPECT_EQ(m.waves[0].line, 7);
  EXPECT_EQ(m.waves[0].at, 1700000000);
  EXPECT_EQ(m.waves[1].no, 2);
  // A count of 0 leaves nothing between the two runs, so the second wave is 18 bytes.
  EXPECT_TRUE(m.waves[1].drops.empty());
  EXPECT_EQ(m.waves[1].line, 8);
  // The latest time allowed passes through the time field unchanged.
  EXPECT_EQ(m.waves[1].at, wire::kLatestServerTime);
  // Where each field of the frame starts, the id at 0.
  const size_t starts[] = {2,  4,  6,  8,  12, 13, 17, 21, 25, 29, 30,  // the count, the first wave
                           38, 40, 42, 46, 47, 48};                      // the second wave
  // The same message is read again for each cut, and it starts with two waves. Even a cut at 2,
  // where the count itself is missing, has to leave the list empty.
  for (size_t cut = 2; cut < body.size(); ++cut) {
    SCOPED_TRACE(cut);
    const FrameRead read = m.ReadFrame(ByteVec(body.begin(), body.begin() + static_cast<ptrdiff_t>(cut)));
    ASSERT_EQ(read.error, WireError::Truncated);
    EXPECT_EQ(read.field, 1u);
    size_t expected = 0;
    // Takes the last start that is not past the cut. At 10 the float that began at 8 is
    // incomplete, so 8 is expected; at 12 the float is whole and the count after it is missing.
    for (const size_t s : starts)
      if (s <= cut) expected = s;
    EXPECT_EQ(read.at, expected);
    // The first wave is complete at 38. From there on it is kept, while the second, cut in any of
    // its fields, is removed.
    EXPECT_EQ(m.waves.size(), cut >= 38 ? 1u : 0u);
  }
}

// Lists kept inline up to their room (two drops, four numbers): every count
// around the room reads back whole, replaces what an earlier frame left (a
// heap block), and writes the same bytes; a cut at any byte fails at the
// start of the number it cuts and keeps the whole elements before it.
class InlineLists final : public WireMessage<InlineLists> {
 public:
  InlineLists() { m_wMsgId = 14; }
  uint8_t dropCount = 0;
  SmallList<Drop, 2> drops;
  SmallList<int32_t, 4> params;
  uint16_t after = 0;
  static constexpr auto Fields() {
    using T = InlineLists;
    return wire::Layout(wire::list8(&T::dropCount, &T::drops), wire::list16(&T::params), wire::u16(&T::after));
  }
};

// Positive types and negative numbers, different for each index.
Drop NthDrop(size_t i) { return {static_cast<int32_t>(3001 + i), static_cast<int32_t>(-5 * i - 1)}; }
// The four bytes of each value differ, so a wrong byte order shows; the largest index used, 10,
// still fits an int32.
int32_t NthParam(size_t i) { return static_cast<int32_t>(0x01020304 * (i + 1)); }

TEST(WireFrame, InlineListsOfEveryCountAroundTheirRoomReadWriteAndFailWhereCut) {
  // Below, at and above the room of two, and far past it; the params do the same around four.
  for (const size_t nd : {0, 1, 2, 3, 9}) {
    for (const size_t np : {0, 1, 4, 5, 11}) {
      SCOPED_TRACE(testing::Message() << nd << " drops, " << np << " params");
      Bytes payload;
      // The first entry is the drop count, directly after the id.
      std::vector<size_t> starts{2};  // where each number starts, the id at 0
      // Notes where the next number will begin, so it has to be called before that number is
      // added. The 2 is the id, which the payload lacks.
      auto mark = [&] { starts.push_back(2 + payload.data().size()); };
      payload.u8(static_cast<uint8_t>(nd));
      for (size_t i = 0; i < nd; ++i) {
        mark();
        payload.i32(NthDrop(i).type);
        mark();
        payload.i32(NthDrop(i).num);
      }
      mark();
      const size_t paramsAt = starts.back();
      payload.u16(static_cast<uint16_t>(np));
      for (size_t i = 0; i < np; ++i) {
        mark();
        payload.i32(NthParam(i));
      }
      mark();
      const size_t afterAt = starts.back();
      payload.u16(0xBEEF);
      const ByteVec frame = Frame(14, payload);
      const ByteVec body = Body(frame);

      InlineLists m;
      // Seven elements exceed both rooms, so the read below starts from lists that own heap
      // blocks.
      for (int i = 0; i < 7; ++i) m.drops.push_back({99, 99});
      for (int i = 0; i < 7; ++i) m.params.push_back(99);
      ASSERT_TRUE(m.ReadFrame(body).Ok());
      EXPECT_EQ(m.dropCount, nd);
      ASSERT_EQ(m.drops.size(), nd);
      for (size_t i = 0; i < nd; ++i) {
        EXPECT_EQ(m.drops[i].type, NthDrop(i).type) << i;
        EXPECT_EQ(m.drops[i].num, NthDrop(i).num) << i;
      }
      ASSERT_EQ(m.params.size(), np);
      for (size_t i = 0; i < np; ++i) EXPECT_EQ(m.params[i], NthParam(i)) << i;
      EXPECT_EQ(m.after, 0xBEEF);
      EXPECT_EQ(Written(m), frame);
      // Whether the elements are inline is asked of a new message: the lists of the old one may
      // keep their heap block after shrinking.
      InlineLists fresh;
      ASSERT_TRUE(fresh.ReadFrame(body).Ok());
      EXPECT_EQ(fresh.drops.is_inline(), nd <= 2);
      EXPECT_EQ(fresh.params.is_inline(), np <= 4);

      for (size_t cut = 2; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        const FrameRead read = m.ReadFrame(ByteVec(body.begin(), body.begin() + static_cast<ptrdiff_t>(cut)));
        ASSERT_EQ(read.error, WireError::Truncated);
        size_t at = 0;
        for (const size_t s : starts)
          if (s <= cut) at = s;
        EXPECT_EQ(read.at, at);
        // Each count belongs to its own list's field, so a cut at paramsAt is already in field 2.
        EXPECT_EQ(read.field, at >= afterAt ? 3u : at >= paramsAt ? 2u : 1u);
        if (at < paramsAt) {
          // For a failure at 15 this gives (15 - 3) / 8 = 1: the second drop has its type but not
          // its num and is not kept. At 2 the count is missing and at 3 the first type, so no drop
          // is whole.
          const size_t whole = at > 3 ? (at - 3) / 8 : 0;  // drops of 8 bytes from byte 3
          ASSERT_EQ(m.drops.size(), whole);
          for (size_t i = 0; i < whole; ++i) EXPECT_EQ(m.drops[i].num, NthDrop(i).num);
        } else if (at < afterAt) {
          // The params start 2 bytes after their count and take 4 each. Without drops paramsAt is
          // 3, and a failure at 13 leaves (13 - 3 - 2) / 4 = 2 whole numbers.
          const size_t whole = at > paramsAt + 2 ? (at - paramsAt - 2) / 4 : 0;
          ASSERT_EQ(m.params.size(), whole);
          for (size_t i = 0; i < whole; ++i) EXPECT_EQ(m.params[i], NthParam(i));
        }
      }
    }
  }
}

// Texts up to their first NUL: a plain text padded with NULs is copied as
// it is, every other shape decoded; fields of 16 and 12 bytes, shapes at
// the eight-byte boundaries.
class UpToNul final : public WireMessage<UpToNul> {
 public:
  UpToNul() { m_wMsgId = 14; }
  std::string wide;
  std::string narrow;
  static constexpr auto Fields() { return wire::Layout(wire::text<16>(&UpToNul::wide), wire::text<12>(&UpToNul::narrow)); }
};

TEST(WireText, TextsUpToTheFirstNulInEveryShape) {
  // Here the first NUL ends the text whatever follows: \"ab\\0zz\" reads as \"ab\", where a
  // trimmed field would give \"abzz\". Bytes behind it are not examined, so an ill-formed one
  // there leaves no replacement character. A sequence that the NUL interrupts does get one.
  const TrimCase cases[] = {
      {"", ""},
      {"a", "a"},
      {"abcdefg", "abcdefg"},
      {"abcdefgh", "abcdefgh"},  // the first NUL starts a word
      {"abcdefghi", "abcdefghi"},
      {"0123456789ab", "0123456789ab"},  // the narrow field full
      {" a b ", " a b "},                 // space is kept
      {std::string("ab\0zz", 5), "ab"},
      {std::string("abcdefgh\0\0\0z", 12), "abcdefgh"},  // a byte after the padding's word
      {std::string("ab\0\xFF", 4), "ab"},                 // and a high one
      {"abcdefg\xC3\xA9", "abcdefg\xC3\xA9"},             // a character across the word boundary
      {"abcdefg\xFF", "abcdefg\xEF\xBF\xBD"},             // ill-formed at the end of a word
      {"abcdefgh\xC3", "abcdefgh\xEF\xBF\xBD"},           // a sequence cut by the NUL
      {"\xE5\x8C\x97", "\xE5\x8C\x97"},
  };
  // Padding to both widths moves the end of the same text relative to the field's last word, since
  // 12 bytes are one and a half words.
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.field));
    std::string wide = c.field;
    wide.resize(16, '\0');
    std::string narrow = c.field;
    narrow.resize(12, '\0');
    UpToNul m;
    ASSERT_EQ(m.ParseBytes(Body(Frame(14, Bytes().raw(wide).raw(narrow))), 0), 30);
    EXPECT_EQ(m.wide, c.read);
    EXPECT_EQ(m.narrow, c.read);
  }
  UpToNul m;
  // Both fields are full. The narrow one ends with the first byte of a two-byte character, which
  // the end of the field cuts just as a NUL would.
  ASSERT_EQ(m.ParseBytes(Body(Frame(14, Bytes().raw("0123456789abcdef").raw("0123456789a\xC3"))), 0), 30);
  EXPECT_EQ(m.wide, "0123456789abcdef");
  EXPECT_EQ(m.narrow, "0123456789a\xEF\xBF\xBD");
}

}  // namespace
