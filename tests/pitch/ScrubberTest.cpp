#include "pitch/Scrubber.h"

#include "tests/pitch/ChannelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using pitchtest::Rows;

std::vector<float> ramp(int n, int seed) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(0.05f * static_cast<float>(i) + static_cast<float>(seed));
    return x;
}

}  // namespace

// After a reset the output starts with exactly the 32 frames of margin: an impulse at the
// first input frame comes out centred on output frame 32.
TEST(ScrubberTest, HoldsBackExactlyTheMargin) {
    Scrubber s(1, 0.0f, nullptr, 0);
    EXPECT_EQ(s.getMargin(), 32);
    Rows in(1, 1000), out(1, 1100);
    in.data[0][0] = 1.0f;
    int n = 1000;
    s.process(in.get(), 0, out.get(), 0, 1000, &n);
    EXPECT_EQ(n, 1000);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(out.data[0][static_cast<std::size_t>(i)], 0.0f) << i;
    int peak = 0;
    for (int i = 0; i < n; ++i)
        if (std::fabs(out.data[0][static_cast<std::size_t>(i)]) >
            std::fabs(out.data[0][static_cast<std::size_t>(peak)]))
            peak = i;
    EXPECT_EQ(peak, 32);
    EXPECT_NEAR(out.data[0][32], 0.95f, 1e-6f);
}

TEST(ScrubberTest, WithoutInputWritesSilenceOnly) {
    Scrubber s(2, 0.0f, nullptr, 0);
    Rows in(2, 16), out(2, 16);
    for (auto& r : out.data) std::fill(r.begin(), r.end(), 5.0f);
    int n = 10;
    s.process(in.get(), 0, out.get(), 0, 0, &n);
    EXPECT_EQ(n, 10);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(out.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], 0.0f);
        EXPECT_EQ(out.data[static_cast<std::size_t>(c)][10], 5.0f);
    }
}

// The jump is measured from the ratio of the previous call, not from the one the table was built
// for. In the first run the ratio climbs 1.0, 1.15, 1.32, 1.5 in steps of at most 15 percent, and
// the width stays at 2 although the total rise is 50 percent. In the third, 1.5 to 1.7 keeps 6,
// while 1.7 to 2.1 is about 24 percent and rebuilds.
TEST(ScrubberTest, RebuildsTheTableOnlyOnJumpsAboveTwentyPercent) {
    struct Step {
        int nIn, nOut, halfWidth;
    };
    const std::vector<std::vector<Step>> runs = {
        {{1000, 1000, 2}, {1150, 1000, 2}, {1320, 1000, 2}, {1500, 1000, 2}},
        {{1000, 1000, 2}, {1250, 1000, 4}},
        {{1000, 1000, 2}, {1500, 1000, 6}, {1700, 1000, 6}, {2100, 1000, 9}},
        {{2000, 1000, 9}},
        {{4000, 1000, 13}},
        {{500, 1000, 9}},
    };
    for (const auto& run : runs) {
        // Each run needs a new object, because the width depends on the ratios that came before.
        // Starting directly at 2000/1000 or at 500/1000 gives 9 in both cases.
        Scrubber s(1, 0.0f, nullptr, 0);
        Rows in(1, 4000), out(1, 4200);
        for (const Step& step : run) {
            int n = step.nOut;
            s.process(in.get(), 0, out.get(), 0, step.nIn, &n);
            EXPECT_EQ(s.getHalfWidth(), step.halfWidth) << step.nIn << "/" << step.nOut;
        }
    }
    // The width is read before any process call, so here it comes from the constructor's second
    // argument alone.
    Scrubber wide(1, 1.0f, nullptr, 0);
    EXPECT_EQ(wide.getHalfWidth(), 17);
}

// The stream does not depend on how it is cut into calls, blocks above 959 frames
// included: every output frame sees all its taps.
TEST(ScrubberTest, CallSizesDoNotChangeTheStream) {
    const int total = 6000;
    for (int channels : {1, 2, 3}) {
        Rows in(channels, total);
        for (int c = 0; c < channels; ++c) {
            const auto x = ramp(total, c);
            std::copy(x.begin(), x.end(), in.data[static_cast<std::size_t>(c)].begin());
        }
        Scrubber whole(channels, 0.0f, nullptr, 0), parts(channels, 0.0f, nullptr, 0);
        Rows a(channels, total + 64), b(channels, total + 64);
        int n = total;
        whole.process(in.get(), 0, a.get(), 0, total, &n);
        ASSERT_EQ(n, total);
        int done = 0, written = 0;
        for (int size : {700, 1300, 64, 2500, 1436}) {
            int m = size;
            std::vector<float*> src(in.ptrs), dst(b.ptrs);
            for (auto& p : src) p += done;
            for (auto& p : dst) p += written;
            parts.process(src.data(), 0, dst.data(), 0, size, &m);
            done += size;
            written += m;
        }
        ASSERT_EQ(written, total);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_NEAR(a.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)],
                            b.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], 1e-6f)
                    << c << " " << i;
    }
}

