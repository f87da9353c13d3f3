// The module's exported entry points and, on Windows, its entry routine. Compiled only
// into the plug-in module, so that the libraries stay free of exports.

#include "platform/os/Resources.h"
#include "shell/EntryPoints.h"

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#define QUARVEL_EXPORT extern "C" __declspec(dllexport)
#else
#define QUARVEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QUARVEL_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster);
QUARVEL_EXPORT AEffect* MAIN(audioMasterCallback audioMaster);

AEffect* VSTPluginMain(audioMasterCallback audioMaster) { return shell::pluginEntry(audioMaster); }

AEffect* MAIN(audioMasterCallback audioMaster) { return shell::pluginEntry(audioMaster); }

#ifdef _WIN32
namespace __gnu_cxx {
// The C++ runtime's release of its process-wide memory (the emergency pool from which
// exceptions are thrown when memory runs out); declared by no header.
void __freeres();
}  // namespace __gnu_cxx

namespace {

// The runtime's thread library keeps a record (memory and two handles) for every thread
// that went through it, and releases it when the thread ends. The host's thread that
// unloads the module goes on: its record is released as if it ended, before the thread
// library itself goes. Placed ahead of the runtime's own callbacks, which come in order.
void NTAPI releaseUnloadingThread(PVOID module, DWORD reason, PVOID reserved) {
    if (reason != DLL_PROCESS_DETACH || reserved != nullptr) return;  // only FreeLibrary
    auto* base = static_cast<unsigned char*>(module);
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (directory.VirtualAddress == 0) return;
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + directory.VirtualAddress);
    for (auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
         callback != nullptr && *callback != nullptr; ++callback) {
        if (*callback != &releaseUnloadingThread) (*callback)(module, DLL_THREAD_DETACH, nullptr);
    }
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK quarvelReleaseUnloadingThread =
    &releaseUnloadingThread;

// Every lookup of the module's own resources goes through the handle recorded here; the
// handle is the same for every reason.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    os::setModuleHandle(module);
    // Unloaded by FreeLibrary (not at process exit): the runtime linked into the module
    // gives back the pool it took when the module was loaded, which would otherwise stay
    // behind in the host's heap at every load of a plug-in scan. Freeing memory is safe
    // under the loader lock; nothing of the module runs after this.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
    return TRUE;
}
#endif
