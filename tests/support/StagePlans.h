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

// ---- Hostile stages ----

// One wave of two runners (102) out of reach on lanes 2 and 6: the first
// drops item 1 (money) x 999,999, the second item 4 (bullets) x 2^31-1.
ByteVec HugeDropPlan();

// One wave of runners (102), the i-th on lane 1 + i % 7 at the opening-wave
// x `xs[i]` as the server wrote it (nan, inf and 3e38 included).
ByteVec OffFieldPlan(const std::vector<float>& xs);

// One wave of `count` runners (102) due at once, over the seven lanes and
// spread along the field from x 0 to the lanes' start: a crowd standing at once.
ByteVec CrowdPlan(int count);

}  // namespace mftest

namespace mftest {

// `waves` waves without a zombie; each still takes a 4-byte group head in
// the battle result, so 10,000 of them make a result of over 40,000 bytes.
ByteVec EmptyWavesPlan(int waves);

}  // namespace mftest
