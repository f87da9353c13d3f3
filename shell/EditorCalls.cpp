/*
 * Forwards the plug-in's parameter, data block and sample rate changes to its editor. Each
 * function finds the needed class by dynamic_cast, which gives null for a null editor or one of
 * another kind, and the call is dropped.
 */
#include "shell/EditorCalls.h"

#include "platform/vstgui/AEffGUIEditor.h"
#include "shell/EditorInterfaces.h"

namespace shell {

void editorSetParameter(AEffEditor* editor, int index, float value) {
    if (AEffGUIEditor* guiEditor = dynamic_cast<AEffGUIEditor*>(editor)) guiEditor->setParameter(index, value);
}

// Only editors built on the framework's editor base take these two.
void editorSetParameterData(AEffEditor* editor, int index, void* data, int size, int offset) {
    if (auto* basis = dynamic_cast<IFrameworkEditor*>(editor)) basis->setParameterData(index, data, size, offset);
}

void editorSampleRateChanged(AEffEditor* editor, float sampleRate) {
    if (auto* basis = dynamic_cast<IFrameworkEditor*>(editor)) basis->sampleRateChanged(sampleRate);
}

}  // namespace shell
