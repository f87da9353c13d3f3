#include "processing/ChannelOps.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Random samples lie between -1 and 1, so no operation on them here comes near this value.
constexpr float kGuard = -777.0f;

// Channels of samples with guard values around the used range.
class Block {
public:
    Block(int channels, int length, float fill = kGuard)
        : m_data(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), fill)) {
        point();
    }
    // The pointers must be rebuilt for the copy; copied as they are, they would lead into the rows
    // of the other block. Assignment is deleted because point() appends and would have to clear
    // the old entries first.
    Block(const Block& other) : m_data(other.m_data) { point(); }
    Block& operator=(const Block&) = delete;
    // A fixed seed makes a failure repeatable, and different seeds keep two operands from being
    // equal by accident.
    static Block random(int channels, int length, unsigned seed) {
        Block b(channels, length);
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        for (auto& row : b.m_data)
            for (float& x : row) x = dist(gen);
        return b;
    }
    float** ptrs() { return m_ptrs.data(); }
    std::vector<float>& row(int c) { return m_data[static_cast<std::size_t>(c)]; }
    float at(int c, int i) const { return m_data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]; }
    int channels() const { return static_cast<int>(m_data.size()); }

private:
    void point() {
        for (auto& row : m_data) m_ptrs.push_back(row.data());
    }
    std::vector<std::vector<float>> m_data;
    std::vector<float*> m_ptrs;
};

// Tells 0.0 from -0.0 and accepts two NaNs with the same bits, neither of which == does.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A failing ASSERT leaves this helper but not the test that called it, so the caller carries on
// after a mismatch.
void expectRowsIdentical(Block& x, Block& y) {
    ASSERT_EQ(x.channels(), y.channels());
    for (int c = 0; c < x.channels(); ++c) {
        ASSERT_EQ(x.row(c).size(), y.row(c).size());
        for (std::size_t i = 0; i < x.row(c).size(); ++i)
            ASSERT_TRUE(sameBits(x.row(c)[i], y.row(c)[i])) << "channel " << c << " sample " << i;
    }
}

// Runs op on all channels at once and on each channel alone; both must agree bit for bit.
template <class Op>
void expectWholeEqualsPerChannel(int channels, int length, Op op) {
    Block src = Block::random(channels, length, 11);
    Block other = Block::random(channels, length, 12);
    // Both start with the guard value, so a stray write made by just one of the two ways is found
    // as well.
    Block whole(channels, length), single(channels, length);
    op(channels, src.ptrs(), other.ptrs(), whole.ptrs());
    // Advancing the pointer tables by c makes channel c the first and only channel of the call.
    for (int c = 0; c < channels; ++c) op(1, src.ptrs() + c, other.ptrs() + c, single.ptrs() + c);
    expectRowsIdentical(whole, single);
}

}  // namespace

TEST(ChannelOpsAdd, SumsWithOffsetsAndTouchesOnlyTheRange) {
    for (int channels : {1, 2, 3, 6}) {
        SCOPED_TRACE(channels);
        Block a = Block::random(channels, 20, 1), b = Block::random(channels, 20, 2);
        Block out(channels, 20);
        addChannels(channels, a.ptrs(), 2, b.ptrs(), 5, out.ptrs(), 3, 10);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 20; ++i) {
                // Output 3 takes a[2] and b[5], the first sample at each offset, hence i - 1 and i
                // + 2. Three different offsets make a mix-up between them visible.
                const float expected = (i >= 3 && i < 13) ? a.at(c, i - 1) + b.at(c, i + 2) : kGuard;
                ASSERT_EQ(out.at(c, i), expected) << c << "," << i;
            }
    }
}

TEST(ChannelOpsAdd, RunsInPlace) {
    Block a = Block::random(2, 16, 3), b = Block::random(2, 16, 4);
    Block expected(2, 16);
    // The reference has to be computed first, because the second call destroys its own input.
    addChannels(2, a.ptrs(), 0, b.ptrs(), 0, expected.ptrs(), 0, 16);
    addChannels(2, a.ptrs(), 0, b.ptrs(), 0, a.ptrs(), 0, 16);
    expectRowsIdentical(a, expected);
}

