// Tracking of synthetic signals with a known fundamental through the whole detector, as
// the pitch shifter uses it: chunks appended, periods asked for a fixed delay behind the
// newest input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pitch/PitchDetector.h"
#include "tests/pitch/SyntheticSignals.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kChunk = 512;
constexpr double kDelay = 7288.0;  // the engine's latency
constexpr int kLength = 80000;     // 1.8 s, within the two-second history

struct Track {
    std::vector<double> truePeriod;  // at the centre of the answered frame
    std::vector<double> answered;
};

Track track(const std::vector<float>& signal, const std::function<double(double)>& f0At) {
    PitchDetector detector(1, kRate, 1.0f, static_cast<int>(2 * kRate));
    const int n = static_cast<int>(signal.size());
    const int frameLength = detector.getFrameLength();
    const int hop = detector.getHop();
    std::vector<float> chunk(kChunk);
    float* rows[1] = {chunk.data()};
    Track t;
    for (int start = 0; start + kChunk <= n; start += kChunk) {
        std::copy(signal.begin() + start, signal.begin() + start + kChunk, chunk.begin());
        detector.write(rows, 0, kChunk);
        const double position = detector.getTotalWritten() - kDelay;
        // Only positions whose frame has been analysed and settled; the first frames also
        // carry the estimator's start-up.
        if (position < 12.0 * hop) continue;
        const double frame = std::floor(position / hop + 0.5);
        const double centre = frame * hop + frameLength / 2.0;
        t.answered.push_back(static_cast<double>(detector.getLagAt(position)));
        t.truePeriod.push_back(kRate / f0At(centre));
    }
    return t;
}

struct Summary {
    double medianPeriod;
    double medianCents;
    double worstCents;
    double within;  // share of answers within a cent bound
};

