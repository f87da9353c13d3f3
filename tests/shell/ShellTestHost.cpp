#include "tests/shell/ShellTestHost.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cstring>

#include "shell/MXQuarvelOpcodes.h"

namespace shelltest {

VstIntPtr VSTCALLBACK TestHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                         float opt) {
    if (opcode == audioMasterVersion) return 2400;
    // The user field leads to a host only after attach, so calls made while the plug-in is being
    // constructed are answered but not recorded.
    TestHost* host = effect != nullptr ? static_cast<TestHost*>(effect->user) : nullptr;
    if (host != nullptr) host->messages.push_back({opcode, index, opt});
    return 0;
}

// Keeps the address without owning the record; the TestHost must outlive the effect's calls, since
// the callback writes into it.
void TestHost::attach(AEffect* effectRecord) {
    effect = effectRecord;
    effect->user = this;
}

VstIntPtr TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void TestHost::setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }

float TestHost::getParameter(VstInt32 index) { return effect->getParameter(effect, index); }

void TestHost::process(float** inputs, float** outputs, VstInt32 frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

// The limit must not exceed 256. The buffer is larger than the limit the effect is meant to keep,
// so an overrun lands in memory the test owns: with a limit of 8, bytes 8 to 255 must still hold
// the fill value.
std::string TestHost::text(VstInt32 opcode, VstInt32 index, std::size_t limit) {
    char buffer[256];
    std::memset(buffer, 0x5A, sizeof(buffer));
    dispatch(opcode, index, 0, buffer);
    for (std::size_t i = limit; i < sizeof(buffer); ++i) {
        if (static_cast<unsigned char>(buffer[i]) != 0x5A) {
            ADD_FAILURE() << "opcode " << opcode << " wrote byte " << i << " of a " << limit << "-byte buffer";
            break;
        }
    }
    // Searches only within the limit, so a terminator further on does not count; finding one also
    // bounds the string built below.
    const void* end = std::memchr(buffer, 0, limit);
    if (end == nullptr) {
        ADD_FAILURE() << "opcode " << opcode << " left its text unterminated";
        return std::string();
    }
    return std::string(buffer);
}

// The effect stores the address of its data in the local pointer and returns the length. The bytes
// are copied, so the result does not depend on how long the effect keeps them; a null address or a
// length of 0 or less gives an empty vector.
std::vector<unsigned char> TestHost::chunk(bool preset) {
    void* data = nullptr;
    const VstIntPtr length = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (data == nullptr || length <= 0) return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + length);
}

Buffers::Buffers(int channels, int frames) {
    const std::size_t n = static_cast<std::size_t>(frames);
    for (int c = 0; c < channels; ++c) {
        std::vector<float> input(n);
        // Each channel is offset by 0.1 so that swapped channels show: sample 10 of channel 2 is
        // 0.01 + 0.2 = 0.21.
        for (std::size_t k = 0; k < n; ++k) input[k] = 0.001f * static_cast<float>(k) + 0.1f * static_cast<float>(c);
        m_inputs.push_back(input);
        m_outputs.emplace_back(n, kMarker);
    }
    // Collected once all channels are in place; the sample vectors are not resized afterwards,
    // which keeps these addresses valid.
    for (auto& channel : m_inputs) m_inputPointers.push_back(channel.data());
    for (auto& channel : m_outputs) m_outputPointers.push_back(channel.data());
}

bool Buffers::outputsUntouched() const {
    for (const auto& channel : m_outputs) {
        for (float sample : channel) {
            // An exact comparison works because the marker is stored and read back without
            // arithmetic; a NaN also counts as written.
            if (sample != kMarker) return false;
        }
    }
    return true;
}

void Buffers::markOutputs() {
    for (auto& channel : m_outputs) std::fill(channel.begin(), channel.end(), kMarker);
}

