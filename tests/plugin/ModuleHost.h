#pragma once
// The host of the plug-in tests: the module loaded as hosts load it, instances reached
// through their AEffect records only, their calls back recorded (platform/vst2/host), and
// what only tests look at: the module's exports and imports, its message boxes.

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstRecords.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"
#include "shell/MXQuarvelPlugIn.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

// The latency the product reports from construction on (its own at rates up to 96 kHz).
constexpr int kLatency = MXQuarvelPlugIn::kLatency;

using EntryPoint = vst2host::EntryPoint;

class Module : public vst2host::PluginModule {
public:
    explicit Module(const char* path) : PluginModule(path) {}

    // Every name the module exports (its dynamic symbols or its export directory).
    std::vector<std::string> exportedNames() const;
    // The libraries the module imports (its import directory, or its DT_NEEDED entries).
    std::vector<std::string> importedLibraries() const;
};

// The path of the built module in the form the platform's loader takes.
std::string modulePath();

using HostCall = vst2host::HostCall;

// One instance behind its AEffect record. The host answers audioMasterVersion with 2400.
using Instance = vst2host::HostedEffect;

// Message boxes the module shows while the watch lives. Its boxes bypass the test's own
// hook, as the module has its own copy of the system layer: on Linux they go to stderr,
// which the watch captures; under wine a real box would wait for a click, so the watch
// finds the process's dialog windows, notes their texts and closes them.
class ModuleMessageBoxWatch {
public:
    ModuleMessageBoxWatch();
    ~ModuleMessageBoxWatch();
    ModuleMessageBoxWatch(const ModuleMessageBoxWatch&) = delete;
    ModuleMessageBoxWatch& operator=(const ModuleMessageBoxWatch&) = delete;

    // Ends the watch; the texts of the boxes seen.
    std::vector<std::string> finish();

private:
    bool m_bFinished = false;
    std::vector<std::string> m_boxes;
#ifdef _WIN32
    void watch();
    std::mutex m_mutex;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
#endif
};

// Pumps the thread's pending window messages (Windows only; nothing elsewhere).
void pumpMessages();

}  // namespace plugintest
