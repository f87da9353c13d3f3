#include "platform/vst2/host/HostedEffect.h"

#include <cstring>

#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/VstSpeakers.h"

namespace vst2host {

HostedEffect::HostedEffect(EntryPoint entry) {
    AEffect* effect = entry != nullptr ? entry(&HostedEffect::callback) : nullptr;
    if (effect == nullptr || effect->magic != kEffectMagic) return;
    m_pEffect = effect;
    m_pEffect->user = this;
}

HostedEffect::~HostedEffect() {
    if (m_bResumed) suspend();
    close();
}

VstIntPtr HostedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

std::string HostedEffect::text(VstInt32 opcode, VstInt32 index) {
    char buffer[256];
    std::memset(buffer, 0x7F, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    dispatch(opcode, index, 0, buffer);
    return buffer;
}

void HostedEffect::open(float sampleRate, int blockSize) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
}

void HostedEffect::arrangeChannels(int channels) {
    VstSpeakerArrangement input{};
    VstSpeakerArrangement output{};
    input.numChannels = channels;
    output.numChannels = channels;
    dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output);
}

void HostedEffect::setParameter(VstInt32 index, float normalised) {
    m_pEffect->setParameter(m_pEffect, index, normalised);
}

void HostedEffect::resume() {
    dispatch(effMainsChanged, 0, 1);
    m_bResumed = true;
}

void HostedEffect::suspend() {
    dispatch(effMainsChanged, 0, 0);
    m_bResumed = false;
}

void HostedEffect::process(float** inputs, float** outputs, int frames) {
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

VstIntPtr HostedEffect::close() {
    if (m_pEffect == nullptr) return 0;
    AEffect* effect = m_pEffect;
    m_pEffect = nullptr;
    m_bResumed = false;
    return effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr VSTCALLBACK HostedEffect::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* /*ptr*/, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    auto* self = effect != nullptr ? static_cast<HostedEffect*>(effect->user) : nullptr;
    if (self != nullptr) self->calls.push_back(HostCall{opcode, index, value, opt});
    return 0;
}

}  // namespace vst2host
