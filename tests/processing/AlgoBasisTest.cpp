#include "processing/AlgoBasis.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Prefill for outputs. Renders of the inputs used here come out near 100 or higher, so a sample
// still holding this value was not written.
constexpr float kGuard = -777.0f;

// Renders output j = 2 x input min(j, inputs - 1) + 100 (j + 1), so every row is
// recognisable, and counts what the base calls.
class TestAlgo : public CAlgoBasis {
public:
    // Zero outputs is turned into the input count here too, because processSamples() loops over
    // m_nOut and has to match the rows the base provides. The two flags belong to the base, so
    // they are assigned in the body, not in the initialiser list.
    TestAlgo(int inputs, int sampleRate, int outputs, int blockSize, bool gate = false, bool bypassPath = false)
        : CAlgoBasis(inputs, sampleRate, outputs, blockSize), m_nIn(inputs), m_nOut(outputs ? outputs : inputs) {
        m_bSilenceGate = gate;
        m_bBypassPath = bypassPath;
    }
    // Overwrites its rows and knows nothing of accumulation, so adding to the host's samples is
    // left to the base. The pointers are recorded as received, which lets a test see how a long
    // block was cut up.
    void processSamples(float** inputs, float** outputs, int n) override {
        ++renders;
        lastCount = n;
        lastInputs = inputs;
        lastOutputs = outputs;
        for (int j = 0; j < m_nOut; ++j) {
            const float* src = inputs[j < m_nIn ? j : m_nIn - 1];
            for (int k = 0; k < n; ++k) outputs[j][k] = 2.0f * src[k] + rowMark(j);
        }
    }
    // Reads a plain field, so a test can change the latency between two resume() calls.
    int getLatency() override { return latency; }
    // Counts first and then forwards, so the base still updates its own state. Direct calls from a
    // test are counted along with those made by process().
    int resume() override {
        ++resumes;
        return CAlgoBasis::resume();
    }
    int suspend() override {
        ++suspends;
        return CAlgoBasis::suspend();
    }
    void setGate(bool on) { m_bSilenceGate = on; }
    static float rowMark(int j) { return 100.0f * static_cast<float>(j + 1); }

    // The count of -1 tells "not rendered yet" apart from a render of zero samples.
    int renders = 0, resumes = 0, suspends = 0, lastCount = -1, latency = 0;
    float** lastInputs = nullptr;
    float** lastOutputs = nullptr;

private:
    int m_nIn, m_nOut;
};

// Host-side channels of one block.
class HostBlock {
public:
    // The row pointers are taken once m_rows is complete; growing a row afterwards could move its
    // storage and leave them dangling.
    HostBlock(int channels, int length, float fill)
        : m_rows(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), fill)) {
        for (auto& r : m_rows) m_ptrs.push_back(r.data());
    }
    float** ptrs() { return m_ptrs.data(); }
    std::vector<float>& operator[](int c) { return m_rows[static_cast<std::size_t>(c)]; }
    // With scale 1, sample 10 of channel 1 is 1 + 0.1 + 0.5 = 1.6. The 0.5 keeps the first sample
    // of channel 0 away from zero.
    void ramp(float scale) {
        for (std::size_t c = 0; c < m_rows.size(); ++c)
            for (std::size_t i = 0; i < m_rows[c].size(); ++i)
                m_rows[c][i] = scale * (static_cast<float>(c) + 0.01f * static_cast<float>(i) + 0.5f);
    }

private:
    std::vector<std::vector<float>> m_rows;
    std::vector<float*> m_ptrs;
};

// Comparing with == would accept 0.0 for -0.0 and reject a NaN that was copied correctly.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs one block of n constant samples through the algorithm (up to six channels);
// returns whether it was rendered.
bool runSilent(TestAlgo& algo, int n, float value = 0.0f) {
    HostBlock in(6, n, value), out(6, n, kGuard);
    // The counter belongs to the algorithm and keeps running, so only the difference across this
    // call says whether the block was rendered.
    const int before = algo.renders;
    algo.process(in.ptrs(), out.ptrs(), n, 0);
    return algo.renders != before;
}

}  // namespace

