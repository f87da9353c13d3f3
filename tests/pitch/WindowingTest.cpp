#include "pitch/Windowing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "tests/pitch/ChannelRows.h"
#include "tests/pitch/SyntheticSignals.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr double kTwoPi = 2.0 * synth::kPi;

// A window's coefficients, or an empty vector for a window without any.
std::vector<float> coefficients(const Windowing& w) {
    const float* c = w.getCoefficients();
    if (c == nullptr || w.getLength() <= 0) return {};
    return std::vector<float>(c, c + w.getLength());
}

using pitchtest::Rows;

// Double rows, filled with a marker value.
struct DoubleRows : pitchtest::ChannelRows<double> {
    DoubleRows(int channels, int length) : ChannelRows(channels, length, -9.0) {}
};

// The seed fixes the sequence, so a failing comparison can be repeated with the same samples.
Rows randomRows(int channels, int length, std::uint32_t seed) {
    Rows r(channels, length);
    synth::Noise noise(seed);
    for (auto& row : r.data)
        for (float& v : row) v = static_cast<float>(noise.next());
    return r;
}

TEST(Windowing, TablesFollowTheirClosedForms) {
    struct Case {
        const char* name;
        std::function<Windowing*(int)> make;
        std::function<double(int, int)> formula;  // (j, N)
    };
    // The formulas divide by N, not N - 1, so the windows are periodic: the peak lies at N / 2 and
    // the first value would come again at j = N, which is not stored.
    const Case cases[] = {
        {"Hamming", [](int n) { return new Hamming(1, n); },
         [](int j, int n) { return 0.54 - 0.46 * std::cos(kTwoPi * j / n); }},
        {"Hanning", [](int n) { return new Hanning(1, n, 0, 0); },
         [](int j, int n) { return 0.5 - 0.5 * std::cos(kTwoPi * j / n); }},
        {"BristowJohnson", [](int n) { return new BristowJohnson(1, n); },
         [](int j, int n) {
             const double t = kTwoPi * j / n;
             // At t = 0 this is 0.5 - 0.5625 + 0.0625 = 0, and at t = pi it is 0.5 + 0.5625 -
             // 0.0625 = 1.
             return 0.5 - 0.5625 * std::cos(t) + 0.0625 * std::cos(3.0 * t);
         }},
    };
    for (const Case& c : cases) {
        // An odd length and one that is no power of two are included, because neither may change
        // the formula.
        for (int n : {7, 8, 128, 1000, 1024, 2048}) {
            std::unique_ptr<Windowing> w(c.make(n));
            ASSERT_EQ(w->getLength(), n);
            const std::vector<float> table = coefficients(*w);
            // The tolerance is just above 2^-23, the spacing of floats from 1 upwards, so the
            // table must be correct to about float precision.
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(table[static_cast<size_t>(j)], c.formula(j, n), 1.2e-7)
                    << c.name << " N = " << n << " j = " << j;
        }
    }
}

TEST(Windowing, NamedValues) {
    Hamming hamming(1, 128);
    std::vector<float> h = coefficients(hamming);
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(h[0], 0.08f);
    EXPECT_FLOAT_EQ(h[64], 1.0f);
    EXPECT_EQ(h[127], h[1]);

    Hanning hann(1, 8, 0, 0);
    const float want[] = {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f, 0.8535534f, 0.5f, 0.1464466f};
    std::vector<float> w = coefficients(hann);
    ASSERT_EQ(w.size(), 8u);
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(w[static_cast<size_t>(j)], want[j], 1e-7f) << j;

    Hanning padded(1, 10, 1, 1);
    std::vector<float> p = coefficients(padded);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[9], 0.0f);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(p[static_cast<size_t>(j + 1)], w[static_cast<size_t>(j)]) << j;

    Hanning shifted(1, 12, 3, 5);  // 4 points from index 3
    std::vector<float> s = coefficients(shifted);
    ASSERT_EQ(s.size(), 12u);
    const float four[] = {0.0f, 0.5f, 1.0f, 0.5f};
    for (int j = 0; j < 12; ++j) {
        const float expected = (j >= 3 && j < 7) ? four[j - 3] : 0.0f;
        EXPECT_NEAR(s[static_cast<size_t>(j)], expected, 1e-7f) << j;
    }

    BristowJohnson bj(1, 1024);
    std::vector<float> b = coefficients(bj);
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_FLOAT_EQ(b[256], 0.5f);
    EXPECT_FLOAT_EQ(b[512], 1.0f);
}

TEST(Windowing, HalvesHalfAWindowApartAddUpToOne) {
    BristowJohnson bj(1, 1024);
    Hanning hann(1, 1024, 0, 0);
    for (const Windowing* w : {static_cast<const Windowing*>(&bj), static_cast<const Windowing*>(&hann)}) {
        const float* c = w->getCoefficients();
        for (int j = 0; j < 512; ++j) EXPECT_NEAR(c[j] + c[j + 512], 1.0f, 2e-7f) << j;
    }
}

