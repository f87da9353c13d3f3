// The rendered output against measurements that do not use the system's own detector:
// its fundamental, its spectral envelope and what a change of path does to it.

#include "processing/MXQuarvelAlgo.h"

#include "pitch/Quarvel.h"
#include "tests/pitch/SyntheticSignals.h"
#include "tests/processing/PitchMeasures.h"
#include "tests/processing/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Shift {
    float semitones;
    float cents;
    double totalCents() const { return static_cast<double>(semitones) * 100.0 + static_cast<double>(cents); }
};

const Shift kShifts[] = {{-12, 0}, {-7, 0}, {-2, 0}, {4, 0}, {7, 0}, {12, 0}, {0, 5}};

enum class Source { Sawtooth, Vowel };

// The sawtooth at 196 Hz; the vowel at 122 Hz, whose harmonics trace its envelope near the
// formant peaks even an octave up.
double sourceHz(Source s) { return s == Source::Sawtooth ? 196.0 : 122.0; }

std::vector<float> makeSource(Source s, int rate, int n) {
    return s == Source::Sawtooth ? synth::sawtooth(sourceHz(s), rate, n) : synth::vowel(sourceHz(s), rate, n);
}

// Long enough for the latency, the start of the engine and a measurement window.
int streamLength(int rate) { return render::latency(rate) + rate * 6 / 10; }
int settled(int rate) { return render::latency(rate) + rate / 4; }

// Whole frames of period and grain spacing move the grain path's pitch by at most this.
double grainBoundCents(double period, double ratio) {
    const double spacing = period / ratio;
    return 1200.0 * std::log2((period + 1.0) / period * (spacing + 1.0) / spacing);
}

}  // namespace

TEST(PitchRenderingTest, ShiftsTheFundamentalOnBothPaths) {
    std::printf("\n%-8s %6s %-9s %7s %9s %9s %8s %8s\n", "signal", "rate", "path", "shift", "target", "output", "error",
                "bound");
    for (int rate : {44100, 96000}) {
        for (Source source : {Source::Sawtooth, Source::Vowel}) {
            const int n = streamLength(rate);
            const auto input = render::mono(makeSource(source, rate, n));
            const double period = rate / sourceHz(source);
            const double inputHz = measure::yinFrequency(input[0], rate / 4, n, rate, period);
            ASSERT_NEAR(inputHz, sourceHz(source), 0.05);
            for (bool preserve : {true, false}) {
                for (const Shift& shift : kShifts) {
                    const double ratio = std::pow(2.0, shift.totalCents() / 1200.0);
                    const auto out =
                        render::renderStream(input, rate, {shift.semitones, shift.cents, preserve ? 1.0f : 0.0f});
                    const double hz = measure::yinFrequency(out[0], settled(rate), n, rate, period / ratio);
                    const double target = inputHz * ratio;
                    const double error = hz > 0.0 ? measure::centsBetween(hz, target) : 1e9;
                    const double bound = preserve ? grainBoundCents(period, ratio) + 1.0 : 2.0;
                    std::printf("%-8s %6d %-9s %7.0f %9.3f %9.3f %8.2f %8.2f\n",
                                source == Source::Sawtooth ? "sawtooth" : "vowel", rate,
                                preserve ? "grains" : "stretch", shift.totalCents(), target, hz, error, bound);
                    EXPECT_LE(std::fabs(error), bound)
                        << rate << " Hz, shift " << shift.totalCents() << (preserve ? " grains" : " stretch");
                }
            }
        }
    }
}

// Formants preserved: the envelope peaks of the vowel stay where they were; formants moved:
// they move with the pitch. The envelope is traced by the harmonics of the measured
// fundamental.
TEST(PitchRenderingTest, FormantsStayOrMoveWithThePitch) {
    const double formants[] = {700.0, 1220.0, 2600.0};
    for (int rate : {44100, 96000}) {
        const int n = streamLength(rate);
        const int from = settled(rate);
        const int window = n - from - 1;
        const auto input = render::mono(makeSource(Source::Vowel, rate, n));
        const double period = rate / sourceHz(Source::Vowel);
        const double inputHz = measure::yinFrequency(input[0], from, n, rate, period);
        double inputPeaks[3];
        for (int k = 0; k < 3; ++k)
            inputPeaks[k] = measure::harmonicEnvelopePeak(input[0], from, window, rate, inputHz, formants[k] * 0.8,
                                                          formants[k] * 1.25);
        for (bool preserve : {true, false}) {
            for (const Shift& shift : kShifts) {
                const double ratio = std::pow(2.0, shift.totalCents() / 1200.0);
                const auto out =
                    render::renderStream(input, rate, {shift.semitones, shift.cents, preserve ? 1.0f : 0.0f});
                const double hz = measure::yinFrequency(out[0], from, n, rate, period / ratio);
                ASSERT_GT(hz, 0.0);
                for (int k = 0; k < 3; ++k) {
                    const double expected = preserve ? inputPeaks[k] : inputPeaks[k] * ratio;
                    const double peak =
                        measure::harmonicEnvelopePeak(out[0], from, window, rate, hz, expected * 0.8, expected * 1.25);
                    EXPECT_NEAR(peak / expected, 1.0, 0.10)
                        << rate << " Hz, shift " << shift.totalCents() << (preserve ? " preserved" : " moved")
                        << ", formant " << k + 1 << ": " << peak << " Hz, expected " << expected;
                }
            }
        }
    }
}

