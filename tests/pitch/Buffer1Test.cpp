#include "pitch/Buffer1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Frame p of channel c carries the value 1000 c + p + 1, so every sample names itself.
float valueOf(int channel, double position) { return static_cast<float>(1000.0 * channel + position + 1.0); }

class Frames {
public:
    Frames(int channels, int length) : m_rows(static_cast<size_t>(channels)) {
        for (auto& row : m_rows) row.assign(static_cast<size_t>(length), -1.0f);
        for (auto& row : m_rows) m_pointers.push_back(row.data());
    }
    // Fills frames [0, n) with the values of absolute positions first, first + 1, ...
    void fillFrom(double first, int n) {
        for (size_t c = 0; c < m_rows.size(); ++c)
            for (int i = 0; i < n; ++i) m_rows[c][static_cast<size_t>(i)] = valueOf(static_cast<int>(c), first + i);
    }
    float** get() { return m_pointers.data(); }
    float at(int c, int i) const { return m_rows[static_cast<size_t>(c)][static_cast<size_t>(i)]; }

private:
    std::vector<std::vector<float>> m_rows;
    std::vector<float*> m_pointers;
};

class Buffer1Test : public ::testing::Test {
protected:
    static constexpr int kChannels = 2;
    static constexpr int kLength = 8;

    // Appends n frames continuing the clock, from a block with a leading offset.
    void append(int n, int offset = 3) {
        Frames data(kChannels, n + offset);
        // The lead-in counts back from the clock: with 5 frames written and an offset of 3,
        // filling starts at position 2 and index 3 carries position 5. A write that ignored the
        // offset would store the wrong values.
        data.fillFrom(ring.getTotalWritten() - offset, n + offset);
        ring.write(data.get(), offset, n);
    }

    // Reads and returns the frames of channel 0 and checks channel 1 agrees.
    std::vector<float> readAt(double position, int n, int* got) {
        Frames out(kChannels, std::max(n, 0) + 2);
        ring.read(position, out.get(), 2, n, got);
        std::vector<float> frames;
        for (int i = 0; i < *got; ++i) {
            frames.push_back(out.at(0, 2 + i));
            const float other = out.at(1, 2 + i);
            EXPECT_EQ(other == 0.0f ? 0.0f : other - 1000.0f, out.at(0, 2 + i)) << "channels disagree";
        }
        for (int i = *got; i < n; ++i) EXPECT_EQ(out.at(0, 2 + i), -1.0f) << "written beyond got";
        EXPECT_EQ(out.at(0, 1), -1.0f) << "written before outOffset";
        return frames;
    }

    Buffer1 ring{kChannels, kLength, nullptr, 0};
};

std::vector<float> positions(std::initializer_list<double> ps) {
    std::vector<float> v;
    for (double p : ps) v.push_back(valueOf(0, p));
    return v;
}

TEST_F(Buffer1Test, ReadsWhatWasWritten) {
    append(5);
    int got = -1;
    EXPECT_EQ(readAt(0.0, 3, &got), positions({0, 1, 2}));
    EXPECT_EQ(got, 3);
    EXPECT_EQ(readAt(2.0, 10, &got), positions({2, 3, 4}));
    EXPECT_EQ(got, 3);
    EXPECT_EQ(readAt(2.5, 10, &got), positions({3, 4}));  // a fraction starts at the next frame
    EXPECT_EQ(ring.getTotalWritten(), 5.0);
}