TEST(Windowing, DegenerateTablesAreAllZero) {
    Windowing plain(2, 16);
    Hanning empty(1, 8, 4, 4);      // no points left
    Hanning negative(1, 8, 2, -3);  // would run past the table
    for (const Windowing* w : {static_cast<const Windowing*>(&plain), static_cast<const Windowing*>(&empty),
                               static_cast<const Windowing*>(&negative)}) {
        for (float v : coefficients(*w)) EXPECT_EQ(v, 0.0f);
    }
    Rows x = randomRows(2, 16, 4);
    plain.applyInPlaceChannels(x.get());
    for (auto& row : x.data)
        for (float v : row) EXPECT_EQ(v, 0.0f);
}

TEST(Windowing, PlainApplicationsMultiplyEachChannel) {
    const int n = 64, channels = 3;
    Hamming w(channels, n);
    const float* c = w.getCoefficients();
    const Rows source = randomRows(channels, n + 20, 8);

    Rows in = source;
    Rows out(channels, n + 30, -5.0f);
    w.applyWithOffsets(in.get(), 7, out.get(), 11);
    for (int ch = 0; ch < channels; ++ch) {
        for (int i = 0; i < n + 30; ++i) {
            const float got = out.data[static_cast<size_t>(ch)][static_cast<size_t>(i)];
            if (i < 11 || i >= 11 + n) {
                EXPECT_EQ(got, -5.0f) << "written outside the block at " << i;
            } else {
                EXPECT_EQ(got, c[i - 11] * source.data[static_cast<size_t>(ch)][static_cast<size_t>(i - 11 + 7)]);
            }
        }
    }

    Rows to(channels, n);
    w.applyTo(in.get(), to.get());
    Rows inPlace = source;
    w.applyInPlaceChannels(inPlace.get());
    std::vector<float> single = source.data[0];
    w.applyInPlace(single.data());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i) {
            const float want = c[i] * source.data[static_cast<size_t>(ch)][static_cast<size_t>(i)];
            EXPECT_EQ(to.data[static_cast<size_t>(ch)][static_cast<size_t>(i)], want);
            EXPECT_EQ(inPlace.data[static_cast<size_t>(ch)][static_cast<size_t>(i)], want);
            if (ch == 0) {
                EXPECT_EQ(single[static_cast<size_t>(i)], want);
            }
        }
    EXPECT_EQ(inPlace.data[0][static_cast<size_t>(n)], source.data[0][static_cast<size_t>(n)]);
}

TEST(Windowing, DoublePrecisionForms) {
    const int n = 32, channels = 2;
    BristowJohnson w(channels, n);
    const float* c = w.getCoefficients();
    Rows in = randomRows(channels, n + 4, 12);

    DoubleRows plain(channels, n + 2), stretchedSame(channels, n + 2);
    w.applyToDouble(in.get(), 4, plain.get(), 2);
    w.applyStretchedToDouble(in.get(), 4, stretchedSame.get(), 2, n);
    for (int ch = 0; ch < channels; ++ch) {
        EXPECT_EQ(plain.data[static_cast<size_t>(ch)][1], -9.0);
        for (int i = 0; i < n; ++i) {
            const double want =
                static_cast<double>(c[i] * in.data[static_cast<size_t>(ch)][static_cast<size_t>(i + 4)]);
            EXPECT_EQ(plain.data[static_cast<size_t>(ch)][static_cast<size_t>(i + 2)], want);
            EXPECT_EQ(stretchedSame.data[static_cast<size_t>(ch)][static_cast<size_t>(i + 2)], want);
        }
    }

    // Periodic spreading: count = N / 2 takes every second coefficient; count = 2N
    // interpolates, and the last positions, past the last coefficient, hold it.
    Rows ones(channels, 2 * n, 1.0f);
    DoubleRows half(channels, n / 2), twice(channels, 2 * n);
    w.applyStretchedToDouble(ones.get(), 0, half.get(), 0, n / 2);
    w.applyStretchedToDouble(ones.get(), 0, twice.get(), 0, 2 * n);
    for (int i = 0; i < n / 2; ++i)
        EXPECT_NEAR(half.data[1][static_cast<size_t>(i)], static_cast<double>(c[2 * i]), 1e-6) << i;
    for (int i = 0; i < 2 * n - 2; ++i) {
        const double want = (i % 2 == 0) ? static_cast<double>(c[i / 2])
                                         : 0.5 * (static_cast<double>(c[i / 2]) + static_cast<double>(c[i / 2 + 1]));
        EXPECT_NEAR(twice.data[0][static_cast<size_t>(i)], want, 1e-6) << i;
    }
    EXPECT_NEAR(twice.data[0][static_cast<size_t>(2 * n - 1)], static_cast<double>(c[n - 1]), 1e-6);
}

