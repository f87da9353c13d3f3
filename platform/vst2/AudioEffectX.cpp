#include "platform/vst2/AudioEffectX.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/vst2/HostValues.h"

namespace {

// The modifier bits travel as a float; anything that is not a byte value counts as none.
unsigned char modifierBits(float opt) {
    // The range test comes before the cast because converting an out-of-range float to an integer
    // type is undefined. 5.0 gives 5, while -1, 256 and NaN give 0.
    return std::isfinite(opt) && opt >= 0.0f && opt <= 255.0f ? static_cast<unsigned char>(opt) : 0;
}

// Size of an arrangement whose speaker array may run past its declared eight entries: the bytes
// before the array plus one entry per speaker. 2 channels, or a negative count, reserve 8 entries;
// 12 channels reserve 12.
std::size_t arrangementBytes(VstInt32 channels) {
    const std::size_t speakers = channels > 8 ? static_cast<std::size_t>(channels) : 8;
    return offsetof(VstSpeakerArrangement, speakers) + speakers * sizeof(VstSpeakerProperties);
}

}  // namespace

AudioEffectX::AudioEffectX(audioMasterCallback audioMasterCallbackIn, VstInt32 programs, VstInt32 params)
    : AudioEffect(audioMasterCallbackIn, programs, params) {}

AudioEffectX::~AudioEffectX() = default;

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents: return processEvents(static_cast<VstEvents*>(ptr));
        case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter: return string2parameter(index, text) ? 1 : 0;
        case effGetProgramNameIndexed:
            return text != nullptr && getProgramNameIndexed(vst2::clampToInt32(value), index, text) ? 1 : 0;
        case effGetInputProperties:
            return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory: return getPlugCategory();
        case effSetSpeakerArrangement:
            return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                         static_cast<VstSpeakerArrangement*>(ptr))
                ? 1
                : 0;
        case effSetBypass: return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName: return text != nullptr && getEffectName(text) ? 1 : 0;
        case effGetVendorString: return text != nullptr && getVendorString(text) ? 1 : 0;
        case effGetProductString: return text != nullptr && getProductString(text) ? 1 : 0;
        case effGetVendorVersion: return getVendorVersion();
        case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
        case effCanDo: return text != nullptr ? canDo(text) : 0;
        case effGetTailSize: return getGetTailSize();
        case effGetParameterProperties:
            return ptr != nullptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
        case effGetVstVersion: return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp:
        case effSetEditKnobMode: return dispatchEditorKey(opcode, index, value, opt);
        case effBeginSetProgram: return beginSetProgram() ? 1 : 0;
        case effEndSetProgram: return endSetProgram() ? 1 : 0;
        case effGetSpeakerArrangement:
            return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                         static_cast<VstSpeakerArrangement**>(ptr))
                ? 1
                : 0;
        case effShellGetNextPlugin: return text != nullptr ? getNextShellPlugin(text) : 0;
        case effStartProcess: return startProcess();
        case effStopProcess: return stopProcess();
        case effSetTotalSampleToProcess: return setTotalSampleToProcess(vst2::clampToInt32(value));
        case effSetPanLaw: return setPanLaw(vst2::clampToInt32(value), opt) ? 1 : 0;
        case effBeginLoadBank: return beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr));
        case effBeginLoadProgram: return beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr));
        case effSetProcessPrecision: return setProcessPrecision(vst2::clampToInt32(value)) ? 1 : 0;
        case effGetNumMidiInputChannels: return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
        default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstIntPtr AudioEffectX::dispatchEditorKey(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt) {
    if (editor == nullptr) return 0;
    // Handled before the key is built, since a knob mode carries no key data.
    if (opcode == effSetEditKnobMode) return editor->setKnobMode(vst2::clampToInt32(value)) ? 1 : 0;
    // Zeroed first, so no field is left undefined when the editor reads the key.
    VstKeyCode key{};
    key.character = index;
    // Keeps only the low byte: 0x141 becomes 0x41.
    key.virt = static_cast<unsigned char>(value & 0xFF);
    key.modifier = modifierBits(opt);
    // The knob opcode has already returned, so anything that is not key down is key up.
    const bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
    return used ? 1 : 0;
}

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }
// The one yes-or-no default that agrees: parameters can be automated unless an effect says
// otherwise.
bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }
bool AudioEffectX::string2parameter(VstInt32, char*) { return false; }
bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*) { return false; }
bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*) { return false; }

