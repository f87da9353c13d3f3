#include "shell/CPluginBasis.h"

#include <cstdint>
#include <cstring>

#include "platform/os/AudioFloatingPointScope.h"
#include "platform/os/Thread.h"
#include "platform/vst2/VstStrings.h"
#include "shell/EditorCalls.h"
#include "shell/VersionRecord.h"

CPluginBasis::CPluginBasis(audioMasterCallback audioMasterCallbackIn, int numInputs, int numOutputs, VstInt32 uniqueID,
                           int hostParams, int numProgramParams, int programs)
    : AudioEffectX(audioMasterCallbackIn, programs, hostParams),
      m_nNumVstParams(hostParams),
      m_nNumProgramParams(numProgramParams),
      m_nNumPrograms(programs),
      m_nProgramNameSize(64),
      m_nProgramSize(0),
      m_pBank(nullptr),
      m_ppPrograms(nullptr),
      m_pParameters(nullptr),
      m_nRecordedBlockSize(0),
      m_nRecordedInputs(numInputs),
      m_nRecordedOutputs(numOutputs),
      m_fRecordedSampleRate(0.0f),
      m_bArrangementChanged(false),
      m_bAlgorithmReady(false),
      m_bProcessing(false),
      m_pInputArrangement(nullptr),
      m_pOutputArrangement(nullptr),
      m_nAlgorithmBlockSize(0),
      m_nAlgorithmInputs(0),
      m_nAlgorithmOutputs(0),
      m_nArrangedInputs(numInputs > 0 ? numInputs : 0),
      m_nArrangedOutputs(numOutputs > 0 ? numOutputs : 0),
      m_ppPieceInputs(new float*[static_cast<std::size_t>(numInputs > 0 ? numInputs : 0)]()),
      m_ppPieceOutputs(new float*[static_cast<std::size_t>(numOutputs > 0 ? numOutputs : 0)]()),
      m_pFactoryBank(nullptr),
      m_nFactoryBankLength(0) {
    setUniqueID(uniqueID);
    setNumInputs(numInputs);
    setNumOutputs(numOutputs);
    canProcessReplacing(true);
    programsAreChunks(true);
    curProgram = 0;
    assertStandardLibVersion(kStandardLibVersion);
    // The destructor does not run when the constructor throws.
    try {
        allocateArrangement(&m_pInputArrangement, numInputs);
        m_pInputArrangement->type = kSpeakerArrStereo;
        allocateArrangement(&m_pOutputArrangement, numOutputs);
        m_pOutputArrangement->type = kSpeakerArrStereo;
    } catch (...) {
        deallocateArrangement(&m_pInputArrangement);
        throw;
    }
}

CPluginBasis::~CPluginBasis() {
    delete[] m_pBank;
    m_pBank = nullptr;
    m_ppPrograms = nullptr;
    deallocateArrangement(&m_pInputArrangement);
    deallocateArrangement(&m_pOutputArrangement);
}

void CPluginBasis::setSampleRate(float rate) {
    {
        ReconfigurationScope scope(m_reconfiguration);
        // Records the old rate before the base class overwrites sampleRate, so that
        // configurationChanged sees a difference during the rebuild: going from 44100 to 48000
        // leaves 44100 here.
        m_fRecordedSampleRate = sampleRate;
        if (!(rate == sampleRate)) {  // a NaN differs from everything
            AudioEffectX::setSampleRate(rate);
            rebuildAlgorithm();
        }
    }
    // Called after the guard's scope has closed, so the editor does not run while reconfiguration
    // is locked. It is told even when the rate stayed the same.
    shell::editorSampleRateChanged(editor, rate);
}

void CPluginBasis::setBlockSize(VstInt32 size) {
    ReconfigurationScope scope(m_reconfiguration);
    if (size == blockSize) return;
    // Keeps the old size for configurationChanged to compare. No rebuild happens here; runBlock
    // does it when a block exceeds what the algorithm was built for.
    m_nRecordedBlockSize = blockSize;
    AudioEffectX::setBlockSize(size);
}

void CPluginBasis::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock(inputs, outputs, sampleFrames, false);
}