// Here the last output takes the last coefficient whatever the count. The double form steps by N /
// count instead, so with N = 16 and a count of 5 its last position is 12.8, not 15.
TEST(Windowing, StretchedMapsEndsOntoEnds) {
    const int n = 16;
    Hamming w(1, n);
    const float* c = w.getCoefficients();
    for (int count : {1, 2, 5, 16, 40}) {
        Rows ones(1, count, 1.0f), out(1, count, -1.0f);
        w.applyStretched(ones.get(), 0, out.get(), 0, count);
        EXPECT_EQ(out.data[0][0], c[0]) << count;
        // With a count of 1 the first and last output are the same sample, and the first
        // coefficient wins.
        if (count >= 2) {
            EXPECT_EQ(out.data[0][static_cast<size_t>(count - 1)], c[n - 1]) << count;
        }
        if (count == n) {
            for (int i = 0; i < n; ++i) EXPECT_EQ(out.data[0][static_cast<size_t>(i)], c[i]);
        }
    }
}

TEST(Windowing, HalvesMakeFades) {
    BristowJohnson w(2, 1024);
    const float* c = w.getCoefficients();

    Rows ones(2, 600, 1.0f);
    Rows fadeIn(2, 600, -1.0f), fadeOut(2, 600, -1.0f);
    w.applyFirstHalf(ones.get(), 0, fadeIn.get(), 10, 512);
    w.applySecondHalf(ones.get(), 0, fadeOut.get(), 10, 512);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(fadeIn.data[static_cast<size_t>(ch)][9], -1.0f);
        EXPECT_EQ(fadeIn.data[static_cast<size_t>(ch)][522], -1.0f);
        for (int i = 0; i < 512; ++i) {
            EXPECT_EQ(fadeIn.data[static_cast<size_t>(ch)][static_cast<size_t>(10 + i)], c[i]);
            EXPECT_EQ(fadeOut.data[static_cast<size_t>(ch)][static_cast<size_t>(10 + i)], c[512 + i]);
        }
    }

    // Spread over 100 samples: a rising fade from 0 to the half's last coefficient, and the
    // matching fall; together they keep unit gain.
    Rows in100(2, 100, -1.0f), out100(2, 100, -1.0f);
    w.applyFirstHalf(ones.get(), 0, in100.get(), 0, 100);
    w.applySecondHalf(ones.get(), 0, out100.get(), 0, 100);
    const std::vector<float>& rise = in100.data[1];
    const std::vector<float>& fall = out100.data[1];
    EXPECT_EQ(rise[0], 0.0f);
    EXPECT_EQ(rise[99], c[511]);
    EXPECT_EQ(fall[0], c[512]);
    EXPECT_EQ(fall[99], c[1023]);
    for (int i = 1; i < 100; ++i) {
        EXPECT_GT(rise[static_cast<size_t>(i)], rise[static_cast<size_t>(i - 1)]) << i;
        EXPECT_LT(fall[static_cast<size_t>(i)], fall[static_cast<size_t>(i - 1)]) << i;
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(rise[static_cast<size_t>(i)] + fall[static_cast<size_t>(i)], 1.0f, 1e-5f) << i;

    // No count, no write.
    Rows untouched(2, 4, -1.0f);
    w.applyFirstHalf(ones.get(), 0, untouched.get(), 0, 0);
    w.applySecondHalf(ones.get(), 0, untouched.get(), 0, 0);
    w.applyStretched(ones.get(), 0, untouched.get(), 0, 0);
    for (auto& row : untouched.data)
        for (float v : row) EXPECT_EQ(v, -1.0f);
}

// Half of 7 is 3 in integer division: the first half uses c[0] to c[2], the second c[3] to c[5],
// and c[6] is in neither. A count of 3 reads each half one to one.
TEST(Windowing, OddLengthLeavesTheLastCoefficientOutOfBothHalves) {
    Hamming w(1, 7);
    const float* c = w.getCoefficients();
    Rows ones(1, 3, 1.0f), rise(1, 3), fall(1, 3);
    w.applyFirstHalf(ones.get(), 0, rise.get(), 0, 3);
    w.applySecondHalf(ones.get(), 0, fall.get(), 0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rise.data[0][static_cast<size_t>(i)], c[i]);
        EXPECT_EQ(fall.data[0][static_cast<size_t>(i)], c[3 + i]);
    }
}

TEST(Windowing, ApplyingAllocatesNothing) {
    BristowJohnson w(2, 1024);
    Hamming h(2, 128);
    Rows a = randomRows(2, 2048, 1), b(2, 2048);
    DoubleRows d(2, 2048);
    // The windows and rows are built before the counter, so that their own allocations are not
    // counted. The counts that follow are both shorter and longer than the tables they spread.
    testsupport::AllocationCounter counter;
    w.applyFirstHalf(a.get(), 0, b.get(), 0, 300);
    w.applySecondHalf(a.get(), 0, b.get(), 0, 700);
    w.applyStretched(a.get(), 0, b.get(), 0, 2000);
    w.applyStretchedToDouble(a.get(), 0, d.get(), 0, 1500);
    h.applyWithOffsets(a.get(), 3, b.get(), 5);
    h.applyInPlace(b.data[0].data());
    EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
