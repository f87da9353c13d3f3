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
// Every lookup of the module's own resources goes through the handle recorded here; the
// handle is the same for every reason.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD /*reason*/, LPVOID /*reserved*/) {
    os::setModuleHandle(module);
    return TRUE;
}
#endif