TEST(ChannelOpsCopy, CopiesWithOffsets) {
    Block src = Block::random(3, 30, 5);
    Block dst(3, 30);
    copyChannels(3, src.ptrs(), 4, dst.ptrs(), 10, 12);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(dst.at(c, i), (i >= 10 && i < 22) ? src.at(c, i - 6) : kGuard) << c << "," << i;
}

TEST(ChannelOpsCopy, OverlappingMovesBehaveAsThroughATemporary) {
    struct Case {
        // In 0 -> 3 a plain ascending copy would overwrite sample 3 before reading it; 3 -> 0 is
        // the same trap for a descending one. The last case copies a range onto itself.
        int srcOffset, dstOffset, n;
    } cases[] = {{0, 3, 20}, {3, 0, 20}, {5, 6, 18}, {6, 5, 18}, {4, 4, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.srcOffset << " -> " << k.dstOffset);
        Block buffer = Block::random(2, 32, 6);
        // Keeps the samples as they were, since the source range is partly overwritten by the
        // move.
        Block original = buffer;
        copyChannels(2, buffer.ptrs(), k.srcOffset, buffer.ptrs(), k.dstOffset, k.n);
        for (int c = 0; c < 2; ++c) {
            std::vector<float> expected = original.row(c);
            std::vector<float> temp(expected.begin() + k.srcOffset, expected.begin() + k.srcOffset + k.n);
            std::copy(temp.begin(), temp.end(), expected.begin() + k.dstOffset);
            EXPECT_EQ(buffer.row(c), expected);
        }
    }
}

TEST(ChannelOpsClear, ZeroesExactlyTheRange) {
    Block b(2, 12, 3.0f);
    clearChannels(2, b.ptrs(), 4, 5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 12; ++i) EXPECT_EQ(b.at(c, i), (i >= 4 && i < 9) ? 0.0f : 3.0f);
}

TEST(ChannelOpsDegenerate, NoChannelsOrNoSamplesWriteNothing) {
    Block a = Block::random(2, 8, 7), b = Block::random(2, 8, 8);
    float w[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        int channels, n;
    } cases[] = {{0, 8}, {-1, 8}, {2, 0}, {2, -3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.channels << " channels, " << k.n << " samples");
        Block out(2, 8);
        float mono[8];
        std::fill(mono, mono + 8, kGuard);
        addChannels(k.channels, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, k.n);
        copyChannels(k.channels, a.ptrs(), 0, out.ptrs(), 0, k.n);
        clearChannels(k.channels, out.ptrs(), 0, k.n);
        // With no channels there is no mean to write, so the mono output must keep its guard
        // values rather than become zero.
        mixDownChannels(k.channels, a.ptrs(), 0, mono, k.n);
        crossfadeChannels(k.channels, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, k.n);
        // For n = 8 this window has the same length as the output, while the four coefficients of
        // the next call have to be stretched. Both branches must respect empty counts.
        windowChannelsStretched(k.channels, w, 8, a.ptrs(), 0, out.ptrs(), 0, k.n);
        windowChannelsStretched(k.channels, w, 4, a.ptrs(), 0, out.ptrs(), 0, k.n);
        windowChannels(k.channels, w, k.n, a.ptrs(), 0, out.ptrs(), 0);
        Block untouched(2, 8);
        expectRowsIdentical(out, untouched);
        for (float x : mono) EXPECT_EQ(x, kGuard);
    }
}

TEST(ChannelOpsMixDown, AveragesChannels) {
    struct Case {
        std::vector<float> values;
        float expected;
    } cases[] = {
        {{1.0f, 3.0f}, 2.0f},
        {{1.0f, 2.0f, 6.0f}, 3.0f},
        {{4.0f}, 4.0f},
        {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 9.0f}, 4.0f},
        // Summed in channel order: 1 + 1e8 loses the 1, so the mix is 0 (not 1/3).
        {{1.0f, 1e8f, -1e8f}, 0.0f},
    };
    for (const Case& k : cases) {
        const int channels = static_cast<int>(k.values.size());
        SCOPED_TRACE(channels);
        Block src(channels, 10);
        for (int c = 0; c < channels; ++c)
            std::fill(src.row(c).begin(), src.row(c).end(), k.values[static_cast<std::size_t>(c)]);
        std::vector<float> out(6, kGuard);
        mixDownChannels(channels, src.ptrs(), 2, out.data() + 1, 4);
        EXPECT_EQ(out[0], kGuard);
        for (int i = 1; i < 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], k.expected) << i;
        EXPECT_EQ(out[5], kGuard);
    }
}

