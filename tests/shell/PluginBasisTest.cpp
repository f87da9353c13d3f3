#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/os/AudioFloatingPointScope.h"
#include "tests/shell/ShellTestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FloatingPointTraps.h"
#include "tests/support/LockCounter.h"

namespace {

using shelltest::Buffers;
using shelltest::TestHost;
using shelltest::TestPlugIn;

// Keeps each wheel distance it receives and replies with the answer fixed at construction, so a
// test can tell an undelivered request from a declined one.
class WheelEditor : public AEffEditor {
public:
    WheelEditor(AudioEffect* owner, bool answer) : AEffEditor(owner), m_bAnswer(answer) {}
    bool onWheel(float distance) override {
        distances.push_back(distance);
        return m_bAnswer;
    }
    std::vector<float> distances;

private:
    bool m_bAnswer;
};

// Gives each test a plug-in that is initialised and attached but not resumed; a test that wants
// blocks processed sends effMainsChanged with value 1 itself.
class PluginBasisTest : public ::testing::Test {
protected:
    void create(AEffEditor* (*makeEditor)(AudioEffect*) = nullptr) {
        plugin = new TestPlugIn();
        // The editor needs the plug-in as its owner, so it is made second, and it is handed over
        // before initInstance runs.
        if (makeEditor != nullptr) plugin->editorToInstall = makeEditor(plugin);
        plugin->initInstance();
        host.attach(plugin->getAeffect());
    }
    void SetUp() override { create(); }
    void TearDown() override {
        if (plugin != nullptr) host.dispatch(effClose);
    }
    void recreate(AEffEditor* (*makeEditor)(AudioEffect*)) {
        // Closing comes first because create overwrites the plugin pointer. Pointers to the old
        // plug-in or its editor are stale afterwards.
        host.dispatch(effClose);
        create(makeEditor);
    }

    TestHost host;
    TestPlugIn* plugin = nullptr;
};

// The type reads stereo even for 1 or 6 channels; only the count and the filled speaker slots
// vary. The loop stops at 8 slots, and a count of 0 fills none.
VstSpeakerArrangement arrangementOf(int channels) {
    VstSpeakerArrangement a{};
    a.type = kSpeakerArrStereo;
    a.numChannels = channels;
    for (int i = 0; i < channels && i < 8; ++i) a.speakers[i].type = kSpeakerL + i;
    return a;
}

TEST_F(PluginBasisTest, IdentityAndFlagsAsTheHostReadsThem) {
    const AEffect* record = host.effect;
    EXPECT_EQ(record->uniqueID, CCONST('T', 's', 't', '1'));
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(record->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
              effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(record->flags & effFlagsCanDoubleReplacing, 0);
    EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategEffect);
    char capability[] = "receiveVstTimeInfo";
    // In the VST protocol 0 is neither yes nor no: the plug-in makes no statement about this
    // capability.
    EXPECT_EQ(host.dispatch(effCanDo, 0, 0, capability), 0);
    EXPECT_EQ(host.dispatch(effGetVendorString, 0, 0, nullptr), 0);
    EXPECT_EQ(host.text(effGetVendorString, 0, kVstMaxVendorStrLen), "Mari Vox International");
    EXPECT_TRUE(plugin->getVendorString(nullptr));
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(plugin->getNumInputChannels(), 2);
    EXPECT_EQ(plugin->getNumOutputChannels(), 2);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    VstKeyCode key{};
    EXPECT_FALSE(plugin->onEditorKeyDown(key));
}

TEST_F(PluginBasisTest, ConfigurationRecordedRightAfterConstruction) {
    // Construction has noted the 2 inputs but no rate or block size. The first
    // configurationChanged call both reports the difference and stores 44100 and 1024, so the
    // getters read differently after it.
    EXPECT_EQ(plugin->recordedSampleRate(), 0.0f);
    EXPECT_EQ(plugin->recordedBlockSize(), 0);
    EXPECT_EQ(plugin->recordedInputs(), 2);
    EXPECT_TRUE(plugin->configurationChanged());
    EXPECT_EQ(plugin->recordedSampleRate(), 44100.0f);
    EXPECT_EQ(plugin->recordedBlockSize(), 1024);
    EXPECT_TRUE(plugin->configurationChanged());  // still nothing ready
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_FALSE(plugin->configurationChanged());
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 1);
}

