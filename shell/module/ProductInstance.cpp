// The instance a host gets. Here, in the plug-in module, the product's effect and its
// editor meet: the shell and the editor libraries know each other only through the
// interfaces of shell/EditorInterfaces.h, and the effect makes its editor through the
// factory it is given.

#include "editor/MXQuarvelEditor.h"
#include "shell/EntryPoints.h"
#include "shell/MXQuarvelPlugIn.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    auto* plugin = new MXQuarvelPlugIn(audioMaster, &createProductEditor);
    plugin->initInstance();
    return plugin;
}