TEST(CAlgoBasisProcess, WithoutOptionsRendersOnceAndReplacesOrAdds) {
    for (int accumulate : {0, 1}) {
        SCOPED_TRACE(accumulate);
        TestAlgo algo(2, 44100, 2, 64);
        HostBlock in(2, 64, 0.0f), out(2, 64, 5.0f);
        in.ramp(1.0f);
        algo.process(in.ptrs(), out.ptrs(), 48, accumulate);
        EXPECT_EQ(algo.renders, 1);
        EXPECT_EQ(algo.lastCount, 48);
        EXPECT_EQ(algo.lastInputs, in.ptrs());
        EXPECT_NE(algo.lastOutputs, out.ptrs());  // always the internal rows
        EXPECT_EQ(algo.suspends + algo.resumes, 0);
        for (int c = 0; c < 2; ++c) {
            for (int k = 0; k < 48; ++k) {
                const float rendered = 2.0f * in[c][static_cast<std::size_t>(k)] + TestAlgo::rowMark(c);
                ASSERT_EQ(out[c][static_cast<std::size_t>(k)], accumulate ? 5.0f + rendered : rendered)
                    << c << "," << k;
            }
            EXPECT_EQ(out[c][48], 5.0f);  // nothing beyond the block
        }
    }
}

TEST(CAlgoBasisProcess, ZeroOutputsMeansAsManyAsInputs) {
    TestAlgo algo(3, 44100, 0, 16);
    // The fourth host channel exists to show that three inputs give three outputs and no more.
    HostBlock in(4, 16, 1.0f), out(4, 16, kGuard);
    algo.process(in.ptrs(), out.ptrs(), 16, 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[c][0], 2.0f + TestAlgo::rowMark(c)) << c;
    EXPECT_EQ(out[3][0], kGuard);
}

TEST(CAlgoBasisProcess, MoreOutputsThanInputsMapRowsDifferentlyWhenAdding) {
    // Replacing copies row j to output j; adding gives every output from the last
    // input on that input's row.
    struct Case {
        int accumulate;
        // Entry j names the row whose mark is expected at output j. With inputs of 1, output 2
        // reads 302 when replacing but 202 when adding.
        int rowFor[4];
    } cases[] = {{0, {0, 1, 2, 3}}, {1, {0, 1, 1, 1}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.accumulate);
        TestAlgo algo(2, 44100, 4, 8);
        HostBlock in(4, 8, 1.0f), out(4, 8, 0.0f);
        algo.process(in.ptrs(), out.ptrs(), 8, k.accumulate);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(out[j][3], 2.0f + TestAlgo::rowMark(k.rowFor[j])) << j;
    }
}

TEST(CAlgoBasisProcess, SameBuffersForInputAndOutput) {
    // The bypass path is enabled but the switch stays off, so the rendered signal is what must
    // come out.
    TestAlgo algo(2, 1000, 2, 32, false, true);
    algo.latency = 0;
    algo.resume();
    HostBlock io(2, 32, 0.0f);
    io.ramp(1.0f);
    // The expected values need this copy, since processing overwrites the samples they are
    // computed from.
    HostBlock original = io;
    algo.process(io.ptrs(), io.ptrs(), 32, 0);
    for (int c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 32; ++k) ASSERT_EQ(io[c][k], 2.0f * original[c][k] + TestAlgo::rowMark(c));
}

TEST(CAlgoBasisProcess, BlocksLongerThanTheBlockSizeAreRenderedInSlices) {
    for (int accumulate : {0, 1}) {
        SCOPED_TRACE(accumulate);
        TestAlgo algo(2, 44100, 2, 512);
        HostBlock in(2, 1300, 0.0f), out(2, 1300, 1.0f);
        in.ramp(0.1f);
        algo.process(in.ptrs(), out.ptrs(), 1300, accumulate);
        EXPECT_EQ(algo.renders, 3);
        // 1300 samples are cut into 512 + 512 + 276, so the last slice starts at 1024.
        EXPECT_EQ(algo.lastCount, 276);
        // Also shows that the host's own pointers were not moved: had the slices advanced that
        // table in place, both sides would differ by the 1024.
        EXPECT_EQ(algo.lastInputs[1], in.ptrs()[1] + 1024);
        for (int c = 0; c < 2; ++c)
            for (std::size_t k = 0; k < 1300; ++k) {
                const float rendered = 2.0f * in[c][k] + TestAlgo::rowMark(c);
                ASSERT_EQ(out[c][k], accumulate ? 1.0f + rendered : rendered) << c << "," << k;
            }
    }
}

