#include "platform/vst2/host/PluginModule.h"

namespace vst2host {

EntryPoint PluginModule::mainEntry() const {
    const EntryPoint main = entry("VSTPluginMain");
    return main != nullptr ? main : entry("MAIN");
}

}  // namespace vst2host