TEST_F(Buffer1Test, NothingBeyondTheNewestFrame) {
    append(5);
    for (double p :
         {5.0, 4.5, 6.0, 1e9, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        int got = -1;
        EXPECT_TRUE(readAt(p, 4, &got).empty()) << p;
        EXPECT_EQ(got, 0) << p;
    }
}

TEST_F(Buffer1Test, OldPositionsStartAtTheOldestHeldFrame) {
    append(13);  // frames 5 .. 12 held
    int got = -1;
    EXPECT_EQ(readAt(0.0, 8, &got), positions({5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(readAt(-1e300, 2, &got), positions({5, 6}));
    EXPECT_EQ(readAt(-std::numeric_limits<double>::infinity(), 1, &got), positions({5}));
}

TEST_F(Buffer1Test, PositionsBeforeZeroReadSilenceUntilTheRingIsFull) {
    append(5);
    int got = -1;
    // Five frames in a ring of 8 put the oldest held position at 5 - 8 = -3: three silent frames,
    // then frame 0.
    std::vector<float> frames = readAt(-3.0, 4, &got);
    ASSERT_EQ(got, 4);
    EXPECT_EQ(frames, (std::vector<float>{0.0f, 0.0f, 0.0f, valueOf(0, 0)}));
}

TEST_F(Buffer1Test, WritesWrapAndSplit) {
    append(6);
    append(4);  // crosses the end: slots 6, 7 then 0, 1
    int got = -1;
    // Ten frames in total leave positions 2 to 9, and reading them crosses the wrap as well.
    EXPECT_EQ(readAt(2.0, 8, &got), positions({2, 3, 4, 5, 6, 7, 8, 9}));

    Buffer1 exact(1, 8, nullptr, 0);
    std::vector<float> block(8);
    for (int i = 0; i < 8; ++i) block[static_cast<size_t>(i)] = valueOf(0, i);
    float* rows[1] = {block.data()};
    exact.write(rows, 0, 5);
    exact.write(rows, 5, 3);  // ends exactly at the end of the rows
    float next = valueOf(0, 8);
    float* nextRow[1] = {&next};
    exact.write(nextRow, 0, 1);  // lands in slot 0
    std::vector<float> out(8, -1.0f);
    float* outRows[1] = {out.data()};
    exact.read(1.0, outRows, 0, 8, &got);
    ASSERT_EQ(got, 8);
    EXPECT_EQ(out, positions({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Buffer1Test, LongWritesKeepTheNewestFramesAndCountAll) {
    append(3);
    append(kLength);  // exactly the length: replaces everything
    int got = -1;
    EXPECT_EQ(readAt(0.0, 8, &got), positions({3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ring.getTotalWritten(), 11.0);
    append(12);  // 1.5 x length
    EXPECT_EQ(ring.getTotalWritten(), 23.0);
    EXPECT_EQ(readAt(0.0, 8, &got), positions({15, 16, 17, 18, 19, 20, 21, 22}));
}

TEST_F(Buffer1Test, EmptyAndNegativeCountsChangeNothing) {
    append(4);
    Frames block(kChannels, 4);
    // Values from position 100 on would stand out if either write stored anything.
    block.fillFrom(100.0, 4);
    ring.write(block.get(), 0, 0);
    ring.write(block.get(), 0, -3);
    EXPECT_EQ(ring.getTotalWritten(), 4.0);
    int got = -1;
    EXPECT_TRUE(readAt(0.0, 0, &got).empty());
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(readAt(0.0, -5, &got).empty());
    EXPECT_EQ(got, 0);
    EXPECT_EQ(readAt(0.0, 4, &got), positions({0, 1, 2, 3}));
}

TEST_F(Buffer1Test, ResetReturnsToSilenceAtPositionZero) {
    append(11);
    ring.reset();
    EXPECT_EQ(ring.getTotalWritten(), 0.0);
    int got = -1;
    EXPECT_TRUE(readAt(0.0, 4, &got).empty());
    // All eight positions before zero are readable right after a reset, so frames from before it
    // must no longer show.
    std::vector<float> zeros = readAt(-8.0, 8, &got);
    EXPECT_EQ(zeros, std::vector<float>(8, 0.0f));
    append(2);
    EXPECT_EQ(readAt(0.0, 4, &got), positions({0, 1}));
}

// Random writes and reads against the plain definition: frame p is held when
// max(0, total - length) <= p < total, older positions start at the oldest held frame.
TEST(Buffer1Model, RandomTrafficMatchesTheDefinition) {
    const int channels = 3, length = 37;
    Buffer1 ring(channels, length, nullptr, 0);
    synth::Noise noise(2024);
    auto randomInt = [&](int lo, int hi) {
        return lo + static_cast<int>((noise.next() + 1.0) * 0.5 * (hi - lo + 1)) % (hi - lo + 1);
    };
    double total = 0.0;
    std::vector<float> scratch(200);
    std::vector<std::vector<float>> in(channels, std::vector<float>(120)), out(channels, std::vector<float>(120));
    std::vector<float*> inRows, outRows;
    for (int c = 0; c < channels; ++c) {
        inRows.push_back(in[static_cast<size_t>(c)].data());
        outRows.push_back(out[static_cast<size_t>(c)].data());
    }
    int views = 0, declined = 0;
    for (int step = 0; step < 3000; ++step) {
        const int n = randomInt(0, 90), offset = randomInt(0, 20);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                in[static_cast<size_t>(c)][static_cast<size_t>(offset + i)] = valueOf(c, total + i);
        ring.write(inRows.data(), offset, n);
        total += n;
        ASSERT_EQ(ring.getTotalWritten(), total);

        const double position = total - randomInt(-5, length + 10) + (randomInt(0, 1) ? 0.5 : 0.0);
        const int want = randomInt(0, 60);
        for (auto& row : out) std::fill(row.begin(), row.end(), -1.0f);
        int got = -1;
        ring.read(position, outRows.data(), 0, want, &got);

        double first = std::fmin(position, total);
        first = std::fmax(first, total - length);
        const int held = static_cast<int>(total - first);
        const double start = total - held;
        ASSERT_EQ(got, std::min(want, held)) << "step " << step;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < got; ++i) {
                const double p = start + i;
                ASSERT_LT(p, total) << "beyond the newest frame";
                const float expected = p < 0.0 ? 0.0f : valueOf(c, p);
                ASSERT_EQ(out[static_cast<size_t>(c)][static_cast<size_t>(i)], expected) << "step " << step;
            }
        // A view shows what read copied, where all frames asked for are held without a
        // wrap; it declines otherwise.
        int at = -1;
        float** rows = ring.view(position, want, &at);
        if (want == 0 || got < want) {
            ASSERT_EQ(rows, nullptr) << "step " << step;
        } else if (rows != nullptr) {
            ASSERT_GE(at, 0);
            ASSERT_LE(at + want, length);
            ++views;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < want; ++i)
                    ASSERT_EQ(rows[c][at + i], out[static_cast<size_t>(c)][static_cast<size_t>(i)]) << "step " << step;
        } else {
            ++declined;
        }
    }
    EXPECT_GT(views, 100);
    EXPECT_GT(declined, 10);  // reads across the ring's end
}

TEST(Buffer1Memory, ExternalBlockAndNoAllocationAfterConstruction) {
    alignas(8) static unsigned char block[4096];
    std::fill(block, block + sizeof block, static_cast<unsigned char>(0xAB));
    {
        Buffer1 ring(2, 100, block, sizeof block);
        std::vector<float> a(300, 1.0f), b(300, 2.0f), o1(300, -1.0f), o2(300, -1.0f);
        float* in[2] = {a.data(), b.data()};
        float* out[2] = {o1.data(), o2.data()};
        int got = 0;
        ring.read(-100.0, out, 0, 100, &got);  // the unwritten ring, read from the block
        ASSERT_EQ(got, 100);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(o1[static_cast<size_t>(i)] + o2[static_cast<size_t>(i)], 0.0f);
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 10; ++i) {
            ring.write(in, 0, 70);
            ring.read(ring.getTotalWritten() - 90.0, out, 0, 300, &got);
        }
        ring.reset();
        EXPECT_EQ(counter.count(), 0u);
        EXPECT_EQ(got, 90);
    }
    EXPECT_NE(block[4095], 0);  // beyond the requested size, left alone
}

}  // namespace
