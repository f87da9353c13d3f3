// Settings changed while a steady sine plays, the way a host changes them between two
// blocks (a program change sets all three parameters in one push): the output must not
// drop out or click. A sine is used because its own largest step is small (a sawtooth or a
// vowel has full-scale steps of its own and would hide a click).

#include "processing/MXQuarvelAlgo.h"

#include "tests/pitch/SyntheticSignals.h"
#include "tests/processing/PitchMeasures.h"
#include "tests/processing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kBlock = 512;
const double kSineHz = 220.0;
const double kAmplitude = 0.5;  // -6 dBFS

struct Program {
    const char* name;
    float semitones;
    float cents;
    float preserve;
};

// The factory programs' plain values.
const Program kPrograms[] = {
    {"Default", 0, 0, 1},       {"secret agent", -2, -50, 0},   {"Cartoon Mouse", 12, 0, 0},
    {"Booo !", -12, 0, 0},      {"Sore throat", -12, 0, 1},     {"A third higher", 4, 0, 1},
    {"Breathless", 12, 0, 1},   {"Slightly detuned", 0, 32, 1}, {"A quint up", 7, 0, 1},
    {"A quint down", -7, 0, 1},
};

// Hands the values on in the plug-in's order: pitch, fine tune, formant switch; the
// changed ones only (a program change), or all three (a host that sets every parameter).
void pushChanged(MXQuarvelAlgo& algo, const Program& from, const Program& to, bool all) {
    if (all || to.semitones != from.semitones) algo.setPitch(to.semitones);
    if (all || to.cents != from.cents) algo.setFineTune(to.cents);
    if (all || to.preserve != from.preserve) algo.setPreserveFormant(to.preserve);
}

// Whether the engine renders these settings by time-stretching (pitch and formants move
// together, which includes every setting without a shift).
bool stretchPath(const Program& p) { return p.preserve <= 0.5f || p.semitones * 100.0f + p.cents == 0.0f; }

struct ChangeFigures {
    double lowestRms;
    double largestStep;
};

// Plays the sine through `before` for a while, hands `after` on between two blocks and
// measures the output from the change until two seconds after its input comes out.
// With before == after nothing is handed on: the settings' own steady output.
ChangeFigures measureChange(int rate, int channels, const Program& before, const Program& after, bool all = false) {
    const int latency = render::latency(rate);
    const int at = (latency + rate * 3 / 2) / kBlock * kBlock;
    const int end = at + latency + 2 * rate;
    render::Channels input(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(end)));
    for (auto& row : input)
        for (int i = 0; i < end; ++i)
            row[static_cast<std::size_t>(i)] =
                static_cast<float>(kAmplitude * std::sin(2.0 * synth::kPi * kSineHz * i / rate));
    render::Channels output(input.size(), std::vector<float>(static_cast<std::size_t>(end)));
    MXQuarvelAlgo algo(channels, rate, channels, kBlock);
    render::push(algo, {before.semitones, before.cents, before.preserve});
    algo.resume();
    render::run(algo, input, output, 0, at, kBlock);
    if (&before != &after) pushChanged(algo, before, after, all);
    render::run(algo, input, output, at, end, kBlock);
    ChangeFigures f{1e9, 0.0};
    for (const auto& row : output) {
        for (int i = at; i + 64 <= end; i += 16) f.lowestRms = std::min(f.lowestRms, measure::rms(row, i, i + 64));
        f.largestStep = std::max(f.largestStep, measure::largestStep(row, at, end));
    }
    return f;
}

const double kSteadyRms = kAmplitude / std::sqrt(2.0);

}  // namespace

// Every pair of factory programs whose path stays the same, plus settings set together
// whose values ask for the other path on the way. A pure tone is its own formant, so the
// grain path's own output of it is not steady at every shift (grains an octave up cancel,
// grains far apart leave gaps): a change may not go below 35 % of the steady sine level, or
// of the lowest level the two settings reach on their own, whichever is lower.
TEST(SettingsChangeTest, ChangesOnOnePathNeitherDropOutNorClick) {
    struct Pair {
        const Program* from;
        const Program* to;
    };
    std::vector<Pair> pairs;
    for (const Program& a : kPrograms)
        for (const Program& b : kPrograms)
            if (&a != &b && stretchPath(a) == stretchPath(b)) pairs.push_back({&a, &b});
    // Pitch 0 first asks for the stretch path until the fine tune arrives.
    static const Program kThirdUp{"+4 st", 4, 0, 1};
    static const Program kDetuned{"0 st +20", 0, 20, 1};
    pairs.push_back({&kThirdUp, &kDetuned});
    pairs.push_back({&kDetuned, &kThirdUp});

    std::printf("\n%-18s %-18s %9s %9s %9s\n", "from", "to", "low RMS", "own low", "step");
    for (const Pair& p : pairs) {
        const double own = std::min(measureChange(44100, 1, *p.from, *p.from).lowestRms,
                                    measureChange(44100, 1, *p.to, *p.to).lowestRms);
        for (bool all : {false, true}) {
            const ChangeFigures f = measureChange(44100, 1, *p.from, *p.to, all);
            std::printf("%-18s %-18s %9.3f %9.3f %9.3f%s\n", p.from->name, p.to->name, f.lowestRms, own, f.largestStep,
                        all ? "  (all three set)" : "");
            const std::string where = std::string(p.from->name) + " -> " + p.to->name + (all ? ", all three set" : "");
            EXPECT_GE(f.lowestRms, 0.35 * std::min(kSteadyRms, own)) << where;
            EXPECT_LE(f.largestStep, 0.1) << where;
        }
    }
}

// Pairs of factory programs on different paths: the change crossfades linearly from one
// path to the other, and a linear fade of two sines adds no step of its own.
TEST(SettingsChangeTest, ChangesOfPathAddNoStep) {
    std::printf("\n%-18s %-18s %9s %9s\n", "from", "to", "step", "own");
    for (const Program& a : kPrograms) {
        for (const Program& b : kPrograms) {
            if (stretchPath(a) == stretchPath(b)) continue;
            const ChangeFigures f = measureChange(44100, 1, a, b);
            const double own =
                std::max(measureChange(44100, 1, a, a).largestStep, measureChange(44100, 1, b, b).largestStep);
            std::printf("%-18s %-18s %9.3f %9.3f\n", a.name, b.name, f.largestStep, own);
            EXPECT_LE(f.largestStep, std::max(0.1, 1.1 * own)) << a.name << " -> " << b.name;
        }
    }
}
