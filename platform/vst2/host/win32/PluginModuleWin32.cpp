#include "platform/vst2/host/PluginModule.h"

#include "platform/os/Win32Compat.h"

namespace vst2host {

std::string loaderPath(const std::string& path) {
    // wine shows the Unix root as drive Z:.
    return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

PluginModule::PluginModule(const std::string& path) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], units);
    m_pHandle = LoadLibraryW(wide.c_str());
    if (m_pHandle == nullptr) m_error = "LoadLibraryW failed with " + std::to_string(GetLastError());
}

PluginModule::~PluginModule() {
    if (m_pHandle != nullptr) FreeLibrary(static_cast<HMODULE>(m_pHandle));
}

EntryPoint PluginModule::entry(const char* name) const {
    if (m_pHandle == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_pHandle), name)));
}

}  // namespace vst2host
