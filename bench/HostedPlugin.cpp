/*
 * Loads the plug-in module once per process and lets each HostedPlugin object drive an instance of
 * its own through the AEffect record. The constructor fetches the entry point, creates the
 * instance, configures it and switches it on; if the module or the instance is missing, m_pEffect
 * stays null. latency() and the destructor accept that state, whereas the setters and process()
 * use the pointer directly, so callers check isOpen() first. threadSeconds() is independent of any
 * instance and is meant for taking differences.
 */
#include "bench/HostedPlugin.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstSpeakers.h"

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#else
#include <dlfcn.h>
#include <ctime>
#endif

namespace pluginbench {

namespace {

constexpr int kMaxChannels = 6;

using EntryPoint = AEffect* (*)(audioMasterCallback);

// A non-zero version matters, as VST 2 entry points commonly refuse to create an instance for a
// host that answers 0.
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

EntryPoint moduleEntry() {
    std::string path = QUARVEL_PLUGIN_PATH;
#ifdef _WIN32
    // wine shows the Unix root as drive Z:.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    // Static, so later instances reuse the handle, and a failed load is not retried.
    static HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
#else
    static void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(dlsym(module, "VSTPluginMain"));
#endif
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
    : m_pEffect(nullptr) {
    const EntryPoint entry = moduleEntry();
    if (entry == nullptr) return;
    m_pEffect = entry(hostCallback);
    if (m_pEffect == nullptr) return;
    m_pEffect->dispatcher(m_pEffect, effOpen, 0, 0, nullptr, 0.0f);
    m_pEffect->dispatcher(m_pEffect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    m_pEffect->dispatcher(m_pEffect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    // Six channels send no request and keep the plug-in's own arrangement. The input arrangement
    // travels as an integer because the dispatcher has just one pointer argument.
    if (channels < kMaxChannels) {
        VstSpeakerArrangement in{}, out{};
        in.numChannels = out.numChannels = channels;
        m_pEffect->dispatcher(m_pEffect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out, 0.0f);
    }
    setPitch(semitones);
    setFineTune(cents);
    setPreserveFormants(preserveFormants);
    // Switching on comes last, after rate, block size and arrangement are set.
    m_pEffect->dispatcher(m_pEffect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

HostedPlugin::~HostedPlugin() {
    if (m_pEffect == nullptr) return;
    m_pEffect->dispatcher(m_pEffect, effMainsChanged, 0, 0, nullptr, 0.0f);
    m_pEffect->dispatcher(m_pEffect, effClose, 0, 0, nullptr, 0.0f);
}

int HostedPlugin::latency() const { return m_pEffect != nullptr ? m_pEffect->initialDelay : 0; }

// Maps -12..12 semitones onto 0..1: +7 gives 19 / 24, about 0.79.
void HostedPlugin::setPitch(float semitones) { m_pEffect->setParameter(m_pEffect, 0, (semitones + 12.0f) / 24.0f); }

// Maps -50..50 cents onto 0..1, so 0 cents is 0.5.
void HostedPlugin::setFineTune(float cents) { m_pEffect->setParameter(m_pEffect, 1, (cents + 50.0f) / 100.0f); }

void HostedPlugin::setPreserveFormants(bool on) { m_pEffect->setParameter(m_pEffect, 2, on ? 1.0f : 0.0f); }

void HostedPlugin::setProgram(int program) { m_pEffect->dispatcher(m_pEffect, effSetProgram, 0, program, nullptr, 0.0f); }

void HostedPlugin::process(float** inputs, float** outputs, int frames) {
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

}  // namespace pluginbench