TEST(ChannelOpsMixDown, UsesTheStatedArithmetic) {
    // Two channels: (right + left) x 0.5; more: the channel-order sum times 1/N formed once.
    for (int channels : {2, 3, 5, 6}) {
        SCOPED_TRACE(channels);
        Block src = Block::random(channels, 64, 9);
        std::vector<float> out(64);
        mixDownChannels(channels, src.ptrs(), 0, out.data(), 64);
        // Formed once in float and then multiplied. For three channels 1/3 is already rounded, so
        // sum * g can differ in the last bit from sum / 3, and the comparison below would notice.
        const float g = 1.0f / static_cast<float>(channels);
        for (int i = 0; i < 64; ++i) {
            float expected;
            if (channels == 2) {
                expected = (src.at(1, i) + src.at(0, i)) * 0.5f;
            } else {
                float sum = 0.0f;
                // The order of the channels is part of the contract, since float addition gives
                // different roundings in a different order.
                for (int c = 0; c < channels; ++c) sum = src.at(c, i) + sum;
                expected = sum * g;
            }
            ASSERT_TRUE(sameBits(out[static_cast<std::size_t>(i)], expected)) << i;
        }
    }
}

TEST(ChannelOpsMixDown, IntoChannelZerosOwnStorageMatchesSeparateOutput) {
    for (int channels : {1, 2, 3, 4, 6}) {
        SCOPED_TRACE(channels);
        Block src = Block::random(channels, 40, 10);
        std::vector<float> separate(30);
        mixDownChannels(channels, src.ptrs(), 5, separate.data(), 30);
        // The output is the very memory channel 0 is read from. The result is right only if a
        // sample of channel 0 is used before its place is overwritten.
        mixDownChannels(channels, src.ptrs(), 5, src.ptrs()[0] + 5, 30);
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(sameBits(src.at(0, i + 5), separate[static_cast<std::size_t>(i)])) << i;
    }
}

TEST(ChannelOpsMixDown, OneChannelMovesEvenWhenOverlapping) {
    Block src = Block::random(1, 20, 13);
    const std::vector<float> original = src.row(0);
    // Samples 4 to 15 move to 2 to 13, so the ranges overlap and the expected values come from the
    // saved copy.
    mixDownChannels(1, src.ptrs(), 4, src.ptrs()[0] + 2, 12);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(src.at(0, i + 2), original[static_cast<std::size_t>(i + 4)]) << i;
}

TEST(ChannelOpsWindow, MultipliesByTheWindow) {
    const float w[4] = {0.5f, 2.0f, -1.0f, 0.0f};
    float buffer[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    multiplyByWindow(w, 4, buffer);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 4), (std::vector<float>{1.0f, 6.0f, -4.0f, 0.0f}));

    Block src = Block::random(3, 12, 14);
    Block dst(3, 12);
    // Reads from 6 and writes from 1, so output i belongs to source i + 5 and coefficient i - 1.
    windowChannels(3, w, 4, src.ptrs(), 6, dst.ptrs(), 1);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(dst.at(c, i), (i >= 1 && i < 5) ? w[i - 1] * src.at(c, i + 5) : kGuard) << c << "," << i;

    // The copy owns its rows, so src keeps the unwindowed samples for the comparison.
    Block inPlace = src;
    windowChannels(3, w, 4, inPlace.ptrs(), 2, inPlace.ptrs(), 2);
    for (int c = 0; c < 3; ++c)
        for (int i = 2; i < 6; ++i) ASSERT_EQ(inPlace.at(c, i), w[i - 2] * src.at(c, i));
}

