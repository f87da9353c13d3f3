#pragma once
// An effect that records every virtual operation the dispatcher reaches, as "name(args)".

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vst2/AudioEffectX.h"

class RecordingEffect : public AudioEffectX {
public:
    // In the order of the VST 2 constructor, 4 is the number of programs and 3 the number of
    // parameters.
    explicit RecordingEffect(audioMasterCallback host = nullptr, bool* deleted = nullptr)
        : AudioEffectX(host, 4, 3), m_pDeleted(deleted) {}
    ~RecordingEffect() override {
        if (m_pDeleted != nullptr) *m_pDeleted = true;
    }

    // Entries stay in call order and pile up for the life of the effect; a test that wants a fresh
    // view must clear the list.
    std::vector<std::string> log;

    // Both numbers are printed even when the caller gives none, so open() is logged as "open(0,0)"
    // and setProgram(2) as "setProgram(2,0)". Expected strings have to include the zeros.
    void record(const char* name, long long a = 0, long long b = 0) {
        char text[96];
        // snprintf cuts an overlong name at the buffer's end instead of writing past it.
        std::snprintf(text, sizeof(text), "%s(%lld,%lld)", name, a, b);
        log.emplace_back(text);
    }

    void open() override { record("open"); }
    void close() override { record("close"); }
    void suspend() override { record("suspend"); }
    void resume() override { record("resume"); }
    void setProgram(VstInt32 p) override { record("setProgram", p); }
    VstInt32 getProgram() override {
        record("getProgram");
        return 3;
    }
    void setProgramName(char*) override { record("setProgramName"); }
    void getProgramName(char*) override { record("getProgramName"); }
    void getParameterLabel(VstInt32 i, char*) override { record("getParameterLabel", i); }
    void getParameterDisplay(VstInt32 i, char*) override { record("getParameterDisplay", i); }
    void getParameterName(VstInt32 i, char*) override { record("getParameterName", i); }
    VstInt32 getChunk(void**, bool preset) override {
        record("getChunk", preset);
        return 11;
    }
    VstInt32 setChunk(void*, VstInt32 bytes, bool preset) override {
        record("setChunk", bytes, preset);
        return 0;
    }
    void setSampleRate(float rate) override { record("setSampleRate", static_cast<long long>(rate)); }
    void setBlockSize(VstInt32 size) override { record("setBlockSize", size); }
    void setParameter(VstInt32 i, float v) override { record("setParameter", i, static_cast<long long>(v * 100)); }
    float getParameter(VstInt32 i) override {
        record("getParameter", i);
        return 0.25f;
    }
    void processReplacing(float**, float**, VstInt32 n) override { record("processReplacing", n); }
    VstInt32 setHostDrawRect(ERect* r) override {
        record("setHostDrawRect", r->top);
        return AudioEffectX::setHostDrawRect(r);
    }

    VstInt32 processEvents(VstEvents*) override {
        record("processEvents");
        return 1;
    }
    bool canParameterBeAutomated(VstInt32 i) override {
        record("canParameterBeAutomated", i);
        return true;
    }
    bool string2parameter(VstInt32 i, char* t) override {
        record("string2parameter", i, t != nullptr);
        return true;
    }
    bool getProgramNameIndexed(VstInt32 c, VstInt32 i, char*) override {
        record("getProgramNameIndexed", c, i);
        return true;
    }
    bool getInputProperties(VstInt32 i, VstPinProperties*) override {
        record("getInputProperties", i);
        return true;
    }
    bool getOutputProperties(VstInt32 i, VstPinProperties*) override {
        record("getOutputProperties", i);
        return true;
    }
    VstPlugCategory getPlugCategory() override {
        record("getPlugCategory");
        return kPlugCategEffect;
    }
    bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override {
        record("setSpeakerArrangement", in != nullptr ? in->numChannels : -1, out != nullptr ? out->numChannels : -1);
        return true;
    }
    bool getSpeakerArrangement(VstSpeakerArrangement** in, VstSpeakerArrangement** out) override {
        record("getSpeakerArrangement", in != nullptr, out != nullptr);
        return true;
    }
    bool setBypass(bool on) override {
        record("setBypass", on);
        return true;
    }
    bool getEffectName(char*) override {
        record("getEffectName");
        return true;
    }
    bool getVendorString(char*) override {
        record("getVendorString");
        return true;
    }
    bool getProductString(char*) override {
        record("getProductString");
        return true;
    }
    VstInt32 getVendorVersion() override {
        record("getVendorVersion");
        return 7;
    }
    VstIntPtr vendorSpecific(VstInt32 i, VstIntPtr v, void*, float) override {
        record("vendorSpecific", i, v);
        return 5;
    }
    VstInt32 canDo(char*) override {
        record("canDo");
        return -1;
    }
    VstInt32 getGetTailSize() override {
        record("getGetTailSize");
        return 9;
    }
    bool getParameterProperties(VstInt32 i, VstParameterProperties*) override {
        record("getParameterProperties", i);
        return true;
    }
    bool beginSetProgram() override {
        record("beginSetProgram");
        return true;
    }
    bool endSetProgram() override {
        record("endSetProgram");
        return true;
    }
    VstInt32 startProcess() override {
        record("startProcess");
        return 1;
    }
    VstInt32 stopProcess() override {
        record("stopProcess");
        return 1;
    }
    VstInt32 setTotalSampleToProcess(VstInt32 v) override {
        record("setTotalSampleToProcess", v);
        return v;
    }
    bool setPanLaw(VstInt32 t, float) override {
        record("setPanLaw", t);
        return true;
    }
    VstInt32 beginLoadBank(VstPatchChunkInfo*) override {
        record("beginLoadBank");
        return 1;
    }
    VstInt32 beginLoadProgram(VstPatchChunkInfo*) override {
        record("beginLoadProgram");
        return 1;
    }
    bool setProcessPrecision(VstInt32 p) override {
        record("setProcessPrecision", p);
        return true;
    }
    VstInt32 getNumMidiInputChannels() override {
        record("getNumMidiInputChannels");
        return 0;
    }
    VstInt32 getNumMidiOutputChannels() override {
        record("getNumMidiOutputChannels");
        return 0;
    }

    using AudioEffect::getAeffect;
    // Reads the base class member directly, so a test can compare it without going through
    // getEditor().
    AEffEditor* editorPointer() const { return editor; }

private:
    // Borrowed from the test and written in the destructor; it must outlive the effect.
    bool* m_pDeleted;
};
