#pragma once
// The effect base class (the interface's 1.0 part): owns the effect record handed to the
// host, routes the host's calls through static trampolines to virtual operations, and
// keeps the sample rate, block size, current program, editor and host drawing rectangle.
//
// Threads: the host calls processReplacing (and may call setParameter) on its audio
// thread, everything else on its user-interface thread. Across the tree each entry point
// (or group of them) is tagged with the thread it comes on, so that a search finds them:
//   [audio thread]  the host's audio thread, inside block processing: no lock, no wait,
//                   no allocation;
//   [main thread]   the host's user-interface thread (dispatcher calls, the editor and
//                   its idle calls);
//   [any thread]    either of them, the audio thread included.

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstRecords.h"

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();  // deletes the editor
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // [main thread] Opcodes 0 to 24 and the host drawing rectangle (1025); every other
    // opcode answers 0. The calls below come through it, on its thread, unless tagged.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // [any thread] (automation played on the audio thread)
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);
    // [main thread] For changes made in the editor: setParameter, then audioMasterAutomate.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    // Texts from and to the host hold at most kVstMaxProgNameLen - 1 characters.
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);

    // The host's buffers hold kVstMaxParamStrLen bytes, terminator included.
    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);

    // The chunk stays owned by the effect until the next getChunk or the effect's end.
    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
    virtual void setBlockSize(VstInt32 newBlockSize) { blockSize = newBlockSize; }

    // [audio thread]
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames);

    // Host version (audioMasterVersion); 0 becomes 1.
    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();

    virtual AEffEditor* getEditor() { return editor; }
    // Stores the rectangle of the editor window that the host shows; answers 1.
    virtual VstInt32 setHostDrawRect(ERect* rect);
    // Copies the stored rectangle; true when any coordinate is not zero.
    virtual bool getHostDrawRect(ERect* rect);
    virtual AEffect* getAeffect() { return &cEffect; }

    // Stores the editor (not owned before this call, owned after) and sets the has-editor
    // flag to match.
    void setEditor(AEffEditor* newEditor);

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // Writes value as text of at most maxLen - 1 characters plus terminator, with as many
    // decimals (up to two) as fit, in exponent form when no fixed form fits.
    static void float2string(float value, char* text, VstInt32 maxLen);
    static void int2string(VstInt32 value, char* text, VstInt32 maxLen);

protected:
    void setFlag(VstInt32 flag, bool state);

    float sampleRate;
    AEffEditor* editor;
    audioMasterCallback audioMaster;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram;
    VstInt32 blockSize;
    AEffect cEffect;
    ERect m_hostDrawRect;
};
