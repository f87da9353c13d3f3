#include "pitch/OnsetDetector.h"

#include "pitch/PitchDetector.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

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
