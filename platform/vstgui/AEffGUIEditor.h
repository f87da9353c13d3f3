#pragma once
// The editor base that owns a GUI-kit frame: the VST layer's editor on one side, the
// kit's editor interface (idle, knob mode, edit gestures) on the other.

#include "platform/vst2/AEffEditor.h"
#include "platform/vstgui/VSTGUIConstants.h"
#include "platform/vstgui/VSTGUIEditorInterface.h"

class AudioEffect;

class AEffGUIEditor : public AEffEditor, public VSTGUI::VSTGUIEditorInterface {
public:
    // Attaches itself to the effect as its editor.
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // [main thread], but for setParameter
    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    // The mode of this editor alone: every instance a host opens keeps its own.
    bool setKnobMode(VstInt32 val) override;

    // [any thread] Called by the plug-in (not the host) when a parameter changes.
    virtual void setParameter(long index, float value);
    // Redraws the area (every pair ordered; the whole frame when null) together with the
    // host's drawing rectangle.
    virtual void draw(ERect* rect);
    // The effect's host drawing rectangle; false without an effect or without a rectangle.
    virtual bool getHostDrawRect(ERect* rect);

    void doIdleStuff() override;
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override;
    void endEdit(long index) override;

    static long getTicks();
    static void wait(unsigned long milliseconds);

protected:
    ERect rect;

private:
    long knobMode = VSTGUI::kCircularMode;
    long m_nLastIdleTicks = 0;
    bool m_bInIdleStuff = false;
};
