#pragma once
// Plain editor base of the effect. The effect routes the editor opcodes to it; a GUI
// editor derives from it and builds its window in open. All calls come on the host's
// user-interface thread [main thread].

#include "platform/vst2/VstRecords.h"
#include "platform/vst2/VstTypes.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effectToEdit = nullptr) : effect(effectToEdit), systemWindow(nullptr) {}
    virtual ~AEffEditor();
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }

    // Points *rect at the editor's own rectangle; the base has none.
    virtual bool getRect(ERect** rect);

    // Records the host's parent window (HWND on Windows, an X11 window id elsewhere).
    // The base creates no window and answers false.
    virtual bool open(void* ptr);
    virtual void close();
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}

    virtual bool onKeyDown(VstKeyCode& keyCode);
    virtual bool onKeyUp(VstKeyCode& keyCode);
    virtual bool onWheel(float distance);
    virtual bool setKnobMode(VstInt32 val);

protected:
    AudioEffect* effect;
    void* systemWindow;
};
