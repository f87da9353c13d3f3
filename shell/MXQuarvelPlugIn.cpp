#include "shell/MXQuarvelPlugIn.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/vst2/VstStrings.h"
#include "processing/MXQuarvelAlgo.h"
#include "shell/FactoryBank.h"
#include "shell/MXQuarvelOpcodes.h"
#include "shell/VersionRecord.h"

namespace {

constexpr int kMaxChannels = 6;

// The host's rate truncated toward zero. The engine works at rates within its bounds and
// takes any other rate as the nearest bound, so the object is built for that bound: no
// conversion of a NaN or out-of-range float, no buffers sized for absurd rates.
int algorithmSampleRate(float rate) {
    const float low = static_cast<float>(MXQuarvelAlgo::kMinEngineRate);
    const float high = static_cast<float>(MXQuarvelAlgo::kMaxEngineRate);
    if (std::isnan(rate) || rate < low) return MXQuarvelAlgo::kMinEngineRate;
    if (rate > high) return MXQuarvelAlgo::kMaxEngineRate;
    return static_cast<int>(rate);
}

}  // namespace

MXQuarvelPlugIn::MXQuarvelPlugIn(audioMasterCallback audioMasterCallbackIn, EditorFactory editorFactory)
    : CPluginBasis(audioMasterCallbackIn, kMaxChannels, kMaxChannels, CCONST('M', 'X', 'Q', '6'), 3, 3, 10),
      m_editorFactory(editorFactory),
      m_nRequestedChannels(-1),
      m_nChannels(1),
      m_pAlgorithm(nullptr) {
    assertPluginLibVersion(kPluginLibVersion);
    setFactoryBank(kFactoryBank, kFactoryBankLength);
    setInitialDelay(kLatency);
}

MXQuarvelPlugIn::~MXQuarvelPlugIn() {
    delete m_pParameters;
    m_pParameters = nullptr;
    delete m_pAlgorithm;
    m_pAlgorithm = nullptr;
}

void MXQuarvelPlugIn::createEditor() {
    if (m_pParameters == nullptr) m_pParameters = new MXQuarvelOpcodes();
    // The editor's description fills the table with the parameter definitions, which the
    // program bank then takes.
    if (m_editorFactory != nullptr) m_editorFactory(this, m_pParameters);
    initPrograms();
}

void MXQuarvelPlugIn::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) {
    // m_bProcessing is already raised: the base raised it before it found the algorithm
    // ready, and lowers it when this returns.
    pushParameters();
    m_pAlgorithm->process(inputs, outputs, sampleFrames, accumulate ? 1 : 0);
    afterProcessBlock();
}

void MXQuarvelPlugIn::pushParameters() {
    COpcodesBasis* table = m_pParameters;
    if (table == nullptr || m_pAlgorithm == nullptr) return;
    if (table->m_nProgramLoadDepth > 0 || table->m_nChangedCount <= 0) return;
    if (table->isChanged(0)) m_pAlgorithm->setPitch(table->takeValue(0));
    if (table->isChanged(1)) m_pAlgorithm->setFineTune(table->takeValue(1));
    if (table->isChanged(2)) m_pAlgorithm->setPreserveFormant(table->takeValue(2));
}

void MXQuarvelPlugIn::afterProcessBlock() {
    COpcodesBasis* table = m_pParameters;
    if (table != nullptr && table->m_nEditorPollDepth <= 0 && table->m_bEditorPolled) table->m_bEditorPolled = false;
}

int MXQuarvelPlugIn::channelsToBuild() {
    int channels = m_nRequestedChannels == -1 ? m_nRecordedInputs : m_nRequestedChannels;
    // As many as both sides give; more than the effect has are cut to its count.
    if (channels > arrangedInputs()) channels = arrangedInputs();
    return channels > kMaxChannels ? kMaxChannels : (channels < 0 ? 0 : channels);
}

