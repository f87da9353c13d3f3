#pragma once

namespace VSTGUI {

class CFrame;

// What the frame and the controls need of the editor that owns them.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;

    virtual void doIdleStuff() {}
    virtual long getKnobMode() const { return 0; }
    virtual void beginEdit(long /*index*/) {}
    virtual void endEdit(long /*index*/) {}

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};

}  // namespace VSTGUI
