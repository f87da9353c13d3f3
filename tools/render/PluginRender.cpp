#include "tools/render/PluginRender.h"

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstSpeakers.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quarvelrender {

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class LoadedModule {
public:
    explicit LoadedModule(const std::string& path) : m_pHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedModule() {
        if (m_pHandle != nullptr) dlclose(m_pHandle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    void* handle() const { return m_pHandle; }

private:
    void* m_pHandle;
};

// The plain values on the product's parameter ranges, normalised as the host sends them.
float normalised(float plain, float lo, float hi) { return std::clamp((plain - lo) / (hi - lo), 0.0f, 1.0f); }

}  // namespace

bool renderThroughPlugin(const std::string& modulePath, const Audio& in, float semitones, float cents,
                         bool preserveFormants, int blockSize, Audio* out, std::string* error,
                         void (*progress)(double, void*), void* context) {
    LoadedModule module(modulePath);
    if (module.handle() == nullptr) {
        const char* why = dlerror();
        *error = "cannot load the plug-in \"" + modulePath + "\": " + (why != nullptr ? why : "unknown reason");
        return false;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(module.handle(), "VSTPluginMain"));
    if (entry == nullptr) entry = reinterpret_cast<EntryPoint>(dlsym(module.handle(), "MAIN"));
    if (entry == nullptr) {
        *error = "\"" + modulePath + "\" exports neither VSTPluginMain nor MAIN";
        return false;
    }
    AEffect* effect = entry(hostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic) {
        *error = "\"" + modulePath + "\" gave no effect instance";
        return false;
    }
    const int channels = static_cast<int>(in.channels.size());
    const int frames = in.frames();
    const int most = std::min(effect->numInputs, effect->numOutputs);
    if (channels > most) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        *error = "the input has " + std::to_string(channels) + " channels; the plug-in \"" + modulePath +
                 "\" takes at most " + std::to_string(most);
        return false;
    }
    auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };
    dispatch(effOpen, 0, 0, nullptr, 0.0f);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(in.sampleRate));
    dispatch(effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    VstSpeakerArrangement inputArrangement{};
    VstSpeakerArrangement outputArrangement{};
    inputArrangement.numChannels = channels;
    outputArrangement.numChannels = channels;
    dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inputArrangement), &outputArrangement, 0.0f);
    effect->setParameter(effect, 0, normalised(semitones, -12.0f, 12.0f));
    effect->setParameter(effect, 1, normalised(cents, -50.0f, 50.0f));
    effect->setParameter(effect, 2, preserveFormants ? 1.0f : 0.0f);
    dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
    const int latency = effect->initialDelay;

    // The host hands every channel the effect has; those beyond the audio's stay silent.
    const std::size_t width = static_cast<std::size_t>(std::max(effect->numInputs, effect->numOutputs));
    std::vector<std::vector<float>> inBlock(width, std::vector<float>(static_cast<std::size_t>(blockSize), 0.0f));
    std::vector<std::vector<float>> outBlock(inBlock);
    std::vector<float*> inPtr(width), outPtr(width);
    for (std::size_t c = 0; c < width; ++c) {
        inPtr[c] = inBlock[c].data();
        outPtr[c] = outBlock[c].data();
    }
    out->sampleRate = in.sampleRate;
    out->channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    const long long total = static_cast<long long>(frames) + latency;
    for (long long pos = 0; pos < total; pos += blockSize) {
        const int n = static_cast<int>(std::min<long long>(blockSize, total - pos));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i) {
                const long long k = pos + i;
                inBlock[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    k < frames ? in.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] : 0.0f;
            }
        effect->processReplacing(effect, inPtr.data(), outPtr.data(), n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i) {
                const long long k = pos + i - latency;
                if (k >= 0 && k < frames)
                    out->channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] =
                        outBlock[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
            }
        if (progress) progress(static_cast<double>(pos + n) / static_cast<double>(total), context);
    }
    dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    dispatch(effClose, 0, 0, nullptr, 0.0f);
    return true;
}

}  // namespace quarvelrender
