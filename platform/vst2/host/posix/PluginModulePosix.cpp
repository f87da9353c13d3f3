#include "platform/vst2/host/PluginModule.h"

#include <dlfcn.h>

namespace vst2host {

std::string loaderPath(const std::string& path) { return path; }

PluginModule::PluginModule(const std::string& path) {
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_pHandle == nullptr) {
        const char* message = dlerror();
        m_error = message != nullptr ? message : "dlopen failed";
    }
}

PluginModule::~PluginModule() {
    if (m_pHandle != nullptr) dlclose(m_pHandle);
}

EntryPoint PluginModule::entry(const char* name) const {
    if (m_pHandle == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(dlsym(m_pHandle, name));
}

}  // namespace vst2host
