#include "pitch/OnsetDetector.h"

#include "pitch/PitchDetector.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

void append(PitchDetector& d, std::vector<float> x) {
    float* rows[1] = {x.data()};
    d.write(rows, 0, static_cast<int>(x.size()));
}

}  // namespace

TEST(OnsetDetectorTest, SilenceHasNoOnset) {
    PitchDetector ring(1, 44100.0, 1.0f, 88200);
    OnsetDetector onsets(&ring, 128);
    EXPECT_EQ(onsets.getFluxLength(), 1379);
    append(ring, std::vector<float>(8000, 0.0f));
    onsets.update(0.0, 7000);
    EXPECT_EQ(onsets.getFrames(), 7000 / 64 + 1);
    double at = -1.0;
    EXPECT_EQ(onsets.peakInRange(100.0, 5000, &at), 0.0f);
    EXPECT_EQ(at, 100.0);
    EXPECT_EQ(onsets.lastOnset(100.0), 0);
}

TEST(OnsetDetectorTest, FindsABroadbandAttackAndIgnoresASteadyTone) {
    PitchDetector ring(1, 44100.0, 1.0f, 88200);
    OnsetDetector onsets(&ring, 128);
    std::vector<float> x(12000, 0.0f);
    const auto noise = synth::whiteNoise(3u, 6000, 0.8);
    for (int i = 0; i < 6000; ++i) x[static_cast<std::size_t>(6000 + i)] = noise[static_cast<std::size_t>(i)];
    append(ring, x);
    // Beyond what is written nothing is computed; a later call catches up.
    onsets.update(11000.0, 5000);
    EXPECT_EQ(onsets.getFrames(), 0);
    onsets.update(0.0, 11000);
    double at = 0.0;
    const float peak = onsets.peakInRange(0.0, 11000, &at);
    EXPECT_GT(peak, 100.0f);
    EXPECT_NEAR(at, 6000.0, 128.0);

    PitchDetector steadyRing(1, 44100.0, 1.0f, 88200);
    OnsetDetector steady(&steadyRing, 128);
    append(steadyRing, synth::sine(1000.0, 44100.0, 12000, 0.8));
    steady.update(0.0, 11000);
    EXPECT_LT(steady.peakInRange(3000.0, 8000, &at), peak / 20.0f);
}

TEST(OnsetDetectorTest, ResetStartsOverWithTheRingsClock) {
    PitchDetector ring(1, 44100.0, 1.0f, 88200);
    OnsetDetector onsets(&ring, 128);
    append(ring, synth::whiteNoise(9u, 20000));
    onsets.update(0.0, 19000);
    ASSERT_GT(onsets.getFrames(), 100);
    ring.reset();
    onsets.reset();
    EXPECT_EQ(onsets.getFrames(), 0);
    append(ring, std::vector<float>(3000, 0.0f));
    onsets.update(0.0, 2000);
    EXPECT_EQ(onsets.getFrames(), 2000 / 64 + 1);
    double at = 0.0;
    EXPECT_EQ(onsets.peakInRange(0.0, 2000, &at), 0.0f);
}

namespace {

// Clicks on a quiet noise floor: flux values that differ from frame to frame.
std::vector<float> clicks(int n) {
    std::vector<float> x = synth::whiteNoise(5u, n, 0.02);
    for (int at = 1500; at < n; at += 3100)
        for (int i = 0; i < 200 && at + i < n; ++i)
            x[static_cast<std::size_t>(at + i)] += 0.7f * static_cast<float>(i % 7) / 7.0f;
    return x;
}

// A ring whose clock has run far: what a host running for days leaves behind.
class LongRunningRing : public PitchDetector {
public:
    LongRunningRing() : PitchDetector(1, 44100.0, 1.0f, 88200) {}
    void runClockTo(double frames) { m_dTotalWritten = frames; }
};

}  // namespace

// Analysing frames ahead of the questions (while nobody asks) changes no answer: the same
// frames are computed in the same order, only earlier; also with frames analysed ahead of
// those done (lookahead).
TEST(OnsetDetectorTest, FollowingTheInputGivesTheAnswersOfACatchUp) {
    const int n = 60000;
    const auto x = clicks(n);
    struct Case {
        int chunk;
        double lag;  // how far behind the newest input the follower stays
        int lookahead;
    } cases[] = {{512, 7288.0, 0},  {64, 256.0, 0},  {1000, 300.0, 0}, {4096, 20000.0, 0},
                 {512, 7288.0, 90}, {64, 256.0, 90}, {64, 7288.0, 90}, {4096, 20000.0, 5}};
    for (const Case& c : cases) {
        PitchDetector lazyRing(1, 44100.0, 1.0f, 88200), eagerRing(1, 44100.0, 1.0f, 88200);
        OnsetDetector lazy(&lazyRing, 128), eager(&eagerRing, 128, c.lookahead);
        for (int p = 0; p < n; p += c.chunk) {
            const int m = std::min(c.chunk, n - p);
            append(lazyRing, std::vector<float>(x.begin() + p, x.begin() + p + m));
            append(eagerRing, std::vector<float>(x.begin() + p, x.begin() + p + m));
            eager.advance(eagerRing.getTotalWritten() - c.lag);
            // Every frame the follower did is complete: none was recorded as 0 early.
            ASSERT_LE((eager.getFrames() - 2) * 64 + 128, eagerRing.getTotalWritten());
        }
        if (c.lookahead > 0) {
            EXPECT_GT(eager.getFramesAhead(), 0) << c.chunk;
        }
        lazy.update(0.0, n - 200);
        eager.update(0.0, n - 200);
        ASSERT_EQ(lazy.getFrames(), eager.getFrames()) << c.chunk;
        for (std::int64_t f = 0; f < lazy.getFrames(); ++f)
            ASSERT_EQ(lazy.getFlux(f), eager.getFlux(f)) << c.chunk << " frame " << f;
        for (double at : {3000.0, 20000.0, 40000.0}) EXPECT_EQ(lazy.lastOnset(at), eager.lastOnset(at));
    }
}

