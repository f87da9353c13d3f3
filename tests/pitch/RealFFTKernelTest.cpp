// The FFT's kernels: every kernel this build and processor run gives the same bits, and
// those bits are the ones of the plain in-place radix-4 decimation in time that the
// engine's decisions (lags, peaks, thresholds) were tuned on; a kernel that rounded
// differently would move those decisions on frames whose spectrum is rounding noise.
#include "pitch/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"

namespace {

using Signal = std::vector<float>;

// The reference: bit reversal, one radix-2 pass when log2(N / 2) is odd, radix-4 passes
// with twiddles from the quarter-wave table, the split step; the inverse runs the steps
// backwards and scales last. Written for clarity, one complex value at a time.
class ReferenceFFT {
public:
    explicit ReferenceFFT(int n) : m_n(n), m_table(static_cast<size_t>(n / 4 + 1)) {
        for (int i = 0; i <= n / 4; ++i)
            m_table[static_cast<size_t>(i)] =
                static_cast<float>(std::cos((static_cast<double>(i) * 6.283185307179586) / n));
    }

    void forward(float* d) const {
        complexTransform(d, false);
        const int q = m_n / 4, nc = m_n / 2;
        const float z0r = d[0], z0i = d[1];
        d[0] = z0r + z0i;
        d[1] = z0r - z0i;
        for (int k = 1; k < q; ++k) {
            const int j = nc - k;
            const float ar = d[2 * k], ai = d[2 * k + 1], br = d[2 * j], bi = d[2 * j + 1];
            const float eR = 0.5f * (ar + br), eI = 0.5f * (ai - bi);
            const float oR = 0.5f * (ai + bi), oI = 0.5f * (br - ar);
            const float c = table(k), s = table(q - k);
            const float pR = c * oR + s * oI, pI = c * oI - s * oR;
            d[2 * k] = eR + pR;
            d[2 * k + 1] = eI + pI;
            d[2 * j] = eR - pR;
            d[2 * j + 1] = pI - eI;
        }
        d[2 * q + 1] = -d[2 * q + 1];
    }

    void inverse(float* d) const {
        const int q = m_n / 4, nc = m_n / 2;
        const float x0 = d[0], xh = d[1];
        d[0] = x0 + xh;
        d[1] = x0 - xh;
        for (int k = 1; k < q; ++k) {
            const int j = nc - k;
            const float xr = d[2 * k], xi = d[2 * k + 1], yr = d[2 * j], yi = d[2 * j + 1];
            const float aR = xr + yr, aI = xi - yi, bR = xr - yr, bI = xi + yi;
            const float c = table(k), s = table(q - k);
            const float cR = c * bR - s * bI, cI = c * bI + s * bR;
            d[2 * k] = aR - cI;
            d[2 * k + 1] = aI + cR;
            d[2 * j] = aR + cI;
            d[2 * j + 1] = cR - aI;
        }
        d[2 * q] = 2.0f * d[2 * q];
        d[2 * q + 1] = -2.0f * d[2 * q + 1];
        complexTransform(d, true);
        const float scale = 1.0f / static_cast<float>(m_n);
        for (int i = 0; i < m_n; ++i) d[i] *= scale;
    }

private:
    float table(int i) const { return m_table[static_cast<size_t>(i)]; }

    void cosSin(int i, float& c, float& s) const {
        const int q = m_n / 4;
        if (i <= q) {
            c = table(i);
            s = table(q - i);
        } else if (i <= 2 * q) {
            c = -table(2 * q - i);
            s = table(i - q);
        } else if (i <= 3 * q) {
            c = -table(i - 2 * q);
            s = -table(3 * q - i);
        } else {
            c = table(4 * q - i);
            s = -table(i - 3 * q);
        }
    }

    // (x, y) times e^(-i a) forward, e^(+i a) inverse.
    static void rotate(float& x, float& y, float c, float s, bool inverse) {
        const float xr = x;
        if (inverse) {
            x = xr * c - y * s;
            y = y * c + xr * s;
        } else {
            x = xr * c + y * s;
            y = y * c - xr * s;
        }
    }

