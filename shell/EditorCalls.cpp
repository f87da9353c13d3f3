#include "shell/EditorCalls.h"

#include "platform/vst2/AEffEditor.h"
#include "shell/EditorInterfaces.h"

namespace shell {

// Only editors built on the framework's editor base take these.
void editorSetParameter(AEffEditor* editor, int index, float value) {
    if (auto* basis = dynamic_cast<IFrameworkEditor*>(editor)) basis->setParameter(index, value);
}

// Only editors built on the framework's editor base take these two.
void editorSetParameterData(AEffEditor* editor, int index, void* data, int size, int offset) {
    if (auto* basis = dynamic_cast<IFrameworkEditor*>(editor)) basis->setParameterData(index, data, size, offset);
}

void editorSampleRateChanged(AEffEditor* editor, float sampleRate) {
    if (auto* basis = dynamic_cast<IFrameworkEditor*>(editor)) basis->sampleRateChanged(sampleRate);
}

}  // namespace shell
