#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/vst2/AEffEditor.h"
#include "processing/MXQuarvelAlgo.h"
#include "tests/shell/ShellTestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/MessageBoxCapture.h"
#include "tests/support/Sanitizers.h"

namespace {

using shelltest::Buffers;
using shelltest::TestHost;

// An editor factory as the plug-in module supplies one, with an editor that knows nothing of
// the product; the effect makes its editor only through it.
void makePlainEditor(AudioEffect* effect, COpcodesBasis* parameters) {
    // The parameter table has to exist before the factory runs.
    EXPECT_NE(parameters, nullptr);
    effect->setEditor(new AEffEditor(effect));
}

// The type stays at 5.1 for every count, even 2, 0 or -3, so a result that follows the argument
// can only come from numChannels.
VstSpeakerArrangement arrangementOf(int channels) {
    VstSpeakerArrangement a{};
    a.type = kSpeakerArr51;
    a.numChannels = channels;
    return a;
}

// Leaves the effect configured but not resumed, so that a test can still set an arrangement or
// parameters before the algorithm is brought up for them.
class QuarvelPlugInTest : public shelltest::ProductTest {
protected:
    // The base's SetUp must come first: it creates the plug-in and attaches the host, and dispatch
    // goes through the attached record.
    void SetUp() override {
        ProductTest::SetUp();
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        host.dispatch(effSetBlockSize, 0, 256);
    }

    void resume() { host.dispatch(effMainsChanged, 0, 1); }
    // The input side is fixed at six channels and travels in the value argument as an address; the
    // output side travels in the pointer argument and may be null. Returns the effect's answer, 1
    // for accepted and 0 for refused.
    VstIntPtr arrange(VstSpeakerArrangement* output) {
        VstSpeakerArrangement input = arrangementOf(6);
        return host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), output);
    }
    // At most 256 frames may be asked for, since that is the length of the fixture's buffers.
    void processBlock(int frames = 256) { host.process(buffers.inputs(), buffers.outputs(), frames); }
    // Fetched anew at each use, because a rebuild can replace the object and leave an older
    // pointer dangling.
    MXQuarvelAlgo* algorithm() { return plugin->getAlgorithm(); }

    Buffers buffers{6, 256};
};

// Works without the fixture, whose product passes no editor factory and installs its parameters
// itself; here the parameters and the editor have to come about through initInstance alone.
TEST(QuarvelIdentity, TheHostSeesTheProductsIdentity) {
    // Set up before the plug-in is made, so that a box raised during construction or initInstance
    // is caught as well.
    testsupport::MessageBoxCapture capture;
    TestHost host;
    MXQuarvelPlugIn* plugin = new MXQuarvelPlugIn(TestHost::callback, &makePlainEditor);
    plugin->initInstance();
    ASSERT_NE(plugin->getEditor(), nullptr);
    host.attach(plugin->getAeffect());
    EXPECT_TRUE(capture.boxes().empty());  // both version checks pass
    const AEffect* record = host.effect;
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(record->uniqueID, CCONST('M', 'X', 'Q', '6'));
    EXPECT_EQ(record->numInputs, 6);
    EXPECT_EQ(record->numOutputs, 6);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->numPrograms, 10);
    // Compared as a whole, so a flag too many fails as surely as a missing one.
    EXPECT_EQ(record->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(record->initialDelay, MXQuarvelPlugIn::kLatency) << "known from construction";
    EXPECT_EQ(host.text(effGetEffectName, 0, kVstMaxEffectNameLen), "Quarvel");
    EXPECT_EQ(host.text(effGetVendorString, 0, kVstMaxVendorStrLen), "Marivox International");
    // A null buffer has to be tolerated, and the answer is still true.
    EXPECT_TRUE(plugin->getEffectName(nullptr));
    EXPECT_TRUE(plugin->getVendorString(nullptr));
    EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(plugin->getAlgorithm(), nullptr);
    // With no algorithm built yet the count reads 1, not the six inputs and outputs of the record.
    EXPECT_EQ(plugin->getChannels(), 1);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(host.programName(), "Default");
    host.dispatch(effClose);
}

TEST_F(QuarvelPlugInTest, WithoutAnArrangementTheAlgorithmServesSixChannels) {
    resume();
    ASSERT_NE(algorithm(), nullptr);
    EXPECT_EQ(plugin->getChannels(), 6);
    EXPECT_EQ(algorithm()->getChannels(), 6);
    EXPECT_EQ(host.effect->initialDelay, algorithm()->getLatency());
    EXPECT_EQ(host.effect->initialDelay, MXQuarvelPlugIn::kLatency) << "the host needs no second look";
    processBlock();
    EXPECT_FALSE(buffers.outputsUntouched());
}

