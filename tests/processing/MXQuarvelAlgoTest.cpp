#include "processing/MXQuarvelAlgo.h"

#include "pitch/Quarvel.h"
#include "tests/pitch/SyntheticSignals.h"
#include "tests/processing/PitchMeasures.h"
#include "tests/processing/RenderHarness.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Serves both as a parameter value and as bad audio input.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A Hann-shaped noise burst of n frames placed at frame at of a silent stream.
std::vector<float> burstStream(int total, int at, int n, std::uint32_t seed) {
    std::vector<float> x(static_cast<std::size_t>(total), 0.0f);
    synth::Noise noise(seed);
    for (int i = 0; i < n && at + i < total; ++i) {
        // The window is 0 at the first frame and 1 at n / 2, so the burst enters and leaves
        // without a step. The at + i < total bound in the loop cuts off a burst that would run
        // past the stream.
        const double w = 0.5 - 0.5 * std::cos(2.0 * synth::kPi * i / n);
        x[static_cast<std::size_t>(at + i)] = static_cast<float>(0.8 * w * noise.next());
    }
    return x;
}

bool allFinite(const render::Channels& x) {
    for (const auto& row : x)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

TEST(MXQuarvelAlgoTest, SettersHandBothShiftsToTheShifter) {
    MXQuarvelAlgo algo(1, 44100, 1, 512);
    EXPECT_TRUE(algo.getPreserveFormant());
    EXPECT_EQ(algo.getTotalCents(), 0.0f);

    // With preservation off the formants move along with the pitch, so 12 semitones give 1200
    // cents for both shifts and the shifter goes to stretch mode. Switching it on brings only the
    // formant shift back to 0.
    algo.setPreserveFormant(0.0f);
    algo.setPitch(12.0f);
    EXPECT_EQ(algo.getTotalCents(), 1200.0f);
    EXPECT_EQ(algo.getFormantCents(), 1200.0f);
    EXPECT_EQ(algo.getShifter()->getFormantCents(), 1200.0f);
    EXPECT_TRUE(algo.getShifter()->isStretchMode());

    algo.setPreserveFormant(1.0f);
    EXPECT_EQ(algo.getTotalCents(), 1200.0f);
    EXPECT_EQ(algo.getFormantCents(), 0.0f);
    EXPECT_EQ(algo.getShifter()->getTotalCents(), 1200.0f);
    EXPECT_FALSE(algo.getShifter()->isStretchMode());

    algo.setPitch(-2.0f);
    // Fine tune is already in cents and is added to the pitch: -2 * 100 - 50 = -250.
    algo.setFineTune(-50.0f);
    EXPECT_EQ(algo.getTotalCents(), -250.0f);
    EXPECT_EQ(algo.getShifter()->getTotalCents(), -250.0f);
}

TEST(MXQuarvelAlgoTest, PreservationSwitchesOnStrictlyAboveOneHalf) {
    struct Case {
        float value;
        // NaN counts as off because a greater-than comparison with NaN is false. Exactly 0.5 is
        // off as well.
        bool on;
    } cases[] = {{0.5f, false}, {0.5001f, true}, {1.0f, true}, {0.0f, false}, {kNaN, false}};
    for (const Case& c : cases) {
        MXQuarvelAlgo algo(1, 44100, 1, 512);
        algo.setPitch(7.0f);
        algo.setPreserveFormant(c.value);
        EXPECT_EQ(algo.getPreserveFormant(), c.on) << c.value;
        // Without preservation the formant shift equals the pitch shift, 7 * 100 = 700 cents.
        EXPECT_EQ(algo.getFormantCents(), c.on ? 0.0f : 700.0f) << c.value;
    }
}

// 7288 frames up to 96 kHz; above, the prefill keeps its 72.9 ms. Rates beyond the
// engine's bounds are served as the nearest bound.
TEST(MXQuarvelAlgoTest, ReportsTheLatencyOfItsEngineRate) {
    struct Case {
        int rate, latency;
    } cases[] = {{0, 7288},     {1, 7288},     {8000, 7288},   {22050, 7288},   {44100, 7288},   {48000, 7288},
                 {96000, 7288}, {96001, 7288}, {120000, 9038}, {192000, 14288}, {352800, 26013}, {384000, 26013}};
    for (const Case& c : cases) {
        MXQuarvelAlgo algo(2, c.rate, 2, 256);
        EXPECT_EQ(algo.getLatency(), c.latency) << c.rate;
        EXPECT_GE(algo.getEngineRate(), MXQuarvelAlgo::kMinEngineRate);
        EXPECT_LE(algo.getEngineRate(), MXQuarvelAlgo::kMaxEngineRate);
    }
}

// At pitch 0 the output is the input delayed by the reported latency, at every rate a host
// may choose, measured on a burst a second into the stream, whether or not the host
// resumes between the parameter pushes.
TEST(MXQuarvelAlgoTest, DelaysByTheReportedLatencyAtPitchZero) {
    for (int rate : {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 120000, 176400, 192000, 250000, 352800}) {
        const int latency = MXQuarvelAlgo(1, rate, 1, 512).getLatency();
        for (bool withResume : {false, true}) {
            const int burst = 2000;
            const int total = rate + burst + latency + 1500;
            const auto input = render::mono(burstStream(total, rate, burst, 7u));
            const auto output = render::renderStream(input, rate, {0.0f, 0.0f, 1.0f}, 512, withResume);
            double strength = 0.0;
            const int delay = measure::delayByCorrelation(input[0], output[0], rate, burst, latency - 1000,
                                                          latency + 1000, &strength);
            EXPECT_EQ(delay, latency) << rate << (withResume ? " with resume" : "");
            EXPECT_GT(strength, 0.9) << rate;
        }
    }
}

// Every channel is rendered from its own input: on the grain path, channels that carry the
// same tone at different levels come out at those levels, and a silent channel stays
// silent; at pitch 0 each channel is its own input delayed.
TEST(MXQuarvelAlgoTest, RendersEveryChannelFromItsOwnInput) {
    const int rate = 44100;
    const int latency = render::latency(rate);
    const int total = latency + rate / 2;
    const std::vector<float> tone = synth::sawtooth(196.0, rate, total);
    for (int channels = 1; channels <= 6; ++channels) {
        render::Channels input(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            const float gain = (c == 1) ? 0.0f : 1.0f / static_cast<float>(c + 1);
            input[static_cast<std::size_t>(c)].resize(tone.size());
            for (std::size_t i = 0; i < tone.size(); ++i) input[static_cast<std::size_t>(c)][i] = gain * tone[i];
        }
        const auto shifted = render::renderStream(input, rate, {7.0f, 0.0f, 1.0f});
        const double reference = measure::rms(shifted[0], latency + 4000, total);
        ASSERT_GT(reference, 0.05) << channels;
        for (int c = 1; c < channels; ++c) {
            const auto& row = shifted[static_cast<std::size_t>(c)];
            if (c == 1) {
                EXPECT_EQ(measure::rms(row, 0, total), 0.0) << channels << " channels";
                continue;
            }
            EXPECT_NEAR(measure::rms(row, latency + 4000, total), reference / (c + 1), 0.02 * reference)
                << channels << " channels, channel " << c;
        }

        // Independent noise per channel at pitch 0: each output matches its own input only.
        render::Channels noise(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
            noise[static_cast<std::size_t>(c)] = burstStream(total, 8000, 4000, 11u + static_cast<std::uint32_t>(c));
        const auto delayed = render::renderStream(noise, rate, {0.0f, 0.0f, 1.0f});
        for (int c = 0; c < channels; ++c) {
            for (int k = 0; k < channels; ++k) {
                double strength = 0.0;
                measure::delayByCorrelation(noise[static_cast<std::size_t>(k)], delayed[static_cast<std::size_t>(c)],
                                            8000, 4000, latency, latency, &strength);
                if (k == c) {
                    EXPECT_GT(strength, 0.9) << channels << " channels, channel " << c;
                } else {
                    EXPECT_LT(std::fabs(strength), 0.1) << channels << " channels, " << c << " from " << k;
                }
            }
        }
    }
}

TEST(MXQuarvelAlgoTest, ProcessingAllocatesNothingAndTakesNoLock) {
    const int rate = 44100;
    const int total = rate * 2;
    const std::vector<float> voice = synth::vowel(140.0, rate, total);
    render::Channels input(2, voice);
    render::Channels output(2, std::vector<float>(voice.size(), 0.0f));
    MXQuarvelAlgo algo(2, rate, 2, 512);
    // Construction, the buffers, the first push and resume all come before the counters are
    // created, so only the work done while running is counted.
    render::push(algo, {4.0f, 0.0f, 1.0f});
    algo.resume();

    const bool locks = testsupport::LockCounter::supported();
    testsupport::AllocationCounter allocations;
    testsupport::LockCounter locksTaken;
    // An eighth of the stream, 11025 of 88200 frames. The segments below add up to the full length
    // with no gap, so the path changes fall inside continuous audio.
    const int quarter = total / 8;
    render::push(algo, {4.0f, 0.0f, 1.0f});
    render::run(algo, input, output, 0, 2 * quarter, 512);
    algo.setPreserveFormant(0.0f);  // to the stretch path
    render::run(algo, input, output, 2 * quarter, 4 * quarter, 512);
    algo.setPitch(-7.0f);
    algo.setFineTune(30.0f);
    // Pitch and block length change while on the stretch path. The lengths of 300 and 64 stay
    // within the 512 given at construction.
    render::run(algo, input, output, 4 * quarter, 5 * quarter, 300);
    algo.setPreserveFormant(1.0f);  // back to the grain path
    render::run(algo, input, output, 5 * quarter, 7 * quarter, 512);
    algo.setPitch(12.0f);
    render::run(algo, input, output, 7 * quarter, total, 64);
    EXPECT_EQ(allocations.count(), 0u);
    // The lock count is checked only where the platform lets it be measured.
    if (locks) {
        EXPECT_EQ(locksTaken.count(), 0u);
    }
    EXPECT_TRUE(allFinite(output));
    // Shows that the run really produced sound, since a silent output would also be finite and
    // free of allocations.
    EXPECT_GT(measure::rms(output[0], total - quarter, total), 0.01);
}

// resume clears the history and the shifter: a long run followed by resume renders exactly
// what a fresh instance renders, and the parameter state survives.
TEST(MXQuarvelAlgoTest, ResumeLeavesNoTraceOfEarlierAudio) {
    const int rate = 44100;
    const int n = render::latency(rate) + rate / 2;
    const auto first = render::mono(synth::sawtooth(220.0, rate, rate * 3));
    const auto second = render::mono(synth::vowel(140.0, rate, n));
    for (float preserve : {1.0f, 0.0f}) {
        const render::Settings s{5.0f, 10.0f, preserve};
        MXQuarvelAlgo algo(1, rate, 1, 512);
        render::push(algo, s);
        // The output of the first run is thrown away. Its three seconds serve only to fill the
        // history and the shifter with audio that resume must erase.
        render::Channels scratch(1, std::vector<float>(first[0].size()));
        render::run(algo, first, scratch, 0, static_cast<int>(first[0].size()), 512);
        algo.resume();
        // 5 semitones and 10 cents make 510, read before the next push so that the value can only
        // have survived resume.
        EXPECT_EQ(algo.getTotalCents(), 510.0f);
        render::Channels again(1, std::vector<float>(static_cast<std::size_t>(n)));
        render::push(algo, s);
        render::run(algo, second, again, 0, n, 512);

        MXQuarvelAlgo fresh(1, rate, 1, 512);
        render::push(fresh, s);
        fresh.resume();
        render::Channels reference(1, std::vector<float>(static_cast<std::size_t>(n)));
        // Pushed a second time so that both instances see the same order of calls, push, resume,
        // push, run. That makes exact equality of the samples a fair demand.
        render::push(fresh, s);
        render::run(fresh, second, reference, 0, n, 512);
        EXPECT_EQ(again[0], reference[0]) << "preserve " << preserve;
    }
}

TEST(MXQuarvelAlgoTest, StartsSilentAndStaysFiniteForHostileInput) {
    const int rate = 48000;
    const int n = rate;
    std::vector<float> x = synth::sawtooth(180.0, rate, n);
    for (int i = 10000; i < 10100; ++i) x[static_cast<std::size_t>(i)] = kNaN;
    for (int i = 20000; i < 20100; ++i) x[static_cast<std::size_t>(i)] = 1e30f;
    for (float preserve : {1.0f, 0.0f}) {
        const auto out = render::renderStream(render::mono(x), rate, {-5.0f, 0.0f, preserve}, 333);
        // The latency at this rate is 7288 frames, so the first 7000 outputs come before any input
        // can be heard and must be exactly zero.
        for (int i = 0; i < 7000; ++i) ASSERT_EQ(out[0][static_cast<std::size_t>(i)], 0.0f) << i;
        // The NaN frames are in the history for its two seconds; what comes out before
        // them is finite.
        for (int i = 0; i < 7000 + 9000; ++i) ASSERT_TRUE(std::isfinite(out[0][static_cast<std::size_t>(i)])) << i;
    }
}

TEST(MXQuarvelAlgoTest, WithoutChannelsProcessesNothing) {
    MXQuarvelAlgo algo(0, 44100, 0, 512);
    render::push(algo, {3.0f, 0.0f, 1.0f});
    algo.resume();
    // The table holds a null pointer, so the call must not touch a row when the channel count is
    // zero, even though 512 frames are asked for.
    float* none[1] = {nullptr};
    algo.process(none, none, 512, 0);
    EXPECT_EQ(algo.getChannels(), 0);
    EXPECT_EQ(algo.getLatency(), render::latency(44100)) << "as with channels";
}
