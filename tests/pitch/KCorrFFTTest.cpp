#include "pitch/KCorrFFT.h"

#include "pitch/Buffer1.h"
#include "processing/ChannelOps.h"
#include "tests/pitch/ChannelRows.h"
#include "tests/pitch/SyntheticSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using pitchtest::Rows;

TEST(KCorrFFTTest, ChoosesTheTransformByTheTwoLengths) {
    struct Case {
        // The sizes follow the sum of the lengths: 1000 + 1047 = 2047 still gets 2048, while a sum
        // of 2048 moves on to 4096. The last case, with a sum of 10000, stays at 8192.
        int templ, search, size;
    } cases[] = {{1000, 1047, 2048}, {1000, 1048, 4096}, {2048, 2047, 4096}, {2048, 2048, 8192}, {6000, 4000, 8192}};
    for (const Case& c : cases) {
        KCorrFFT k(1, 10, 10, 0);
        k.setTemplateLength(c.templ);
        k.setSearchLength(c.search);
        EXPECT_EQ(k.getFFTSize(), c.size) << c.templ << " + " << c.search;
    }
}

TEST(KCorrFFTTest, FindsATemplateCutFromTheSearchStretch) {
    const auto noise = synth::whiteNoise(5u, 5000);
    for (int channels : {1, 2, 6}) {
        KCorrFFT k(channels, 500, 1000, 1);
        Rows search(channels, 1500), templ(channels, 500);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 1500; ++i)
                search.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    noise[static_cast<std::size_t>(i + 700 * c)];
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 500; ++i)
                templ.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    search.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i + 37)];
        k.compute(templ.get(), 500, search.get(), 1500, 1000);
        // Mono analysis: channel 0 alone, except for stereo, whose mix holds the copy too.
        EXPECT_EQ(k.getArgMax(), 37) << channels;
        EXPECT_GT(k.getMaxValue(), 0.0f);
        EXPECT_LE(k.getMinValue(), 0.0f);
        EXPECT_GE(k.getNormalizedPeak(), 0.0f);
    }
}

TEST(KCorrFFTTest, SilentTemplateAndNegativeCorrelation) {
    KCorrFFT k(1, 100, 100, 0);
    Rows templ(1, 100), search(1, 200);
    for (int i = 0; i < 200; ++i) search.data[0][static_cast<std::size_t>(i)] = 1.0f;
    k.compute(templ.get(), 100, search.get(), 200, 100);
    EXPECT_EQ(k.getTemplateEnergy(), 0.0f);
    EXPECT_EQ(k.getMaxValue(), 0.0f);
    EXPECT_EQ(k.getMinValue(), 0.0f);
    EXPECT_EQ(k.getNormalizedPeak(), 0.0f);
    EXPECT_EQ(k.getArgMax(), 0);

    for (int i = 0; i < 100; ++i) templ.data[0][static_cast<std::size_t>(i)] = -1.0f;
    // One hundred products of -1 give about -100 at each lag. No lag is positive, so the maximum
    // stays at 0, and the normalized peak of 1 comes from the size of the negative side.
    k.compute(templ.get(), 100, search.get(), 200, 100);
    EXPECT_EQ(k.getMaxValue(), 0.0f);
    EXPECT_EQ(k.getNormalizedPeak(), 1.0f);
    EXPECT_EQ(k.refineLag(), 4000.0);  // the negative peak is the stronger
}

TEST(KCorrFFTTest, RefinesThePeriodOfATone) {
    const int period = 100;
    KCorrFFT k(1, 400, 350, 0);
    Rows templ(1, 400), search(1, 750);
    const auto x = synth::sine(44100.0 / period, 44100.0, 2000);
    // A decaying tone, so that the peak at the template's own offset is the largest.
    for (int i = 0; i < 750; ++i)
        search.data[0][static_cast<std::size_t>(i)] =
            x[static_cast<std::size_t>(i)] * static_cast<float>(std::exp(-i / 300.0));
    for (int i = 0; i < 400; ++i)
        templ.data[0][static_cast<std::size_t>(i)] = search.data[0][static_cast<std::size_t>(i + 30)];
    k.compute(templ.get(), 400, search.get(), 750, 350);
    EXPECT_NEAR(k.getArgMax(), 30, 3);
    EXPECT_NEAR(k.refineLag(), period, 2.0);
}