// The follower computes complete frames only (a frame asked about before its samples are
// in is recorded as 0 for good: that decision stays with update), and stops short of the
// frame of the position it is given.
TEST(OnsetDetectorTest, FollowingComputesCompleteFramesOnly) {
    PitchDetector ring(1, 44100.0, 1.0f, 88200), lazyRing(1, 44100.0, 1.0f, 88200);
    OnsetDetector onsets(&ring, 128), lazy(&lazyRing, 128);
    const auto x = clicks(1000);
    append(ring, x);
    append(lazyRing, x);
    // Frame c is complete once (c - 1) x 64 + 128 samples are in: frames 0 .. 14.
    onsets.advance(1.0e6);
    EXPECT_EQ(onsets.getFrames(), 15);
    lazy.update(0.0, 14 * 64);
    ASSERT_EQ(lazy.getFrames(), 15);
    for (std::int64_t f = 0; f < 15; ++f) EXPECT_EQ(onsets.getFlux(f), lazy.getFlux(f)) << f;
    append(ring, clicks(100));
    onsets.advance(1.0e6);
    EXPECT_EQ(onsets.getFrames(), 17);  // frame 17 needs samples up to 1151

    PitchDetector shortRing(1, 44100.0, 1.0f, 88200);
    OnsetDetector behind(&shortRing, 128);
    append(shortRing, x);
    behind.advance(640.0);
    EXPECT_EQ(behind.getFrames(), 10);
}

// Frames that start before the oldest sample held count as silence, however many: the
// detector moves past them at once, and its 64-bit frame count does not overflow where an
// int would (2^31 frames of 64 samples: 36 days at 44.1 kHz).
TEST(OnsetDetectorTest, FramesLongGoneAreSkippedAtOnce) {
    // A short history: 8192 samples, a flux ring of 129 frames.
    PitchDetector ring(1, 44100.0, 1.0f, 8192);
    OnsetDetector onsets(&ring, 128);
    ASSERT_EQ(onsets.getFluxLength(), 129);
    append(ring, clicks(2000));
    onsets.update(0.0, 1900);
    ASSERT_EQ(onsets.getFrames(), 30);
    append(ring, clicks(9000));
    // Oldest sample held: 11000 - 8192 = 2808; frames 30 .. 44 start before it.
    onsets.update(10000.0, 900);
    EXPECT_EQ(onsets.getFrames(), 10900 / 64 + 1);
    for (std::int64_t f = onsets.getFrames() - onsets.getFluxLength(); f < 45; ++f)
        EXPECT_EQ(onsets.getFlux(f), 0.0f) << f;
    float rising = 0.0f;
    for (std::int64_t f = 45; f < onsets.getFrames(); ++f) rising = std::max(rising, onsets.getFlux(f));
    EXPECT_GT(rising, 0.0f);

    LongRunningRing far;
    OnsetDetector late(&far, 128);
    append(far, clicks(20000));
    late.update(0.0, 19000);
    const double clock = 1.0e12;  // about 260 days at 44.1 kHz
    far.runClockTo(clock);
    late.update(clock - 1000.0, 500);
    EXPECT_EQ(late.getFrames(), static_cast<std::int64_t>((clock - 500.0) / 64.0) + 1);
    EXPECT_GT(late.getFrames(), std::int64_t{1} << 33);
    double at = 0.0;
    late.peakInRange(clock - 5000.0, 4000, &at);
    EXPECT_GE(at, clock - 5000.0);
    EXPECT_LT(at, clock - 1000.0);
}

// Frames analysed ahead that are long gone by the time they are asked about are skipped
// as silence, as they are without the lookahead, and the peak-hold values go back to
// those after the last frame done: the frames after them come out the same.
TEST(OnsetDetectorTest, FramesAnalysedAheadAndThenLongGoneAreForgotten) {
    PitchDetector plainRing(1, 44100.0, 1.0f, 8192), aheadRing(1, 44100.0, 1.0f, 8192);
    OnsetDetector plain(&plainRing, 128), ahead(&aheadRing, 128, 40);
    const auto x = clicks(30000);
    int p = 0;
    for (; p < 4000; p += 64) {
        append(plainRing, std::vector<float>(x.begin() + p, x.begin() + p + 64));
        append(aheadRing, std::vector<float>(x.begin() + p, x.begin() + p + 64));
        plain.advance(plainRing.getTotalWritten() - 2000.0);
        ahead.advance(aheadRing.getTotalWritten() - 2000.0);
    }
    ASSERT_GT(ahead.getFramesAhead(), 10);
    ASSERT_EQ(plain.getFrames(), ahead.getFrames());
    // A long stretch of input in one go: the frames ahead start before the oldest sample.
    append(plainRing, std::vector<float>(x.begin() + p, x.begin() + p + 20000));
    append(aheadRing, std::vector<float>(x.begin() + p, x.begin() + p + 20000));
    plain.update(20000.0, 3000);
    ahead.update(20000.0, 3000);
    EXPECT_EQ(ahead.getFramesAhead(), 0);
    ASSERT_EQ(plain.getFrames(), ahead.getFrames());
    for (std::int64_t f = plain.getFrames() - plain.getFluxLength(); f < plain.getFrames(); ++f)
        ASSERT_EQ(plain.getFlux(f), ahead.getFlux(f)) << "frame " << f;
    EXPECT_EQ(plain.lastOnset(21000.0), ahead.lastOnset(21000.0));
}
