#pragma once
// What the plug-in and its editor know of each other, so that neither needs the other's
// class: the plug-in reaches an editor built on the framework through IFrameworkEditor, the
// editor hands the host's keys to its effect through IEditorKeyHandler. The plug-in base
// implements the one, the editor base the other; each side finds the interface by a
// dynamic_cast of the kit's editor or of the effect it holds. Through them the plug-in
// needs neither the editor's library nor the GUI kit.
//
// Threads: every operation comes on the user-interface thread [main thread], except
// IFrameworkEditor::setParameter [any thread].

struct VstKeyCode;

class IFrameworkEditor {
public:
    virtual ~IFrameworkEditor() = default;
    // [any thread] Brings the views bound to the parameter up to date. The kit's editor base
    // declares the same operation, so the framework's editor overrides both with one
    // function. Neither allocates nor locks.
    virtual void setParameter(long index, float value) = 0;
    // [main thread] A program supplies the data block of a parameter larger than one float.
    virtual void setParameterData(int index, void* data, int size, int offset) = 0;
    virtual void sampleRateChanged(float sampleRate) = 0;  // [main thread]
};

class IEditorKeyHandler {
public:
    virtual ~IEditorKeyHandler() = default;
    // [main thread] True when the effect used the key.
    virtual bool onEditorKeyDown(VstKeyCode& key) = 0;
};