TEST_F(PluginBasisTest, BlocksBeforeAnyResumeAreSilent) {
    Buffers buffers(2, 1024);
    host.process(buffers.inputs(), buffers.outputs(), 1024);
    EXPECT_EQ(buffers.output(0, 0), 0.0f);
    EXPECT_EQ(buffers.output(1, 1023), 0.0f);
    EXPECT_EQ(plugin->rebuilds, 0);
}

TEST_F(PluginBasisTest, ALongerBlockIsTakenInPiecesWithoutARebuild) {
    host.dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(plugin->recordedBlockSize(), 1024);  // the size in force before the change
    host.dispatch(effMainsChanged, 0, 1);
    ASSERT_EQ(plugin->rebuilds, 1);
    Buffers buffers(2, 600);
    host.process(buffers.inputs(), buffers.outputs(), 256);
    EXPECT_FLOAT_EQ(buffers.output(1, 255), 2.0f * (0.255f + 0.1f));
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        host.process(buffers.inputs(), buffers.outputs(), 600);
        allocations = counter.count();
    }
    if (testsupport::AllocationCounter::supported()) {
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_EQ(plugin->getBlockSize(), 256);
    EXPECT_EQ(plugin->algorithm->blockSize, 256);
    EXPECT_EQ(plugin->processedBlocks, 1 + 3) << "256, 256 and 88";
    for (int k : {0, 255, 256, 511, 512, 599})
        EXPECT_FLOAT_EQ(buffers.output(0, k), 2.0f * 0.001f * static_cast<float>(k)) << k;
}

TEST_F(PluginBasisTest, ABlockSizeRaisedWhileOnTakesEffectAtTheNextResume) {
    host.dispatch(effSetBlockSize, 0, 128);
    host.dispatch(effMainsChanged, 0, 1);
    // A host that raises the block size while the effect stays on.
    host.dispatch(effSetBlockSize, 0, 1024);
    Buffers buffers(2, 1024);
    host.process(buffers.inputs(), buffers.outputs(), 1024);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_FLOAT_EQ(buffers.output(0, 1023), 2.0f * 1.023f);
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 2);
    EXPECT_EQ(plugin->algorithm->blockSize, 1024);
}

TEST_F(PluginBasisTest, SampleRateChangesRebuildOnceAndResumeRebuildsAgain) {
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_EQ(plugin->recordedSampleRate(), 44100.0f);
    // The repeated rate causes no rebuild, yet the recorded rate moves from 44100 to 48000,
    // because what gets recorded is the rate in force before the request.
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_EQ(plugin->recordedSampleRate(), 48000.0f);
    EXPECT_EQ(plugin->algorithm->sampleRate, 48000);
    host.dispatch(effMainsChanged, 0, 1);  // the recorded rate differs from the new one
    EXPECT_EQ(plugin->rebuilds, 2);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 2);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, std::nanf(""));
    host.dispatch(effSetSampleRate, 0, 0, nullptr, std::nanf(""));
    EXPECT_EQ(plugin->rebuilds, 4);  // a NaN differs from every rate, itself included
}

TEST_F(PluginBasisTest, ZeroAndNegativeCountsWriteNothingAndMissingBuffersSilenceTheRest) {
    host.dispatch(effMainsChanged, 0, 1);
    Buffers buffers(2, 64);
    host.process(buffers.inputs(), buffers.outputs(), 0);
    host.process(buffers.inputs(), buffers.outputs(), -5);
    host.process(buffers.inputs(), nullptr, 64);
    EXPECT_TRUE(buffers.outputsUntouched());
    host.process(nullptr, buffers.outputs(), 64);
    EXPECT_EQ(buffers.output(0, 10), 0.0f);
    EXPECT_EQ(buffers.output(1, 63), 0.0f);
    buffers.markOutputs();
    float* oneMissing[] = {buffers.outputs()[0], nullptr};
    host.process(buffers.inputs(), oneMissing, 64);
    EXPECT_EQ(buffers.output(0, 63), 0.0f);
    EXPECT_EQ(buffers.output(1, 63), Buffers::kMarker);
    EXPECT_EQ(plugin->processedBlocks, 0);
    EXPECT_EQ(plugin->rebuilds, 1);
}