TEST(KCorrFFTTest, SegmentPeaksCoverTheSearchRange) {
    KCorrFFT k(1, 50, 100, 0);
    Rows templ(1, 50), search(1, 150);
    // A single impulse at index 0 makes the correlation equal to the search signal, so lag n has
    // the value n % 17 - 8.
    templ.data[0][0] = 1.0f;
    for (int i = 0; i < 150; ++i) search.data[0][static_cast<std::size_t>(i)] = static_cast<float>(i % 17) - 8.0f;
    k.compute(templ.get(), 50, search.get(), 150, 100);
    int argMin[6], argMax[6];
    float minValue[6], maxValue[6];
    int* a = argMin;
    int* b = argMax;
    float* c = minValue;
    float* d = maxValue;
    // Index and value rows go in pairs, minima before maxima, each passed as an array of one row
    // pointer.
    k.findSegmentPeaks(&a, &c, &b, &d, 6);
    // A segment is as long as one ramp of 17 values, so a full one runs from -8 to 8.
    const int starts[6] = {0, 17, 34, 51, 68, 85};
    for (int j = 0; j < 6; ++j) {
        const int end = j < 5 ? starts[j] + 17 : 100;
        EXPECT_GE(argMax[j], starts[j]);
        EXPECT_LT(argMax[j], end);
        EXPECT_GE(argMin[j], starts[j]);
        EXPECT_LT(argMin[j], end);
        // The last segment holds lags 85 .. 99, values -8 .. 6.
        EXPECT_NEAR(maxValue[j], j < 5 ? 8.0f : 6.0f, 1e-3f) << j;
        EXPECT_NEAR(minValue[j], -8.0f, 1e-3f) << j;
    }
}

// Mono analysis of a history: six channels correlate channel 0 alone, stereo the average
// of its two, exactly as a one-channel correlator over a history of that signal; also
// where the search stretch runs past the newest frame and the rest must be zeros.
TEST(KCorrFFTTest, MonoAnalysisOfTheHistoryReadsOnlyWhatItCorrelates) {
    const int length = 6000;
    for (int channels : {1, 2, 6}) {
        Rows input(channels, length);
        for (int c = 0; c < channels; ++c) {
            // Each channel has its own seed, so reading the wrong one would change the
            // correlation.
            const auto noise = synth::whiteNoise(11u + static_cast<std::uint32_t>(c), length);
            std::copy(noise.begin(), noise.end(), input.data[static_cast<std::size_t>(c)].begin());
        }
        Buffer1 history(channels, length, nullptr, 0);
        history.write(input.get(), 0, length);

        Rows mono(1, length);
        if (channels == 2) {
            mixDownChannels(2, input.get(), 0, mono.data[0].data(), length);
        } else {
            std::copy(input.data[0].begin(), input.data[0].end(), mono.data[0].begin());
        }
        Buffer1 monoHistory(1, length, nullptr, 0);
        monoHistory.write(mono.get(), 0, length);

        // The second search reads past the newest frame, after the first filled the rows.
        KCorrFFT k(channels, 1000, 800, 1);
        KCorrFFT reference(1, 1000, 800, 1);
        // Template length and lags together take 1800 frames. From 1000 they end inside the
        // history; from 4800 they would end at 6600, so the last 600 have no frames behind them.
        for (double searchPosition : {1000.0, length - 1200.0}) {
            k.computeFromRing(&history, 2500.0, searchPosition);
            reference.computeFromRing(&monoHistory, 2500.0, searchPosition);
            EXPECT_EQ(k.getArgMax(), reference.getArgMax()) << channels;
            EXPECT_EQ(k.getMaxValue(), reference.getMaxValue()) << channels;
            EXPECT_EQ(k.getMinValue(), reference.getMinValue()) << channels;
            EXPECT_EQ(k.getTemplateEnergy(), reference.getTemplateEnergy()) << channels;
            // The whole transform length is compared, and for exact equality: both correlators
            // must work on the same samples with the same arithmetic.
            const std::vector<float> got(k.getCorrelation(0), k.getCorrelation(0) + k.getFFTSize());
            const std::vector<float> want(reference.getCorrelation(0),
                                          reference.getCorrelation(0) + reference.getFFTSize());
            EXPECT_EQ(got, want) << channels << " channels, search at " << searchPosition;
        }
    }
}
