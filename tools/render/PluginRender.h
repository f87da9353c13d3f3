#pragma once
// Rendering through the built plug-in module instead of the algorithm: the module is
// loaded as a host loads it, one instance is set up for the audio's channel count, sample
// rate and block size, and its reported latency is compensated like the algorithm's.
//
// Single-threaded: the instance's dispatcher and processing are called from one thread.

#include "tools/render/RenderJob.h"
#include "tools/render/StreamRender.h"

#include <memory>
#include <string>
#include <vector>

namespace vst2host {
class HostedEffect;
class PluginModule;
}  // namespace vst2host

namespace quarvelrender {

class PluginProcessor : public BlockProcessor {
public:
    PluginProcessor();
    ~PluginProcessor() override;  // switches the instance off, closes it, unloads the module
    PluginProcessor(const PluginProcessor&) = delete;
    PluginProcessor& operator=(const PluginProcessor&) = delete;

    // Loads the module (a path, also a bare file name in the current folder) and sets up
    // one instance. False with a message in *error when the module cannot be loaded, gives
    // no instance or has fewer channels than asked.
    bool load(const std::string& modulePath, int channels, int sampleRate, int blockSize, float semitones, float cents,
              bool preserveFormants, std::string* error);

    int latency() const override { return m_latency; }
    void process(float** inputs, float** outputs, int frames) override;

private:
    // Declared in this order so that the instance goes before its module.
    std::unique_ptr<vst2host::PluginModule> m_module;
    std::unique_ptr<vst2host::HostedEffect> m_instance;
    int m_latency = 0;
    int m_channels = 0;
    // The host hands every channel the effect has; those beyond the audio's stay silent.
    std::vector<std::vector<float>> m_inRows, m_outRows;
    std::vector<float*> m_inPtr, m_outPtr;
};

// The whole of in through the module at once (for tests and short signals).
// False with a message in *error when the module cannot be loaded or gives no instance.
bool renderThroughPlugin(const std::string& modulePath, const Audio& in, float semitones, float cents,
                         bool preserveFormants, int blockSize, Audio* out, std::string* error,
                         ProgressFunction progress = nullptr, void* context = nullptr);

}  // namespace quarvelrender