    void complexTransform(float* z, bool inverse) const {
        const int nc = m_n / 2;
        int bits = 0;
        while ((1 << bits) < nc) ++bits;
        for (int i = 0; i < nc; ++i) {
            int j = 0;
            for (int b = 0; b < bits; ++b)
                if (i & (1 << b)) j |= 1 << (bits - 1 - b);
            if (i < j) {
                std::swap(z[2 * i], z[2 * j]);
                std::swap(z[2 * i + 1], z[2 * j + 1]);
            }
        }
        int q = 1;
        if (bits % 2 == 1) {
            for (int i = 0; i < nc; i += 2) {
                float* a = z + 2 * i;
                const float br = a[2], bi = a[3];
                a[2] = a[0] - br;
                a[3] = a[1] - bi;
                a[0] += br;
                a[1] += bi;
            }
            q = 2;
        }
        // Four sub-transforms of q points each; bit reversal leaves residues 0, 2, 1, 3.
        for (; 4 * q <= nc; q *= 4) {
            const int stride = m_n / (4 * q);
            for (int k = 0; k < q; ++k) {
                float c1, s1, c2, s2, c3, s3;
                cosSin(k * stride, c1, s1);
                cosSin(2 * k * stride, c2, s2);
                cosSin(3 * k * stride, c3, s3);
                for (int base = k; base < nc; base += 4 * q) {
                    float* p0 = z + 2 * base;
                    float* p1 = p0 + 2 * q;
                    float* p2 = p1 + 2 * q;
                    float* p3 = p2 + 2 * q;
                    float y0r = p0[0], y0i = p0[1], y2r = p1[0], y2i = p1[1];
                    float y1r = p2[0], y1i = p2[1], y3r = p3[0], y3i = p3[1];
                    if (k != 0) {
                        rotate(y1r, y1i, c1, s1, inverse);
                        rotate(y2r, y2i, c2, s2, inverse);
                        rotate(y3r, y3i, c3, s3, inverse);
                    }
                    const float t0r = y0r + y2r, t0i = y0i + y2i, t1r = y0r - y2r, t1i = y0i - y2i;
                    const float t2r = y1r + y3r, t2i = y1i + y3i, t3r = y1r - y3r, t3i = y1i - y3i;
                    p0[0] = t0r + t2r;
                    p0[1] = t0i + t2i;
                    p2[0] = t0r - t2r;
                    p2[1] = t0i - t2i;
                    if (inverse) {
                        p1[0] = t1r - t3i;
                        p1[1] = t1i + t3r;
                        p3[0] = t1r + t3i;
                        p3[1] = t1i - t3r;
                    } else {
                        p1[0] = t1r + t3i;
                        p1[1] = t1i - t3r;
                        p3[0] = t1r - t3i;
                        p3[1] = t1i + t3r;
                    }
                }
            }
        }
    }

    int m_n;
    std::vector<float> m_table;
};

// Bitwise equality (so 0 and -0 differ, and NaN would be caught).
::testing::AssertionResult sameBits(const Signal& got, const Signal& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < want.size(); ++i) {
        if (std::memcmp(&got[i], &want[i], sizeof(float)) != 0 && !(got[i] == 0.0f && want[i] == 0.0f))
            return ::testing::AssertionFailure() << "element " << i << ": " << got[i] << " instead of " << want[i];
    }
    return ::testing::AssertionSuccess();
}

const FFTKernelKind kKernels[] = {FFTKernelKind::Portable, FFTKernelKind::Sse2, FFTKernelKind::Avx};

const char* nameOf(FFTKernelKind kind) {
    switch (kind) {
        case FFTKernelKind::Portable: return "portable";
        case FFTKernelKind::Sse2: return "sse2";
        case FFTKernelKind::Avx: return "avx";
        default: return "best";
    }
}

// Noise with a wide dynamic range, a sparse frame as centre clipping leaves it (a few
// samples, zeros elsewhere) and an impulse. The last two sit on odd samples only, so the
// complex values start purely imaginary and their exact zeros show any stray rounding
// (the bin N/4 keeps the real part of one of them).
std::vector<Signal> testSignals(int n, std::uint32_t seed) {
    Signal dense = synth::whiteNoise(seed, n, 1.0);
    for (int i = 0; i < n; i += 7) dense[static_cast<size_t>(i)] *= 1000.0f;
    for (int i = 3; i < n; i += 11) dense[static_cast<size_t>(i)] *= 1e-4f;
    Signal sparse(static_cast<size_t>(n), 0.0f);
    for (int i = 1; i < n; i += n / 4 + 2) sparse[static_cast<size_t>(i)] = dense[static_cast<size_t>(i)];
    Signal impulse(static_cast<size_t>(n), 0.0f);
    impulse[3] = 1.0f;
    return {dense, sparse, impulse};
}

TEST(RealFFTKernel, EveryKernelRoundsAsTheInPlaceDecimationInTime) {
    for (FFTKernelKind kind : kKernels) {
        if (!RealFFT::kernelAvailable(kind)) continue;
        for (int order = 4; order <= 14; ++order) {
            const int n = 1 << order;
            RealFFT fft(n, kind);
            const ReferenceFFT reference(n);
            for (const Signal& x : testSignals(n, 40u + static_cast<std::uint32_t>(order))) {
                Signal got = x, want = x;
                fft.forward(got.data());
                reference.forward(want.data());
                EXPECT_TRUE(sameBits(got, want)) << "forward, " << fft.kernelName() << ", N = " << n;

                // Any packed array, not only a spectrum of a real signal.
                got = x;
                want = x;
                fft.inverse(got.data());
                reference.inverse(want.data());
                EXPECT_TRUE(sameBits(got, want)) << "inverse, " << fft.kernelName() << ", N = " << n;
            }
        }
    }
}

