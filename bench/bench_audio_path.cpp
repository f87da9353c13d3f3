// The cost of single blocks, as a host's audio thread sees it: thread CPU time of every
// process call of the built plug-in module on a 6-channel stream, the worst one reported
// as a share of the block period.
// Scenarios: steady playing, the formant switch flipped every 1.5 s, the ten factory
// programs in turn every second, and the pitch automated every four blocks. A second
// benchmark times the block that switches paths after a long run on the grain path.

#include "bench/HostedPlugin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

const int kChannels = 6;

using pluginbench::HostedPlugin;
using pluginbench::threadSeconds;

// A vowel-like tone per channel, each channel detuned a little, computed once per rate.
std::vector<std::vector<float>> makeSignal(int rate, double seconds) {
    const int n = static_cast<int>(seconds * rate);
    std::vector<std::vector<float>> x(kChannels, std::vector<float>(static_cast<std::size_t>(n)));
    const double formant[3] = {700.0, 1220.0, 2600.0};
    for (int c = 0; c < kChannels; ++c) {
        const double f0 = 140.0 * (1.0 + 0.01 * c);
        for (int h = 1; h * f0 < 8000.0; ++h) {
            double g = 0.0;
            for (double f : formant) {
                const double d = (h * f0 - f) / 120.0;
                g += 0.05 / (1.0 + d * d);
            }
            const double w = 2.0 * 3.14159265358979 * h * f0 / rate;
            float* row = x[static_cast<std::size_t>(c)].data();
            for (int i = 0; i < n; ++i) row[i] += static_cast<float>(g * std::sin(w * i));
        }
    }
    return x;
}

struct Settings {
    float semitones, cents, preserve;
};

enum Scenario { kSteady, kPathSwitches, kProgramChanges, kPitchAutomation };

const char* scenarioName(int s) {
    switch (s) {
        case kSteady: return "steady +7 st, both paths";
        case kPathSwitches: return "formant switch every 1.5 s";
        case kProgramChanges: return "factory programs every 1 s";
        default: return "pitch automated every 4 blocks";
    }
}

// What a host sends: only what changed.
void push(HostedPlugin& plugin, const Settings& from, const Settings& to) {
    if (to.semitones != from.semitones) plugin.setPitch(to.semitones);
    if (to.cents != from.cents) plugin.setFineTune(to.cents);
    if (to.preserve != from.preserve) plugin.setPreserveFormants(to.preserve > 0.5f);
}

struct BlockFigures {
    double worst = 0.0;  // seconds
    double median = 0.0;
};

BlockFigures runScenario(int rate, int block, int scenario, const std::vector<std::vector<float>>& x, bool preserve) {
    const int n = static_cast<int>(x[0].size());
    Settings now{7, 0, preserve ? 1.0f : 0.0f};
    HostedPlugin plugin(static_cast<float>(rate), block, kChannels, now.semitones, now.cents, preserve);
    BlockFigures f;
    if (!plugin.isOpen()) {
        f.worst = -1.0;
        return f;
    }
    if (scenario == kProgramChanges) plugin.setProgram(0);
    std::vector<std::vector<float>> out(kChannels, std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<float*> in(kChannels), o(kChannels);
    for (int c = 0; c < kChannels; ++c) o[static_cast<std::size_t>(c)] = out[static_cast<std::size_t>(c)].data();
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(n / block + 1));
    unsigned noise = 12345u;
    int blockIndex = 0;
    int program = 0;
    for (int p = 0; p + block <= n; p += block, ++blockIndex) {
        Settings next = now;
        if (scenario == kPathSwitches && (p * 2 / (3 * rate)) != ((p + block) * 2 / (3 * rate)))
            next.preserve = now.preserve > 0.5f ? 0.0f : 1.0f;
        if (scenario == kPitchAutomation && blockIndex % 4 == 0) {
            noise = noise * 1103515245u + 12345u;
            next.semitones = static_cast<float>(static_cast<int>((noise >> 16) % 25) - 12);
            if (blockIndex % 256 == 0) next.preserve = now.preserve > 0.5f ? 0.0f : 1.0f;
        }
        const bool newProgram = scenario == kProgramChanges && p / rate != (p + block) / rate;
        for (int c = 0; c < kChannels; ++c)
            in[static_cast<std::size_t>(c)] = const_cast<float*>(x[static_cast<std::size_t>(c)].data()) + p;
        const double start = threadSeconds();
        if (newProgram) plugin.setProgram(++program % 10);
        push(plugin, now, next);
        plugin.process(in.data(), o.data(), block);
        costs.push_back(threadSeconds() - start);
        now = next;
    }
    benchmark::DoNotOptimize(out[0][0]);
    // The first second holds the start-up of the engine; it is part of the figures too.
    f.worst = *std::max_element(costs.begin(), costs.end());
    std::nth_element(costs.begin(), costs.begin() + static_cast<long>(costs.size() / 2), costs.end());
    f.median = costs[costs.size() / 2];
    return f;
}

