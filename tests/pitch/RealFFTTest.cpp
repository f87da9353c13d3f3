#include "pitch/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Signal = std::vector<float>;

Signal randomSignal(int n, std::uint32_t seed) { return synth::whiteNoise(seed, n, 1.0); }

// Packed spectrum by a direct DFT in double precision.
std::vector<double> referenceSpectrum(const Signal& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> cosTab(static_cast<size_t>(n)), sinTab(static_cast<size_t>(n));
    // One full turn of cosine and sine, sampled at n points, covers each angle the double loop
    // below needs.
    for (int i = 0; i < n; ++i) {
        cosTab[static_cast<size_t>(i)] = std::cos(2.0 * synth::kPi * i / n);
        sinTab[static_cast<size_t>(i)] = std::sin(2.0 * synth::kPi * i / n);
    }
    std::vector<double> packed(static_cast<size_t>(n));
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t) {
            // An angle matters only modulo a full turn, so k x t is reduced modulo n before the
            // lookup: with n = 16, k = 5 and t = 7, the product 35 becomes index 3. The largest
            // product in these tests, 2048 x 4095, fits a 32-bit long as well.
            const size_t idx = static_cast<size_t>((static_cast<long>(k) * t) % n);
            const double v = static_cast<double>(x[static_cast<size_t>(t)]);
            re += v * cosTab[idx];
            // The subtraction gives the kernel e^(-2 pi i k t / n), the sign the impulse test
            // below also expects.
            im -= v * sinTab[idx];
        }
        // Bins 0 and n/2 of a real signal have no imaginary part, so the real part of bin n/2 can
        // sit in slot 1 and n values hold everything. For n = 16, bin 3 goes to slots 6 and 7 and
        // bin 8 to slot 1.
        if (k == 0) {
            packed[0] = re;
        } else if (k == n / 2) {
            packed[1] = re;
        } else {
            packed[static_cast<size_t>(2 * k)] = re;
            packed[static_cast<size_t>(2 * k + 1)] = im;
        }
    }
    return packed;
}

// Root-mean-square difference relative to the root-mean-square of the reference.
template <typename A, typename B>
double relativeRms(const A& got, const B& want) {
    double err = 0.0, ref = 0.0;
    // The length comes from want, so got may be longer but not shorter. The reference must not be
    // all zero, since its energy is the divisor.
    for (size_t i = 0; i < want.size(); ++i) {
        const double d = static_cast<double>(got[i]) - static_cast<double>(want[i]);
        err += d * d;
        ref += static_cast<double>(want[i]) * static_cast<double>(want[i]);
    }
    return std::sqrt(err / ref);
}

// Single-precision FFT error grows about with the number of passes.
double toleranceFor(int n) { return 1.5 * std::log2(static_cast<double>(n)) * 0x1p-24; }

TEST(RealFFT, SpectraOfElementarySignals) {
    RealFFT fft(16);
    Signal ones(16, 1.0f), alternating(16), impulse(16, 0.0f);
    for (int i = 0; i < 16; ++i) alternating[static_cast<size_t>(i)] = (i % 2 == 0) ? 1.0f : -1.0f;
    impulse[1] = 1.0f;

    fft.forward(ones.data());
    EXPECT_FLOAT_EQ(ones[0], 16.0f);
    for (int i = 1; i < 16; ++i) EXPECT_NEAR(ones[static_cast<size_t>(i)], 0.0f, 1e-6f) << i;

    fft.forward(alternating.data());
    EXPECT_FLOAT_EQ(alternating[1], 16.0f);
    for (int i = 0; i < 16; ++i) {
        if (i != 1) {
            EXPECT_NEAR(alternating[static_cast<size_t>(i)], 0.0f, 1e-6f) << i;
        }
    }

    // X[k] = e^(-2 pi i k / N) for an impulse at n = 1.
    fft.forward(impulse.data());
    EXPECT_NEAR(impulse[0], 1.0f, 1e-6f);
    EXPECT_NEAR(impulse[1], -1.0f, 1e-6f);
    for (int k = 1; k < 8; ++k) {
        EXPECT_NEAR(impulse[static_cast<size_t>(2 * k)], std::cos(2.0 * synth::kPi * k / 16), 1e-6) << k;
        EXPECT_NEAR(impulse[static_cast<size_t>(2 * k + 1)], -std::sin(2.0 * synth::kPi * k / 16), 1e-6) << k;
    }
}

