#include "pitch/PitchEstimator.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kFrame = 2048;

// Opens the estimator's mode and its steps to the tests.
class ProbeEstimator : public PitchEstimator {
public:
    using PitchEstimator::PitchEstimator;
    bool flattening() const { return m_bFlatten; }
    void setFlattening(bool on) { m_bFlatten = on; }

    // The band ratio that estimate() will see for this frame in the current mode.
    float ratioFor(const float* frame) {
        const float peak = windowFrame(frame, !m_bFlatten);
        if (!m_bFlatten) centreClip(peak);
        m_fft.forwardPower(m_pWork);
        return bandRatio();
    }
    // Band ratio of a packed power spectrum.
    float ratioOfPower(const std::vector<float>& power) {
        for (int i = 0; i < m_nFrameLength; ++i) m_pWork[i] = power[static_cast<size_t>(i)];
        return bandRatio();
    }
    int strongPeaks(const std::vector<float>& r, float level) {
        for (int i = 0; i < m_nFrameLength; ++i) m_pWork[i] = r[static_cast<size_t>(i)];
        return countStrongPeaks(level);
    }
    // Peak-count ratio of the autocorrelation the last estimate() left in the work buffer.
    float lastPeakRatio() const { return findCandidates(0, 50).peakRatio; }
};

std::vector<float> twoSines(double a1, double period1, double a2, double period2, int n = kFrame) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(a1 * std::sin(2.0 * synth::kPi * i / period1) +
                                                       a2 * std::sin(2.0 * synth::kPi * i / period2));
    return x;
}

std::vector<float> onePole(std::vector<float> x, double coefficient) {
    double y = 0.0;
    for (float& v : x) {
        y += coefficient * (static_cast<double>(v) - y);
        v = static_cast<float>(y);
    }
    return x;
}

std::vector<float> firstDifference(std::vector<float> x) {
    float previous = 0.0f;
    for (float& v : x) {
        const float here = v;
        v -= previous;
        previous = here;
    }
    return x;
}

// Silence: the first frames answer the minimum lag; once two equal answers stand, the
// local search runs, and its candidate wins the tie of zero scores.
TEST(PitchEstimator, SilenceAlternatesMinimumLagAndLocalCandidate) {
    struct Case {
        double rate;
        int frame;
        std::vector<int> answers;
    };
    const Case cases[] = {{44100.0, 2048, {50, 50, 40, 50, 50, 40, 50}}, {96000.0, 4096, {96, 96, 76, 96, 96, 76, 96}}};
    for (const Case& c : cases) {
        PitchEstimator estimator(c.rate, c.frame);
        std::vector<float> zeros(static_cast<size_t>(c.frame), 0.0f);
        std::vector<int> got;
        for (size_t i = 0; i < c.answers.size(); ++i) got.push_back(estimator.estimate(zeros.data()));
        EXPECT_EQ(got, c.answers) << c.rate;
    }
}

// First frames have no local candidate: the answer is the global peak, which starts at
// the minimum lag (max(50, rate / 1000)), or at the first minimum of the
// autocorrelation when that lies within a quarter frame.
TEST(PitchEstimator, GlobalPeakOfTheFirstFrame) {
    struct Case {
        const char* what;
        double rate;
        int frame;
        double period;
        int answer;
    };
    const Case cases[] = {
        {"period inside the range", 44100.0, 2048, 100.0, 100},
        {"period below the minimum lag: its double", 44100.0, 2048, 40.0, 80},
        {"minimum lag grows with the rate", 96000.0, 4096, 80.0, 160},
        {"first minimum beyond a quarter frame", 44100.0, 2048, 1400.0, 50},
    };
    for (const Case& c : cases) {
        PitchEstimator estimator(c.rate, c.frame);
        std::vector<float> x = synth::sine(c.rate / c.period, c.rate, c.frame);
        const std::vector<float> before = x;
        EXPECT_EQ(estimator.estimate(x.data()), c.answer) << c.what;
        EXPECT_EQ(x, before) << "frame modified: " << c.what;
    }
}