void CPluginBasis::processAccumulating(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock(inputs, outputs, sampleFrames, true);
}

void CPluginBasis::runBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) {
    // The whole call runs in the audio path's floating-point state; the host gets its own
    // back on return.
    const os::AudioFloatingPointScope floatingPoint;
    if (sampleFrames <= 0 || outputs == nullptr) return;
    m_bProcessing.store(true);
    // Read after the flag is raised: a rebuild for a new arrangement publishes the count
    // before it withdraws the old object.
    const int arrangedIn = m_nArrangedInputs.load();
    const int arrangedOut = m_nArrangedOutputs.load();
    const int written = runAlgorithm(inputs, outputs, sampleFrames, accumulate, arrangedIn, arrangedOut);
    m_bProcessing.store(false, std::memory_order_release);
    // Added silence changes nothing.
    if (accumulate) return;
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(sampleFrames);
    for (int c = written; c < arrangedOut; ++c) {
        if (outputs[c] != nullptr) std::memset(outputs[c], 0, bytes);
    }
}

int CPluginBasis::runAlgorithm(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate, int arrangedIn,
                               int arrangedOut) {
    if (!m_bAlgorithmReady.load() || inputs == nullptr) return 0;
    const int usedInputs = m_nAlgorithmInputs.load(std::memory_order_relaxed);
    const int usedOutputs = m_nAlgorithmOutputs.load(std::memory_order_relaxed);
    // An algorithm built for more channels than the arrangement gives waits for its rebuild.
    if (usedInputs > arrangedIn || usedOutputs > arrangedOut) return 0;
    // A host may hand null for channels beyond those in use.
    if (!channelsPresent(inputs, usedInputs) || !channelsPresent(outputs, usedOutputs)) return 0;
    const int capacity = m_nAlgorithmBlockSize.load(std::memory_order_relaxed);
    if (sampleFrames <= capacity) {
        processBlock(inputs, outputs, sampleFrames, accumulate);
        return usedOutputs;
    }
    // Longer than the algorithm takes: in pieces of its capacity, through the effect's own
    // pointer arrays.
    float** in = m_ppPieceInputs.get();
    float** out = m_ppPieceOutputs.get();
    for (VstInt32 done = 0; done < sampleFrames;) {
        const VstInt32 n = sampleFrames - done < capacity ? sampleFrames - done : capacity;
        for (int c = 0; c < usedInputs; ++c) in[c] = inputs[c] + done;
        for (int c = 0; c < usedOutputs; ++c) out[c] = outputs[c] + done;
        processBlock(in, out, n, accumulate);
        done += n;
    }
    return usedOutputs;
}

bool CPluginBasis::channelsPresent(float** channels, int count) {
    for (int c = 0; c < count; ++c) {
        if (channels[c] == nullptr) return false;
    }
    return true;
}

// Does nothing until overridden. An override is called with 1 to m_nAlgorithmBlockSize samples and
// non-null pointers for the channels in use, and adds to the outputs when the last argument is
// true. It must not call withdrawAlgorithm, which would wait forever for this same block.
void CPluginBasis::processBlock(float**, float**, VstInt32, bool) {}

bool CPluginBasis::withdrawAlgorithm() {
    // After this exchange no new block can start on the algorithm, and the wait lets a running one
    // finish. The result tells the caller whether there was a usable algorithm to publish again.
    const bool wasReady = m_bAlgorithmReady.exchange(false);
    while (m_bProcessing.load()) os::yieldThread();
    return wasReady;
}

void CPluginBasis::publishAlgorithm(int capacity, int inputs, int outputs) {
    m_nAlgorithmBlockSize.store(capacity < 1 ? 1 : capacity, std::memory_order_relaxed);
    m_nAlgorithmInputs.store(inputs < 0 ? 0 : inputs, std::memory_order_relaxed);
    m_nAlgorithmOutputs.store(outputs < 0 ? 0 : outputs, std::memory_order_relaxed);
    m_bAlgorithmReady.store(true);
}

// Makes a withdrawn algorithm available again with the capacity and channel counts it already had.
void CPluginBasis::publishAlgorithm() { m_bAlgorithmReady.store(true); }

