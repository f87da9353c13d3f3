/*
 * Checks the two zero-initialised containers, a flat array and a table of rows, in normal use, at
 * their limits and after failed allocations. Both hand out channels through a bool result plus a
 * pointer that is nulled when the index is out of range. Resizing discards the contents, and a
 * failed resize leaves an empty object that can still be called.
 */
#include "processing/standardLib/Buffer.h"
#include "processing/standardLib/Buffer2D.h"

#include <gtest/gtest.h>

#include <new>

using standardLib::CBuffer;
using standardLib::CBuffer2D;

TEST(CBufferTest, StartsZeroedAndReportsOneChannel) {
    CBuffer<float*> pointers(4);
    ASSERT_EQ(pointers.getSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pointers.getData()[i], nullptr);

    float** data = nullptr;
    EXPECT_TRUE(pointers.getChannel(0, data));
    EXPECT_EQ(data, pointers.getData());
    // The pointer is set to a valid address before each lookup, so a null afterwards must have
    // been written by getChannel(). Index 4 fails although there are four elements, because the
    // whole array is one channel.
    for (int index : {1, -1, 4}) {
        data = pointers.getData();
        EXPECT_FALSE(pointers.getChannel(index, data)) << index;
        EXPECT_EQ(data, nullptr) << index;
    }
    int count = 0;
    EXPECT_TRUE(pointers.getNumChannels(count));
    EXPECT_EQ(count, 1);
}

TEST(CBufferTest, FillAndResize) {
    CBuffer<float> b(5);
    b.fill(2.5f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.getData()[i], 2.5f);
    b.resize(8);
    EXPECT_EQ(b.getSize(), 8);
    // The old 2.5 values are not carried over, even for the first five elements.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.getData()[i], 0.0f);
    b.resize(0);
    EXPECT_EQ(b.getSize(), 0);
    b.fill(1.0f);  // nothing to fill
}

TEST(CBufferTest, FailedAllocationLeavesNoArray) {
    // EXPECT_THROW also accepts derived types, so std::bad_array_new_length, which new[] throws
    // for a negative size, satisfies it.
    EXPECT_THROW(CBuffer<float> bad(-1), std::bad_alloc);
    CBuffer<float> b(3);
    EXPECT_THROW(b.resize(-7), std::bad_alloc);
    EXPECT_EQ(b.getData(), nullptr);
    EXPECT_EQ(b.getSize(), 0);
    b.fill(1.0f);  // harmless without an array
    float dummy = 0.0f;
    float* data = &dummy;
    // Channel 0 still exists after the failure: the lookup succeeds and delivers a null pointer,
    // so true alone does not promise an array.
    EXPECT_TRUE(b.getChannel(0, data));
    EXPECT_EQ(data, nullptr);
}

TEST(CBuffer2DTest, RowsAreZeroedAndIndexedInRange) {
    CBuffer2D<float> b(3, 7);
    int count = -1;
    EXPECT_TRUE(b.getNumChannels(count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(b.getLength(), 7);
    for (int r = 0; r < 3; ++r) {
        float* row = nullptr;
        ASSERT_TRUE(b.getChannel(r, row));
        EXPECT_EQ(row, b.getRows()[r]);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(row[i], 0.0f);
        if (r > 0) {
            EXPECT_NE(row, b.getRows()[r - 1]);
        }
    }
    for (int index : {-1, 3, 100}) {
        float* row = b.getRows()[0];
        EXPECT_FALSE(b.getChannel(index, row)) << index;
        EXPECT_EQ(row, nullptr) << index;
    }
}

TEST(CBuffer2DTest, FillThenResizeReadsZero) {
    CBuffer2D<float> b(2, 4);
    b.fill(-3.0f);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.getRows()[r][i], -3.0f);
    b.resize(4, 9);
    int count = 0;
    b.getNumChannels(count);
    EXPECT_EQ(count, 4);
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 9; ++i) EXPECT_EQ(b.getRows()[r][i], 0.0f);
}

TEST(CBuffer2DTest, NoChannelsHoldsAnEmptyTable) {
    CBuffer2D<float> b(0, 16);
    // new[] with zero elements returns a non-null pointer, which keeps "no channels" distinct from
    // the null table of a failed allocation.
    EXPECT_NE(b.getRows(), nullptr);
    int count = -1;
    b.getNumChannels(count);
    EXPECT_EQ(count, 0);
    b.fill(1.0f);
    float* row = nullptr;
    EXPECT_FALSE(b.getChannel(0, row));
}

TEST(CBuffer2DTest, FailedAllocationLeavesNoTableAndNoRows) {
    // The rows made before the failing one are released (the leak checker sees to it).
    CBuffer2D<float> b(2, 5);
    // The table of three rows can be allocated and the first row then fails, so the clean-up meets
    // a partly built table. The old two rows are gone as well.
    EXPECT_THROW(b.resize(3, -1), std::bad_alloc);
    EXPECT_EQ(b.getRows(), nullptr);
    int count = -1;
    b.getNumChannels(count);
    EXPECT_EQ(count, 0);
    b.fill(1.0f);
    EXPECT_THROW(CBuffer2D<float> bad(-2, 5), std::bad_alloc);
}
