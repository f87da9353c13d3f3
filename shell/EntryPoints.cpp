#include "shell/EntryPoints.h"

#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/VstOpcodes.h"

namespace shell {

AEffect* pluginEntry(audioMasterCallback audioMaster) {
    // Some hosts and test harnesses call without a callback: that is no usable host either.
    if (audioMaster == nullptr) return nullptr;
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    AudioEffect* effect = createEffectInstance(audioMaster);
    if (effect == nullptr) return nullptr;
    return effect->getAeffect();
}

}  // namespace shell