TEST(CAlgoBasisProcess, NegativeCountsDoNothing) {
    // The gate is on and the input silent, so a negative count that reached the silence counter
    // could show up as a suspend.
    TestAlgo algo(1, 44100, 1, 64, true);
    HostBlock in(1, 4, 0.0f), out(1, 4, kGuard);
    algo.process(in.ptrs(), out.ptrs(), -10, 0);
    EXPECT_EQ(out[0], std::vector<float>(4, kGuard));
    EXPECT_EQ(algo.suspends, 0);
}

TEST(CAlgoBasisGate, SilenceLimitIsATenthOfASecondUntilResumeRaisesIt) {
    // A tenth of 44100 is 4410. Ten blocks of 441 reach that limit without passing it, so
    // suspension waits for the eleventh.
    TestAlgo algo(1, 44100, 1, 441, true);
    for (int b = 0; b < 10; ++b) ASSERT_TRUE(runSilent(algo, 441)) << b;  // exactly 4410 samples
    EXPECT_EQ(algo.suspends, 0);
    EXPECT_FALSE(runSilent(algo, 441));  // past the limit: suspended, this block already passes through
    EXPECT_EQ(algo.suspends, 1);
    EXPECT_FALSE(runSilent(algo, 441));
    EXPECT_EQ(algo.suspends, 1);

    TestAlgo raised(1, 44100, 1, 1000, true);
    // 7288 is above the 4410 that the sample rate gives, so resume() raises the limit to it. The
    // later latency of 100 leaves it there.
    raised.latency = 7288;
    raised.resume();
    raised.latency = 100;
    raised.resume();  // never lowered
    for (int b = 0; b < 7; ++b) ASSERT_TRUE(runSilent(raised, 1000)) << b;
    ASSERT_TRUE(runSilent(raised, 288));  // 7288 in all
    EXPECT_FALSE(runSilent(raised, 1));
    EXPECT_EQ(raised.suspends, 1);
}

TEST(CAlgoBasisGate, PassesSilenceThroughUnprocessedWhileSuspended) {
    TestAlgo algo(2, 10, 2, 16, true);  // limit 1 sample
    HostBlock in(2, 16, 0.0f), out(2, 16, kGuard);
    const float silent[] = {0.0f,
                            -0.0f,
                            1e-9f,
                            -1e-9f,
                            1e-12f,
                            -5e-10f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min()};
    for (int c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 16; ++k) in[c][k] = silent[(k + static_cast<std::size_t>(c)) % 8];
    algo.process(in.ptrs(), out.ptrs(), 16, 0);
    EXPECT_EQ(algo.renders, 0);
    EXPECT_EQ(algo.suspends, 1);
    for (int c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 16; ++k) ASSERT_TRUE(sameBits(out[c][k], in[c][k])) << c << "," << k;
}

TEST(CAlgoBasisGate, SoundIsStrictlyBeyondTheThreshold) {
    const float t = CAlgoBasis::kSilenceThreshold;
    EXPECT_EQ(t, 1e-9f);
    struct Case {
        float value;
        bool sound;
    } cases[] = {
        {t, false},
        {-t, false},
        {std::nextafter(t, 1.0f), true},
        {-std::nextafter(t, 1.0f), true},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), true},
        {1.0f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        TestAlgo algo(1, 10, 1, 8, true);  // limit 1 sample
        HostBlock in(1, 8, 0.0f), out(1, 8, 0.0f);
        in[0][5] = k.value;
        algo.process(in.ptrs(), out.ptrs(), 8, 0);
        EXPECT_EQ(algo.suspends, k.sound ? 0 : 1);
    }
}