// Follows the flag set by isSynth(), so an effect that calls it needs no override to report itself
// as a synth.
VstPlugCategory AudioEffectX::getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput) {
    // Both results are cleared even though the answer is false, so a host that ignores the answer
    // finds null and not an old pointer.
    if (pluginInput != nullptr) *pluginInput = nullptr;
    if (pluginOutput != nullptr) *pluginOutput = nullptr;
    return false;
}

bool AudioEffectX::setBypass(bool) { return false; }
bool AudioEffectX::getEffectName(char*) { return false; }
bool AudioEffectX::getVendorString(char*) { return false; }
bool AudioEffectX::getProductString(char*) { return false; }
VstInt32 AudioEffectX::getVendorVersion() { return 0; }
VstIntPtr AudioEffectX::vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
VstInt32 AudioEffectX::canDo(char*) { return 0; }
VstInt32 AudioEffectX::getGetTailSize() { return 0; }
bool AudioEffectX::getParameterProperties(VstInt32, VstParameterProperties*) { return false; }
VstInt32 AudioEffectX::getVstVersion() { return kVstVersion; }
bool AudioEffectX::beginSetProgram() { return false; }
bool AudioEffectX::endSetProgram() { return false; }
VstInt32 AudioEffectX::startProcess() { return 0; }
VstInt32 AudioEffectX::stopProcess() { return 0; }
// Echoes the count, which the dispatcher has already clamped to 32 bits.
VstInt32 AudioEffectX::setTotalSampleToProcess(VstInt32 value) { return value; }
bool AudioEffectX::setPanLaw(VstInt32, float) { return false; }
VstInt32 AudioEffectX::beginLoadBank(VstPatchChunkInfo*) { return 0; }
VstInt32 AudioEffectX::beginLoadProgram(VstPatchChunkInfo*) { return 0; }
bool AudioEffectX::setProcessPrecision(VstInt32) { return false; }
VstInt32 AudioEffectX::getNumMidiInputChannels() { return 0; }
VstInt32 AudioEffectX::getNumMidiOutputChannels() { return 0; }
VstInt32 AudioEffectX::getNextShellPlugin(char*) { return 0; }

// Call this before the setParameterAutomated calls of a gesture and endEdit with the same index
// after them. A host answer of 0 and a missing host both give false.
bool AudioEffectX::beginEdit(VstInt32 index) {
    return audioMaster != nullptr && audioMaster(&cEffect, audioMasterBeginEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) {
    return audioMaster != nullptr && audioMaster(&cEffect, audioMasterEndEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 nbChannels) {
    if (arrangement == nullptr) return false;
    // Frees whatever the caller's pointer holds, so it must be null or come from an earlier
    // allocation here, never uninitialised. It is null again before operator new runs, so an
    // exception there leaves no dangling pointer behind.
    deallocateArrangement(arrangement);
    const std::size_t bytes = arrangementBytes(nbChannels);
    // Raw memory, since the size can exceed that of the declared struct; it has to be released
    // with the matching ::operator delete.
    void* memory = ::operator new(bytes);
    std::memset(memory, 0, bytes);
    *arrangement = static_cast<VstSpeakerArrangement*>(memory);
    (*arrangement)->numChannels = nbChannels;
    return true;
}

// Deleting null does nothing and the pointer is reset afterwards, so a second call on the same
// pointer is harmless.
bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement) {
    if (arrangement == nullptr) return false;
    ::operator delete(static_cast<void*>(*arrangement));
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from) {
    if (to == nullptr || from == nullptr) return false;
    // Without this early return, allocateArrangement would free *to, which is also from, before it
    // is copied.
    if (*to == from) return true;
    if (!allocateArrangement(to, from->numChannels)) return false;
    (*to)->type = from->type;
    // The speaker array is longer than its declared eight entries for larger counts.
    VstSpeakerProperties* target = (*to)->speakers;
    VstSpeakerProperties* source = from->speakers;
    // The target was sized from the same count, so 12 channels fill entries 0 to 11 of 12. The
    // source must really hold numChannels speakers. A negative count copies none.
    for (VstInt32 i = 0; i < from->numChannels; ++i) copySpeaker(target + i, source + i);
    return true;
}

bool AudioEffectX::copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from) {
    if (to == nullptr || from == nullptr) return false;
    // memmove also allows source and target to be the same speaker.
    std::memmove(to, from, sizeof(VstSpeakerProperties));
    return true;
}
