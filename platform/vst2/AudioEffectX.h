#pragma once
// The effect class of the interface's 2.x part: opcodes 25 and up, the editor's key and
// knob calls, speaker arrangements, and helpers that call the host.

#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/VstSpeakers.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~AudioEffectX() override;

    // Opcodes 25 to 79; the others go to AudioEffect::dispatcher.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents(VstEvents* events);
    virtual bool canParameterBeAutomated(VstInt32 index);
    // A null text asks whether the effect converts texts at all.
    virtual bool string2parameter(VstInt32 index, char* text);
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
    virtual VstPlugCategory getPlugCategory();
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput);
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput);
    virtual bool setBypass(bool onOff);
    // Buffers: kVstMaxEffectNameLen, kVstMaxVendorStrLen and kVstMaxProductStrLen bytes.
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual VstInt32 getVendorVersion();
    virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // 1 yes, -1 no, 0 don't know.
    virtual VstInt32 canDo(char* text);
    virtual VstInt32 getGetTailSize();
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties);
    virtual VstInt32 getVstVersion();
    virtual bool beginSetProgram();
    virtual bool endSetProgram();
    virtual VstInt32 startProcess();
    virtual VstInt32 stopProcess();
    virtual VstInt32 setTotalSampleToProcess(VstInt32 value);
    virtual bool setPanLaw(VstInt32 type, float value);
    virtual VstInt32 beginLoadBank(VstPatchChunkInfo* info);
    virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* info);
    virtual bool setProcessPrecision(VstInt32 precision);
    virtual VstInt32 getNumMidiInputChannels();
    virtual VstInt32 getNumMidiOutputChannels();
    virtual VstInt32 getNextShellPlugin(char* name);

    // Host calls; each answers false without a host.
    // Around a user gesture on a control (audioMasterBeginEdit / audioMasterEndEdit).
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);

    void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }

    // Speaker arrangements, allocated with room for at least eight speakers (more when
    // the channel count asks for it) and zero-filled. Negative counts allocate none.
    virtual bool allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 nbChannels);
    virtual bool deallocateArrangement(VstSpeakerArrangement** arrangement);
    // Replaces *to with a copy of from: type, count and every speaker.
    virtual bool matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from);
    virtual bool copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from);

private:
    VstIntPtr dispatchEditorKey(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);
};
