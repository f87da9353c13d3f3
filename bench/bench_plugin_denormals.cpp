// Sustained denormal input, and input just above the denormals, against silence through
// the plug-in as a host drives it (PluginProcessCost.h): CPU milliseconds per second of
// audio and their ratios, at 44.1 and 192 kHz on both paths. A ratio of 1 means such input
// costs nothing extra.

#include <benchmark/benchmark.h>

#include "bench/PluginProcessCost.h"

namespace {

// args: sample rate, path (1 = formants preserved / grains, 0 = formants moved / stretch)
void BM_PluginDenormalInput(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0));
    const bool preserve = state.range(1) != 0;
    pluginbench::DenormalCost cost{};
    for (auto _ : state) cost = pluginbench::denormalCost(rate, preserve);
    if (cost.silence < 0.0) {
        state.SkipWithError("the plug-in module cannot be opened");
        return;
    }
    state.counters["silence_ms_per_s"] = cost.silence;
    state.counters["denormal_ms_per_s"] = cost.denormal;
    state.counters["denormal_vs_silence"] = cost.ratio();
    state.counters["tiny_ms_per_s"] = cost.tiny;
    state.counters["tiny_vs_silence"] = cost.tinyRatio();
    state.SetLabel(preserve ? "grains (formants preserved)" : "stretch (formants moved)");
}
BENCHMARK(BM_PluginDenormalInput)
    ->ArgsProduct({{44100, 192000}, {1, 0}})
    ->ArgNames({"rate", "preserve"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
