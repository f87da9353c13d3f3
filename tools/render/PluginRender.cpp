#include "tools/render/PluginRender.h"

#include "platform/vst2/AEffect.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"
#include "tools/render/ProductTables.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quarvelrender {

namespace {

// A plain value on the product's parameter range, normalised as the host sends it.
float normalised(float plain, ProductParameter parameter) {
    const ParameterRange range = parameterRange(parameter);
    return std::clamp((plain - range.min) / (range.max - range.min), 0.0f, 1.0f);
}

// The loader takes a name without a slash for a library to look for on the search path;
// the option names a file.
std::string asFilePath(const std::string& path) {
    std::error_code e;
    const std::filesystem::path absolute = std::filesystem::absolute(path, e);
    if (!e) return absolute.string();
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

PluginProcessor::PluginProcessor() = default;

PluginProcessor::~PluginProcessor() = default;

bool PluginProcessor::load(const std::string& modulePath, int channels, int sampleRate, int blockSize, float semitones,
                           float cents, bool preserveFormants, std::string* error) {
    m_module = std::make_unique<vst2host::PluginModule>(asFilePath(modulePath));
    if (!m_module->loaded()) {
        *error = "cannot load the plug-in \"" + modulePath + "\": " + m_module->error();
        return false;
    }
    const vst2host::EntryPoint entry = m_module->mainEntry();
    if (entry == nullptr) {
        *error = "\"" + modulePath + "\" exports neither VSTPluginMain nor MAIN";
        return false;
    }
    m_instance = std::make_unique<vst2host::HostedEffect>(entry);
    const AEffect* effect = m_instance->effect();
    if (effect == nullptr) {
        *error = "\"" + modulePath + "\" gave no effect instance";
        return false;
    }
    const int most = std::min(effect->numInputs, effect->numOutputs);
    if (channels > most) {
        *error = "the input has " + std::to_string(channels) + " channels; the plug-in \"" + modulePath +
            "\" takes at most " + std::to_string(most);
        return false;
    }
    m_instance->open(static_cast<float>(sampleRate), blockSize);
    m_instance->arrangeChannels(channels);
    m_instance->setParameter(kPitchParameter, normalised(semitones, kPitchParameter));
    m_instance->setParameter(kFineTuneParameter, normalised(cents, kFineTuneParameter));
    m_instance->setParameter(kFormantParameter, preserveFormants ? 1.0f : 0.0f);
    m_instance->resume();
    m_latency = effect->initialDelay;
    m_channels = channels;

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

void PluginProcessor::process(float** inputs, float** outputs, int frames) {
    const std::size_t n = static_cast<std::size_t>(frames);
    for (int c = 0; c < m_channels; ++c)
        std::copy(inputs[c], inputs[c] + n, m_inRows[static_cast<std::size_t>(c)].begin());
    m_instance->process(m_inPtr.data(), m_outPtr.data(), frames);
    for (int c = 0; c < m_channels; ++c)
        std::copy(m_outRows[static_cast<std::size_t>(c)].begin(),
                  m_outRows[static_cast<std::size_t>(c)].begin() + static_cast<std::ptrdiff_t>(n), outputs[c]);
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
