#include "processing/standardLib/Bypass.h"
#include "processing/standardLib/Delay.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

using standardLib::CBypass;
using standardLib::CDelay;

namespace {

// Marks output that nobody wrote. It is negative, whereas the numbered samples are all positive
// and silence is zero, so the three cannot be confused.
constexpr float kGuard = -777.0f;

// Distinct sample values per channel: channel c, sample i -> 1000 c + i + 1.
float sampleAt(int c, int i) { return 1000.0f * static_cast<float>(c) + static_cast<float>(i) + 1.0f; }

// Feeds the stream in blocks of the given lengths (cycled) and returns the output stream.
std::vector<std::vector<float>> runBlocks(CDelay<float>& delay, int channels, int total, const std::vector<int>& blocks,
                                          bool inPlace) {
    std::vector<std::vector<float>> result(static_cast<std::size_t>(channels));
    std::vector<std::vector<float>> in(static_cast<std::size_t>(channels)), out(static_cast<std::size_t>(channels));
    std::vector<float*> inPtrs(static_cast<std::size_t>(channels)), outPtrs(static_cast<std::size_t>(channels));
    int pos = 0;
    for (std::size_t b = 0; pos < total; ++b) {
        const int n = std::min(blocks[b % blocks.size()], total - pos);
        for (int c = 0; c < channels; ++c) {
            auto& i = in[static_cast<std::size_t>(c)];
            auto& o = out[static_cast<std::size_t>(c)];
            i.assign(static_cast<std::size_t>(n), 0.0f);
            o.assign(static_cast<std::size_t>(n), kGuard);
            for (int k = 0; k < n; ++k) i[static_cast<std::size_t>(k)] = sampleAt(c, pos + k);
            inPtrs[static_cast<std::size_t>(c)] = i.data();
            outPtrs[static_cast<std::size_t>(c)] = inPlace ? i.data() : o.data();
        }
        delay.process(inPtrs.data(), outPtrs.data(), n);
        for (int c = 0; c < channels; ++c) {
            const float* o = outPtrs[static_cast<std::size_t>(c)];
            result[static_cast<std::size_t>(c)].insert(result[static_cast<std::size_t>(c)].end(), o, o + n);
        }
        pos += n;
    }
    return result;
}

void expectDelayedStream(const std::vector<std::vector<float>>& out, int delay) {
    for (std::size_t c = 0; c < out.size(); ++c)
        for (std::size_t i = 0; i < out[c].size(); ++i) {
            const int k = static_cast<int>(i) - delay;
            // Real samples start at 1, so the zeros expected before the delay has elapsed cannot
            // be mistaken for input. With delay 5, output 7 must be input 2, which is 3 on channel
            // 0.
            const float expected = k < 0 ? 0.0f : sampleAt(static_cast<int>(c), k);
            ASSERT_EQ(out[c][i], expected) << "channel " << c << " sample " << i;
        }
}

// Derives from the delay only to reach its ring, so a test can check the stored contents and not
// just the output.
class RingView : public CDelay<float> {
public:
    using CDelay<float>::CDelay;
    bool ringIsSilent() const {
        for (int c = 0; c < m_nInputs; ++c)
            for (int i = 0; i < m_nRingLength; ++i)
                if (m_ring.getRows()[c][i] != 0.0f) return false;
        return true;
    }
};

}  // namespace

TEST(CDelayTest, NewLineDelaysByItsMaximum) {
    // No setDelay call is made here: a fresh line must already run at the full length it was built
    // for.
    CDelay<float> delay(2, 100);
    EXPECT_EQ(delay.getLatency(), 100);
    expectDelayedStream(runBlocks(delay, 2, 400, {64}, false), 100);
}

TEST(CDelayTest, DelayHoldsAcrossBlockBoundaries) {
    struct Case {
        int delay;
        std::vector<int> blocks;
    } cases[] = {
        {5, {3, 10, 1}},      {5, {1}},
        {0, {7, 300}},        {64, {64}},
        {100, {250, 3, 101}},  // the maximum, with blocks longer than it
        {37, {512}},          {99, {1, 99, 100, 2}},
    };
    for (bool inPlace : {false, true}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << "delay " << k.delay << (inPlace ? " in place" : ""));
            CDelay<float> delay(3, 100);
            delay.setDelay(k.delay);
            EXPECT_EQ(delay.getLatency(), k.delay);
            expectDelayedStream(runBlocks(delay, 3, 1000, k.blocks, inPlace), k.delay);
        }
    }
}

TEST(CDelayTest, ZeroDelayCopiesAndLeavesTheRingAlone) {
    RingView delay(2, 50);
    delay.setDelay(0);
    const auto out = runBlocks(delay, 2, 300, {17, 80}, false);
    expectDelayedStream(out, 0);
    // A fresh ring is silent and the input has no zeros, so a ring that is still silent shows that
    // nothing was stored at delay zero.
    EXPECT_TRUE(delay.ringIsSilent());
}

TEST(CDelayTest, SettingTheDelayAgainSilencesTheRing) {
    CDelay<float> delay(1, 10);
    delay.setDelay(4);
    runBlocks(delay, 1, 50, {8}, false);
    // The value is unchanged, yet the call must still clear the ring. Otherwise the next four
    // outputs would be the tail of the first stream, 47 to 50, in place of zeros.
    delay.setDelay(4);
    // Stream restarts from sample 0 after the call: four zeros, then the new input.
    expectDelayedStream(runBlocks(delay, 1, 30, {3}, false), 4);
}

