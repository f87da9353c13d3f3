#include "processing/standardLib/LimitSamples.h"
#include "processing/standardLib/ProcessSamplesBasis.h"

#include <gtest/gtest.h>

#include <vector>

using standardLib::CLimitSamples;
using standardLib::CProcessSamplesBasis;

namespace {

// out[j] = 10 x in[min(j, inputs - 1)] + j, and a record of every call.
class Scaler : public CProcessSamplesBasis<float> {
public:
    Scaler(int inputs, int outputs, int blockSize) : CProcessSamplesBasis<float>(inputs, outputs, blockSize) {}
    void process(float** in, float** out, int count) override {
        calls.push_back({in, out, count});
        for (int j = 0; j < m_nOutputs; ++j) {
            // With more outputs than inputs the last input is reused. In place that would read
            // samples already scaled, so the in-place tests keep both counts equal.
            const float* src = in[j < m_nInputs ? j : m_nInputs - 1];
            for (int i = 0; i < count; ++i) out[j][i] = 10.0f * src[i] + static_cast<float>(j);
        }
    }
    struct Call {
        // Keeps the address of the pointer array, not its contents: calls[0].in[0] yields what the
        // array holds when the test reads it.
        float** in;
        float** out;
        int count;
    };
    std::vector<Call> calls;
};

// The channel pointers are copied because the limiter reuses its arrays from chunk to chunk; read
// later through inArray, every chunk would show the same pointers.
struct Chunk {
    std::vector<float*> in, out;
    float** inArray;
    float** outArray;
    int count;
};

class ChunkRecorder : public CLimitSamples<float> {
public:
    ChunkRecorder(int inputs, int blockSize, int outputs) : CLimitSamples<float>(inputs, blockSize, outputs) {}
    void processLimited(float** in, float** out, int count) override {
        chunks.push_back(
            {std::vector<float*>(in, in + m_nInputs), std::vector<float*>(out, out + m_nOutputs), in, out, count});
    }
    std::vector<Chunk> chunks;
};

}  // namespace

// A frame holds one sample per channel side by side, so 1 and 2 become 10 * 1 + 0 = 10 and 10 * 2
// + 1 = 21.
TEST(ProcessSamplesBasisTest, FrameEntryPointsUseConsecutiveSamples) {
    Scaler p(2, 2, 16);
    const float in[2] = {1.0f, 2.0f};
    float out[2] = {0.0f, 0.0f};
    p.processFrame(in, out);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].count, 1);
    EXPECT_EQ(out[0], 10.0f);
    EXPECT_EQ(out[1], 21.0f);

    float frame[2] = {3.0f, 4.0f};
    p.processFrameInPlace(frame);
    EXPECT_EQ(frame[0], 30.0f);
    EXPECT_EQ(frame[1], 41.0f);
}

TEST(ProcessSamplesBasisTest, BlockEntryPointsReachProcess) {
    const int block = 8;
    // Four blocks long, so that a run past the first block shows up in c[block] instead of leaving
    // the buffer.
    std::vector<float> a(32, 1.0f), b(32, 2.0f), c(32, 0.0f), d(32, 0.0f);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    Scaler p(2, 2, block);

    p.processFullBlock(in, out);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].in, in);
    EXPECT_EQ(p.calls[0].out, out);
    EXPECT_EQ(p.calls[0].count, block);
    EXPECT_EQ(c[block - 1], 10.0f);
    EXPECT_EQ(c[block], 0.0f);  // exactly one block

    p.processFullBlockInPlace(in);
    EXPECT_EQ(p.calls[1].in, in);
    EXPECT_EQ(p.calls[1].out, in);
    EXPECT_EQ(p.calls[1].count, block);

    // An explicit count below the block size has to arrive unchanged, not rounded up to 8.
    p.processInPlace(out, 5);
    EXPECT_EQ(p.calls[2].in, out);
    EXPECT_EQ(p.calls[2].out, out);
    EXPECT_EQ(p.calls[2].count, 5);
}