// A table that is already there is kept and defined again. The base call comes last, so that it
// finds the parameters in place.
void ProductUnderTest::createEditor() {
    if (m_pParameters == nullptr) m_pParameters = new MXQuarvelOpcodes();
    defineProductParameters(*m_pParameters);
    MXQuarvelPlugIn::createEditor();
}

// The mask clears the six exception flags in bits 0 to 5, which arithmetic sets as it goes, and
// keeps the control bits such as rounding and flush-to-zero: 0x9FE1 becomes 0x9FC0.
DoublingAlgo::DoublingAlgo(int channelCount, int rate, int size)
    : CAlgoBasis(channelCount, rate, channelCount, size),
      builtUnderMxcsr(_mm_getcsr() & ~0x3Fu),
      channels(channelCount),
      sampleRate(rate),
      blockSize(size) {}

void DoublingAlgo::processSamples(float** inputs, float** outputs, int sampleCount) {
    ++calls;
    processedUnderMxcsr = _mm_getcsr() & ~0x3Fu;
    for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < sampleCount; ++k) outputs[c][k] = 2.0f * inputs[c][k];
    }
}

int DoublingAlgo::resume() {
    ++resumes;
    return CAlgoBasis::resume();
}

int DoublingAlgo::suspend() {
    ++suspends;
    return CAlgoBasis::suspend();
}

TestPlugIn::TestPlugIn(int hostParams, int programParams, int programs)
    : CPluginBasis(TestHost::callback, 2, 2, CCONST('T', 's', 't', '1'), hostParams, programParams, programs),
      records(productRecords()) {}

TestPlugIn::~TestPlugIn() {
    delete m_pParameters;
    // The base destructor runs after this one and must not find the address of a deleted table.
    m_pParameters = nullptr;
    delete algorithm;
}

// The records, editor and factory text must be set before this runs. The programs are initialised
// last, when the table and any factory bank are installed.
void TestPlugIn::createEditor() {
    m_pParameters = new COpcodesBasis(static_cast<int>(records.size()));
    m_pParameters->loadRecords(records.data(), static_cast<int>(records.size()), false);
    if (editorToInstall != nullptr) setEditor(editorToInstall);
    if (factoryText != nullptr) setFactoryBank(factoryText, factoryLength);
    initPrograms();
}

// The old object is withdrawn before it is deleted and the new one published only when complete.
// Clearing the pointer in between leaves null, not a dangling address, if the construction throws.
void TestPlugIn::rebuildAlgorithm() {
    withdrawAlgorithm();
    delete algorithm;
    algorithm = nullptr;
    ++rebuilds;
    const float rate = getSampleRate();
    // The range is tested before the cast, because converting a float that does not fit an int is
    // undefined. 44100.7 gives 44100, while 0, infinity and NaN fall back to 44100.
    const int wholeRate = rate >= 1.0f && rate <= 384000.0f ? static_cast<int>(rate) : 44100;
    const int channels = getNumInputChannels() > 0 ? getNumInputChannels() : 0;
    algorithm = new DoublingAlgo(channels, wholeRate, getBlockSize());
    publishAlgorithm(getBlockSize(), channels, channels);
}

// Requires a built algorithm, as the pointer is used without a check.
void TestPlugIn::processBlock(float** inputs, float** outputs, VstInt32 frames, bool accumulate) {
    ++processedBlocks;
    algorithm->process(inputs, outputs, frames, accumulate ? 1 : 0);
}

void TestPlugIn::resume() {
    ReconfigurationScope scope(m_reconfiguration);
    if (configurationChanged()) rebuildAlgorithm();
    // Still null when no rebuild was due and none had succeeded before.
    if (algorithm == nullptr) return;
    // The algorithm's state is reset while it is withdrawn, and it is published again only if it
    // was ready before.
    const bool wasReady = withdrawAlgorithm();
    algorithm->resume();
    if (wasReady) publishAlgorithm();
}

}  // namespace shelltest