void CPluginBasis::arrangeChannels(int inputs, int outputs) {
    const auto cut = [](int count, int most) { return count < 0 ? 0 : (count > most ? most : count); };
    m_nArrangedInputs.store(cut(inputs, cEffect.numInputs));
    m_nArrangedOutputs.store(cut(outputs, cEffect.numOutputs));
}

int CPluginBasis::getNumInputChannels() {
    return m_pInputArrangement != nullptr ? m_pInputArrangement->numChannels : 0;
}

int CPluginBasis::getNumOutputChannels() {
    return m_pOutputArrangement != nullptr ? m_pOutputArrangement->numChannels : 0;
}

bool CPluginBasis::configurationChanged() {
    const int inputs = getNumInputChannels();
    const int outputs = getNumOutputChannels();
    // Answers and acknowledges in one call: after returning true it has recorded the current
    // state, so a second call returns false if nothing moved and the algorithm is ready. A missing
    // algorithm always counts as changed.
    if (m_bAlgorithmReady.load() && inputs == m_nRecordedInputs && outputs == m_nRecordedOutputs &&
        !m_bArrangementChanged && sampleRate == m_fRecordedSampleRate && blockSize == m_nRecordedBlockSize)
        return false;
    m_bArrangementChanged = false;
    m_nRecordedInputs = inputs;
    m_nRecordedOutputs = outputs;
    m_fRecordedSampleRate = sampleRate;
    m_nRecordedBlockSize = blockSize;
    return true;
}

bool CPluginBasis::setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
    if (pluginInput == nullptr || pluginOutput == nullptr) return false;
    // An arrangement without channels leaves nothing to process: it is refused, and the one
    // in force stays.
    if (pluginInput->numChannels < 1 || pluginOutput->numChannels < 1) return false;
    ReconfigurationScope scope(m_reconfiguration);
    bool accepted = false;
    if (pluginInput->numChannels <= cEffect.numInputs) {
        matchArrangement(&m_pInputArrangement, pluginInput);
        accepted = true;
    }
    if (pluginOutput->numChannels == m_pInputArrangement->numChannels &&
        pluginOutput->numChannels <= cEffect.numOutputs) {
        matchArrangement(&m_pOutputArrangement, pluginOutput);
    } else {
        matchArrangement(&m_pOutputArrangement, m_pInputArrangement);
        accepted = false;
    }
    const bool countsChanged =
        m_pInputArrangement->numChannels != arrangedInputs() || m_pOutputArrangement->numChannels != arrangedOutputs();
    arrangeChannels(m_pInputArrangement->numChannels, m_pOutputArrangement->numChannels);
    m_nRecordedInputs = m_pInputArrangement->numChannels;
    m_nRecordedOutputs = m_pOutputArrangement->numChannels;
    m_bArrangementChanged = true;
    // A host may change the arrangement while the effect is on: an algorithm built for the
    // old counts is replaced at once rather than at the next resume.
    if (countsChanged && m_bAlgorithmReady.load()) {
        configurationChanged();
        rebuildAlgorithm();
    }
    return accepted;
}

VstIntPtr CPluginBasis::vendorSpecific(VstInt32 index, VstIntPtr value, void*, float opt) {
    // Some hosts spell the wheel request's vendor code with a lower-case last letter.
    const bool wheel = (index == kVstWheelVendor || index == CCONST('s', 't', 'C', 'a')) && value == kVstWheelRequest;
    if (editor == nullptr || !wheel) return 0;
    return editor->onWheel(opt) ? 1 : 0;
}

bool CPluginBasis::getVendorString(char* text) {
    vst2::copyString(text, "Mari Vox International", kVstMaxVendorStrLen);
    return true;
}

VstPlugCategory CPluginBasis::getPlugCategory() { return kPlugCategEffect; }

bool CPluginBasis::onEditorKeyDown(VstKeyCode&) { return false; }

bool CPluginBasis::initInstance() {
    // Kept out of the constructor, during which a virtual call would not reach a derived class's
    // override.
    createEditor();
    return true;
}