void MXQuarvelPlugIn::rebuildAlgorithm() {
    withdrawAlgorithm();
    delete m_pAlgorithm;
    m_pAlgorithm = nullptr;

    m_nChannels = channelsToBuild();
    createAlgorithm(m_nChannels, algorithmSampleRate(sampleRate), m_nChannels);

    if (m_pAlgorithm != nullptr) {
        // Should the algorithm ever delay by another amount, the host is told to read it
        // again.
        const int latency = m_pAlgorithm->getLatency();
        if (latency != cEffect.initialDelay) {
            setInitialDelay(latency);
            if (audioMaster != nullptr) audioMaster(&cEffect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
        }
        pushParameters();
    }
    // Flagged before the object is published, so that its first block hands it every value.
    if (m_pParameters != nullptr) m_pParameters->resetChanged();
    if (m_pAlgorithm != nullptr) publishAlgorithm(std::numeric_limits<int>::max(), m_nChannels, m_nChannels);
}

MXQuarvelAlgo* MXQuarvelPlugIn::createAlgorithm(int inputs, int rate, int outputs) {
    const int size = blockSize < 1 ? 1 : (blockSize > kMaxAlgorithmBlockSize ? kMaxAlgorithmBlockSize : blockSize);
    m_pAlgorithm = new MXQuarvelAlgo(inputs, rate, outputs, size);
    return m_pAlgorithm;
}

void MXQuarvelPlugIn::resume() {
    ReconfigurationScope scope(m_reconfiguration);
    if (configurationChanged()) rebuildAlgorithm();
    if (m_pAlgorithm == nullptr) return;
    const bool wasReady = withdrawAlgorithm();
    m_pAlgorithm->resume();
    if (wasReady) publishAlgorithm();
}

void MXQuarvelPlugIn::suspend() {
    ReconfigurationScope scope(m_reconfiguration);
    if (m_pAlgorithm == nullptr) return;
    const bool wasReady = withdrawAlgorithm();
    m_pAlgorithm->suspend();
    if (wasReady) publishAlgorithm();
}

bool MXQuarvelPlugIn::setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
    if (pluginOutput == nullptr) return false;
    // Without an input arrangement the inputs stay as they were.
    const int inputs = pluginInput != nullptr ? pluginInput->numChannels : arrangedInputs();
    // Nothing to process on either side: refused, the arrangement in force stays.
    if (pluginOutput->numChannels < 1 || inputs < 1) return false;
    ReconfigurationScope scope(m_reconfiguration);
    m_nRequestedChannels = pluginOutput->numChannels;
    m_bArrangementChanged = true;
    arrangeChannels(inputs, pluginOutput->numChannels);
    // The host's arrays may already be as short as the new arrangement, so an algorithm
    // built for another count is replaced now, not at the next resume (hosts change the
    // arrangement while the effect is on too).
    if (m_pAlgorithm != nullptr && channelsToBuild() != m_nChannels) {
        configurationChanged();
        rebuildAlgorithm();
    }
    return true;
}

void MXQuarvelPlugIn::getParameterLabel(VstInt32 index, char* label) {
    const ParameterRecord* record = m_pParameters != nullptr ? m_pParameters->getRecord(index) : nullptr;
    vst2::copyString(label, record != nullptr ? record->m_szLabel : "", kVstMaxParamStrLen);
}

void MXQuarvelPlugIn::getParameterDisplay(VstInt32 index, char* text) {
    const double value = m_pParameters != nullptr ? static_cast<double>(m_pParameters->getValue(index)) : 0.0;
    char buffer[64];
    if (index == 0 || index == 1)
        std::snprintf(buffer, sizeof(buffer), "%2.0f", value);
    else if (index == 2)
        std::snprintf(buffer, sizeof(buffer), "%s", value > 0.5 ? "On" : "Off");
    else
        std::snprintf(buffer, sizeof(buffer), "%2.2f", value);
    vst2::copyString(text, buffer, kVstMaxParamStrLen);
}

bool MXQuarvelPlugIn::string2parameter(VstInt32 index, char* text) {
    return CPluginBasis::string2parameter(index, text);
}

bool MXQuarvelPlugIn::getEffectName(char* name) {
    vst2::copyString(name, "Quarvel", kVstMaxEffectNameLen);
    return true;
}

bool MXQuarvelPlugIn::getVendorString(char* text) {
    vst2::copyString(text, "Marivox International", kVstMaxVendorStrLen);
    return true;
}
