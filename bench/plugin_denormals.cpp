// Prints the cost of sustained denormal input, and of input just above the denormals,
// against silence through the plug-in as a host drives it (PluginProcessCost.h), for builds without Google Benchmark:
// the Windows module under wine. The native figures also come from quarvel_bench.

#include <cstdio>
#include <initializer_list>

#include "bench/PluginProcessCost.h"

int main() {
    std::printf("%-8s %-8s %14s %14s %8s %14s %8s\n", "rate", "path", "silence ms/s", "denormal ms/s", "ratio",
                "tiny ms/s", "ratio");
    for (const float rate : {44100.0f, 192000.0f}) {
        for (const bool preserve : {true, false}) {
            const pluginbench::DenormalCost cost = pluginbench::denormalCost(rate, preserve);
            if (cost.silence < 0.0) {
                std::fprintf(stderr, "the plug-in module cannot be opened\n");
                return 1;
            }
            std::printf("%-8.0f %-8s %14.2f %14.2f %8.3f %14.2f %8.3f\n", static_cast<double>(rate),
                        preserve ? "grains" : "stretch", cost.silence, cost.denormal, cost.ratio(), cost.tiny,
                        cost.tinyRatio());
        }
    }
    return 0;
}
