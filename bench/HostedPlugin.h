#pragma once
// The built plug-in module, opened and driven as a host drives it: loaded at run time,
// every call through its AEffect record. Shared by the benchmarks that measure the product
// as hosts run it (process cost, real-time factor, worst blocks), on both builds.

#include <memory>
#include <vector>

namespace vst2host {
class HostedEffect;
}

namespace pluginbench {

// CPU seconds of the calling thread.
double threadSeconds();

class HostedPlugin {
public:
    // One instance at the given rate, block size and channel count (1 to 6: fewer than six
    // are asked for by an output speaker arrangement), pitch in semitones, fine tune in
    // cents, formants preserved or not; switched on. isOpen() tells whether the module and
    // an instance could be had.
    HostedPlugin(float sampleRate, int blockSize, int channels, float semitones, float cents, bool preserveFormants);
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    bool isOpen() const;
    int latency() const;
    // The three parameters as the host sets them (plain values, normalised here).
    void setPitch(float semitones);
    void setFineTune(float cents);
    void setPreserveFormants(bool on);
    void setProgram(int program);
    void process(float** inputs, float** outputs, int frames);

private:
    std::unique_ptr<vst2host::HostedEffect> m_pInstance;
};

}  // namespace pluginbench
