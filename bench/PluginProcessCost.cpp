#include "bench/PluginProcessCost.h"

#include <algorithm>
#include <cmath>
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

enum class Input { Silence, Denormal, Tiny };

// Input that repeats no sooner than the pitch analysis could take it for a period: a
// block's period would make it a tone.
constexpr int kInputBlocks = 61;

// kInputBlocks host blocks per channel, handed over in turn, again and again.
std::vector<std::vector<float>> makeInput(Input input) {
    std::vector<std::vector<float>> rows(kChannels, std::vector<float>(kBlock * kInputBlocks, 0.0f));
    if (input != Input::Silence) {
        std::uint32_t state = 1u;
        for (auto& row : rows)
            for (float& v : row) {
                state = state * 1664525u + 1013904223u;
                if (input == Input::Tiny) {
                    // White noise of peak 2^-110, normal numbers nearly all.
                    v = static_cast<float>(std::ldexp(static_cast<double>(static_cast<std::int32_t>(state)), -141));
                    continue;
                }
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

    std::vector<std::vector<float>> in = makeInput(input);
    std::vector<std::vector<float>> out(kChannels, std::vector<float>(kBlock));
    // The input pointers of every block, made before any is timed.
    std::vector<std::vector<float*>> inputs(kInputBlocks, std::vector<float*>(kChannels));
    std::vector<float*> outputs;
    for (int c = 0; c < kChannels; ++c) {
        for (int b = 0; b < kInputBlocks; ++b)
            inputs[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
                in[static_cast<std::size_t>(c)].data() + b * kBlock;
        outputs.push_back(out[static_cast<std::size_t>(c)].data());
    }
    const double blocksPerSecond = static_cast<double>(rate) / kBlock;
    const int warmUp = static_cast<int>(kWarmUpSeconds * blocksPerSecond);
    const int measured = static_cast<int>(kMeasuredSeconds * blocksPerSecond);
    auto play = [&](int blocks) {
        for (int b = 0; b < blocks; ++b)
            plugin.process(inputs[static_cast<std::size_t>(b % kInputBlocks)].data(), outputs.data(), kBlock);
    };
    play(warmUp);
    const double start = threadSeconds();
    play(measured);
    return threadSeconds() - start;
}

}  // namespace

DenormalCost denormalCost(float sampleRate, bool preserveFormants) {
    double silence = 1e9, denormal = 1e9, tiny = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        silence = std::min(silence, processSeconds(sampleRate, preserveFormants, Input::Silence));
        denormal = std::min(denormal, processSeconds(sampleRate, preserveFormants, Input::Denormal));
        tiny = std::min(tiny, processSeconds(sampleRate, preserveFormants, Input::Tiny));
    }
    if (silence < 0.0 || denormal < 0.0 || tiny < 0.0) return {-1.0, -1.0, -1.0};
    return {1e3 * silence / kMeasuredSeconds, 1e3 * denormal / kMeasuredSeconds, 1e3 * tiny / kMeasuredSeconds};
}

}  // namespace pluginbench