TEST_F(QuarvelPlugInTest, TheOutputArrangementSetsTheChannelCount) {
    // Before any algorithm exists the count waits for the first resume.
    VstSpeakerArrangement stereo = arrangementOf(2);
    EXPECT_EQ(arrange(&stereo), 1);
    EXPECT_EQ(algorithm(), nullptr);
    resume();
    EXPECT_EQ(plugin->getChannels(), 2);
    // Once built, an algorithm is rebuilt for a new count at once.
    struct Case {
        int requested;
        VstIntPtr answer;
        int built;
    };
    const Case cases[] = {{8, 1, 6}, {1, 1, 1}, {0, 0, 1}, {-3, 0, 1}, {6, 1, 6}};
    for (const Case& c : cases) {
        VstSpeakerArrangement output = arrangementOf(c.requested);
        EXPECT_EQ(arrange(&output), c.answer) << c.requested;
        EXPECT_EQ(plugin->requestedChannels(), c.answer == 1 ? c.requested : 1);
        EXPECT_EQ(plugin->getNumOutputChannels(), 6);  // the base's arrangements stay
        EXPECT_EQ(plugin->getChannels(), c.built) << c.requested;
        ASSERT_NE(algorithm(), nullptr);
        EXPECT_EQ(algorithm()->getChannels(), c.built);
        processBlock();
        resume();
        EXPECT_EQ(plugin->getChannels(), c.built) << c.requested;
    }
    VstSpeakerArrangement input = arrangementOf(2);
    EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), nullptr), 0);
    EXPECT_EQ(plugin->requestedChannels(), 6);
}