TEST(RealFFT, AcceptsOnlyPowersOfTwoFrom16To2Pow20) {
    struct Case {
        int n;
        int order;
        int result;
    };
    const Case cases[] = {{100, 7, 1},      {8, 3, 1},        {16, 4, 0}, {128, 7, 0}, {2048, 11, 0},
                          {1 << 20, 20, 0}, {1 << 21, 21, 1}, {96, 7, 1}, {0, 0, 1},   {-4, 0, 1}};
    for (const Case& c : cases) {
        RealFFT fft(16);
        std::vector<float> table(static_cast<size_t>(c.n > 0 ? c.n / 4 + 1 : 1), -7.0f);
        EXPECT_EQ(initCosineTable(fft, c.n, table.data()), c.result) << c.n;
        EXPECT_EQ(fft.getOrder(), c.order) << c.n;
        if (c.result == 1) {
            EXPECT_EQ(table[0], -7.0f) << "table filled for " << c.n;
        } else {
            EXPECT_EQ(table[0], 1.0f) << c.n;
        }
    }
    // Objects of a rejected size leave the data alone instead of indexing past the table.
    for (int n : {100, 8}) {
        RealFFT fft(n);
        Signal x = randomSignal(n, 5), before = x;
        fft.forward(x.data());
        fft.inverse(x.data());
        EXPECT_EQ(x, before) << n;
    }
}

TEST(RealFFT, CosineTableFollowsTheDoubleFormula) {
    for (int n : {16, 1024, 8192}) {
        RealFFT fft(n);
        std::vector<float> table(static_cast<size_t>(n / 4 + 1));
        ASSERT_EQ(initCosineTable(fft, n, table.data()), 0);
        for (int i = 0; i <= n / 4; ++i)
            EXPECT_EQ(table[static_cast<size_t>(i)], static_cast<float>(std::cos((i * 6.283185307179586) / n)))
                << n << " " << i;
    }
}

// The direct transform takes about n x n / 2 steps, some 8 million at 4096, so the larger sizes
// are covered by the round trip in the next test instead.
TEST(RealFFT, ForwardMatchesDirectTransformAtEveryOrderUpTo4096) {
    for (int order = 4; order <= 12; ++order) {
        const int n = 1 << order;
        RealFFT fft(n);
        Signal x = randomSignal(n, 1000u + static_cast<std::uint32_t>(order));
        const std::vector<double> want = referenceSpectrum(x);
        fft.forward(x.data());
        EXPECT_LT(relativeRms(x, want), toleranceFor(n)) << "N = " << n;
    }
}

// No scaling is applied between the two calls, so the inverse itself has to divide by N. The limit
// at 2^20 is 2 x 30 x 2^-24, about 3.6e-6.
TEST(RealFFT, InverseUndoesForwardAtEveryAcceptedSize) {
    for (int order = 4; order <= 20; ++order) {
        const int n = 1 << order;
        RealFFT fft(n);
        const Signal original = randomSignal(n, 77u + static_cast<std::uint32_t>(order));
        Signal x = original;
        fft.forward(x.data());
        fft.inverse(x.data());
        EXPECT_LT(relativeRms(x, original), 2.0 * toleranceFor(n)) << "N = " << n;
    }
}

// The random values are read directly as a packed spectrum, so the inverse is tested without
// relying on forward.
TEST(RealFFT, InverseOfAnyPackedArrayIsTheHermitianSignal) {
    const int n = 64;
    RealFFT fft(n);
    Signal packed = randomSignal(n, 31);
    std::vector<double> want(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        auto p = [&](int i) { return static_cast<double>(packed[static_cast<size_t>(i)]); };
        // Bins 0 and n/2 occur once in the full spectrum and get weight 1; the second contributes
        // +1 or -1 times its value on alternate samples.
        double v = p(0) + ((t % 2 == 0) ? 1.0 : -1.0) * p(1);
        for (int k = 1; k < n / 2; ++k) {
            const double a = 2.0 * synth::kPi * k * t / n;
            // Bin n - k is the conjugate of bin k, so the pair adds twice the real part of X[k]
            // e^(ia), in which the imaginary part enters with a minus sign.
            v += 2.0 * (p(2 * k) * std::cos(a) - p(2 * k + 1) * std::sin(a));
        }
        want[static_cast<size_t>(t)] = v / n;
    }
    fft.inverse(packed.data());
    EXPECT_LT(relativeRms(packed, want), toleranceFor(n));
}

// Fixes the direction of the lag: b[k] becomes the sum of a[t] x b[t + k], indices taken modulo
// 16. With the roles swapped, a shift of 5 would peak at lag 11.
TEST(RealFFT, CrossCorrelationOfImpulses) {
    RealFFT fft(16);
    for (int shift : {0, 5, 15}) {
        Signal a(16, 0.0f), b(16, 0.0f);
        a[0] = 1.0f;
        b[static_cast<size_t>(shift)] = 1.0f;
        fft.crossCorrelate(a.data(), b.data());
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(b[static_cast<size_t>(k)], k == shift ? 1.0f : 0.0f, 1e-6f)
                << "shift " << shift << " lag " << k;
        EXPECT_FLOAT_EQ(a[0], 1.0f);  // a keeps its spectrum: flat for an impulse at 0
    }
}

