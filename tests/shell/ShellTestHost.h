#pragma once
// A headless host for the shell tests: it talks to an effect through its AEffect record
// only (dispatcher, parameter calls, processReplacing) and records the effect's calls back.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "processing/AlgoBasis.h"
#include "shell/CPluginBasis.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/shell/ProductRecords.h"

namespace shelltest {

struct HostMessage {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

class TestHost {
public:
    // Answers audioMasterVersion with 2400 (also before an effect is attached) and records
    // everything else the attached effect sends.
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);

    void attach(AEffect* effectRecord);
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index);
    void process(float** inputs, float** outputs, VstInt32 frames);

    // A text opcode answered into a 256-byte host buffer; the test fails when the effect
    // wrote at or beyond limit bytes or left the text unterminated.
    std::string text(VstInt32 opcode, VstInt32 index, std::size_t limit);
    std::string parameterName(VstInt32 index) { return text(effGetParamName, index, kVstMaxParamStrLen); }
    std::string parameterLabel(VstInt32 index) { return text(effGetParamLabel, index, kVstMaxParamStrLen); }
    std::string parameterDisplay(VstInt32 index) { return text(effGetParamDisplay, index, kVstMaxParamStrLen); }
    std::string programName() { return text(effGetProgramName, 0, kVstMaxProgNameLen); }
    std::vector<unsigned char> chunk(bool preset);

    AEffect* effect = nullptr;
    std::vector<HostMessage> messages;
};

// Multichannel buffers that a host hands over: inputs filled with a ramp, outputs with a
// marker value, so that untouched outputs can be recognised.
class Buffers {
public:
    static constexpr float kMarker = 12345.0f;
    Buffers(int channels, int frames);
    float** inputs() { return m_inputPointers.data(); }
    float** outputs() { return m_outputPointers.data(); }
    bool outputsUntouched() const;
    float output(int channel, int frame) const {
        return m_outputs[static_cast<std::size_t>(channel)][static_cast<std::size_t>(frame)];
    }
    void markOutputs();

private:
    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
};

// The product with its parameters installed the way the editor installs them, before the
// program bank is set up. It has no editor: the editor's own tests cover the product with it.
class ProductUnderTest : public MXQuarvelPlugIn {
public:
    ProductUnderTest() : MXQuarvelPlugIn(TestHost::callback, nullptr) {}
    void createEditor() override;
    using CPluginBasis::configurationChanged;
    bool algorithmReady() const { return m_bAlgorithmReady.load(); }
    int requestedChannels() const { return m_nRequestedChannels; }
};

// The product created as a host gets it, attached to a test host, and closed after the test.
class ProductTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = new ProductUnderTest();
        plugin->initInstance();
        host.attach(plugin->getAeffect());
        table = plugin->getParameters();
    }
    void TearDown() override { host.dispatch(effClose); }

    TestHost host;
    ProductUnderTest* plugin = nullptr;
    COpcodesBasis* table = nullptr;
};

// An algorithm that writes 2 x input into every output and counts its calls. It notes the
// MXCSR (flags left out) in which it was built and last processed.
class DoublingAlgo : public CAlgoBasis {
public:
    DoublingAlgo(int channels, int sampleRate, int blockSize);
    void processSamples(float** inputs, float** outputs, int sampleCount) override;
    int resume() override;
    int suspend() override;
    int calls = 0;
    int resumes = 0;
    int suspends = 0;
    unsigned builtUnderMxcsr;
    unsigned processedUnderMxcsr = 0;
    const int channels;
    const int sampleRate;
    const int blockSize;
};

// A small product on the plug-in base: 2 inputs and outputs, the given parameter records,
// 4 programs, a doubling algorithm.
class TestPlugIn : public CPluginBasis {
public:
    explicit TestPlugIn(int numParams = 3, int numProgramParams = 3, int numPrograms = 4);
    ~TestPlugIn() override;

    void rebuildAlgorithm() override;
    void createEditor() override;
    void processBlock(float** inputs, float** outputs, VstInt32 frames, bool accumulate) override;
    void resume() override;

    // Records installed by createEditor (defaults: the product's three).
    std::vector<ParameterRecord> records;
    AEffEditor* editorToInstall = nullptr;
    const char* factoryText = nullptr;
    int factoryLength = 0;

    int rebuilds = 0;
    int processedBlocks = 0;
    DoublingAlgo* algorithm = nullptr;

    using CPluginBasis::configurationChanged;
    using CPluginBasis::programRecord;
    float recordedSampleRate() const { return m_fRecordedSampleRate; }
    int recordedBlockSize() const { return m_nRecordedBlockSize; }
    int recordedInputs() const { return m_nRecordedInputs; }
    int recordedOutputs() const { return m_nRecordedOutputs; }
    bool arrangementChanged() const { return m_bArrangementChanged; }
    bool algorithmReady() const { return m_bAlgorithmReady.load(); }
    int programSize() const { return m_nProgramSize; }
};

}  // namespace shelltest
