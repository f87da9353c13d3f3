#include "pitch/SpliceBuffer.h"

#include "tests/pitch/ChannelRows.h"

#include <gtest/gtest.h>

#include <vector>

using pitchtest::Rows;

// Grains of 2k frames of a constant, faded over k at both ends and spliced k apart: silence,
// then the first rising half, then the constant (the halves add up to 1).
TEST(SpliceBufferTest, OverlappingHalvesRebuildAConstant) {
    for (int k : {256, 100, 512}) {
        SpliceBuffer splice(2, 4096);
        Rows grain(2, 2 * k, 0.5f), out(2, k);
        int delivered = 0;
        for (int step = 0; step < 5; ++step) {
            splice.splice(k, k, k, grain.get(), 0, out.get(), 0, 2 * k, &delivered);
            ASSERT_EQ(delivered, k);
            for (int c = 0; c < 2; ++c) {
                const auto& row = out.data[static_cast<std::size_t>(c)];
                if (step == 0) {
                    for (float v : row) ASSERT_EQ(v, 0.0f);
                } else if (step == 1) {
                    EXPECT_EQ(row[0], 0.0f);
                    EXPECT_GT(row[static_cast<std::size_t>(k - 1)], 0.49f);
                } else {
                    // The falling half of one grain lies on the rising half of the next; weights w
                    // and 1 - w on the constant 0.5 give 0.5 again.
                    for (float v : row) ASSERT_NEAR(v, 0.5f, 1e-5f) << k << " step " << step;
                }
            }
        }
    }
}

TEST(SpliceBufferTest, GapsBecomeSilenceAndHopZeroDeliversNothing) {
    SpliceBuffer splice(1, 1000);
    Rows grain(1, 100, 1.0f), out(1, 400, 9.0f);
    int delivered = -1;
    splice.splice(0, 0, 0, grain.get(), 0, out.get(), 0, 100, &delivered);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(splice.getPending(), 100);  // the silent pending sum cut to the grain

    splice.reset();
    // The 50 frames delivered here are silence, and the grain, without fades, becomes the pending
    // sum.
    splice.splice(50, 0, 0, grain.get(), 0, out.get(), 0, 100, &delivered);  // silence out
    // Only 100 frames are pending for a hop of 300, so the other 200 are filled with zeros. Frame
    // 300 keeps the filler 9.
    splice.splice(300, 0, 0, grain.get(), 0, out.get(), 0, 100, &delivered);
    ASSERT_EQ(delivered, 300);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out.data[0][static_cast<std::size_t>(i)], 1.0f) << i;  // the first grain
    for (int i = 100; i < 300; ++i) EXPECT_EQ(out.data[0][static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_EQ(out.data[0][300], 9.0f);
}

TEST(SpliceBufferTest, ResetDeliversSilenceFirst) {
    SpliceBuffer splice(1, 2048);
    Rows grain(1, 512, 1.0f), out(1, 256, 3.0f);
    int delivered = 0;
    splice.splice(256, 256, 256, grain.get(), 0, out.get(), 0, 512, &delivered);
    // Without this reset the next call would deliver the rising half of the first grain.
    // Afterwards, only the new grain's 512 frames are pending.
    splice.reset();
    splice.splice(256, 256, 256, grain.get(), 0, out.get(), 0, 512, &delivered);
    EXPECT_EQ(delivered, 256);
    for (float v : out.data[0]) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(splice.getPending(), 512);
}

// Finished frames left in place are the frames a copying call delivers, grain after grain,
// with hops longer and shorter than the grains and fades of changing length.
TEST(SpliceBufferTest, FramesLeftInPlaceAreTheCopiedOnes) {
    SpliceBuffer copying(2, 2000), inPlace(2, 2000);
    const int hops[] = {300, 120, 0, 450, 200, 700, 90};
    const int lengths[] = {500, 260, 100, 600, 420, 300, 400};
    for (int g = 0; g < 7; ++g) {
        const int n = lengths[g];
        Rows grain(2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                grain.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    static_cast<float>((i * 7 + g * 13 + c) % 23) / 23.0f;
        const int fade = n / 3;
        Rows out(2, 2000, -1.0f);
        int a = -1, b = -1;
        copying.splice(hops[g], fade, fade, grain.get(), 0, out.get(), 0, n, &a);
        float** finished = inPlace.splice(hops[g], fade, fade, grain.get(), 0, n, &b);
        ASSERT_EQ(a, b) << "grain " << g;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a; ++i)
                ASSERT_EQ(finished[c][i], out.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)])
                    << "grain " << g << ", frame " << i;
    }
}