TEST_F(PluginBasisTest, ProcessCallsRunTheAlgorithmInTheAudioFloatingPointState) {
    using testsupport::FloatingPointControl;
    host.dispatch(effSetBlockSize, 0, 64);
    host.dispatch(effMainsChanged, 0, 1);
    Buffers buffers(2, 256);
    // A host rounding down with every exception masked; the second block is longer than the
    // block size, so it is taken in pieces.
    const FloatingPointControl own = testsupport::readFloatingPointControl();
    testsupport::writeFloatingPointControl({0x3F80, 0x0F7F});
    const FloatingPointControl hostState = testsupport::readFloatingPointControl();
    host.process(buffers.inputs(), buffers.outputs(), 64);
    const unsigned firstBlock = plugin->algorithm->processedUnderMxcsr;
    host.process(buffers.inputs(), buffers.outputs(), 256);
    const FloatingPointControl after = testsupport::readFloatingPointControl();
    testsupport::writeFloatingPointControl(own);

    const unsigned audio = os::AudioFloatingPointScope::audioMxcsr();
    EXPECT_EQ(firstBlock, audio);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_EQ(plugin->algorithm->processedUnderMxcsr, audio);
    EXPECT_EQ(after.mxcsr, hostState.mxcsr);
    EXPECT_EQ(after.x87Control, hostState.x87Control);
}

TEST_F(PluginBasisTest, AccumulatingAddsToTheOutputs) {
    host.dispatch(effMainsChanged, 0, 1);
    Buffers buffers(2, 16);
    plugin->processAccumulating(buffers.inputs(), buffers.outputs(), 16);
    // The buffer starts out holding kMarker, and 2 * 0.11 = 0.22 is added on top of it instead of
    // replacing it.
    EXPECT_FLOAT_EQ(buffers.output(1, 10), Buffers::kMarker + 2.0f * (0.01f + 0.1f));
}

// A refused request can still change the plug-in: an input count that fits is taken over, and the
// output count is then made equal to the input count whatever the host asked for.
TEST_F(PluginBasisTest, SpeakerArrangementsAreAcceptedOnlyWhenTheyFit) {
    VstSpeakerArrangement mono = arrangementOf(1);
    VstSpeakerArrangement stereo = arrangementOf(2);
    VstSpeakerArrangement surround = arrangementOf(6);
    auto set = [&](VstSpeakerArrangement* in, VstSpeakerArrangement* out) {
        return host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(in), out);
    };
    EXPECT_EQ(set(nullptr, &stereo), 0);
    EXPECT_EQ(set(&stereo, nullptr), 0);
    EXPECT_FALSE(plugin->arrangementChanged());

    EXPECT_EQ(set(&mono, &mono), 1);
    EXPECT_EQ(plugin->getNumInputChannels(), 1);
    EXPECT_EQ(plugin->getNumOutputChannels(), 1);
    EXPECT_EQ(plugin->recordedInputs(), 1);
    EXPECT_TRUE(plugin->arrangementChanged());

    EXPECT_EQ(set(&surround, &stereo), 0);  // too many inputs: the input stays mono
    EXPECT_EQ(plugin->getNumInputChannels(), 1);
    EXPECT_EQ(plugin->getNumOutputChannels(), 1);  // and the output copies it

    // The stereo input is accepted and the output follows it to 2, yet the answer is 0 because the
    // host asked for 1 output.
    EXPECT_EQ(set(&stereo, &mono), 0);  // output differs from the input
    EXPECT_EQ(plugin->getNumInputChannels(), 2);
    EXPECT_EQ(plugin->getNumOutputChannels(), 2);

    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 1);
    EXPECT_FALSE(plugin->arrangementChanged());
    // The counts are already 2 and 2, but an accepted request marks the arrangement as changed all
    // the same.
    EXPECT_EQ(set(&stereo, &stereo), 1);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 2);  // the new arrangement rebuilds at resume
}

TEST_F(PluginBasisTest, ArrangementsWithoutChannelsAreRefused) {
    VstSpeakerArrangement none = arrangementOf(0);
    VstSpeakerArrangement odd = arrangementOf(0);
    odd.numChannels = -3;
    VstSpeakerArrangement stereo = arrangementOf(2);
    auto set = [&](VstSpeakerArrangement* in, VstSpeakerArrangement* out) {
        return host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(in), out);
    };
    EXPECT_EQ(set(&odd, &odd), 0);
    EXPECT_EQ(set(&none, &none), 0);
    EXPECT_EQ(set(&stereo, &none), 0);
    EXPECT_EQ(plugin->getNumInputChannels(), 2);
    EXPECT_EQ(plugin->getNumOutputChannels(), 2);
    EXPECT_FALSE(plugin->arrangementChanged());
}

