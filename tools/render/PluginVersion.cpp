#include "tools/render/PluginVersion.h"

#include "shell/MXQuarvelPlugIn.h"

namespace quarvelrender {

int pluginVersion() {
    // Asked of the product's effect itself, so that the renderer states no number of its
    // own. Without a host and an editor; construction alone sets the record.
    MXQuarvelPlugIn plugin(nullptr, nullptr);
    return plugin.getAeffect()->version;
}

}  // namespace quarvelrender
