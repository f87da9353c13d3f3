#pragma once
// A built plug-in module, loaded as hosts load one: dlopen and dlsym, or LoadLibraryW and
// GetProcAddress. Unloaded when the object goes.

#include <string>

#include "platform/vst2/AEffect.h"

namespace vst2host {

using EntryPoint = AEffect* (*)(audioMasterCallback);

// A path in the form the platform's loader takes: on Windows (under wine) a Unix path is
// one on drive Z:; elsewhere the path as it is.
std::string loaderPath(const std::string& path);

class PluginModule {
public:
    // The path as the loader takes it (UTF-8). Everything is resolved at once, and the
    // module's symbols stay its own.
    explicit PluginModule(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    bool loaded() const { return m_pHandle != nullptr; }
    // Why the module could not be loaded, in the loader's words.
    const std::string& error() const { return m_error; }
    // The exported function of that name; null when there is none (or no module).
    EntryPoint entry(const char* name) const;
    // The entry point a host calls: VSTPluginMain, or MAIN where a module has only that.
    EntryPoint mainEntry() const;
    // The loader's handle (HMODULE on Windows), for looking into the loaded image.
    void* handle() const { return m_pHandle; }

private:
    void* m_pHandle = nullptr;
    std::string m_error;
};

}  // namespace vst2host