Summary summarise(const Track& t, double centsBound) {
    std::vector<double> cents, periods = t.answered;
    int inside = 0;
    for (size_t i = 0; i < t.answered.size(); ++i) {
        const double c = synth::centsBetween(t.answered[i], t.truePeriod[i]);
        cents.push_back(c);
        if (std::fabs(c) <= centsBound) ++inside;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Summary s{};
    s.medianPeriod = median(periods);
    s.medianCents = median(cents);
    for (double c : cents) s.worstCents = std::fmax(s.worstCents, std::fabs(c));
    s.within = static_cast<double>(inside) / static_cast<double>(cents.size());
    return s;
}

// Whole-sample lags: the answer can sit up to half a sample from the true period.
double quantisationCents(double period) { return synth::centsBetween(period + 0.5, period); }

struct VoicedCase {
    std::string name;
    double fromHz, toHz;
    double worstCents;  // largest error allowed for any answer
    std::function<std::vector<float>(void)> make;
};

// The answers are whole-sample peaks of the autocorrelation of a Hann-windowed frame. A
// pure sine far below the frame's reach (80 and 110 Hz: under four periods per frame)
// reads short, since the window's own autocorrelation falls across the peak and pulls it
// toward shorter lags; harmonic-rich signals have peaks sharp enough to stay within the
// whole-sample step. In a glide each frame covers 46 ms of a changing period.
std::vector<VoicedCase> voicedCases() {
    std::vector<VoicedCase> cases;
    for (double hz : {80.0, 110.0, 220.0, 440.0, 880.0}) {
        const double sineBound = hz < 200.0 ? 60.0 : quantisationCents(kRate / hz) + 1.0;
        cases.push_back({"sine", hz, hz, sineBound, [hz] { return synth::sine(hz, kRate, kLength); }});
        cases.push_back({"sawtooth", hz, hz, quantisationCents(kRate / hz) + 1.0,
                         [hz] { return synth::sawtooth(hz, kRate, kLength); }});
    }
    for (double hz : {110.0, 220.0})
        cases.push_back(
            {"vowel", hz, hz, quantisationCents(kRate / hz) + 2.0, [hz] { return synth::vowel(hz, kRate, kLength); }});
    cases.push_back({"sine glide", 110.0, 440.0, 35.0,
                     [] { return synth::glide(synth::Waveform::Sine, 110.0, 440.0, kRate, kLength); }});
    cases.push_back({"sawtooth glide", 110.0, 440.0, 15.0,
                     [] { return synth::glide(synth::Waveform::Sawtooth, 110.0, 440.0, kRate, kLength); }});
    cases.push_back(
        {"vowel glide", 110.0, 440.0, 20.0, [] { return synth::vowelGlide(110.0, 440.0, kRate, kLength); }});
    return cases;
}

std::function<double(double)> contour(double from, double to) {
    return [from, to](double i) { return synth::glideFrequencyAt(from, to, kLength, i); };
}

TEST(PitchTracking, VoicedSignalsAtTheirPeriod) {
    std::printf("\n%-15s %8s %12s %10s %10s %10s %10s\n", "signal", "f0 (Hz)", "true period", "answered", "median ct",
                "worst ct", "allowed");
    for (const VoicedCase& c : voicedCases()) {
        const Track t = track(c.make(), contour(c.fromHz, c.toHz));
        ASSERT_FALSE(t.answered.empty());
        const bool steady = c.fromHz == c.toHz;
        const Summary s = summarise(t, c.worstCents);
        char f0[32], truth[32];
        if (steady) {
            std::snprintf(f0, sizeof f0, "%.0f", c.fromHz);
            std::snprintf(truth, sizeof truth, "%.2f", kRate / c.fromHz);
        } else {
            std::snprintf(f0, sizeof f0, "%.0f-%.0f", c.fromHz, c.toHz);
            std::snprintf(truth, sizeof truth, "%.0f-%.0f", kRate / c.fromHz, kRate / c.toHz);
        }
        std::printf("%-15s %8s %12s %10.2f %10.2f %10.2f %10.2f\n", c.name.c_str(), f0, truth, s.medianPeriod,
                    s.medianCents, s.worstCents, c.worstCents);
        EXPECT_LE(s.worstCents, c.worstCents) << c.name << " at " << f0 << " Hz";
    }
}

TEST(PitchTracking, GlideFollowsTheContour) {
    const Track t = track(synth::vowelGlide(110.0, 440.0, kRate, kLength), contour(110.0, 440.0));
    std::printf("\nvowel glide 110-440 Hz\n%10s %12s %10s %10s\n", "f0 (Hz)", "true period", "answered", "cents");
    for (size_t i = 0; i < t.answered.size(); i += 12)
        std::printf("%10.1f %12.2f %10.2f %10.2f\n", kRate / t.truePeriod[i], t.truePeriod[i], t.answered[i],
                    synth::centsBetween(t.answered[i], t.truePeriod[i]));
    // The answers fall with the period, never jumping back by more than a step of the
    // quantisation.
    for (size_t i = 1; i < t.answered.size(); ++i) EXPECT_LE(t.answered[i], t.answered[i - 1] + 1.0) << "answer " << i;
}

// Noise has no period. The estimator still answers a lag for every frame and voicing is
// left to the detector, which marks only lags below 30 samples as unvoiced; at 44.1 kHz the
// answers cannot go below 0.8 of the minimum lag of 50, so noise reads as some period in
// the searched range, and the detector's answer is never 0.
TEST(PitchTracking, NoiseGetsSomePeriodInTheSearchedRange) {
    const Track t = track(synth::whiteNoise(7, kLength), [](double) { return 1.0; });
    std::vector<double> sorted = t.answered;
    std::sort(sorted.begin(), sorted.end());
    std::printf("\nwhite noise: %zu answers, min %.1f, median %.1f, max %.1f samples\n", sorted.size(), sorted.front(),
                sorted[sorted.size() / 2], sorted.back());
    for (double lag : t.answered) {
        EXPECT_GE(lag, 40.0);
        EXPECT_LT(lag, 1024.0);
    }
}

}  // namespace