TEST_F(PluginBasisTest, AnArrangementChangedWhileOnRebuildsAtOnceForItsChannels) {
    host.dispatch(effMainsChanged, 0, 1);
    ASSERT_EQ(plugin->rebuilds, 1);
    VstSpeakerArrangement mono = arrangementOf(1);
    EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 1);
    EXPECT_EQ(plugin->rebuilds, 2);
    EXPECT_EQ(plugin->algorithm->channels, 1);
    // Arrays of one pointer, as the host now hands them.
    std::unique_ptr<float*[]> in(new float*[1]), out(new float*[1]);
    Buffers buffers(1, 64);
    in[0] = buffers.inputs()[0];
    out[0] = buffers.outputs()[0];
    host.process(in.get(), out.get(), 64);
    EXPECT_FLOAT_EQ(buffers.output(0, 63), 2.0f * 0.063f);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plugin->rebuilds, 2) << "nothing left for the resume to rebuild";
}

AEffEditor* yesEditor(AudioEffect* effect) { return new WheelEditor(effect, true); }
AEffEditor* noEditor(AudioEffect* effect) { return new WheelEditor(effect, false); }

TEST_F(PluginBasisTest, TheWheelRequestReachesTheEditor) {
    const VstInt32 vendor = CCONST('s', 't', 'C', 'A');
    const VstIntPtr wheel = CCONST('W', 'h', 'e', 'e');
    EXPECT_EQ(host.dispatch(effVendorSpecific, vendor, wheel, nullptr, 1.0f), 0);  // no editor

    recreate(yesEditor);
    WheelEditor* editor = static_cast<WheelEditor*>(plugin->getEditor());
    EXPECT_EQ(host.dispatch(effVendorSpecific, vendor, wheel, nullptr, -1.0f), 1);
    EXPECT_EQ(host.dispatch(effVendorSpecific, CCONST('s', 't', 'C', 'a'), wheel, nullptr, 2.0f), 1);
    EXPECT_EQ(host.dispatch(effVendorSpecific, vendor, wheel + 1, nullptr, 1.0f), 0);
    EXPECT_EQ(host.dispatch(effVendorSpecific, 0, wheel, nullptr, 1.0f), 0);
    // Both spellings of the vendor code got through, while the wrong value and the index 0 were
    // stopped before the editor. The check stands before the next recreate, which makes this
    // editor pointer stale.
    EXPECT_EQ(editor->distances, (std::vector<float>{-1.0f, 2.0f}));

    recreate(noEditor);
    // This request does reach an editor; the 0 is that editor's own answer.
    EXPECT_EQ(host.dispatch(effVendorSpecific, vendor, wheel, nullptr, 1.0f), 0);
}

TEST_F(PluginBasisTest, TheHostDrawingRectangleTravelsThroughThePlugIn) {
    // ERect lists top, left, bottom, right, so 20 is the left edge and 110 the bottom.
    ERect sent{10, 20, 110, 220};
    EXPECT_EQ(host.dispatch(effSetHostDrawRect, 0, 0, &sent), 1);
    ERect got{};
    EXPECT_TRUE(plugin->getHostDrawRect(&got));
    EXPECT_EQ(got.left, 20);
    EXPECT_EQ(got.bottom, 110);
}

TEST_F(PluginBasisTest, TheAudioPathAllocatesNothingAndTakesNoLock) {
    host.dispatch(effSetBlockSize, 0, 512);
    host.dispatch(effMainsChanged, 0, 1);
    Buffers buffers(2, 512);
    host.setParameter(0, 0.75f);
    host.process(buffers.inputs(), buffers.outputs(), 512);  // warm-up
    std::size_t allocations = 0;
    std::size_t locks = 0;
    {
        testsupport::AllocationCounter allocationCounter;
        testsupport::LockCounter lockCounter;
        // Blocks of 512 down to 493 samples stay within the block size, so no rebuild falls into
        // the counted stretch. The parameter changes are counted along with the processing.
        for (int i = 0; i < 20; ++i) {
            host.setParameter(i % 3, 0.1f * static_cast<float>(i % 10));
            host.process(buffers.inputs(), buffers.outputs(), 512 - i);
        }
        // Taken inside the scope and before the checks, whose own work could allocate.
        allocations = allocationCounter.count();
        locks = lockCounter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(plugin->rebuilds, 1);
}

}  // namespace
