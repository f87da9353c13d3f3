#include "pitch/Quarvel.h"

#include "pitch/OnsetDetector.h"
#include "pitch/PitchDetector.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Drives detector and shifter chunk by chunk like the product algorithm.
std::vector<float> drive(PitchDetector& d, Quarvel& q, std::vector<float> x, int block) {
    std::vector<float> out(x.size());
    for (std::size_t p = 0; p < x.size(); p += static_cast<std::size_t>(block)) {
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), x.size() - p));
        float* in[1] = {x.data() + p};
        float* o[1] = {out.data() + p};
        d.write(in, 0, n);
        q.process(o, 0, n);
    }
    return out;
}

}  // namespace

TEST(QuarvelTest, ChoosesThePathByTheTwoShifts) {
    struct Case {
        float total, formant;
        bool stretch;
    } cases[] = {{700, 700, true}, {0.00009f, 0, true}, {0.0002f, 0, false},
                 {700, 0, false},  {0, 0, true},        {NAN, 0, true}};
    for (const Case& c : cases) {
        PitchDetector d(1, 44100.0, 1.0f, 88200);
        Quarvel q(&d, 44100.0);
        EXPECT_FALSE(q.isStretchMode());
        q.updateRatio(c.total, c.formant);
        EXPECT_EQ(q.isStretchMode(), c.stretch) << c.total << " / " << c.formant;
    }
}

// After a reset the prefill stands ready: 7000 frames up to 96 kHz, 72.9 ms above, and
// the latency is the prefill, the first refill's 256 and the resampler's 32.
TEST(QuarvelTest, StartsWithThePrefillAndReportsTheLatency) {
    struct Case {
        double rate;
        int prefill;
    } cases[] = {{44100.0, 7000}, {48000.0, 7000}, {96000.0, 7000}, {192000.0, 14000}, {352800.0, 25725}};
    for (const Case& c : cases) {
        PitchDetector d(1, c.rate, 1.0f, static_cast<int>(2 * c.rate));
        Quarvel q(&d, c.rate);
        EXPECT_EQ(q.getLatency(), c.prefill + 288);
        EXPECT_EQ(q.getCrossfadeLength(), static_cast<int>(c.rate / 25.0));
        q.updateRatio(500.0f, 0.0f);
        const auto out = drive(d, q, synth::sawtooth(200.0, c.rate, c.prefill + 5000, 0.9), 700);
        for (int i = 0; i < c.prefill; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f) << c.rate << " " << i;
        float* none[1] = {nullptr};
        EXPECT_EQ(q.process(none, 0, 0), 0);  // nothing to write, nothing touched
    }
}

// The limits: large downward shifts at high rates leave the stretch path short of input,
// and absurd shifts are held to two octaves. Every call ends, with defined output.
TEST(QuarvelTest, LimitCasesEndWithFiniteOutput) {
    struct Case {
        double rate;
        float total, formant;
    } cases[] = {{192000.0, -1300, -1300}, {192000.0, -2400, -2400}, {96000.0, -2400, -2400},
                 {44100.0, 1e9f, 0.0f},    {44100.0, -1e9f, -1e9f},  {8000.0, 2400, 0}};
    for (const Case& c : cases) {
        PitchDetector d(2, c.rate, 1.0f, static_cast<int>(2 * c.rate));
        Quarvel q(&d, c.rate);
        q.updateRatio(c.total, c.formant);
        const auto x = synth::vowel(130.0, c.rate, static_cast<int>(c.rate * 1.5));
        std::vector<float> l(x), r(x), ol(x.size()), orr(x.size());
        for (std::size_t p = 0; p < x.size(); p += 512) {
            const int n = static_cast<int>(std::min<std::size_t>(512, x.size() - p));
            float* in[2] = {l.data() + p, r.data() + p};
            float* o[2] = {ol.data() + p, orr.data() + p};
            d.write(in, 0, n);
            q.process(o, 0, n);
        }
        double energy = 0.0;
        for (float v : ol) {
            ASSERT_TRUE(std::isfinite(v));
            energy += static_cast<double>(v) * static_cast<double>(v);
        }
        // The stretch path starts late once enough input is there; it is not silent for good.
        EXPECT_GT(energy, 0.0) << c.rate << " Hz, " << c.total;
    }
}

// The onset analysis serves the stretch path only, but keeps up with the input on either
// path: a change of path, or a pitch leaving 0 after a long pass-through, finds no backlog
// of frames to analyse in one block.
TEST(QuarvelTest, TheOnsetAnalysisKeepsUpOnEitherPath) {
    struct Case {
        const char* name;
        float total, formant;
    } cases[] = {
        {"grain path", 700.0f, 0.0f}, {"stretch path at pitch 0", 0.0f, 0.0f}, {"stretch path", 700.0f, 700.0f}};
    for (const Case& c : cases) {
        PitchDetector d(2, 44100.0, 1.0f, 88200);
        Quarvel q(&d, 44100.0);
        q.updateRatio(c.total, c.formant);
        const auto x = synth::vowel(130.0, 44100.0, 44100 * 4);
        std::vector<float> l(x), r(x), ol(512), orr(512);
        for (std::size_t p = 0; p + 512 <= x.size(); p += 512) {
            float* in[2] = {l.data() + p, r.data() + p};
            float* o[2] = {ol.data(), orr.data()};
            d.write(in, 0, 512);
            q.process(o, 0, 512);
        }
        const OnsetDetector* onsets = q.getStretcher().getOnsetDetector();
        const double done = static_cast<double>(onsets->getFrames()) * onsets->getHop();
        const double playing = q.isStretchMode() ? q.getStretcher().getReadPos() : q.getAnalysisPos();
        // Followed at the start of each call: at most a block and a grain behind.
        EXPECT_GT(done, playing - 2048.0) << c.name;
        EXPECT_LT(done, d.getTotalWritten()) << c.name;
    }
}
