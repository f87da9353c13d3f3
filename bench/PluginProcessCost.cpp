#include "bench/PluginProcessCost.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#else
#include <dlfcn.h>
#include <ctime>
#endif

namespace pluginbench {

namespace {

constexpr int kChannels = 6;
constexpr int kBlock = 512;
// Past the latency and the time in which the rendering's own cost still grows.
constexpr double kWarmUpSeconds = 3.0;
// Long enough for the 10 ms ticks in which wine counts thread time.
constexpr double kMeasuredSeconds = 30.0;
constexpr int kRounds = 3;

using EntryPoint = AEffect* (*)(audioMasterCallback);

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

EntryPoint moduleEntry() {
    std::string path = QUARVEL_PLUGIN_PATH;
#ifdef _WIN32
    // wine shows the Unix root as drive Z:.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    static HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
#else
    static void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(dlsym(module, "VSTPluginMain"));
#endif
}

double threadSeconds() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return 1e-7 * (ticks(kernel) + ticks(user));
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
#endif
}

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
double processSeconds(EntryPoint entry, float rate, bool preserveFormants, Input input) {
    AEffect* effect = entry(hostCallback);
    if (effect == nullptr) return -1.0;
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value, float opt) {
        return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    };
    dispatch(effOpen, 0, 0.0f);
    dispatch(effSetSampleRate, 0, rate);
    dispatch(effSetBlockSize, kBlock, 0.0f);
    effect->setParameter(effect, 0, 19.0f / 24.0f);  // +7 semitones
    effect->setParameter(effect, 1, 0.5f);
    effect->setParameter(effect, 2, preserveFormants ? 1.0f : 0.0f);
    dispatch(effMainsChanged, 1, 0.0f);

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
    for (int b = 0; b < warmUp; ++b) effect->processReplacing(effect, inputs.data(), outputs.data(), kBlock);
    const double start = threadSeconds();
    for (int b = 0; b < measured; ++b) effect->processReplacing(effect, inputs.data(), outputs.data(), kBlock);
    const double seconds = threadSeconds() - start;
    dispatch(effMainsChanged, 0, 0.0f);
    dispatch(effClose, 0, 0.0f);
    return seconds;
}

}  // namespace

DenormalCost denormalCost(float sampleRate, bool preserveFormants) {
    const EntryPoint entry = moduleEntry();
    if (entry == nullptr) return {-1.0, -1.0};
    double silence = 1e9, denormal = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        silence = std::min(silence, processSeconds(entry, sampleRate, preserveFormants, Input::Silence));
        denormal = std::min(denormal, processSeconds(entry, sampleRate, preserveFormants, Input::Denormal));
    }
    return {1e3 * silence / kMeasuredSeconds, 1e3 * denormal / kMeasuredSeconds};
}

}  // namespace pluginbench