TEST_F(QuarvelPlugInTest, ABlockNeedsPointersForTheChannelsInUseOnly) {
    VstSpeakerArrangement stereo = arrangementOf(2);
    arrange(&stereo);
    resume();
    ASSERT_EQ(plugin->getChannels(), 2);
    struct Case {
        const char* name;
        int pointers;  // length of the host's arrays
        int present;   // leading pointers that are not null
    };
    const Case cases[] = {
        {"arrays of two pointers", 2, 2},
        {"six pointers, null beyond the two in use", 6, 2},
        {"a null pointer among the two in use", 6, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffers audio(2, 256);
        // Arrays of exactly this length on the heap, so that a read past them is seen.
        std::unique_ptr<float*[]> in(new float*[static_cast<std::size_t>(k.pointers)]());
        std::unique_ptr<float*[]> out(new float*[static_cast<std::size_t>(k.pointers)]());
        for (int c = 0; c < k.present; ++c) {
            in[static_cast<std::size_t>(c)] = audio.inputs()[c];
            out[static_cast<std::size_t>(c)] = audio.outputs()[c];
        }
        host.process(in.get(), out.get(), 256);
        // Processed or, without every pointer in use, silenced: written either way.
        for (int c = 0; c < k.present; ++c)
            for (int i : {0, 255}) EXPECT_NE(audio.output(c, i), Buffers::kMarker) << c;
    }
}

TEST_F(QuarvelPlugInTest, EveryValueReachesANewAlgorithmAndItsFirstBlock) {
    host.setParameter(0, 0.66666669f);  // +4 semitones
    host.setParameter(1, 0.3f);         // -20 cents
    host.setParameter(2, 0.0f);         // formants follow
    resume();
    ASSERT_NE(algorithm(), nullptr);
    EXPECT_EQ(algorithm()->getPitchCents(), 400.0f);
    EXPECT_EQ(algorithm()->getFineCents(), -20.0f);
    EXPECT_FALSE(algorithm()->getPreserveFormant());
    // The first block hands all three again, changed or not.
    algorithm()->setPitch(9.0f);
    // These values go past the table directly into the algorithm, so only a hand-over by the block
    // can bring the table's values back.
    algorithm()->setFineTune(9.0f);
    algorithm()->setPreserveFormant(1.0f);
    processBlock();
    EXPECT_EQ(algorithm()->getPitchCents(), 400.0f);
    EXPECT_EQ(algorithm()->getFineCents(), -20.0f);
    EXPECT_FALSE(algorithm()->getPreserveFormant());
    EXPECT_EQ(algorithm()->getTotalCents(), 380.0f);
    EXPECT_EQ(table->m_nChangedCount, 0);
}

// Values set directly on the algorithm serve as probes: the table does not know of them, so they
// survive a block only if that block leaves their parameters alone. Pitch keeps 5 semitones, or
// 500 cents, while fine tune takes the new 0.75 * 100 - 50 = 25 cents.
TEST_F(QuarvelPlugInTest, OnlyChangedParametersAreHandedOn) {
    resume();
    // Uses up the first block, which hands on all the parameters and would overwrite the probes.
    processBlock();
    algorithm()->setPitch(5.0f);
    algorithm()->setPreserveFormant(0.0f);
    host.setParameter(1, 0.75f);  // +25 cents
    processBlock();
    EXPECT_EQ(algorithm()->getFineCents(), 25.0f);
    EXPECT_EQ(algorithm()->getPitchCents(), 500.0f);
    EXPECT_FALSE(algorithm()->getPreserveFormant());
}

TEST_F(QuarvelPlugInTest, NothingIsHandedOnWhileAProgramLoads) {
    resume();
    processBlock();
    // Stands in for a program load in progress; while the depth is above 0 a block must leave
    // changes marked instead of handing them on. The full value 1.0 is +12 semitones, so 1200
    // cents arrive once the depth is back at 0.
    table->m_nProgramLoadDepth = 1;
    host.setParameter(0, 1.0f);
    processBlock();
    EXPECT_EQ(algorithm()->getPitchCents(), 0.0f);
    EXPECT_TRUE(table->isChanged(0));  // kept for later
    table->m_nProgramLoadDepth = 0;
    processBlock();
    EXPECT_EQ(algorithm()->getPitchCents(), 1200.0f);
}

TEST_F(QuarvelPlugInTest, AProgramChangeReachesTheAlgorithmAtTheNextBlock) {
    resume();
    processBlock();
    host.dispatch(effSetProgram, 0, 8);  // "A quint up"
    // A depth left above 0 would hold the program's values back from the block below.
    EXPECT_EQ(table->m_nProgramLoadDepth, 0);
    processBlock();
    EXPECT_EQ(algorithm()->getPitchCents(), 700.0f);
    EXPECT_TRUE(algorithm()->getPreserveFormant());
}

TEST_F(QuarvelPlugInTest, TheSampleRateIsTruncatedAndOddRatesBuildAtTheEnginesBounds) {
    struct Case {
        float rate;
        int engine;
    };
    const Case cases[] = {{44100.7f, 44100},
                          {96000.0f, 96000},
                          {1e9f, MXQuarvelAlgo::kMaxEngineRate},
                          {std::numeric_limits<float>::infinity(), MXQuarvelAlgo::kMaxEngineRate},
                          {0.0f, MXQuarvelAlgo::kMinEngineRate},
                          {-48000.0f, MXQuarvelAlgo::kMinEngineRate},
                          {std::nanf(""), MXQuarvelAlgo::kMinEngineRate}};
    for (const Case& c : cases) {
        host.dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
        // Checked before the resume, since the rate call by itself must already leave an
        // algorithm.
        ASSERT_NE(algorithm(), nullptr) << c.rate;
        EXPECT_EQ(algorithm()->getEngineRate(), c.engine) << c.rate;
        resume();
        processBlock();
    }
}

// The block of 200 frames is longer than the announced sizes 0 and -7, and 1 << 40 does not fit
// into 32 bits; the announced size must not keep the block from being processed.
TEST_F(QuarvelPlugInTest, OddBlockSizesAreProcessedAsTheHostSendsThem) {
    for (VstIntPtr size : {VstIntPtr(0), VstIntPtr(-7), VstIntPtr(1) << 40}) {
        host.dispatch(effSetBlockSize, 0, size);
        resume();
        ASSERT_NE(algorithm(), nullptr) << size;
        // Marked again for each size, or the output of the pass before would hide a block that
        // wrote nothing.
        buffers.markOutputs();
        processBlock(200);
        EXPECT_FALSE(buffers.outputsUntouched()) << size;
    }
}

TEST_F(QuarvelPlugInTest, AProcessedBlockClearsTheEditorsPolledFlagOutsideAPollingPass) {
    resume();
    table->m_bEditorPolled = true;
    table->m_nEditorPollDepth = 1;
    processBlock();
    EXPECT_TRUE(table->m_bEditorPolled);
    table->m_nEditorPollDepth = 0;
    processBlock();
    EXPECT_FALSE(table->m_bEditorPolled);
}

TEST_F(QuarvelPlugInTest, SuspendAndResumeKeepTheAlgorithmAndItsParameters) {
    resume();
    host.setParameter(0, 0.0f);
    processBlock();
    MXQuarvelAlgo* built = algorithm();
    host.dispatch(effMainsChanged, 0, 0);
    resume();
    // The same address shows that a resume with unchanged settings builds nothing new.
    EXPECT_EQ(algorithm(), built);
    EXPECT_EQ(algorithm()->getPitchCents(), -1200.0f);
    // A second suspend in a row has to pass without harm.
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effMainsChanged, 0, 0);
}

