// Every analysis kernel this processor runs gives the bits of the plain loop. The window
// product first, against windowChannels: lengths around the vector widths, offsets, in
// place, and values across the whole range (zeros of both signs, the largest and smallest
// normal floats).

#include "pitch/AnalysisKernel.h"

#include "pitch/CpuFeatures.h"
#include "processing/ChannelOps.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST(AnalysisKernelTest, EveryKernelGivesTheProductsOfWindowChannels) {
    std::vector<WindowProduct> kernels = {chooseWindowProduct()};
    if (cpuHasAvx()) kernels.push_back(&windowChannelsAvx);
    const int channels = 3;
    const std::vector<float> noise = synth::whiteNoise(11u, 4 * 300, 2.0);
    std::vector<float> w(300);
    for (int i = 0; i < 300; ++i) w[static_cast<std::size_t>(i)] = noise[static_cast<std::size_t>(3 * 300 + i)];
    w[5] = -0.0f;
    w[6] = std::numeric_limits<float>::max();
    w[7] = std::numeric_limits<float>::min();
    for (WindowProduct product : kernels) {
        for (int n : {1, 7, 8, 9, 15, 16, 17, 128, 255}) {
            for (int offset : {0, 3}) {
                std::vector<std::vector<float>> src(channels), want(channels, std::vector<float>(300, 9.0f)),
                    got(channels, std::vector<float>(300, 9.0f));
                std::vector<const float*> s;
                std::vector<float*> a, b;
                for (int c = 0; c < channels; ++c) {
                    src[static_cast<std::size_t>(c)].assign(noise.begin() + c * 300, noise.begin() + (c + 1) * 300);
                    src[static_cast<std::size_t>(c)][9] = 0.0f;
                    src[static_cast<std::size_t>(c)][10] = -0.0f;
                    s.push_back(src[static_cast<std::size_t>(c)].data());
                    a.push_back(want[static_cast<std::size_t>(c)].data());
                    b.push_back(got[static_cast<std::size_t>(c)].data());
                }
                windowChannels(channels, w.data(), n, s.data(), offset, a.data(), 1);
                product(channels, w.data(), n, s.data(), offset, b.data(), 1);
                for (int c = 0; c < channels; ++c)
                    EXPECT_EQ(std::memcmp(want[static_cast<std::size_t>(c)].data(),
                                          got[static_cast<std::size_t>(c)].data(), sizeof(float) * 300),
                              0)
                        << "n = " << n << ", offset " << offset << ", channel " << c;
                // In place.
                std::vector<float*> inPlace;
                for (int c = 0; c < channels; ++c) inPlace.push_back(src[static_cast<std::size_t>(c)].data());
                product(channels, w.data(), n, s.data(), offset, inPlace.data(), offset);
                for (int c = 0; c < channels; ++c)
                    EXPECT_EQ(std::memcmp(want[static_cast<std::size_t>(c)].data() + 1,
                                          src[static_cast<std::size_t>(c)].data() + offset,
                                          sizeof(float) * static_cast<std::size_t>(n)),
                              0)
                        << "in place, n = " << n << ", offset " << offset << ", channel " << c;
            }
        }
    }
}

// Centre clipping clears what lies below the level and keeps the rest bit for bit, values
// that are not numbers and zeros of either sign included, on every kernel this processor
// runs and at every length around the vector widths.
TEST(AnalysisKernelTest, EveryKernelClipsAsThePlainLoop) {
    std::vector<ClipBelow> kernels = {chooseClipBelow(), &clipBelowSse2};
    if (cpuHasAvx()) kernels.push_back(&clipBelowAvx);
    std::vector<float> x = synth::whiteNoise(5u, 300, 1.0);
    x[3] = std::numeric_limits<float>::quiet_NaN();
    x[4] = -0.0f;
    x[5] = 0.3f;  // exactly at the level: kept
    x[6] = -0.3f;
    x[7] = std::numeric_limits<float>::infinity();
    for (ClipBelow clip : kernels) {
        for (int n : {1, 3, 4, 5, 8, 9, 17, 300}) {
            std::vector<float> want = x, got = x;
            for (int i = 0; i < n; ++i)
                if (std::fabs(want[static_cast<std::size_t>(i)]) < 0.3f) want[static_cast<std::size_t>(i)] = 0.0f;
            clip(got.data(), n, 0.3f);
            EXPECT_EQ(std::memcmp(want.data(), got.data(), sizeof(float) * want.size()), 0) << "n = " << n;
        }
    }
}

