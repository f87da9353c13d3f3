#pragma once
// How a host gets an instance: the routine behind both exported entry points and the
// instance creation it calls.

#include "platform/vst2/AEffect.h"

class AudioEffect;

// A new product instance, initialised (parameter table, editor object, description,
// program bank) before the host sees it. The plug-in module defines it (shell/module),
// where the product's editor is wired in.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

namespace shell {

// What VSTPluginMain and MAIN answer: null without a callback or when the host answers 0
// to audioMasterVersion; otherwise the effect record of a new instance.
AEffect* pluginEntry(audioMasterCallback audioMaster);

}  // namespace shell