TEST(ChannelOpsCrossfade, StartsAtBAndMovesLinearlyTowardA) {
    Block a(1, 4, 0.0f), b(1, 4, 1.0f), out(1, 4);
    crossfadeChannels(1, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, 4);
    // The gain on b falls by 1/4 per sample: 1, 0.75, 0.5, 0.25. It does not reach 0 inside the
    // block; pure a would be the sample after the last.
    EXPECT_EQ(out.row(0), (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));

    // Every channel restarts at full gain on b.
    Block a3(3, 8, 2.0f), b3(3, 8, -2.0f), out3(3, 8);
    // With a = 2 and b = -2 the output is -4 x gain + 2, giving -2, -1, 0, 1 from sample 2 on. A
    // gain carried over from the previous channel would not start at -2.
    crossfadeChannels(3, a3.ptrs(), 4, b3.ptrs(), 0, out3.ptrs(), 2, 4);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(out3.at(c, 1), kGuard);
        EXPECT_EQ(out3.at(c, 2), -2.0f);
        EXPECT_EQ(out3.at(c, 3), -1.0f);
        EXPECT_EQ(out3.at(c, 5), 1.0f);
        EXPECT_EQ(out3.at(c, 6), kGuard);
    }
}

TEST(ChannelOpsCrossfade, GainRunsInDoublePrecision) {
    const int n = 1000;
    Block a = Block::random(1, n, 15), b = Block::random(1, n, 16), out(1, n);
    crossfadeChannels(1, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, n);
    double g = 1.0;
    const double step = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        // The difference is rounded to float before it is widened, while the product and the sum
        // stay in double until the final cast. Moving either conversion can change the last bit.
        const float d = b.at(0, i) - a.at(0, i);
        const float expected = static_cast<float>(static_cast<double>(d) * g + static_cast<double>(a.at(0, i)));
        ASSERT_TRUE(sameBits(out.at(0, i), expected)) << i;
        // The gain is stepped down by repeated subtraction. Computing 1 - i x step instead rounds
        // differently and need not match bit for bit.
        g = g + (0.0 - step);
    }
}

TEST(ChannelOpsCrossfade, RunsInPlaceOnEitherInput) {
    Block a = Block::random(2, 50, 17), b = Block::random(2, 50, 18);
    Block expected(2, 50);
    crossfadeChannels(2, a.ptrs(), 0, b.ptrs(), 0, expected.ptrs(), 0, 50);
    // Separate copies are used up, one per call, so a and b are still intact as the other operand.
    Block onA = a, onB = b;
    crossfadeChannels(2, onA.ptrs(), 0, b.ptrs(), 0, onA.ptrs(), 0, 50);
    crossfadeChannels(2, a.ptrs(), 0, onB.ptrs(), 0, onB.ptrs(), 0, 50);
    expectRowsIdentical(onA, expected);
    expectRowsIdentical(onB, expected);
}

