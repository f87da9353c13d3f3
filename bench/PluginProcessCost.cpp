#include "bench/PluginProcessCost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/HostedPlugin.h"

namespace pluginbench {

namespace {

constexpr int kChannels = 6;
constexpr int kBlock = 512;
// Past the latency and the time in which the rendering's own cost still grows.
constexpr double kWarmUpSeconds = 3.0;
// Long enough for the 10 ms ticks in which wine counts thread time.
constexpr double kMeasuredSeconds = 30.0;
constexpr int kRounds = 3;

enum class Input { Silence, Denormal };

// One host block per channel, handed over again and again.
std::vector<std::vector<float>> makeBlock(Input input) {
    std::vector<std::vector<float>> rows(kChannels, std::vector<float>(kBlock, 0.0f));
    if (input == Input::Denormal) {
        std::uint32_t state = 1u;
        for (auto& row : rows)
            for (float& v : row) {
                state = state * 1664525u + 1013904223u;
                // A subnormal float of either sign: 1 to 2^23 - 1 units of 2^-149.
                const std::uint32_t bits = (state & 0x80000000u) | ((state >> 9) | 1u);
                static_assert(sizeof(float) == sizeof(bits), "float is 32 bits");
                std::memcpy(&v, &bits, sizeof(v));
            }
    }
    return rows;
}

// CPU seconds of kMeasuredSeconds of process calls after the warm-up, in a new instance.
double processSeconds(float rate, bool preserveFormants, Input input) {
    HostedPlugin plugin(rate, kBlock, kChannels, 7.0f, 0.0f, preserveFormants);
    if (!plugin.isOpen()) return -1.0;

    std::vector<std::vector<float>> in = makeBlock(input);
    std::vector<std::vector<float>> out(kChannels, std::vector<float>(kBlock));
    std::vector<float*> inputs, outputs;
    for (int c = 0; c < kChannels; ++c) {
        inputs.push_back(in[static_cast<std::size_t>(c)].data());
        outputs.push_back(out[static_cast<std::size_t>(c)].data());
    }
    const double blocksPerSecond = static_cast<double>(rate) / kBlock;
    const int warmUp = static_cast<int>(kWarmUpSeconds * blocksPerSecond);
    const int measured = static_cast<int>(kMeasuredSeconds * blocksPerSecond);
    for (int b = 0; b < warmUp; ++b) plugin.process(inputs.data(), outputs.data(), kBlock);
    const double start = threadSeconds();
    for (int b = 0; b < measured; ++b) plugin.process(inputs.data(), outputs.data(), kBlock);
    return threadSeconds() - start;
}

}  // namespace

DenormalCost denormalCost(float sampleRate, bool preserveFormants) {
    double silence = 1e9, denormal = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        silence = std::min(silence, processSeconds(sampleRate, preserveFormants, Input::Silence));
        denormal = std::min(denormal, processSeconds(sampleRate, preserveFormants, Input::Denormal));
    }
    if (silence < 0.0 || denormal < 0.0) return {-1.0, -1.0};
    return {1e3 * silence / kMeasuredSeconds, 1e3 * denormal / kMeasuredSeconds};
}

}  // namespace pluginbench
