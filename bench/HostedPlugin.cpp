#include "bench/HostedPlugin.h"

#include <cstdint>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#else
#include <ctime>
#endif

namespace pluginbench {

namespace {

constexpr int kMaxChannels = 6;

// Loaded once and kept until the process ends, as a host keeps a module it uses.
vst2host::EntryPoint moduleEntry() {
    static const auto* module = new vst2host::PluginModule(vst2host::loaderPath(QUARVEL_PLUGIN_PATH));
    return module->mainEntry();
}

}  // namespace

double threadSeconds() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    // FILETIME counts units of 100 ns: 10,000,000 ticks make 1.0 s.
    return 1e-7 * (ticks(kernel) + ticks(user));
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
#endif
}

HostedPlugin::HostedPlugin(float sampleRate, int blockSize, int channels, float semitones, float cents,
                           bool preserveFormants)
    : m_pInstance(std::make_unique<vst2host::HostedEffect>(moduleEntry())) {
    if (!isOpen()) return;
    m_pInstance->open(sampleRate, blockSize);
    if (channels < kMaxChannels) m_pInstance->arrangeChannels(channels);
    setPitch(semitones);
    setFineTune(cents);
    setPreserveFormants(preserveFormants);
    m_pInstance->resume();
}

HostedPlugin::~HostedPlugin() = default;

bool HostedPlugin::isOpen() const { return m_pInstance->effect() != nullptr; }

int HostedPlugin::latency() const { return isOpen() ? m_pInstance->effect()->initialDelay : 0; }

void HostedPlugin::setPitch(float semitones) { m_pInstance->setParameter(0, (semitones + 12.0f) / 24.0f); }

void HostedPlugin::setFineTune(float cents) { m_pInstance->setParameter(1, (cents + 50.0f) / 100.0f); }

void HostedPlugin::setPreserveFormants(bool on) { m_pInstance->setParameter(2, on ? 1.0f : 0.0f); }

void HostedPlugin::setProgram(int program) { m_pInstance->dispatch(effSetProgram, 0, program); }

void HostedPlugin::process(float** inputs, float** outputs, int frames) {
    m_pInstance->process(inputs, outputs, frames);
}

}  // namespace pluginbench