// The approximate magnitudes come out of every kernel as the portable kernel's bin-by-bin
// loop gives them, into a separate row and in place, on spectra with signed zeros, exact
// zeros in either part and the whole dynamic range.
TEST(RealFFTKernel, EveryKernelsMagnitudesAreThePortableOnes) {
    for (FFTKernelKind kind : kKernels) {
        if (!RealFFT::kernelAvailable(kind)) continue;
        for (int order = 4; order <= 12; ++order) {
            const int n = 1 << order;
            RealFFT fft(n, kind), portable(n, FFTKernelKind::Portable);
            for (const Signal& x : testSignals(n, 90u + static_cast<std::uint32_t>(order))) {
                Signal packed = x;
                for (int i = 2; i < n; i += 5) packed[static_cast<size_t>(i)] = (i % 3 == 0) ? -0.0f : 0.0f;
                Signal got(static_cast<size_t>(n / 2 + 1)), want(static_cast<size_t>(n / 2 + 1));
                fft.magnitudeSpectrum(packed.data(), got.data());
                portable.magnitudeSpectrum(packed.data(), want.data());
                EXPECT_TRUE(sameBits(got, want)) << fft.kernelName() << ", N = " << n;
                Signal inPlace = packed;
                fft.magnitudeSpectrum(inPlace.data(), inPlace.data());
                inPlace.resize(static_cast<size_t>(n / 2 + 1));
                EXPECT_TRUE(sameBits(inPlace, want)) << "in place, " << fft.kernelName() << ", N = " << n;
            }
        }
    }
}

// The power spectrum formed in the forward transform's last step is the power spectrum of
// its output, bit for bit, with every kernel.
TEST(RealFFTKernel, ForwardPowerIsForwardThenPowerSpectrum) {
    for (FFTKernelKind kind : kKernels) {
        if (!RealFFT::kernelAvailable(kind)) continue;
        for (int order = 4; order <= 13; ++order) {
            const int n = 1 << order;
            RealFFT fft(n, kind);
            for (const Signal& x : testSignals(n, 70u + static_cast<std::uint32_t>(order))) {
                Signal got = x, want = x;
                fft.forwardPower(got.data());
                fft.forward(want.data());
                fft.powerSpectrum(want.data());
                EXPECT_TRUE(sameBits(got, want)) << fft.kernelName() << ", N = " << n;
            }
        }
    }
}

TEST(RealFFTKernel, CrossCorrelationIsForwardProductInverseBitForBit) {
    for (FFTKernelKind kind : kKernels) {
        if (!RealFFT::kernelAvailable(kind)) continue;
        // Both parities of the pass count (the fused path differs between them).
        for (int order = 4; order <= 13; ++order) {
            const int n = 1 << order;
            RealFFT fft(n, kind);
            Signal a = testSignals(n, 7u + static_cast<std::uint32_t>(order))[1];
            Signal b = testSignals(n, 9u + static_cast<std::uint32_t>(order))[0];
            Signal wantA = a, wantB = b;
            fft.forward(wantA.data());
            fft.forward(wantB.data());
            wantB[0] = wantA[0] * wantB[0];
            wantB[1] = wantA[1] * wantB[1];
            for (int k = 1; k < n / 2; ++k) {
                const float ar = wantA[static_cast<size_t>(2 * k)];
                const float ai = wantA[static_cast<size_t>(2 * k + 1)];
                const float br = wantB[static_cast<size_t>(2 * k)];
                const float bi = wantB[static_cast<size_t>(2 * k + 1)];
                wantB[static_cast<size_t>(2 * k)] = ar * br + ai * bi;
                wantB[static_cast<size_t>(2 * k + 1)] = ar * bi - ai * br;
            }
            fft.inverse(wantB.data());

            fft.crossCorrelate(a.data(), b.data());
            EXPECT_TRUE(sameBits(a, wantA)) << "spectrum of a, " << nameOf(kind) << ", N = " << n;
            EXPECT_TRUE(sameBits(b, wantB)) << "correlation, " << nameOf(kind) << ", N = " << n;
        }
    }
}

TEST(RealFFTKernel, AKernelTooWideForTheSizeGivesWay) {
    // The AVX kernel carries four complex values per vector; 16 points are 8 of them,
    // too few for its passes.
    RealFFT small(16, FFTKernelKind::Avx);
    EXPECT_STRNE(small.kernelName(), "avx");
    RealFFT rejected(100, FFTKernelKind::Portable);
    EXPECT_STREQ(rejected.kernelName(), "none");
    EXPECT_TRUE(RealFFT::kernelAvailable(FFTKernelKind::Portable));
    if (RealFFT::kernelAvailable(FFTKernelKind::Avx)) {
        RealFFT wide(32, FFTKernelKind::Avx);
        EXPECT_STREQ(wide.kernelName(), "avx");
    }
}

}  // namespace
