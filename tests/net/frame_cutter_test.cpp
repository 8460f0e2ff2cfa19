// Cutting the received stream into frames, stepped byte by byte.
#include <gmock/gmock.h>

#include <vector>

#include "net/FrameCutter.h"
#include "support/FrameBuilder.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::FrameWithLength;

// Copies each delivered span into its own vector, so tests can compare frames after the cut
// without depending on how long the span stays valid.
struct Sink {
  std::vector<ByteVec> frames;
  FrameCutter::CutStatus Cut(FrameCutter& c) {
    return c.Cut([&](std::span<const uint8_t> f) { frames.emplace_back(f.begin(), f.end()); });
  }
};

// A receiver gets the frame without its four length bytes; what remains starts with the two-byte
// id.
ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

TEST(FrameCutter, TwoFramesInOneReadAreBothDeliveredInOrder) {
  const ByteVec a = Frame(16394, Bytes().i64(1700000000));
  const ByteVec b = Frame(61442);
  FrameCutter c;
  c.Append(mftest::Concat({a, b}));
  Sink s;
  EXPECT_EQ(s.Cut(c).frames, 2);
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(s.frames[0], Body(a));
  // 61442 is 0xF002, and the id travels low byte first.
  EXPECT_EQ(s.frames[1], (ByteVec{0x02, 0xF0}));
  EXPECT_EQ(c.Buffered(), 0);
}

// The smallest frame is six bytes, four of length and two of id. With five buffered the length is
// not judged yet, so even 1 or 0x7FFFFFFF raises no error and the bytes stay where they are.
TEST(FrameCutter, FiveBufferedBytesDeliverNothingWhateverTheLengthSays) {
  for (const ByteVec& five : {ByteVec{6, 0, 0, 0, 1}, ByteVec{0xFF, 0xFF, 0xFF, 0x7F, 0}, ByteVec{1, 0, 0, 0, 0}}) {
    FrameCutter c;
    c.Append(five);
    Sink s;
    const auto st = s.Cut(c);
    EXPECT_EQ(st.frames, 0);
    EXPECT_FALSE(st.badLength);
    EXPECT_EQ(c.Buffered(), 5);
  }
}

TEST(FrameCutter, AStreamSplitAtEveryOffsetArrivesWhole) {
  const ByteVec stream = mftest::Concat({Frame(16385, Bytes().i32(0).u16(1).text(16, "10.0.0.1").u16(7001)),
                                         Frame(16537), Frame(16547, Bytes().i32(30))});
  // Both ends are included, so one of the two reads is empty at the first and last step. In
  // between, the split falls inside lengths, ids and payloads and on the frame borders.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    FrameCutter c;
    Sink s;
    c.Append(std::span(stream).first(cut));
    s.Cut(c);
    c.Append(std::span(stream).subspan(cut));
    s.Cut(c);
    ASSERT_EQ(s.frames.size(), 3u) << "cut at " << cut;
    // Id 2, i32 4, u16 2, then 16 bytes of text and a u16 make 18: 26 bytes in all.
    EXPECT_EQ(s.frames[0].size(), 2u + 4 + 2 + 18);
    EXPECT_EQ(s.frames[1], (ByteVec{0x99, 0x40}));
    EXPECT_EQ(s.frames[2], (ByteVec{0xA3, 0x40, 30, 0, 0, 0}));
    EXPECT_EQ(c.Buffered(), 0);
  }
}

TEST(FrameCutter, AFrameFedOneByteAtATimeIsDeliveredByTheCallThatCompletesIt) {
  const ByteVec f = Frame(16386, Bytes().i32(0).u64(42));
  FrameCutter c;
  Sink s;
  for (size_t i = 0; i < f.size(); ++i) {
    c.Append(std::span(f).subspan(i, 1));
    s.Cut(c);
    // The frame has 4 + 2 + 4 + 8 = 18 bytes, so the count must stay 0 until index 17 is appended.
    EXPECT_EQ(s.frames.size(), i + 1 == f.size() ? 1u : 0u) << "after byte " << i;
  }
}

// `length` is the value of the length field, which counts the whole frame including its own four
// bytes.
struct LengthCase {
  int32_t length;
  bool accepted;
};

class FrameLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameLength, LengthsOutsideTheLimitsAreAProtocolError) {
  const LengthCase& lc = GetParam();
  // Length and id take six bytes of the stated length. Smaller values get no payload, which also
  // keeps a negative length from turning into a huge size_t.
  const size_t payload = lc.length >= 6 ? static_cast<size_t>(lc.length) - 6 : 0;
  ByteVec bytes = FrameWithLength(lc.length, 7, ByteVec(payload, 0xAB));
  // A good frame follows in each case. After an accepted length it must be found at the right
  // offset; after a rejected one it must be discarded with the rest.
  const ByteVec behind = Frame(8);
  bytes.insert(bytes.end(), behind.begin(), behind.end());
  FrameCutter c;
  c.Append(bytes);
  Sink s;
  const auto st = s.Cut(c);
  if (lc.accepted) {
    EXPECT_FALSE(st.badLength);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0].size(), static_cast<size_t>(lc.length) - 4);
  } else {
    EXPECT_TRUE(st.badLength);
    EXPECT_EQ(st.length, lc.length);
    EXPECT_TRUE(s.frames.empty());
    EXPECT_EQ(c.Buffered(), 0);  // nothing behind a bad length can be trusted
  }
}

// Covers both limits and their neighbours: 6 and 65536 pass, 5 and 65537 fail. Zero and negative
// values show that the field is read as signed.
INSTANTIATE_TEST_SUITE_P(Limits, FrameLength,
                         ::testing::Values(LengthCase{6, true}, LengthCase{65536, true}, LengthCase{65537, false},
                                           LengthCase{5, false}, LengthCase{4, false}, LengthCase{0, false},
                                           LengthCase{-1, false}, LengthCase{INT32_MIN, false}),
                         [](const ::testing::TestParamInfo<LengthCase>& i) {
                           const int32_t n = i.param.length;
                           // GoogleTest allows no minus sign in a test name. The value is widened
                           // before negation because -INT32_MIN does not fit in 32 bits; it
                           // becomes "minus2147483648".
                           return (n < 0 ? "minus" + std::to_string(-static_cast<int64_t>(n)) : std::to_string(n));
                         });

// The stated length 3 is below the minimum of six, but the frame in front of it was complete and
// still counts.
TEST(FrameCutter, FramesBeforeABadLengthAreStillDelivered) {
  FrameCutter c;
  c.Append(mftest::Concat({Frame(1), FrameWithLength(3, 0)}));
  Sink s;
  const auto st = s.Cut(c);
  EXPECT_EQ(st.frames, 1);
  EXPECT_TRUE(st.badLength);
  EXPECT_EQ(s.frames.size(), 1u);
}

TEST(FrameCutter, AFullBufferOffersNoSpaceButItsFramesAreStillCut) {
  FrameCutter c;
  // The six bytes of length and id bring this to the largest accepted frame.
  const ByteVec f = Frame(9, ByteVec(65530, 1));  // 65,536 bytes
  while (!c.FreeSpace().empty()) c.Append(f);
  EXPECT_EQ(c.Buffered(), FrameCutter::kCapacity);
  Sink s;
  // Eight frames of 65,536 bytes fill the buffer exactly, 524,288 bytes; a change of kCapacity
  // changes this number.
  EXPECT_EQ(s.Cut(c).frames, 8);
  EXPECT_EQ(c.FreeSpace().size(), static_cast<size_t>(FrameCutter::kCapacity));
}

TEST(FrameCutter, ClearingInsideTheCallbackStopsTheCut) {
  FrameCutter c;
  c.Append(mftest::Concat({Frame(1), Frame(2), Frame(3)}));
  int seen = 0;
  c.Cut([&](std::span<const uint8_t>) {
    ++seen;
    // Empties the buffer while Cut is still walking it. Frames 2 and 3 must not be delivered from
    // the old contents.
    c.Clear();
  });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(c.Buffered(), 0);
}

// The throwing frame must count as consumed before the exception leaves Cut. Otherwise the second
// call would deliver frame 2 again instead of going on with frame 3.
TEST(FrameCutter, AThrowingReceiverLosesOnlyItsOwnFrame) {
  FrameCutter c;
  c.Append(mftest::Concat({Frame(1), Frame(2), Frame(3)}));
  Sink s;
  EXPECT_THROW(c.Cut([&](std::span<const uint8_t> f) {
    // The first body byte is the low byte of the id, which is the whole value for ids this small.
    if (f[0] == 2) throw std::runtime_error("handler failed");
    s.frames.emplace_back(f.begin(), f.end());
  }),
               std::runtime_error);
  s.Cut(c);
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(s.frames[0][0], 1);
  EXPECT_EQ(s.frames[1][0], 3);
}

}  // namespace