TEST(CDelayTest, DelaysOutsideTheRingAreHeldAtItsLimits) {
    CDelay<float> delay(1, 20);
    // Requests are clamped to the range 0 to 20: 35 becomes 20 and -3 becomes 0, and the reported
    // latency follows the clamped value.
    delay.setDelay(35);
    EXPECT_EQ(delay.getLatency(), 20);
    expectDelayedStream(runBlocks(delay, 1, 100, {7}, false), 20);
    delay.setDelay(-3);
    EXPECT_EQ(delay.getLatency(), 0);
    expectDelayedStream(runBlocks(delay, 1, 40, {7}, false), 0);
}

TEST(CDelayTest, NoRoomMeansNoDelay) {
    // A maximum of zero is valid and gives a pass-through for blocks and frames alike, whatever
    // delay is requested later. A negative maximum is refused with bad_alloc at construction.
    CDelay<float> delay(2, 0);
    EXPECT_EQ(delay.getLatency(), 0);
    delay.setDelay(5);
    EXPECT_EQ(delay.getLatency(), 0);
    expectDelayedStream(runBlocks(delay, 2, 40, {9}, false), 0);
    float in[2] = {1.0f, 2.0f}, out[2] = {0.0f, 0.0f};
    delay.processFrame(in, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_THROW(CDelay<float>(1, -1), std::bad_alloc);
}

TEST(CDelayTest, FramesAreDelayedToo) {
    CDelay<float> delay(1, 8);
    delay.setDelay(2);
    std::vector<float> got;
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
        float out = kGuard;
        delay.processFrame(&x, &out);
        got.push_back(out);
    }
    EXPECT_EQ(got, (std::vector<float>{0.0f, 0.0f, 1.0f, 2.0f}));

    // Frames and blocks advance the line alike, and in-place frames work.
    CDelay<float> stereo(2, 8);
    stereo.setDelay(3);
    std::vector<std::vector<float>> out(2);
    for (int i = 0; i < 10; ++i) {
        float frame[2] = {sampleAt(0, i), sampleAt(1, i)};
        stereo.processFrameInPlace(frame);
        out[0].push_back(frame[0]);
        out[1].push_back(frame[1]);
    }
    expectDelayedStream(out, 3);
    // Ten frames went in with a delay of 3, so frames 7, 8 and 9 are still stored. They must come
    // out first, ahead of the new block, which proves that frame and block calls share one
    // position.
    const auto rest = runBlocks(stereo, 2, 6, {6}, false);
    EXPECT_EQ(rest[0][0], sampleAt(0, 7));  // three frames still in the line
    EXPECT_EQ(rest[1][2], sampleAt(1, 9));
}

TEST(CDelayTest, RawLineTransfersWrapAtTheRingsEnd) {
    // Ring of 200: writing starts at 100, reading at 0.
    CDelay<float> delay(1, 100);
    std::vector<float> in(160), out(160, kGuard);
    for (int i = 0; i < 160; ++i) in[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    float* inPtr[1] = {in.data()};
    float* outPtr[1] = {out.data()};
    delay.writeDelayLine(inPtr, 10, 150);  // ring[100..199] = in[10..109], ring[0..49] = in[110..159]
    delay.readDelayLine(outPtr, 5, 150);   // out[5..] = ring[0..149]
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], kGuard);
    // The read covers three regions: r below 50 is the wrapped end of the write, 50 to 99 was
    // never written and stays zero, and from 100 on is the start of the write. For example r = 120
    // expects in[30], which is 31.
    for (int r = 0; r < 150; ++r) {
        float expected = 0.0f;
        if (r < 50) expected = in[static_cast<std::size_t>(110 + r)];
        if (r >= 100) expected = in[static_cast<std::size_t>(10 + r - 100)];
        ASSERT_EQ(out[static_cast<std::size_t>(5 + r)], expected) << r;
    }
}

// The line must be fed even while bypass is off. Block 5 begins at sample 80 and must at once
// deliver sample 73, which arrived during block 4 when the output was still left untouched.
TEST(CBypassTest, OffLeavesTheOutputAloneAndOnDeliversTheDelayedInputAtOnce) {
    const int block = 16;
    CBypass<float> bypass(2, 100, block);
    bypass.setDelay(7);
    EXPECT_EQ(bypass.getLatency(), 7);
    std::vector<std::vector<float>> stream(2);
    for (int b = 0; b < 8; ++b) {
        if (b == 5) bypass.setBypass(true);
        if (b == 7) bypass.setBypass(false);
        std::vector<float> in0(block), in1(block), out0(block, kGuard), out1(block, kGuard);
        for (int k = 0; k < block; ++k) {
            in0[static_cast<std::size_t>(k)] = sampleAt(0, b * block + k);
            in1[static_cast<std::size_t>(k)] = sampleAt(1, b * block + k);
        }
        float* in[2] = {in0.data(), in1.data()};
        float* out[2] = {out0.data(), out1.data()};
        bypass.process(in, out, block);
        for (int k = 0; k < block; ++k) {
            const int i = b * block + k;
            // Bypass is on for blocks 5 and 6 only. In the other blocks the guard must survive,
            // since the caller's output then belongs to someone else.
            const bool on = b == 5 || b == 6;
            ASSERT_EQ(out0[static_cast<std::size_t>(k)], on ? sampleAt(0, i - 7) : kGuard) << i;
            ASSERT_EQ(out1[static_cast<std::size_t>(k)], on ? sampleAt(1, i - 7) : kGuard) << i;
        }
    }
    bypass.setDelay(12);
    EXPECT_EQ(bypass.getLatency(), 12);
}
