#include "pitch/TimeStretcher.h"

#include "pitch/PitchDetector.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(TimeStretcherTest, SegmentLengthFollowsTheQualityAndTheRate) {
    PitchDetector d44(1, 44100.0, 1.0f, 88200);
    TimeStretcher s44(&d44, 44100.0, 1.0f, 0.0f);
    EXPECT_EQ(s44.getTemplateLength(), 1000);
    struct Case {
        float quality;
        int frames;
    } cases[] = {{0.0f, 800}, {-6.0f, 1900}, {-5.0f, 1900}, {-4.5f, 1900},
                 {6.0f, 600}, {4.5f, 600},   {-2.0f, 959},  {NAN, 899}};
    for (const Case& c : cases) EXPECT_EQ(s44.segmentLength(c.quality), c.frames) << c.quality;
    PitchDetector d96(1, 96000.0, 1.0f, 192000);
    TimeStretcher s96(&d96, 96000.0, 1.0f, 0.0f);
    EXPECT_EQ(s96.getTemplateLength(), 2176);
    EXPECT_EQ(s96.segmentLength(0.0f), 1741);
}

// At factor 1 every step passes the input through unchanged, from where the last stopped.
TEST(TimeStretcherTest, FactorOnePassesTheInputThrough) {
    PitchDetector d(2, 44100.0, 1.0f, 88200);
    const auto x = synth::vowel(150.0, 44100.0, 30000);
    std::vector<float> a(x), b(x);
    // Scaled and inverted, so that swapped or mixed channels would fail the comparison.
    for (float& v : b) v *= -0.5f;
    float* in[2] = {a.data(), b.data()};
    d.write(in, 0, 30000);
    TimeStretcher s(&d, 44100.0, 1.0f, 0.0f);
    s.init(0.0, 0.0, 1.0f);
    std::vector<float> o0(30000), o1(30000);
    int done = 0;
    while (done < 20000) {
        float* out[2] = {o0.data() + done, o1.data() + done};
        int n = 0;
        s.produce(out, &n);
        // A step without output would leave done unchanged and the loop endless.
        ASSERT_GT(n, 0);
        done += n;
    }
    for (int i = 0; i < done; ++i) {
        ASSERT_EQ(o0[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(o1[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]) << i;
    }
}

// Stretched output keeps the clock: output frames over input consumed approach the factor.
TEST(TimeStretcherTest, KeepsTheClockAtOtherFactors) {
    for (float factor : {0.6f, 1.5f, 2.0f}) {
        PitchDetector d(1, 44100.0, 1.0f, 88200);
        auto x = synth::sawtooth(196.0, 44100.0, 80000);
        float* in[1] = {x.data()};
        d.write(in, 0, 80000);
        TimeStretcher s(&d, 44100.0, factor, 0.0f);
        s.init(0.0, 0.0, factor);
        std::vector<float> out(30000);
        long long produced = 0;
        for (int step = 0; step < 200 && static_cast<double>(produced) < 40000.0 * static_cast<double>(factor);
             ++step) {
            float* o[1] = {out.data()};
            int n = 0;
            s.produce(o, &n);
            if (n == 0) break;
            produced += n;
        }
        const double clock = s.getAnchorPos() + s.getOutputSinceAnchor() / static_cast<double>(factor);
        EXPECT_NEAR(static_cast<double>(produced) / static_cast<double>(factor), clock, 1.0) << factor;
        EXPECT_NEAR(s.getReadPos(), clock, 2500.0) << factor;
        if (factor != 1.0f) {
            EXPECT_GT(s.getJumps(), 0) << factor;
        }
    }
}

TEST(TimeStretcherTest, WaitsForInput) {
    PitchDetector d(1, 44100.0, 1.0f, 88200);
    auto x = synth::sawtooth(196.0, 44100.0, 900);
    float* in[1] = {x.data()};
    d.write(in, 0, 900);
    TimeStretcher s(&d, 44100.0, 1.0f, 0.0f);
    std::vector<float> out(4000);
    float* o[1] = {out.data()};
    // Not zero, so the check shows that produce itself stored the count.
    int n = -1;
    s.produce(o, &n);
    EXPECT_EQ(n, 0);  // fewer than the template length beyond the read position
}