// The windowed frame and its peak from every kernel: the products of windowChannels and the
// largest of them above 0 as a running strict comparison finds it, a value that is not a
// number never winning, on frames of noise, of large negative values, with a peak at their
// very end or with values that are not numbers.
TEST(AnalysisKernelTest, EveryKernelFindsThePeakOfTheWindowedFrame) {
    std::vector<WindowPeak> kernels = {chooseWindowPeak(), &windowPeakSse2};
    if (cpuHasAvx()) kernels.push_back(&windowPeakAvx);
    const std::vector<float> w = synth::whiteNoise(21u, 300, 1.0);
    std::vector<std::vector<float>> frames(4, synth::whiteNoise(22u, 300, 1.0));
    for (float& v : frames[1]) v = -std::fabs(v) - 1.0f;
    frames[2][299] = 1e6f;
    frames[3][0] = std::numeric_limits<float>::quiet_NaN();
    frames[3][17] = std::numeric_limits<float>::quiet_NaN();
    for (WindowPeak peak : kernels) {
        for (const auto& x : frames) {
            for (int n : {1, 7, 8, 15, 16, 17, 33, 300}) {
                std::vector<float> want(300, -5.0f), got(300, -5.0f);
                float best = 0.0f;
                for (int i = 0; i < n; ++i) {
                    want[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
                    if (want[static_cast<std::size_t>(i)] > best) best = want[static_cast<std::size_t>(i)];
                }
                const float found = peak(w.data(), x.data(), got.data(), n);
                EXPECT_EQ(std::memcmp(&found, &best, sizeof(float)), 0) << "n = " << n;
                EXPECT_EQ(std::memcmp(want.data(), got.data(), sizeof(float) * want.size()), 0) << "n = " << n;
            }
        }
    }
}

// The first largest and smallest values' indices from every kernel, as a plain running
// scan finds them: ties (the first wins, zeros of either sign equal), values that are not
// numbers (never winning; one at the start keeps the start), ranges of every length around
// the vector widths and at every offset.
TEST(AnalysisKernelTest, EveryKernelFindsTheFirstExtremes) {
    struct Pair {
        FirstExtreme largest, smallest;
    };
    std::vector<Pair> kernels = {{chooseFirstMaximum(), chooseFirstMinimum()}};
    if (cpuHasAvx()) kernels.push_back({&firstMaximumAvx, &firstMinimumAvx});
    std::vector<std::vector<float>> rows(4, synth::whiteNoise(31u, 120, 1.0));
    for (float& v : rows[1]) v = std::floor(v * 3.0f);  // many ties
    rows[1][40] = -0.0f;
    rows[1][41] = 0.0f;
    rows[2][0] = std::numeric_limits<float>::quiet_NaN();
    rows[3][5] = std::numeric_limits<float>::quiet_NaN();
    rows[3][70] = std::numeric_limits<float>::quiet_NaN();
    const auto scan = [](const std::vector<float>& r, int from, int count, bool largest) {
        int best = from;
        for (int i = from + 1; i < from + count; ++i) {
            const float v = r[static_cast<std::size_t>(i)], b = r[static_cast<std::size_t>(best)];
            if (largest ? v > b : v < b) best = i;
        }
        return best;
    };
    for (const Pair& k : kernels)
        for (const auto& r : rows)
            for (int from : {0, 1, 3, 9})
                for (int count : {0, 1, 2, 7, 8, 9, 16, 17, 33, 100}) {
                    EXPECT_EQ(k.largest(r.data(), from, count), scan(r, from, count, true)) << from << " " << count;
                    EXPECT_EQ(k.smallest(r.data(), from, count), scan(r, from, count, false)) << from << " " << count;
                }
}