// args: rate, block, scenario
void BM_WorstBlock(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const int scenario = static_cast<int>(state.range(2));
    const auto x = makeSignal(rate, 8.0);
    BlockFigures worst;
    for (auto _ : state) {
        for (bool preserve : {false, true}) {
            const BlockFigures f = runScenario(rate, block, scenario, x, preserve);
            if (f.worst < 0.0) {
                state.SkipWithError("the plug-in module cannot be opened");
                return;
            }
            worst.worst = std::max(worst.worst, f.worst);
            worst.median = std::max(worst.median, f.median);
            if (scenario == kProgramChanges) break;  // the programs choose the path
        }
    }
    const double period = static_cast<double>(block) / rate;
    state.counters["worst_%"] = 100.0 * worst.worst / period;
    state.counters["median_%"] = 100.0 * worst.median / period;
    state.counters["worst_ms"] = 1e3 * worst.worst;
    state.SetLabel(scenarioName(scenario));
}
BENCHMARK(BM_WorstBlock)
    ->ArgsProduct({{44100, 96000, 192000}, {512}, {kPathSwitches, kProgramChanges, kPitchAutomation}})
    ->ArgNames({"rate", "block", "scenario"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The path switches also at the shortest host block (whose period leaves least room for a
// switch) and the longest, at both rates: with the blocks of 512 above, the worst-block
// table for 64 to 4096 frames.
BENCHMARK(BM_WorstBlock)
    ->ArgsProduct({{44100, 96000}, {64, 4096}, {kPathSwitches}})
    ->ArgNames({"rate", "block", "scenario"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstBlock)
    ->ArgsProduct({{44100}, {64, 512, 4096}, {kSteady}})
    ->ArgsProduct({{96000}, {64}, {kSteady}})
    ->ArgNames({"rate", "block", "scenario"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The block in which the formant switch turns off after a run of the given length on the
// grain path (args: rate, seconds of grains).
void BM_SwitchAfterLongRun(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const double seconds = static_cast<double>(state.range(1));
    const int block = 512;
    const auto x = makeSignal(rate, 4.0);
    const int n = static_cast<int>(x[0].size());
    double cost = 0.0;
    for (auto _ : state) {
        HostedPlugin plugin(static_cast<float>(rate), block, kChannels, 7.0f, 0.0f, true);
        if (!plugin.isOpen()) {
            state.SkipWithError("the plug-in module cannot be opened");
            return;
        }
        std::vector<std::vector<float>> out(kChannels, std::vector<float>(static_cast<std::size_t>(block)));
        std::vector<float*> in(kChannels), o(kChannels);
        for (int c = 0; c < kChannels; ++c) o[static_cast<std::size_t>(c)] = out[static_cast<std::size_t>(c)].data();
        const long blocks = static_cast<long>(seconds * rate / block);
        for (long b = 0; b <= blocks; ++b) {
            const int p = static_cast<int>((b * block) % (n - block));
            for (int c = 0; c < kChannels; ++c)
                in[static_cast<std::size_t>(c)] = const_cast<float*>(x[static_cast<std::size_t>(c)].data()) + p;
            const double start = threadSeconds();
            if (b == blocks) plugin.setPreserveFormants(false);
            plugin.process(in.data(), o.data(), block);
            if (b == blocks) cost = threadSeconds() - start;
        }
        benchmark::DoNotOptimize(out[0][0]);
    }
    state.counters["switch_ms"] = 1e3 * cost;
    state.counters["switch_%"] = 100.0 * cost / (static_cast<double>(block) / rate);
}
BENCHMARK(BM_SwitchAfterLongRun)
    ->ArgsProduct({{44100, 192000}, {10, 300}})
    ->ArgNames({"rate", "seconds"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
