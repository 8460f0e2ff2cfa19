#pragma once
// Wave plans of a battle (the monster info, 16437) laid out byte by byte from
// the server's side, for the tests that start a fight.
#include "support/FrameBuilder.h"

namespace mftest {

// Two waves. The first: a runner (102) on lane 7 already in reach of the
// hero in slot 0, carrying two bullets (item 4), and a runner on lane 1 a
// few steps in front of slot 1. The second, half a second later: one more
// runner from the far end of lane 1. Three zombies in all.
ByteVec TwoRunnerWavesPlan();

}  // namespace mftest

namespace mftest {

// `waves` waves without a zombie; each still takes a 4-byte group head in
// the battle result, so 10,000 of them make a result of over 40,000 bytes.
ByteVec EmptyWavesPlan(int waves);

}  // namespace mftest