TEST(CAlgoBasisGate, SoundResumesAndIsRenderedInFull) {
    TestAlgo algo(2, 100, 2, 32, true);  // limit 10
    EXPECT_FALSE(runSilent(algo, 32));
    ASSERT_EQ(algo.suspends, 1);
    HostBlock in(2, 32, 0.0f), out(2, 32, kGuard);
    in[1][31] = 2e-9f;  // one sample beyond the threshold, in the last channel
    // The sound sits in the very last sample examined, so the decision needs a scan of both
    // channels to the end before rendering starts with the silent samples in front.
    algo.process(in.ptrs(), out.ptrs(), 32, 0);
    EXPECT_EQ(algo.resumes, 1);
    EXPECT_EQ(algo.renders, 1);
    EXPECT_EQ(algo.lastCount, 32);
    EXPECT_EQ(out[0][0], TestAlgo::rowMark(0));
    // And the count starts again from zero.
    EXPECT_TRUE(runSilent(algo, 10));
    // The ten samples just rendered reach the limit of 10; this one makes eleven.
    EXPECT_FALSE(runSilent(algo, 1));
    EXPECT_EQ(algo.suspends, 2);
}

TEST(CAlgoBasisGate, OneSoundSampleResetsTheCount) {
    TestAlgo algo(1, 44100, 1, 4000, true);  // limit 4410
    ASSERT_TRUE(runSilent(algo, 4000));
    // Without the reset, the two silent blocks around this one would add up to 8000, well past
    // 4410.
    ASSERT_TRUE(runSilent(algo, 4000, 0.5f));
    ASSERT_TRUE(runSilent(algo, 4000));
    EXPECT_EQ(algo.suspends, 0);
}

TEST(CAlgoBasisGate, SwitchingTheGateOffResumesAtTheNextBlock) {
    TestAlgo algo(1, 10, 1, 8, true);
    EXPECT_FALSE(runSilent(algo, 8));
    // The algorithm is suspended at this point, so the next block has to call resume() even though
    // its input is silent, and the block after that must not call it again.
    algo.setGate(false);
    EXPECT_TRUE(runSilent(algo, 8));
    EXPECT_EQ(algo.resumes, 1);
    EXPECT_TRUE(runSilent(algo, 8));
    EXPECT_EQ(algo.resumes, 1);
}

TEST(CAlgoBasisBypass, DeliversTheInputDelayedByTheLatency) {
    const int block = 64;
    TestAlgo algo(2, 1000, 2, block, false, true);
    algo.latency = 100;
    algo.resume();
    algo.setBypass(true);
    for (int b = 0; b < 6; ++b) {
        HostBlock in(2, block, 0.0f), out(2, block, kGuard);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < block; ++k)
                in[c][static_cast<std::size_t>(k)] = static_cast<float>(1000 * c + b * block + k + 1);
        algo.process(in.ptrs(), out.ptrs(), block, 0);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < block; ++k) {
                const int source = b * block + k - 100;
                ASSERT_EQ(out[c][static_cast<std::size_t>(k)],
                          source < 0 ? 0.0f : static_cast<float>(1000 * c + source + 1))
                    << b << "," << c << "," << k;
            }
    }
    EXPECT_EQ(algo.renders, 6);  // still rendered, then overwritten
    algo.setBypass(false);
    HostBlock in(2, block, 1.0f), out(2, block, kGuard);
    algo.process(in.ptrs(), out.ptrs(), block, 0);
    EXPECT_EQ(out[1][0], 2.0f + TestAlgo::rowMark(1));
}

TEST(CAlgoBasisBypass, SwitchHasNoEffectWithoutTheBypassPath) {
    TestAlgo algo(1, 1000, 1, 16);
    algo.latency = 5;
    algo.resume();
    // The call still reports 0 when there is no bypass path, so the return value does not tell
    // whether the switch has any effect.
    EXPECT_EQ(algo.setBypass(true), 0);
    HostBlock in(1, 16, 1.0f), out(1, 16, kGuard);
    algo.process(in.ptrs(), out.ptrs(), 16, 0);
    EXPECT_EQ(out[0][0], 2.0f + TestAlgo::rowMark(0));
}