TEST(RealFFT, CrossCorrelationMatchesDirectSumAtCorrelatorSizes) {
    for (int n : {128, 2048, 4096, 8192}) {
        RealFFT fft(n);
        Signal a = randomSignal(n, 11u + static_cast<std::uint32_t>(n));
        Signal b = randomSignal(n, 17u + static_cast<std::uint32_t>(n));
        std::vector<double> want(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            double s = 0.0;
            for (int t = 0; t < n; ++t)
                s += static_cast<double>(a[static_cast<size_t>(t)]) *
                    static_cast<double>(b[static_cast<size_t>((t + k) % n)]);
            want[static_cast<size_t>(k)] = s;
        }
        const Signal aOriginal = a;
        fft.crossCorrelate(a.data(), b.data());
        EXPECT_LT(relativeRms(b, want), 2.0 * toleranceFor(n)) << "N = " << n;
        Signal spectrum = aOriginal;
        fft.forward(spectrum.data());
        EXPECT_EQ(a, spectrum) << "a must hold its packed spectrum, N = " << n;
    }
}

TEST(RealFFT, PowerSpectrumIsTheTransformOfTheAutocorrelation) {
    const int n = 256;
    RealFFT fft(n);
    Signal x = randomSignal(n, 3);
    Signal packed = x;
    fft.forward(packed.data());
    Signal power = packed;
    fft.powerSpectrum(power.data());
    EXPECT_FLOAT_EQ(power[0], packed[0] * packed[0]);
    EXPECT_FLOAT_EQ(power[1], packed[1] * packed[1]);
    for (int k = 1; k < n / 2; ++k) {
        const float re = packed[static_cast<size_t>(2 * k)], im = packed[static_cast<size_t>(2 * k + 1)];
        EXPECT_FLOAT_EQ(power[static_cast<size_t>(2 * k)], re * re + im * im) << k;
        EXPECT_EQ(power[static_cast<size_t>(2 * k + 1)], 0.0f) << k;
    }
    // Its inverse is the circular autocorrelation.
    fft.inverse(power.data());
    std::vector<double> want(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        double s = 0.0;
        for (int t = 0; t < n; ++t)
            s += static_cast<double>(x[static_cast<size_t>(t)]) *
                static_cast<double>(x[static_cast<size_t>((t + k) % n)]);
        want[static_cast<size_t>(k)] = s;
    }
    EXPECT_LT(relativeRms(power, want), 2.0 * toleranceFor(n));
}

// With s = |re| + |im| and p = |re| x |im|, the expected value is s - p / s: (3, 4) gives 7 -
// 12/7, about 5.29 where the exact length is 5. A bin with either part zero is expected to give 0,
// as (3, 0) does.
TEST(RealFFT, MagnitudeApproximation) {
    struct Case {
        float re, im, want;
    };
    const Case cases[] = {{3.0f, 0.0f, 0.0f},
                          {0.0f, -5.0f, 0.0f},
                          {2.0f, 2.0f, 3.0f},
                          {3.0f, 4.0f, 7.0f - 12.0f / 7.0f},
                          {-3.0f, 4.0f, 7.0f - 12.0f / 7.0f},
                          {1000.0f, 1.0f, 1001.0f - 1000.0f / 1001.0f}};
    RealFFT fft(16);
    for (const Case& c : cases) {
        Signal packed(16, 0.0f);
        packed[0] = -2.5f;  // bin 0 and bin N/2 keep their signs
        packed[1] = -1.5f;
        packed[2] = c.re;
        packed[3] = c.im;
        // There are N/2 + 1 = 9 outputs, one per bin, so bin N/2 moves from slot 1 to the last
        // place. The filler -1 exposes a bin that was not written.
        Signal out(9, -1.0f);
        fft.magnitudeSpectrum(packed.data(), out.data());
        EXPECT_FLOAT_EQ(out[1], c.want) << c.re << ", " << c.im;
        EXPECT_EQ(out[0], -2.5f);
        EXPECT_EQ(out[8], -1.5f);
        for (int k = 2; k < 8; ++k) EXPECT_EQ(out[static_cast<size_t>(k)], 0.0f);
    }
}

TEST(RealFFT, MagnitudeInPlaceEqualsSeparateOutput) {
    const int n = 128;
    RealFFT fft(n);
    Signal packed = randomSignal(n, 99);
    Signal separate(static_cast<size_t>(n / 2 + 1));
    fft.magnitudeSpectrum(packed.data(), separate.data());
    fft.magnitudeSpectrum(packed.data(), packed.data());
    for (int k = 0; k <= n / 2; ++k) EXPECT_EQ(packed[static_cast<size_t>(k)], separate[static_cast<size_t>(k)]) << k;
}

TEST(RealFFT, TransformsAllocateNothing) {
    RealFFT fft(4096);
    Signal a = randomSignal(4096, 1), b = randomSignal(4096, 2), mag(2049);
    // The counter is created after the transform and the vectors, which allocate during their own
    // setup. The values do not matter here, so the calls simply reuse the arrays.
    testsupport::AllocationCounter counter;
    fft.forward(a.data());
    fft.powerSpectrum(a.data());
    fft.inverse(a.data());
    fft.crossCorrelate(a.data(), b.data());
    fft.magnitudeSpectrum(b.data(), mag.data());
    EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