TEST_F(QuarvelPlugInTest, ARebuildThatRunsOutOfMemoryRaisesTheStandardExceptionAndLeavesNoAlgorithm) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "runtime owns operator new";
    resume();
    // Memory runs out at each allocation of the rebuild in turn (the scratch arenas'
    // blocks among them), until one succeeds; every other rate is a new one.
    int failures = 0;
    for (std::size_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        const float rate = allowed % 2 == 0 ? 48000.0f : 44100.0f;
        bool standard = false, other = false;
        {
            // The pitch estimator leaks its window when the allocation after it fails; that
            // is not what this test is about.
            const testsupport::LeakReportPause pause;
            testsupport::AllocationFailure failure(allowed);
            try {
                host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
            } catch (const std::bad_alloc&) {
                standard = true;
            } catch (...) {
                other = true;
            }
        }
        ASSERT_FALSE(other) << "an exception of another type left the host call";
        if (!standard) break;
        ++failures;
        ASSERT_FALSE(plugin->algorithmReady());
        buffers.markOutputs();
        processBlock();
        ASSERT_EQ(buffers.output(5, 255), 0.0f) << "silence without an algorithm";
    }
    EXPECT_GT(failures, 10);
    ASSERT_TRUE(plugin->algorithmReady());
    processBlock();
    EXPECT_FALSE(buffers.outputsUntouched());
}

TEST_F(QuarvelPlugInTest, TheAudioPathAllocatesNothingAndTakesNoLock) {
    resume();
    // The first block runs before the counters start, so that only continued processing is
    // measured.
    processBlock();
    std::size_t allocations = 0;
    std::size_t locks = 0;
    {
        testsupport::AllocationCounter allocationCounter;
        testsupport::LockCounter lockCounter;
        for (int i = 0; i < 8; ++i) {
            host.setParameter(i % 3, 0.125f * static_cast<float>(i));
            // The lengths fall from 256 to 235 frames and so never exceed the announced block
            // size.
            processBlock(256 - 3 * i);
        }
        // Read while the counters are alive and compared after they are gone, which keeps the
        // checks themselves out of the counts.
        allocations = allocationCounter.count();
        locks = lockCounter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
}

}  // namespace

namespace {

// The product over an algorithm that delays by another amount than the shifter does.
class OtherLatencyAlgo : public MXQuarvelAlgo {
public:
    using MXQuarvelAlgo::MXQuarvelAlgo;
    int getLatency() override { return 1000; }
};

class OtherLatencyProduct : public shelltest::ProductUnderTest {
public:
    // Puts the substitute into the product's own member as well as returning it, so getAlgorithm
    // and the latency report see it.
    MXQuarvelAlgo* createAlgorithm(int inputs, int rate, int outputs) override {
        m_pAlgorithm = new OtherLatencyAlgo(inputs, rate, outputs, blockSize);
        return m_pAlgorithm;
    }
};

}  // namespace

// The record starts with the constant latency; the real figure of 1000 becomes known only through
// the algorithm, so the host must be told once. The second rate forces a rebuild with the same
// 1000, which must stay silent.
TEST(QuarvelLatency, AChangedLatencyIsReportedAndTheHostToldOnce) {
    testsupport::MessageBoxCapture capture;
    TestHost host;
    auto* plugin = new OtherLatencyProduct();
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    EXPECT_EQ(host.effect->initialDelay, MXQuarvelPlugIn::kLatency);
    auto ioChanges = [&host] {
        int n = 0;
        for (const auto& m : host.messages) n += m.opcode == audioMasterIOChanged ? 1 : 0;
        return n;
    };
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host.dispatch(effSetBlockSize, 0, 256);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(host.effect->initialDelay, 1000);
    EXPECT_EQ(ioChanges(), 1);
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(ioChanges(), 1) << "a rebuild that keeps the latency tells the host nothing";
    host.dispatch(effClose);
}