TEST(ChannelOpsStretchedWindow, InterpolatesTheWindowOntoTheOutput) {
    struct Case {
        std::vector<float> w;
        int n;
        std::vector<float> expected;
    } cases[] = {
        {{0.0f, 1.0f}, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},      // stretched
        {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 3, {1.0f, 3.0f, 5.0f}},  // compressed
        {{2.0f, 4.0f, 8.0f}, 1, {2.0f}},                          // one sample: first coefficient
        {{3.0f}, 4, {3.0f, 3.0f, 3.0f, 3.0f}},                    // one coefficient everywhere
        {{1.0f, 5.0f}, 2, {1.0f, 5.0f}},                          // same length
        {{0.0f, 1.0f, 0.0f}, 5, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w.size() << " -> " << k.n);
        // Exactly sized window, so a read past its end shows in the sanitizer build.
        std::vector<float> w = k.w;
        Block src(1, k.n + 2, 1.0f), dst(1, k.n + 2);
        windowChannelsStretched(1, w.data(), static_cast<int>(w.size()), src.ptrs(), 1, dst.ptrs(), 2, k.n);
        EXPECT_EQ(dst.at(0, 1), kGuard);
        for (int i = 0; i < k.n; ++i) EXPECT_FLOAT_EQ(dst.at(0, i + 2), k.expected[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(ChannelOpsStretchedWindow, SameLengthIsExactlyTheWindowOperation) {
    std::vector<float> w(37);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = std::sin(0.1f * static_cast<float>(i));
    Block src = Block::random(3, 37, 19);
    Block stretched(3, 37), plain(3, 37);
    // Equal lengths must give the same bits as windowChannels(); interpolating at positions that
    // carry rounding errors could miss that.
    windowChannelsStretched(3, w.data(), 37, src.ptrs(), 0, stretched.ptrs(), 0, 37);
    windowChannels(3, w.data(), 37, src.ptrs(), 0, plain.ptrs(), 0);
    expectRowsIdentical(stretched, plain);
}

TEST(ChannelOpsStretchedWindow, LongOutputsStayWithinTheWindow) {
    // With 8195 outputs of a two-point window the summed position reaches 1.0 one sample
    // before the end; the interpolation must still read w[0] and w[1] only.
    std::vector<float> w = {0.0f, 1.0f};
    const int n = 8195;
    Block src(1, n, 1.0f), dst(1, n);
    windowChannelsStretched(1, w.data(), 2, src.ptrs(), 0, dst.ptrs(), 0, n);
    EXPECT_EQ(dst.at(0, 0), 0.0f);
    EXPECT_EQ(dst.at(0, n - 1), 1.0f);
    // The exact value is 8193 / 8194, about 0.9999, so the tolerance leaves room for the
    // accumulated rounding.
    EXPECT_NEAR(dst.at(0, n - 2), 1.0f, 1e-3f);
    for (int i = 1; i < n; ++i) {
        // The window rises from 0 to 1, so a drop between neighbours or a value above 1 would mean
        // a coefficient from outside it was mixed in.
        ASSERT_GE(dst.at(0, i), dst.at(0, i - 1)) << i;
        ASSERT_LE(dst.at(0, i), 1.0f) << i;
    }
}

TEST(ChannelOpsStretchedWindow, NoCoefficientsWriteNothing) {
    // The stored 9 is beyond the stated length of zero; if it were read, it would appear in the
    // output in place of the guard.
    float w[1] = {9.0f};
    Block src(1, 4, 1.0f), dst(1, 4);
    windowChannelsStretched(1, w, 0, src.ptrs(), 0, dst.ptrs(), 0, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.at(0, i), kGuard);
}

TEST(ChannelOpsStereo, FastPathsMatchTheGeneralPath) {
    std::vector<float> w(40);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = 0.5f - 0.5f * std::cos(0.15f * static_cast<float>(i));
    const int length = 64;
    for (int channels : {2, 3}) {
        SCOPED_TRACE(channels);
        expectWholeEqualsPerChannel(channels, length, [&](int ch, float** s, float**, float** d) {
            windowChannels(ch, w.data(), 40, s, 3, d, 5);
        });
        expectWholeEqualsPerChannel(channels, length, [&](int ch, float** s, float** o, float** d) {
            crossfadeChannels(ch, s, 1, o, 4, d, 2, 57);
        });
        for (int n : {1, 23, 40, 61}) {
            expectWholeEqualsPerChannel(channels, length, [&](int ch, float** s, float**, float** d) {
                windowChannelsStretched(ch, w.data(), 40, s, 2, d, 1, n);
            });
        }
        expectWholeEqualsPerChannel(
            channels, length, [&](int ch, float** s, float** o, float** d) { addChannels(ch, s, 0, o, 3, d, 1, 60); });
    }
}

TEST(ChannelOpsAllocation, OperationsAllocateNothing) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "no allocation counting here";
    Block a = Block::random(6, 512, 20), b = Block::random(6, 512, 21), out(6, 512);
    std::vector<float> w(256, 0.5f), mono(512);
    testsupport::AllocationCounter counter;
    // One, two and six channels are run so that counts handled differently are measured too, for
    // instance the two-channel mix.
    for (int ch : {1, 2, 6}) {
        addChannels(ch, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, 512);
        copyChannels(ch, a.ptrs(), 0, out.ptrs(), 0, 512);
        clearChannels(ch, out.ptrs(), 0, 512);
        mixDownChannels(ch, a.ptrs(), 0, mono.data(), 512);
        multiplyByWindow(w.data(), 256, mono.data());
        windowChannels(ch, w.data(), 256, a.ptrs(), 0, out.ptrs(), 0);
        crossfadeChannels(ch, a.ptrs(), 0, b.ptrs(), 0, out.ptrs(), 0, 512);
        windowChannelsStretched(ch, w.data(), 256, a.ptrs(), 0, out.ptrs(), 0, 512);
    }
    EXPECT_EQ(counter.count(), 0u);
}
