#include "shell/EditorCalls.h"

#include "platform/vstgui/AEffGUIEditor.h"

namespace shell {

void editorSetParameter(AEffEditor* editor, int index, float value) {
    if (AEffGUIEditor* guiEditor = dynamic_cast<AEffGUIEditor*>(editor)) guiEditor->setParameter(index, value);
}

// Only the product's editor class takes these two; no editor of this library has them yet.
void editorSetParameterData(AEffEditor*, int, void*, int, int) {}

void editorSampleRateChanged(AEffEditor*, float) {}

}  // namespace shell
