/*
 * Drives a VST 2 module as a minimal host and presents it as a BlockProcessor, so the streaming
 * code need not know whether a plug-in or the algorithm does the work. load goes from dlopen to a
 * running instance and must succeed before process is called. When it fails it leaves what it
 * acquired in the members, and the destructor releases that in reverse order.
 */
#include "tools/render/PluginRender.h"

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstSpeakers.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quarvelrender {

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The plain values on the product's parameter ranges, normalised as the host sends them.
float normalised(float plain, float lo, float hi) { return std::clamp((plain - lo) / (hi - lo), 0.0f, 1.0f); }

// The loader takes a name without a slash for a library to look for on the search path;
// the option names a file.
std::string asFilePath(const std::string& path) {
    std::error_code e;
    const std::filesystem::path absolute = std::filesystem::absolute(path, e);
    if (!e) return absolute.string();
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

// The module is unloaded last, since the dispatcher's code lies inside it. m_running is set only
// once load has switched the instance on, so one that never ran is closed without being switched
// off.
PluginProcessor::~PluginProcessor() {
    if (m_effect != nullptr) {
        if (m_running) m_effect->dispatcher(m_effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (m_handle != nullptr) dlclose(m_handle);
}

bool PluginProcessor::load(const std::string& modulePath, int channels, int sampleRate, int blockSize,
                           float semitones, float cents, bool preserveFormants, std::string* error) {
    m_handle = dlopen(asFilePath(modulePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* why = dlerror();
        *error = "cannot load the plug-in \"" + modulePath + "\": " + (why != nullptr ? why : "unknown reason");
        return false;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(m_handle, "VSTPluginMain"));
    if (entry == nullptr) entry = reinterpret_cast<EntryPoint>(dlsym(m_handle, "MAIN"));
    if (entry == nullptr) {
        *error = "\"" + modulePath + "\" exports neither VSTPluginMain nor MAIN";
        return false;
    }
    AEffect* effect = entry(hostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic) {
        *error = "\"" + modulePath + "\" gave no effect instance";
        return false;
    }
    // Stored only after the magic test, so the destructor never dispatches through a structure
    // that failed it.
    m_effect = effect;
    const int most = std::min(effect->numInputs, effect->numOutputs);
    if (channels > most) {
        *error = "the input has " + std::to_string(channels) + " channels; the plug-in \"" + modulePath +
                 "\" takes at most " + std::to_string(most);
        return false;
    }
    auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };
    dispatch(effOpen, 0, 0, nullptr, 0.0f);
    // Rate, block size and channel arrangement are given while the instance is still off, so it
    // can prepare for them before effMainsChanged starts it.
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    VstSpeakerArrangement inputArrangement{};
    VstSpeakerArrangement outputArrangement{};
    inputArrangement.numChannels = channels;
    outputArrangement.numChannels = channels;
    dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inputArrangement), &outputArrangement, 0.0f);
    // Zero semitones maps to 0.5 and 7 to 19/24, about 0.79; a value outside the range is clamped
    // to its nearer end.
    effect->setParameter(effect, 0, normalised(semitones, -12.0f, 12.0f));
    effect->setParameter(effect, 1, normalised(cents, -50.0f, 50.0f));
    effect->setParameter(effect, 2, preserveFormants ? 1.0f : 0.0f);
    dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
    m_running = true;
    // Read after the instance is switched on, because its delay may depend on the rate and
    // parameters set above.
    m_latency = effect->initialDelay;
    m_channels = channels;

    // Sized by the larger side: 6 inputs and 2 outputs give 6 rows each way, so the effect finds a
    // valid pointer for every channel it has. process must not resize the rows, as the pointer
    // arrays refer to their storage.
    const std::size_t width = static_cast<std::size_t>(std::max(effect->numInputs, effect->numOutputs));
    m_inRows.assign(width, std::vector<float>(static_cast<std::size_t>(blockSize), 0.0f));
    m_outRows = m_inRows;
    m_inPtr.resize(width);
    m_outPtr.resize(width);
    for (std::size_t c = 0; c < width; ++c) {
        m_inPtr[c] = m_inRows[c].data();
        m_outPtr[c] = m_outRows[c].data();
    }
    return true;
}

// frames must not exceed the blockSize given to load, which is the length of the rows. Output the
// effect writes to channels beyond m_channels is dropped.
void PluginProcessor::process(float** inputs, float** outputs, int frames) {
    const std::size_t n = static_cast<std::size_t>(frames);
    for (int c = 0; c < m_channels; ++c)
        std::copy(inputs[c], inputs[c] + n, m_inRows[static_cast<std::size_t>(c)].begin());
    m_effect->processReplacing(m_effect, m_inPtr.data(), m_outPtr.data(), frames);
    for (int c = 0; c < m_channels; ++c)
        std::copy(m_outRows[static_cast<std::size_t>(c)].begin(), m_outRows[static_cast<std::size_t>(c)].begin() + static_cast<std::ptrdiff_t>(n), outputs[c]);
}

// *out is assigned only after a successful load; on failure it keeps what it held.
bool renderThroughPlugin(const std::string& modulePath, const Audio& in, float semitones, float cents,
                         bool preserveFormants, int blockSize, Audio* out, std::string* error,
                         ProgressFunction progress, void* context) {
    PluginProcessor plugin;
    if (!plugin.load(modulePath, static_cast<int>(in.channels.size()), in.sampleRate, blockSize, semitones, cents,
                     preserveFormants, error))
        return false;
    *out = renderAudioWith(plugin, in, blockSize, progress, context);
    return true;
}

}  // namespace quarvelrender
