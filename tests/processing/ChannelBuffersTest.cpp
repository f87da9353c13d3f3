#include "processing/ChannelBuffers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <new>

namespace {

// The pointer table sits at the front of the block, so its address is the address of the block.
const unsigned char* blockOf(const ChannelBuffers& b) { return reinterpret_cast<const unsigned char*>(b.m_ppRows); }

std::ptrdiff_t byteOffset(const ChannelBuffers& b, const float* p) {
    return reinterpret_cast<const unsigned char*>(p) - blockOf(b);
}

}  // namespace

TEST(ChannelBuffersLayout, TableAndRowsTakeWholeSixtyFourByteUnits) {
    struct Case {
        int channels, length;
        // Sizes rounded up to 64 bytes, with 8-byte pointers and 4-byte floats. Nine pointers take
        // 72 bytes, so 2 units; 100 samples take 400 bytes, so 7 units.
        int tableUnits, rowUnits;
    } cases[] = {
        {2, 10, 1, 1},   // (1 + 2 x 1) x 64 = 192 bytes
        {1, 16, 1, 1},   // a row of exactly one unit
        {1, 17, 1, 2},   // one sample more takes a second unit
        {8, 1, 1, 1},    // eight pointers fill the table unit
        {9, 100, 2, 7},  // the ninth pointer needs a second one
        {6, 4096, 1, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.length);
        ChannelBuffers b;
        b.init(c.channels, c.length);
        EXPECT_EQ(b.m_nChannels, c.channels);
        EXPECT_EQ(b.m_nLength, c.length);
        EXPECT_EQ(b.m_nOffset, 0);
        EXPECT_EQ(b.getRows(), b.m_ppRows);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blockOf(b)) % 64, 0u);
        for (int i = 0; i < c.channels; ++i) {
            EXPECT_EQ(byteOffset(b, b.m_ppRows[i]), (c.tableUnits + i * c.rowUnits) * 64) << i;
            EXPECT_EQ(b.getRowsFrom(i)[0], b.m_ppRows[i]);
            // A unit holds 16 floats, so the padding behind the requested length is checked too.
            // Earlier rows are already filled with 1 when a later one is read, so an overlap would
            // show as a non-zero sample.
            const std::ptrdiff_t units = static_cast<std::ptrdiff_t>(c.rowUnits) * 16;
            for (std::ptrdiff_t k = 0; k < units; ++k) ASSERT_EQ(b.m_ppRows[i][k], 0.0f) << i << "," << k;
            // The whole row is writable (the sanitizer build checks the bounds).
            for (std::ptrdiff_t k = 0; k < units; ++k) b.m_ppRows[i][k] = 1.0f;
        }
        b.release();
        EXPECT_EQ(b.m_ppRows, nullptr);
    }
}

TEST(ChannelBuffersLifecycle, InitAgainGivesAFreshZeroedBlock) {
    ChannelBuffers b;
    b.init(2, 10);
    b.m_ppRows[1][9] = 5.0f;
    b.setOffset(3);
    // Called on a live buffer with an offset set: the new block must start zeroed and with its
    // rows at offset 0.
    b.init(3, 40);
    EXPECT_EQ(b.m_nChannels, 3);
    EXPECT_EQ(b.m_nLength, 40);
    EXPECT_EQ(b.m_nOffset, 0);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 40; ++k) ASSERT_EQ(b.m_ppRows[i][k], 0.0f);
    b.release();
    b.release();  // a second release is harmless
    b.init(0, 10);
    EXPECT_NE(b.getRows(), nullptr);
    b.release();
    EXPECT_THROW(b.init(-1, 10), std::bad_alloc);
    EXPECT_THROW(b.init(2, -10), std::bad_alloc);
    EXPECT_EQ(b.getRows(), nullptr);
}

TEST(ChannelBuffersOffset, MovesEveryRowRelativeToItsStart) {
    ChannelBuffers b;
    b.init(3, 200);
    float* starts[3] = {b.m_ppRows[0], b.m_ppRows[1], b.m_ppRows[2]};
    b.setOffset(100);
    // Offsets do not add up. After 100 and then 40 the rows stand at 40, not at 140, and 0
    // restores the starts.
    b.setOffset(40);
    EXPECT_EQ(b.m_nOffset, 40);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.m_ppRows[i], starts[i] + 40) << i;
    EXPECT_EQ(b.getRowsFrom(2)[0], starts[2] + 40);
    b.setOffset(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.m_ppRows[i], starts[i]) << i;
    b.release();
}

TEST(NextPowerOfTwo, SmallestPowerAtLeastNAndNeverBelowFour) {
    struct Case {
        int n, expected;
    } cases[] = {
        {INT_MIN, 4},
        {-5, 4},
        {0, 4},
        {1, 4},
        {4, 4},
        {5, 8},
        {8, 8},
        {9, 16},
        {16, 16},
        {17, 32},
        {4097, 8192},
        {1 << 29, 1 << 29},
        {(1 << 29) + 1, 1 << 30},
        {1 << 30, 1 << 30},
        {INT_MAX, 1 << 30},  // beyond int's range: the largest power it holds
    };
    for (const Case& c : cases) EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
}
