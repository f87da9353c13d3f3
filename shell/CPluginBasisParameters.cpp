// Parameters at the host interface.

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/os/TextConversion.h"
#include "platform/vst2/VstStrings.h"
#include "shell/CPluginBasis.h"
#include "shell/EditorCalls.h"

namespace {

constexpr int kConversionUnits = 256;
// Room for the number a host's text holds, and much more.
constexpr std::size_t kNumberText = 256;

}  // namespace

void CPluginBasis::setParameter(VstInt32 index, float value) {
    if (m_pParameters == nullptr || !m_pParameters->isValidIndex(index) || std::isnan(value)) return;
    float echoed = value;
    if (index < m_nNumVstParams) {
        // Host values are normalised; outside 0..1 they name no value of the range.
        value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        m_pParameters->setNormalized(index, value);
        echoed = m_pParameters->plainToNormalized(index, m_pParameters->normalizedToPlain(index, value));
    } else {
        m_pParameters->setValue(index, value);
    }
    shell::editorSetParameter(editor, index, echoed);
}

float CPluginBasis::getParameter(VstInt32 index) {
    if (m_pParameters == nullptr) return 0.0f;
    return index < m_nNumVstParams ? m_pParameters->getNormalized(index) : m_pParameters->getValue(index);
}

void CPluginBasis::setParameterAutomated(VstInt32 index, float value) {
    // Switches, small selectors and continuous parameters: the host hears the old value
    // first, so that it records a step rather than a ramp.
    if (m_pParameters != nullptr && m_pParameters->isValidIndex(index) && m_pParameters->getSteps(index) < 5.0f) {
        const float old = m_pParameters->takeNormalized(index);
        if (audioMaster != nullptr) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, old);
    }
    AudioEffectX::setParameterAutomated(index, value);
}

void CPluginBasis::getParameterName(VstInt32 index, char* text) {
    const ParameterRecord* record = m_pParameters != nullptr ? m_pParameters->getRecord(index) : nullptr;
    vst2::copyString(text, record != nullptr ? record->m_szFriendlyName : "", kVstMaxParamStrLen);
}

void CPluginBasis::getParameterLabel(VstInt32 index, char* label) {
    const ParameterRecord* record = m_pParameters != nullptr ? m_pParameters->getRecord(index) : nullptr;
    if (record == nullptr) return vst2::copyString(label, "", kVstMaxParamStrLen);
    // From UTF-8 to the system's code page; an unconvertible label goes out as it is.
    char16_t wide[kConversionUnits];
    char ansi[kConversionUnits];
    char source[sizeof(record->m_szLabel)];
    vst2::copyString(source, record->m_szLabel, sizeof(source));
    if (os::utf8ToWide(source, wide, kConversionUnits) > 0 && os::wideToAnsi(wide, ansi, kConversionUnits) > 0)
        return vst2::copyString(label, ansi, kVstMaxParamStrLen);
    vst2::copyString(label, source, kVstMaxParamStrLen);
}

void CPluginBasis::getParameterDisplay(VstInt32 index, char* text) {
    const float value = m_pParameters != nullptr ? m_pParameters->getValue(index) : 0.0f;
    float2string(value, text, kVstMaxParamStrLen);
}

bool CPluginBasis::string2parameter(VstInt32 index, char* text) {
    if (text == nullptr) return true;
    const ParameterRecord* record = m_pParameters != nullptr ? m_pParameters->getRecord(index) : nullptr;
    if (record == nullptr) return false;
    // The host's text stays untouched (it may be a constant): a decimal comma is read in a
    // copy. No number is as long as the copy; a longer text is cut.
    char number[kNumberText];
    std::size_t length = 0;
    for (; length + 1 < sizeof(number) && text[length] != '\0'; ++length)
        number[length] = text[length] == ',' ? '.' : text[length];
    number[length] = '\0';
    float value = 0.0f;
    // A text without a number, or one that reads as NaN, names no value: nothing is stored.
    if (std::sscanf(number, "%f", &value) != 1 || std::isnan(value)) return false;
    if (value > record->m_fMax)
        value = record->m_fMax;
    else if (value < record->m_fMin)
        value = record->m_fMin;
    // The path of a value from the host, so that both store the same: snapped to the
    // parameter's steps, and the editor told.
    setParameter(index, index < m_nNumVstParams ? m_pParameters->plainToNormalized(index, value) : value);
    return true;
}
