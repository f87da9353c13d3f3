/*
 * Remembers the parent window between open and close and declines every other request with false.
 */
#include "platform/vst2/AEffEditor.h"

AEffEditor::~AEffEditor() = default;

bool AEffEditor::getRect(ERect** rect) {
    if (rect != nullptr) *rect = nullptr;
    return false;
}

bool AEffEditor::open(void* ptr) {
    // With a non-null window isOpen now answers true, although this call returns false.
    systemWindow = ptr;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }

bool AEffEditor::onKeyDown(VstKeyCode&) { return false; }

bool AEffEditor::onKeyUp(VstKeyCode&) { return false; }

bool AEffEditor::onWheel(float) { return false; }

bool AEffEditor::setKnobMode(VstInt32) { return false; }