// After a reset the first call's output is corrected to the margin; the calls after it
// go on seamlessly at any ratio: a sine comes out without a step larger than its own.
TEST(ScrubberTest, TheStreamGoesOnSeamlesslyAfterTheFirstCall) {
    const double amplitude = 0.5, omega = 2.0 * 3.141592653589793 * 220.0 / 44100.0;
    for (double ratio : {0.5, 0.89, 1.12, 1.2, 2.0}) {
        for (int size : {1000, 300, 2500}) {
            Scrubber s(1, 0.0f, nullptr, 0);
            const int total = 8 * size;
            Rows in(1, total), out(1, 3 * total);
            for (int i = 0; i < total; ++i)
                in.data[0][static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(omega * i));
            int written = 0;
            for (int done = 0; done < total; done += size) {
                int m = static_cast<int>(size / ratio);
                float* src = in.ptrs[0] + done;
                float* dst = out.ptrs[0] + written;
                s.process(&src, 0, &dst, 0, size, &m);
                written += m;
            }
            // The sine at the output rate steps by at most amplitude x omega x ratio.
            const double own = amplitude * omega * ratio;
            double largest = 0.0;
            for (int i = 64; i < written; ++i)
                largest = std::max(largest,
                                   std::fabs(static_cast<double>(out.data[0][static_cast<std::size_t>(i)]) -
                                             static_cast<double>(out.data[0][static_cast<std::size_t>(i - 1)])));
            EXPECT_LT(largest, 1.1 * own) << "ratio " << ratio << ", calls of " << size;
        }
    }
}

// A call taken in parts writes the frames one call writes, whatever the parts, the first
// call after a reset (corrected to the margin) included; the count planned for it before
// it begins is the count it writes.
TEST(ScrubberTest, OutputTakenInPartsIsTheWholeCallsOutput) {
    const int total = 20000;
    Rows in(2, total);
    for (int c = 0; c < 2; ++c) {
        const auto x = ramp(total, c);
        std::copy(x.begin(), x.end(), in.data[static_cast<std::size_t>(c)].begin());
    }
    for (double ratio : {1.0, 0.5, 0.89, 1.5, 3.0}) {
        for (int part : {1, 7, 64, 1000}) {
            Scrubber whole(2, 0.0f, nullptr, 0), parts(2, 0.0f, nullptr, 0);
            Rows a(2, 3 * total), b(2, 3 * total);
            int done = 0, written = 0;
            for (int size : {1200, 700, 2500, 64, 3000}) {
                std::vector<float*> src(in.ptrs), da(a.ptrs), db(b.ptrs);
                for (auto& p : src) p += done;
                for (auto& p : da) p += written;
                for (auto& p : db) p += written;
                int m = static_cast<int>(size / ratio);
                whole.process(src.data(), 0, da.data(), 0, size, &m);
                int promised = static_cast<int>(size / ratio);
                const int planned = parts.plannedOutput(size, promised);
                ASSERT_TRUE(parts.beginProcess(src.data(), 0, size, &promised));
                ASSERT_EQ(planned, promised) << ratio << " " << part;
                EXPECT_TRUE(parts.isPending());
                int got = 0;
                for (int n; (n = parts.pullOutput(db.data(), got, part)) > 0;) got += n;
                EXPECT_FALSE(parts.isPending());
                ASSERT_EQ(got, m) << ratio << " " << part;
                ASSERT_EQ(promised, m) << ratio << " " << part;
                done += size;
                written += m;
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < written; ++i)
                    ASSERT_EQ(a.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)],
                              b.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)])
                        << "ratio " << ratio << ", parts of " << part << ", channel " << c << ", frame " << i;
        }
    }
}

// What beginProcess refuses is planned as no frame: empty counts, and a first call too
// short to reach its first input frame (only the first: later calls are not corrected).
TEST(ScrubberTest, ARefusedCallIsPlannedAsNoFrame) {
    Scrubber s(1, 0.0f, nullptr, 0);
    Rows in(1, 4000), out(1, 4000);
    EXPECT_EQ(s.plannedOutput(0, 100), 0);
    EXPECT_EQ(s.plannedOutput(100, 0), 0);
    // Ten input frames for one output frame: its three lead-in outputs are more than it asks.
    int m = 1;
    EXPECT_EQ(s.plannedOutput(10, m), 0);
    EXPECT_FALSE(s.beginProcess(in.get(), 0, 10, &m));
    int n = 500;
    s.process(in.get(), 0, out.get(), 0, 1000, &n);
    EXPECT_EQ(s.plannedOutput(10, 1), 1);
}

TEST(ScrubberTest, NegativeCountsPlayTheBlockBackwards) {
    const int n = 800;
    Rows in(1, n), reversed(1, n), a(1, n + 64), b(1, n + 64);
    const auto x = ramp(n, 1);
    std::copy(x.begin(), x.end(), in.data[0].begin());
    for (int i = 0; i < n; ++i)
        reversed.data[0][static_cast<std::size_t>(i)] = in.data[0][static_cast<std::size_t>(n - 1 - i)];
    Scrubber back(1, 0.0f, nullptr, 0), forward(1, 0.0f, nullptr, 0);
    int m1 = n, m2 = n;
    back.process(in.get(), 0, a.get(), 0, -n, &m1);
    forward.process(reversed.get(), 0, b.get(), 0, n, &m2);
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(a.data[0], b.data[0]);
}

// The input is offered but no output is wanted; the filler 7 shows that not even the first frame
// is written.
TEST(ScrubberTest, AskingForNoFrameWritesNothing) {
    Scrubber s(1, 0.0f, nullptr, 0);
    Rows in(1, 100), out(1, 100);
    const auto x = ramp(100, 0);
    std::copy(x.begin(), x.end(), in.data[0].begin());
    for (float& v : out.data[0]) v = 7.0f;
    int n = 0;
    s.process(in.get(), 0, out.get(), 0, 100, &n);
    EXPECT_EQ(n, 0);
    for (float v : out.data[0]) EXPECT_EQ(v, 7.0f);
}
