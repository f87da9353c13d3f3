// What every sample rate and every start gives a host: the first frames after a resume
// hold silence for the whole reported latency, whatever is set before or during them, and
// a change of path at high rates leaves neither a hole nor a step.

#include "processing/MXQuarvelAlgo.h"

#include "tests/pitch/SyntheticSignals.h"
#include "tests/processing/PitchMeasures.h"
#include "tests/processing/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const int kBlock = 512;

render::Settings stretchAt(float semitones) { return {semitones, 0.0f, 0.0f}; }
render::Settings grainsAt(float semitones) { return {semitones, 0.0f, 1.0f}; }

// The longest run of exact zeros in x[from, to).
int longestSilence(const std::vector<float>& x, int from, int to) {
    int longest = 0, run = 0;
    for (int i = from; i < to; ++i) {
        run = x[static_cast<std::size_t>(i)] == 0.0f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

// Settings handed on before the first block or in any block of the latency, on either
// path and across a change of path: nothing comes out before the latency has passed.
TEST(StartAndRatesTest, TheLatencyHoldsSilenceWhateverIsSetDuringIt) {
    struct Case {
        const char* name;
        render::Settings first, later;
    } cases[] = {
        {"stretch to grains", stretchAt(0.0f), grainsAt(7.0f)},
        {"grains to stretch", grainsAt(7.0f), stretchAt(7.0f)},
        {"stretch, new shift", stretchAt(0.0f), stretchAt(-5.0f)},
        {"grains, new shift", grainsAt(-5.0f), grainsAt(4.0f)},
    };
    for (int rate : {44100, 192000}) {
        for (const Case& c : cases) {
            MXQuarvelAlgo probe(1, rate, 1, kBlock);
            const int latency = probe.getLatency();
            for (int changeBlock : {0, 1, 6, latency / kBlock - 1, latency / kBlock}) {
                const int n = latency + rate / 10;
                const auto input = render::mono(synth::sawtooth(196.0, rate, n, 0.8));
                render::Channels output(1, std::vector<float>(static_cast<std::size_t>(n)));
                MXQuarvelAlgo algo(1, rate, 1, kBlock);
                render::push(algo, c.first);
                algo.resume();
                render::push(algo, c.first);
                const int at = changeBlock * kBlock;
                render::run(algo, input, output, 0, at, kBlock);
                render::push(algo, c.later);
                render::run(algo, input, output, at, n, kBlock);
                int first = n;
                for (int i = 0; i < n && first == n; ++i)
                    if (output[0][static_cast<std::size_t>(i)] != 0.0f) first = i;
                EXPECT_GE(first, latency) << c.name << " at " << rate << " Hz, change in block " << changeBlock;
            }
        }
    }
}

// A change of path at the highest rates: no run of silence longer than the settings make
// on their own, and no step beyond the sine's own.
TEST(StartAndRatesTest, ChangesOfPathAtHighRatesLeaveNoHole) {
    struct Case {
        const char* name;
        render::Settings before, after;
    } cases[] = {
        {"grains to stretch, +7", grainsAt(7.0f), stretchAt(7.0f)},
        {"stretch to grains, +7", stretchAt(7.0f), grainsAt(7.0f)},
        {"grains to stretch, -12", grainsAt(-12.0f), stretchAt(-12.0f)},
        {"stretch to grains, -5", stretchAt(-5.0f), grainsAt(-5.0f)},
    };
    for (int rate : {176400, 250000, 352800}) {
        const int latency = MXQuarvelAlgo(1, rate, 1, kBlock).getLatency();
        const int at = (latency + rate / 2) / kBlock * kBlock;
        const int n = at + latency + rate / 4;
        const auto input = render::mono(synth::sine(220.0, rate, n, 0.5));
        for (const Case& c : cases) {
            render::Channels output(1, std::vector<float>(static_cast<std::size_t>(n)));
            MXQuarvelAlgo algo(1, rate, 1, kBlock);
            render::push(algo, c.before);
            algo.resume();
            render::run(algo, input, output, 0, at, kBlock);
            render::push(algo, c.after);
            render::run(algo, input, output, at, n, kBlock);
            const auto own = [&](const render::Settings& s) {
                const auto steady = render::renderStream(input, rate, s, kBlock, true);
                return longestSilence(steady[0], latency + rate / 10, n);
            };
            const std::string where = std::string(c.name) + " at " + std::to_string(rate) + " Hz";
            EXPECT_LE(longestSilence(output[0], latency + rate / 10, n), std::max(own(c.before), own(c.after)) + 2)
                << where;
            EXPECT_LE(measure::largestStep(output[0], latency + rate / 10, n), 0.05) << where;
        }
    }
}

// Far up on the stretch path the input is read faster than it comes in, and at high rates
// a pure tone reads to the onset analysis as onset after onset, each holding the stretcher
// back from its jumps: it must still never run out of input (the shifter would then start
// it over without a crossfade, a click).
TEST(StartAndRatesTest, StretchingFarUpNeverRunsOutOfInput) {
    for (int rate : {150000, 176400}) {
        const int latency = MXQuarvelAlgo(1, rate, 1, kBlock).getLatency();
        const int n = latency + 3 * rate;
        const auto input = render::mono(synth::sine(220.0, rate, n, 0.5));
        for (float semitones : {10.0f, 11.5f, 12.0f}) {
            const auto output = render::renderStream(input, rate, stretchAt(semitones), kBlock, true);
            EXPECT_LE(measure::largestStep(output[0], latency + rate / 10, n), 0.05)
                << semitones << " st at " << rate << " Hz";
        }
    }
}