TEST(CAlgoBasisBypass, MoreInputsThanOutputsStayInsideTheRows) {
    TestAlgo algo(3, 1000, 1, 16, false, true);
    algo.latency = 2;
    algo.resume();
    algo.setBypass(true);
    HostBlock in(3, 16, 0.0f), out(1, 16, kGuard);
    in.ramp(1.0f);
    algo.process(in.ptrs(), out.ptrs(), 16, 1);
    // With accumulation on, bypass adds the delayed input to what the host had. The delay of 2
    // still yields silence at sample 1, while sample 5 receives input sample 3.
    EXPECT_EQ(out[0][1], kGuard + 0.0f);
    EXPECT_EQ(out[0][5], kGuard + in[0][3]);
}

TEST(CAlgoBasisBypass, LatencyBeyondTheSampleRateIsHeldAtTheRing) {
    // At 4000 Hz the line holds at most 4000 samples of delay.
    TestAlgo algo(1, 4000, 1, 1000, false, true);
    algo.latency = 7288;
    algo.resume();
    algo.setBypass(true);
    std::vector<float> stream;
    for (int b = 0; b < 5; ++b) {
        HostBlock in(1, 1000, 0.0f), out(1, 1000, kGuard);
        // The stream counts up from 1, so the place where the value 1 appears in the output is the
        // delay itself: index 4000, not 7288.
        for (std::size_t k = 0; k < 1000; ++k) in[0][k] = static_cast<float>(b * 1000 + static_cast<int>(k) + 1);
        algo.process(in.ptrs(), out.ptrs(), 1000, 0);
        stream.insert(stream.end(), out[0].begin(), out[0].end());
    }
    EXPECT_EQ(stream[3999], 0.0f);
    EXPECT_EQ(stream[4000], 1.0f);
}

TEST(CAlgoBasisLifecycle, HostCallsReturnZeroAndOutputsStartSilent) {
    TestAlgo algo(2, 44100, 2, 128, true, true);
    // The qualified call skips the override and reads the default of the base.
    EXPECT_EQ(algo.CAlgoBasis::getLatency(), 0);
    EXPECT_EQ(algo.resume(), 0);
    EXPECT_EQ(algo.suspend(), 0);
    EXPECT_EQ(algo.setBypass(true), 0);
    EXPECT_EQ(algo.setBypass(false), 0);
    // Odd construction arguments build and process without touching foreign memory.
    TestAlgo noRate(1, 0, 1, 16, true, true);
    noRate.resume();
    noRate.setBypass(true);
    HostBlock in(1, 16, 0.25f), out(1, 16, kGuard);
    noRate.process(in.ptrs(), out.ptrs(), 16, 0);
    EXPECT_EQ(out[0][3], 0.25f);  // no room for a delay: the input passes
    EXPECT_THROW(TestAlgo(-1, 44100, 0, 64), std::bad_alloc);
}

TEST(CAlgoBasisAllocation, ProcessAllocatesNothing) {
    // Where allocations cannot be counted, a count of zero would prove nothing.
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "no allocation counting here";
    TestAlgo algo(2, 4000, 3, 256, true, true);  // silence limit 400
    algo.latency = 300;
    algo.resume();
    algo.setBypass(true);
    HostBlock loud(3, 600, 0.5f), quiet(3, 600, 0.0f), out(3, 600, 0.0f);
    // Created after the buffers and the algorithm, so their allocations stay out of the count.
    testsupport::AllocationCounter counter;
    for (int b = 0; b < 40; ++b) {
        HostBlock& in = (b / 10) % 2 ? quiet : loud;
        // Input alternates between ten loud and ten quiet blocks. Blocks 10 and 11 bring 512
        // silent samples, past the limit of 400, and block 20 wakes the algorithm again. Lengths
        // of 600 exceed the block size and force slicing.
        algo.process(in.ptrs(), out.ptrs(), b % 3 == 0 ? 600 : 256, b % 2);
        if (b == 20) algo.setBypass(false);
    }
    EXPECT_EQ(counter.count(), 0u);
    // These two checks prove that the gate's paths really ran while counting. One resume is the
    // explicit call above, the other comes from the return of sound.
    EXPECT_GE(algo.suspends, 1);
    EXPECT_GE(algo.resumes, 2);
}