namespace {

struct SwitchRun {
    std::vector<float> switched;   // switch at the block starting at frame at
    std::vector<float> unchanged;  // same stream without the switch
    int at;
};

SwitchRun renderSwitch(int rate, Source source, const render::Settings& before, const render::Settings& after) {
    const int latency = render::latency(rate);
    const int n = latency + rate;
    const auto input = render::mono(makeSource(source, rate, n));
    SwitchRun r;
    r.at = (latency + rate / 2) / 512 * 512;
    render::Channels a(1, std::vector<float>(static_cast<std::size_t>(n)));
    render::Channels b(1, std::vector<float>(static_cast<std::size_t>(n)));
    MXQuarvelAlgo one(1, rate, 1, 512), two(1, rate, 1, 512);
    render::push(one, before);
    render::push(two, before);
    render::run(one, input, a, 0, r.at, 512);
    render::run(two, input, b, 0, r.at, 512);
    render::push(one, after);
    render::run(one, input, a, r.at, n, 512);
    render::run(two, input, b, r.at, n, 512);
    r.switched = a[0];
    r.unchanged = b[0];
    return r;
}

}  // namespace

// A change of path in the middle of a stream fades linearly from the old path to the new one
// over trunc(rate / 25) frames, and the fade adds no step larger than the signal's own.
// From the stretch path to the grains, the new path starts with silence (the resampler's
// margin and the first grain's spacing), so there the output is the old stream times the
// falling gain 1 - i / fade exactly, which gives the fade's length.
TEST(PitchRenderingTest, PathSwitchCrossfadesWithoutSteps) {
    struct Case {
        const char* name;
        render::Settings before, after;
        bool measureFade;
    } cases[] = {
        {"stretch to grains", {7.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 1.0f}, true},
        {"stretch to grains, down", {-5.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 1.0f}, true},
        {"grains to stretch", {7.0f, 0.0f, 1.0f}, {7.0f, 0.0f, 0.0f}, false},
        {"grains to stretch at pitch 0", {0.0f, 20.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, false},
    };
    for (int rate : {44100, 48000}) {
        const int fade = static_cast<int>(rate / 25.0);
        for (const Case& c : cases) {
            for (Source source : {Source::Sawtooth, Source::Vowel}) {
                const SwitchRun r = renderSwitch(rate, source, c.before, c.after);
                const int n = static_cast<int>(r.switched.size());
                int start = -1;
                for (int i = r.at; i < n && start < 0; ++i)
                    if (r.switched[static_cast<std::size_t>(i)] != r.unchanged[static_cast<std::size_t>(i)]) start = i;
                ASSERT_GE(start, 0) << c.name;
                const std::string where = std::string(c.name) + ", " + std::to_string(rate) + " Hz";
                // The change comes with the next refill.
                EXPECT_LT(start - r.at, rate / 4) << where;

                if (c.measureFade) {
                    // The first frame that differs is the fade's second (its first keeps the
                    // old stream whole).
                    std::vector<double> lengths;
                    for (int i = start; i < start + 100; ++i) {
                        const double a = static_cast<double>(r.unchanged[static_cast<std::size_t>(i)]);
                        if (std::fabs(a) < 0.05) continue;
                        const double gain = static_cast<double>(r.switched[static_cast<std::size_t>(i)]) / a;
                        lengths.push_back((i - start + 1) / (1.0 - gain));
                    }
                    ASSERT_GT(lengths.size(), 10u) << where;
                    std::sort(lengths.begin(), lengths.end());
                    EXPECT_NEAR(lengths[lengths.size() / 2], fade, 2.0) << where;
                }

                const double own = std::max(measure::largestStep(r.unchanged, start - rate / 4, start),
                                            measure::largestStep(r.switched, start + 2 * fade, n));
                const double during = measure::largestStep(r.switched, start - 64, start + 2 * fade);
                EXPECT_LE(during, own * 1.05) << where;
            }
        }
    }
}

// The grain path's level is the share of each period that its windows cover. Near the ratio
// 1 a grain's fade-out and the next one's fade-in, of one length, add up to the signal;
// further down the grains part (-5 semitones: overlap 0.67 of a period), and at -12 they
// only touch, so a tone keeps the window's mean square, 0.41 (-3.9 dB). The stretch path
// keeps the level.
TEST(PitchRenderingTest, GrainPathLevelFollowsTheOverlapOfItsWindows) {
    struct Case {
        Shift shift;
        bool preserve;
        double db;
    } cases[] = {
        {{0, 5}, true, 0.0},  {{-5, 0}, true, -2.2}, {{-12, 0}, true, -3.9},
        {{0, 5}, false, 0.0}, {{-5, 0}, false, 0.0}, {{-12, 0}, false, 0.0},
    };
    for (int rate : {44100, 48000}) {
        const int n = streamLength(rate);
        const int from = settled(rate);
        for (double hz : {110.0, 220.0}) {
            const auto input = render::mono(synth::sine(hz, rate, n));
            const double level = measure::rms(input[0], from, n);
            for (const Case& c : cases) {
                const auto out =
                    render::renderStream(input, rate, {c.shift.semitones, c.shift.cents, c.preserve ? 1.0f : 0.0f});
                const double db = 20.0 * std::log10(measure::rms(out[0], from, n) / level);
                std::printf("%6d Hz %5.0f Hz %6.0f ct %-8s %6.2f dB\n", rate, hz, c.shift.totalCents(),
                            c.preserve ? "grains" : "stretch", db);
                EXPECT_NEAR(db, c.db, 0.3) << rate << " Hz, " << hz << " Hz tone, shift " << c.shift.totalCents()
                                           << (c.preserve ? " grains" : " stretch");
            }
        }
    }
}
