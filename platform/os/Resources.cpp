/*
 * Keeps the module handle in an atomic, so any thread can read it while another sets it.
 */
#include "platform/os/Resources.h"

#include <atomic>

namespace os {

namespace {
std::atomic<ModuleHandle> g_module{nullptr};
}

void setModuleHandle(ModuleHandle module) { g_module.store(module); }
ModuleHandle moduleHandle() { return g_module.load(); }

}  // namespace os
