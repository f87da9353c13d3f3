#include "platform/vst2/AudioEffect.h"

#include <cstdio>
#include <cstring>

#include "platform/vst2/HostValues.h"
#include "platform/vst2/VstStrings.h"

namespace {

// The cast is valid because the constructor stored this as an AudioEffect*. A null record or a
// null object yields null, and the callers then answer 0 or do nothing.
AudioEffect* objectOf(AEffect* effect) {
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

VstIntPtr VSTCALLBACK dispatchEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
    AudioEffect* object = objectOf(effect);
    return object != nullptr ? object->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// The deprecated accumulating entry: kept non-null for old hosts, does nothing.
void VSTCALLBACK processEffect(AEffect*, float**, float**, VstInt32) {}

void VSTCALLBACK processReplacingEffect(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    if (AudioEffect* object = objectOf(effect)) object->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK processDoubleReplacingEffect(AEffect* effect, double** inputs, double** outputs, VstInt32 frames) {
    if (AudioEffect* object = objectOf(effect)) object->processDoubleReplacing(inputs, outputs, frames);
}

// Calls setParameter, not setParameterAutomated, so a change that came from the host is not
// reported back to it.
void VSTCALLBACK setParameterEffect(AEffect* effect, VstInt32 index, float value) {
    if (AudioEffect* object = objectOf(effect)) object->setParameter(index, value);
}

float VSTCALLBACK getParameterEffect(AEffect* effect, VstInt32 index) {
    AudioEffect* object = objectOf(effect);
    return object != nullptr ? object->getParameter(index) : 0.0f;
}

}  // namespace

// The 44100 rate and the 1024 block size hold until the host sends effSetSampleRate and
// effSetBlockSize. The program count is kept twice: the record's copy is for the host, the member
// is the one the dispatcher checks against.
AudioEffect::AudioEffect(audioMasterCallback audioMasterCallbackIn, VstInt32 programs, VstInt32 params)
    : sampleRate(44100.0f),
      editor(nullptr),
      audioMaster(audioMasterCallbackIn),
      numPrograms(programs),
      numParams(params),
      curProgram(0),
      blockSize(1024),
      cEffect(),
      m_hostDrawRect() {
    // Must come before the assignments below, which it would otherwise wipe. Fields not set
    // afterwards, such as the reserved ones and initialDelay, stay zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processEffect;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = CCONST('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEffect;
    // Filled in even though effFlagsCanDoubleReplacing starts cleared; the flag, not the pointer,
    // announces double precision support.
    cEffect.processDoubleReplacing = processDoubleReplacingEffect;
}

AudioEffect::~AudioEffect() {
    // Runs after the derived part of the effect has been destroyed, so an editor's destructor must
    // not reach into the derived effect.
    delete editor;
    editor = nullptr;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose:
            close();
            delete this;
            return 1;
        case effSetProgram:
            if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName:
            if (text != nullptr) setProgramName(text);
            return 0;
        case effGetProgramName:
            if (text != nullptr) getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (text != nullptr) getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (text != nullptr) getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            if (text != nullptr) getParameterName(index, text);
            return 0;
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(vst2::clampToInt32(value)); return 0;
        case effMainsChanged:
            if (value != 0)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            return editor != nullptr && ptr != nullptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen: return editor != nullptr && editor->open(ptr) ? 1 : 0;
        case effEditClose:
            if (editor != nullptr) editor->close();
            return 0;
        case effEditIdle:
            if (editor != nullptr) editor->idle();
            return 0;
        case effIdentify: return CCONST('N', 'v', 'E', 'f');
        case effGetChunk:
            if (ptr == nullptr) return 0;
            *static_cast<void**>(ptr) = nullptr;
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            // A byte count beyond 32 bits is cut to the largest count the operation takes;
            // that only ever reads less than the host handed over.
            return ptr != nullptr ? setChunk(ptr, vst2::clampToInt32(value), index != 0) : 0;
        case effSetHostDrawRect: return ptr != nullptr ? setHostDrawRect(static_cast<ERect*>(ptr)) : 0;
        default: return 0;
    }
}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The effect takes the value first, so a host that calls getParameter from within the callback
    // already sees the change.
    setParameter(index, value);
    if (audioMaster != nullptr) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name) { vst2::copyString(name, "", kVstMaxProgNameLen); }

void AudioEffect::getParameterLabel(VstInt32, char* label) { vst2::copyString(label, "", kVstMaxParamStrLen); }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { vst2::copyString(text, "", kVstMaxParamStrLen); }

void AudioEffect::getParameterName(VstInt32, char* text) { vst2::copyString(text, "", kVstMaxParamStrLen); }

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

// Leaves the outputs untouched; a class that switches on effFlagsCanDoubleReplacing has to
// override this.
void AudioEffect::processDoubleReplacing(double**, double**, VstInt32) {}

VstInt32 AudioEffect::getMasterVersion() {
    VstInt32 version = 1;
    if (audioMaster != nullptr) {
        version = vst2::clampToInt32(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f));
        if (version == 0) version = 1;
    }
    return version;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    if (audioMaster == nullptr) return 0;
    return vst2::clampToInt32(audioMaster(&cEffect, audioMasterCurrentId, 0, 0, nullptr, 0.0f));
}

void AudioEffect::masterIdle() {
    if (audioMaster != nullptr) audioMaster(&cEffect, audioMasterIdle, 0, 0, nullptr, 0.0f);
}

VstInt32 AudioEffect::setHostDrawRect(ERect* rect) {
    if (rect == nullptr) return 0;
    // Copied by value, so the host's rectangle need only stay valid during the call.
    std::memcpy(&m_hostDrawRect, rect, sizeof(m_hostDrawRect));
    return 1;
}

bool AudioEffect::getHostDrawRect(ERect* rect) {
    if (rect != nullptr) std::memcpy(rect, &m_hostDrawRect, sizeof(m_hostDrawRect));
    return m_hostDrawRect.top != 0 || m_hostDrawRect.left != 0 || m_hostDrawRect.bottom != 0 ||
        m_hostDrawRect.right != 0;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    if (text == nullptr || maxLen <= 0) return;
    char buffer[64];
    const std::size_t limit = static_cast<std::size_t>(maxLen) - 1;
    for (int decimals = 2; decimals >= 0; --decimals) {
        const int n = std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, static_cast<double>(value));
        if (n >= 0 && static_cast<std::size_t>(n) <= limit)
            return vst2::copyString(text, buffer, static_cast<std::size_t>(maxLen));
    }
    for (int digits = 1; digits >= 0; --digits) {
        const int n = std::snprintf(buffer, sizeof(buffer), "%.*e", digits, static_cast<double>(value));
        if (n >= 0 && static_cast<std::size_t>(n) <= limit)
            return vst2::copyString(text, buffer, static_cast<std::size_t>(maxLen));
    }
    vst2::copyString(text, buffer, static_cast<std::size_t>(maxLen));
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    if (text == nullptr || maxLen <= 0) return;
    // The longest 32-bit value, -2147483648, takes 11 characters plus the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(value));
    vst2::copyString(text, buffer, static_cast<std::size_t>(maxLen));
}