TEST(ProcessSamplesBasisTest, OffsetsMoveEveryChannelPointer) {
    // The -1 marks output samples that the call must not touch.
    std::vector<float> a(20), b(20), c(20), o(20, -1.0f);
    for (int i = 0; i < 20; ++i) {
        a[static_cast<std::size_t>(i)] = static_cast<float>(i);
        b[static_cast<std::size_t>(i)] = 100.0f + static_cast<float>(i);
    }
    float* in[3] = {a.data(), b.data(), c.data()};
    float* out[1] = {o.data()};
    Scaler p(3, 1, 4);
    // Reads from sample 5 and writes from sample 2, three samples long: o[2] to o[4] become 50, 60
    // and 70, and their neighbours keep -1.
    p.processWithOffsets(in, 5, out, 2, 3);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].in[0], a.data() + 5);
    EXPECT_EQ(p.calls[0].in[1], b.data() + 5);
    EXPECT_EQ(p.calls[0].in[2], c.data() + 5);
    EXPECT_EQ(p.calls[0].out[0], o.data() + 2);
    EXPECT_EQ(o[1], -1.0f);
    EXPECT_EQ(o[2], 50.0f);
    EXPECT_EQ(o[4], 70.0f);
    EXPECT_EQ(o[5], -1.0f);
    EXPECT_NE(p.calls[0].in, in);  // the processor's own arrays, the caller's untouched
    EXPECT_EQ(in[0], a.data());
}

// The base process doesn't even copy input to output: y keeps its 7s, so a subclass has to
// override it to produce sound.
TEST(ProcessSamplesBasisTest, BaseDoesNothingAndHasNoLatency) {
    CProcessSamplesBasis<float> p(1, 1, 4);
    std::vector<float> x(4, 3.0f), y(4, 7.0f);
    float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    p.process(in, out, 4);
    p.processFullBlock(in, out);
    p.reset();
    EXPECT_EQ(y, std::vector<float>(4, 7.0f));
    EXPECT_EQ(p.getLatency(), 0);
}

TEST(CLimitSamplesTest, CutsBlocksIntoChunksOfAtMostTheBlockSize) {
    struct Case {
        int n, block;
        std::vector<int> counts;
    } cases[] = {
        {1300, 512, {512, 512, 276}},
        {512, 512, {512}},
        {1024, 512, {512, 512}},
        {1, 512, {1}},
        {7, 3, {3, 3, 1}},
        {0, 512, {}},
        {-5, 512, {}},
        {100, 0, {}},  // no block size: nothing to cut
    };
    // 1300 samples cover the longest case; two buffers serve as inputs and three as outputs, so
    // that a mix-up of the channel counts is noticed.
    std::vector<std::vector<float>> storage(5, std::vector<float>(1300));
    float* in[2] = {storage[0].data(), storage[1].data()};
    float* out[3] = {storage[2].data(), storage[3].data(), storage[4].data()};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " in blocks of " << k.block);
        ChunkRecorder p(2, k.block, 3);
        p.process(in, out, k.n);
        // Has to stop the test on a mismatch, since the loop indexes counts by chunk. With no
        // chunks the loop is skipped and chunks[0] is never read.
        ASSERT_EQ(p.chunks.size(), k.counts.size());
        int start = 0;
        for (std::size_t i = 0; i < p.chunks.size(); ++i) {
            const Chunk& chunk = p.chunks[i];
            EXPECT_EQ(chunk.count, k.counts[i]);
            for (int c = 0; c < 2; ++c) EXPECT_EQ(chunk.in[static_cast<std::size_t>(c)], in[c] + start);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(chunk.out[static_cast<std::size_t>(c)], out[c] + start);
            EXPECT_NE(chunk.inArray, in);
            EXPECT_NE(chunk.outArray, out);
            EXPECT_EQ(chunk.inArray, p.chunks[0].inArray);  // always the object's own arrays
            start += chunk.count;
        }
    }
}

TEST(CLimitSamplesTest, ChunksBlocksThatArriveWithOffsets) {
    std::vector<float> a(2000), b(2000);
    float* in[1] = {a.data()};
    float* out[1] = {b.data()};
    ChunkRecorder p(1, 512, 1);
    // The offsets apply once, before the cutting: the third chunk starts 2 * 512 = 1024 samples
    // further on and holds the remaining 1300 - 1024 = 276.
    p.processWithOffsets(in, 100, out, 7, 1300);
    ASSERT_EQ(p.chunks.size(), 3u);
    EXPECT_EQ(p.chunks[2].in[0], a.data() + 100 + 1024);
    EXPECT_EQ(p.chunks[2].out[0], b.data() + 7 + 1024);
    EXPECT_EQ(p.chunks[2].count, 276);
}
