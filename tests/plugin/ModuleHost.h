#pragma once
// A small host for the built plug-in module: it loads the module as hosts do (dlopen and
// dlsym, or LoadLibraryW and GetProcAddress), talks to instances through their AEffect
// records only, and records what the instances call back.

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstRecords.h"
#include "shell/MXQuarvelPlugIn.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <atomic>

namespace plugintest {

// The latency the product reports from construction on (its own at rates up to 96 kHz).
constexpr int kLatency = MXQuarvelPlugIn::kLatency;

using EntryPoint = AEffect* (*)(audioMasterCallback);

class Module {
public:
    explicit Module(const char* path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return m_pHandle != nullptr; }
    const std::string& error() const { return m_error; }
    EntryPoint entry(const char* name) const;
    // Every name the module exports (its dynamic symbols or its export directory).
    std::vector<std::string> exportedNames() const;
    // The libraries the module imports (its import directory, or its DT_NEEDED entries).
    std::vector<std::string> importedLibraries() const;

private:
    void* m_pHandle = nullptr;
    std::string m_error;
};

// The path of the built module in the form the platform's loader takes.
std::string modulePath();

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// One instance behind its AEffect record. The host answers audioMasterVersion with 2400.
class Instance {
public:
    explicit Instance(EntryPoint entry);
    ~Instance();  // closes the instance unless close() did
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return m_pEffect; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    std::string text(VstInt32 opcode, VstInt32 index = 0);
    // effClose, after which the record is gone; answers the effect's answer (0 when closed before).
    VstIntPtr close();

    std::vector<HostCall> calls;  // what the instance sent back, audioMasterVersion excepted

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);

private:
    AEffect* m_pEffect = nullptr;
};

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
