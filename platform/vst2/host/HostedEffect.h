#pragma once
// One plug-in instance as a host holds it: created through an entry point with this host's
// callback, reached through its effect record only. The host answers audioMasterVersion
// with 2400 and records every other call the instance makes back.
//
// Single-threaded: the instance is driven, and its calls are recorded, on one thread.

#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/host/PluginModule.h"

namespace vst2host {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class HostedEffect {
public:
    // No instance (effect() null) without an entry point, or when the entry point gives no
    // record or one without the effect magic, which a host leaves alone.
    explicit HostedEffect(EntryPoint entry);
    // Switches the instance off if resume() switched it on, then closes it unless close() did.
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect* effect() const { return m_pEffect; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    // A text opcode answered into a 256-byte buffer filled with a marker beforehand.
    std::string text(VstInt32 opcode, VstInt32 index = 0);

    // effOpen, then the sample rate and the largest block the host will hand over.
    void open(float sampleRate, int blockSize);
    // Input and output arrangements of that many channels, the speakers left undefined.
    void arrangeChannels(int channels);
    void setParameter(VstInt32 index, float normalised);
    // effMainsChanged on and off.
    void resume();
    void suspend();
    void process(float** inputs, float** outputs, int frames);
    // effClose, after which the record is gone; answers the effect's answer (0 when closed
    // before).
    VstIntPtr close();

    std::vector<HostCall> calls;  // what the instance sent back, audioMasterVersion excepted

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);

private:
    AEffect* m_pEffect = nullptr;
    bool m_bResumed = false;
};

}  // namespace vst2host
