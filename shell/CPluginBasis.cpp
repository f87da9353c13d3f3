/*
 * Carries audio blocks and host configuration calls to an algorithm that a derived class supplies.
 * Both process entry points meet in runBlock, which rebuilds for longer blocks, checks readiness
 * and calls processBlock. Configuration calls take the m_reconfiguration guard, while the audio
 * path uses two atomic flags: m_bAlgorithmReady says the algorithm may be used, m_bProcessing says
 * a block is using it. Code replacing the algorithm must call withdrawAlgorithm first and
 * publishAlgorithm when done.
 */
#include "shell/CPluginBasis.h"

#include <cstdint>

#include "platform/os/AudioFloatingPointScope.h"
#include "platform/os/Thread.h"
#include "platform/vst2/VstStrings.h"
#include "shell/EditorCalls.h"
#include "shell/VersionRecord.h"

CPluginBasis::CPluginBasis(audioMasterCallback audioMasterCallbackIn, int numInputs, int numOutputs,
                           VstInt32 uniqueID, int hostParams, int numProgramParams, int programs)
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
      m_pFactoryBank(nullptr),
      m_nFactoryBankLength(0) {
    setUniqueID(uniqueID);
    // These channel counts become the upper limits that setSpeakerArrangement checks requests
    // against; the arrangements hold the counts in use.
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
        // Only the input arrangement can exist here, since the output allocation is the last step
        // that can throw.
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
    // The whole call, a rebuild for a longer block and the parameter push included, runs in
    // the audio path's floating-point state; the host gets its own back on return.
    const os::AudioFloatingPointScope floatingPoint;
    if (sampleFrames <= 0 || inputs == nullptr || outputs == nullptr) return;
    // The host changes the block size only while the effect is switched off, so it is
    // read here without the guard. A ready algorithm built for fewer samples (the host
    // raised the block size without switching the effect off and on) is rebuilt too.
    const bool longer = sampleFrames > blockSize ||
                        (m_bAlgorithmReady.load() && sampleFrames > m_nAlgorithmBlockSize.load());
    if (longer) {
        ReconfigurationScope scope(m_reconfiguration, true);
        // Without the guard this block is skipped, because the algorithm cannot be rebuilt for its
        // length.
        if (!scope.held()) return;
        // setBlockSize takes the same guard again, so the guard must allow nesting on one thread.
        if (sampleFrames > blockSize) setBlockSize(sampleFrames);
        // The rebuild has to come before m_bProcessing is set: withdrawAlgorithm waits for that
        // flag to clear and would otherwise wait for its own thread.
        rebuildAlgorithm();
    }
    // Set before m_bAlgorithmReady is read, while withdrawAlgorithm clears ready before reading
    // this flag. With sequentially consistent order on both sides, at least one sees the other;
    // weaker ordering could let a block run on an algorithm being replaced.
    m_bProcessing.store(true);
    // The length is tested again because a rebuild may have left no algorithm, or one too small
    // for this block.
    if (m_bAlgorithmReady.load() && sampleFrames <= m_nAlgorithmBlockSize.load(std::memory_order_relaxed) &&
        channelsPresent(inputs, outputs))
        processBlock(inputs, outputs, sampleFrames, accumulate);
    // The release makes everything the block wrote visible to the thread that leaves the wait in
    // withdrawAlgorithm.
    m_bProcessing.store(false, std::memory_order_release);
}

bool CPluginBasis::channelsPresent(float** inputs, float** outputs) const {
    // Only the channels the algorithm uses: a host may hand shorter arrays, or null for
    // the rest, after an arrangement of fewer channels.
    const int usedInputs = m_nAlgorithmInputs.load(std::memory_order_relaxed);
    const int usedOutputs = m_nAlgorithmOutputs.load(std::memory_order_relaxed);
    for (int i = 0; i < usedInputs; ++i) {
        if (inputs[i] == nullptr) return false;
    }
    for (int i = 0; i < usedOutputs; ++i) {
        if (outputs[i] == nullptr) return false;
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
    // Relaxed stores suffice because the ready flag is stored last: an audio thread that reads it
    // as true also sees these three sizes.
    m_nAlgorithmBlockSize.store(capacity, std::memory_order_relaxed);
    m_nAlgorithmInputs.store(inputs, std::memory_order_relaxed);
    m_nAlgorithmOutputs.store(outputs, std::memory_order_relaxed);
    m_bAlgorithmReady.store(true);
}

// Makes a withdrawn algorithm available again with the capacity and channel counts it already had.
void CPluginBasis::publishAlgorithm() { m_bAlgorithmReady.store(true); }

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
    ReconfigurationScope scope(m_reconfiguration);
    bool accepted = false;
    // The input is settled first because the output is compared with the arrangement that results.
    // A request with too many channels leaves the previous input in place.
    if (pluginInput->numChannels <= cEffect.numInputs) {
        matchArrangement(&m_pInputArrangement, pluginInput);
        accepted = true;
    }
    if (pluginOutput->numChannels == m_pInputArrangement->numChannels &&
        pluginOutput->numChannels <= cEffect.numOutputs) {
        matchArrangement(&m_pOutputArrangement, pluginOutput);
    } else {
        // The output then mirrors the input and the host is told no: asking for 2 in and 1 out,
        // with 2 inputs allowed, gives 2 in, 2 out and false.
        matchArrangement(&m_pOutputArrangement, m_pInputArrangement);
        accepted = false;
    }
    m_nRecordedInputs = m_pInputArrangement->numChannels;
    m_nRecordedOutputs = m_pOutputArrangement->numChannels;
    // The counts were just recorded, so comparing them would show no change; this flag is what
    // makes configurationChanged report it.
    m_bArrangementChanged = true;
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