// A frame of period 100 with a weaker component of period 200: its global peak is at
// 200, the peak near the previous answer 100. History favours 100 unless the frame's
// energy rose more than threefold, which drops the local candidate.
TEST(PitchEstimator, EnergyRiseDropsTheLocalCandidate) {
    const std::vector<float> mixed = twoSines(1.0, 100.0, 0.3, 200.0);
    struct Case {
        double primeAmplitude;  // of the period-100 frames before; energy ratio ~ 1.09 / a^2
        int answer;
    };
    const Case cases[] = {{1.0, 100}, {0.7, 100}, {0.5, 200}, {0.1, 200}};
    for (const Case& c : cases) {
        PitchEstimator estimator(kRate, kFrame);
        const std::vector<float> prime = twoSines(c.primeAmplitude, 100.0, 0.0, 1.0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(estimator.estimate(prime.data()), 100);
        EXPECT_EQ(estimator.estimate(mixed.data()), c.answer) << "prime " << c.primeAmplitude;
    }
    PitchEstimator fresh(kRate, kFrame);
    EXPECT_EQ(fresh.estimate(mixed.data()), 200);
}

TEST(PitchEstimator, BandRatioEdges) {
    // 44.1 kHz, 2048 points: low band bins 4 .. 45, high band bins 139 .. 277.
    ProbeEstimator probe(kRate, kFrame);
    auto power = [](std::initializer_list<std::pair<int, float>> bins) {
        std::vector<float> p(kFrame, 0.0f);
        for (const auto& b : bins) p[static_cast<size_t>(b.first == 0 ? 0 : 2 * b.first)] = b.second;
        return p;
    };
    EXPECT_FLOAT_EQ(probe.ratioOfPower(power({{4, 1.0f}, {45, 1.0f}, {139, 3.0f}, {277, 3.0f}})), 3.0f);
    // Just outside each band: bins 3, 46, 138 and 278 take no part.
    EXPECT_FLOAT_EQ(
        probe.ratioOfPower(power({{3, 50.0f}, {46, 50.0f}, {20, 2.0f}, {138, 50.0f}, {278, 50.0f}, {200, 1.0f}})),
        0.5f);
    EXPECT_EQ(probe.ratioOfPower(power({{139, 1.0f}})), 10.0f);  // empty low band
    EXPECT_EQ(probe.ratioOfPower(power({})), 10.0f);
}

// Over the first half of the autocorrelation: a value above the level starts a peak, a
// value below 0.9 x level ends it; the last value starts none.
TEST(PitchEstimator, StrongPeakCounting) {
    ProbeEstimator probe(kRate, 16);  // searches lags 0 .. 7
    struct Case {
        std::vector<float> r;
        int peaks;
    };
    const Case cases[] = {
        {{10, 2, 8, 1, 9, 1, 1, 1}, 3},
        {{10, 2, 8, 6.5f, 8, 1, 1, 1}, 2},  // 6.5 is above 0.9 x 7: one peak with a dip
        {{10, 2, 8, 6.2f, 8, 1, 1, 1}, 3},  // 6.2 ends it
        {{10, 1, 1, 1, 1, 1, 1, 9}, 1},     // the last value starts no peak
        {{10, 9, 9, 9, 9, 9, 9, 9}, 1},
        {{1, 1, 1, 1, 1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> r = c.r;
        r.resize(16, 0.0f);
        EXPECT_EQ(probe.strongPeaks(r, 7.0f), c.peaks) << ::testing::PrintToString(c.r);
    }
}

// A 315 Hz tone (period 140) with a 4900 Hz tone (period 9). High over low band energy
// is 9 with amplitude 0.6, so everything from 2 kHz up is cleared and the period of the
// low tone stands; with 0.3 (ratio 2.25) the high tone stays and pulls the peak.
TEST(PitchEstimator, BrightFramesLoseTheirHighBand) {
    struct Case {
        double highAmplitude;
        int answer;
    };
    const Case cases[] = {{0.6, 140}, {0.3, 135}};
    for (const Case& c : cases) {
        ProbeEstimator probe(kRate, kFrame);
        const std::vector<float> x = twoSines(0.2, 140.0, c.highAmplitude, 9.0);
        EXPECT_EQ(probe.estimate(x.data()), c.answer) << c.highAmplitude;
    }
    // Bright frames also end flattening at once: the frame itself is centre-clipped.
    ProbeEstimator flattening(kRate, kFrame);
    flattening.setFlattening(true);
    const std::vector<float> bright = twoSines(0.2, 140.0, 0.6, 9.0);
    EXPECT_EQ(flattening.estimate(bright.data()), 140);
    EXPECT_FALSE(flattening.flattening());
}

// The mode for the next frame: a band ratio above 2 ends flattening at once; then centre
// clipping switches to flattening above a peak-count ratio of 1.5, flattening back only
// above 5.
TEST(PitchEstimator, ModeFollowsBandRatioAndPeakCount) {
    struct Frame {
        std::string name;
        std::vector<float> samples;
    };
    const std::vector<Frame> frames = {
        {"white noise", synth::whiteNoise(3, kFrame)},
        {"low-passed noise", onePole(synth::whiteNoise(3, kFrame), 0.1)},
        {"dark noise", onePole(synth::whiteNoise(5, kFrame), 0.02)},
        {"high-passed noise", firstDifference(synth::whiteNoise(3, kFrame))},
        {"sawtooth 220 Hz", synth::sawtooth(220.0, kRate, kFrame)},
        {"sawtooth 45 Hz", synth::sawtooth(45.0, kRate, kFrame)},
        {"sine 440 Hz", synth::sine(440.0, kRate, kFrame)},
        {"sine 45 Hz", synth::sine(45.0, kRate, kFrame)},
        {"vowel 110 Hz", synth::vowel(110.0, kRate, kFrame)},
        {"sine 3 kHz", synth::sine(3000.0, kRate, kFrame)},
        {"silence", std::vector<float>(kFrame, 0.0f)},
    };
    int seen[2][2] = {{0, 0}, {0, 0}};  // [from][to], 0 = clipping, 1 = flattening
    int brightEnds = 0;
    for (const Frame& f : frames) {
        for (bool start : {false, true}) {
            ProbeEstimator probe(kRate, kFrame);
            probe.setFlattening(start);
            const float ratio = probe.ratioFor(f.samples.data());
            probe.estimate(f.samples.data());
            const float q = probe.lastPeakRatio();
            bool expected = start && !(ratio > 2.0f);
            expected = expected ? !(q > 5.0f) : (q > 1.5f);
            EXPECT_EQ(probe.flattening(), expected) << f.name << " from " << (start ? "flattening" : "clipping")
                                                    << ", ratio " << ratio << ", peak count ratio " << q;
            ++seen[start ? 1 : 0][probe.flattening() ? 1 : 0];
            if (start && ratio > 2.0f && !probe.flattening()) ++brightEnds;
        }
    }
    // The frames reach every transition.
    EXPECT_GT(seen[0][0], 0);
    EXPECT_GT(seen[0][1], 0);
    EXPECT_GT(seen[1][0] - brightEnds, 0) << "no switch back by peak count";
    EXPECT_GT(seen[1][1], 0);
    EXPECT_GT(brightEnds, 0);
}

TEST(PitchEstimator, EstimatingAllocatesNothing) {
    PitchEstimator estimator(kRate, kFrame);
    const std::vector<float> noise = synth::whiteNoise(9, kFrame);
    const std::vector<float> tone = synth::sawtooth(150.0, kRate, kFrame);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 8; ++i) estimator.estimate((i % 3 == 0 ? noise : tone).data());
    EXPECT_EQ(counter.count(), 0u);
}

// Sample rates far outside the usual range give small or odd frames; the answers stay
// within the frame.
TEST(PitchEstimator, TinyFramesStayWithinTheirBuffers) {
    struct Case {
        double rate;
        int frame;
    };
    const Case cases[] = {{1000.0, 64}, {100.0, 4}, {0.0, 4}, {8000.0, 16}};
    for (const Case& c : cases) {
        PitchEstimator estimator(c.rate, c.frame);
        const std::vector<float> x = synth::whiteNoise(4, c.frame);
        for (int i = 0; i < 4; ++i) {
            const int lag = estimator.estimate(x.data());
            EXPECT_GE(lag, 0) << c.rate;
            EXPECT_LE(lag, c.frame) << c.rate;
        }
    }
}

}  // namespace

// Some hosts run with floating-point traps unmasked. The estimator forms no quotient by a
// zero energy: after silence, energy that appears counts as a rise (the answer the
// quotient gave as infinity), and silence after silence is no rise.
TEST(PitchEstimator, SilenceFormsNoQuotientByZero) {
    const std::vector<float> silence(kFrame, 0.0f);
    const std::vector<float> mixed = twoSines(1.0, 100.0, 0.3, 200.0);
    const unsigned int saved = _mm_getcsr();
    // Division by zero and invalid operations trap while the estimator runs.
    _mm_setcsr(saved & ~static_cast<unsigned int>(_MM_MASK_DIV_ZERO | _MM_MASK_INVALID));
    PitchEstimator estimator(kRate, kFrame);
    const int first = estimator.estimate(silence.data());
    const int second = estimator.estimate(silence.data());
    const int risen = estimator.estimate(mixed.data());
    _mm_setcsr(saved);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(risen, 200);  // the local candidate was dropped: a rise
}
