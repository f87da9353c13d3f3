// The system's real FFT against FFTW's single-precision plans (native builds, where the
// oracle is linked).
#ifdef QUARVEL_HAVE_FFTW3F

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "pitch/RealFFT.h"
#include "tests/pitch/SyntheticSignals.h"

namespace {

// Every size the engine transforms: the onset frame (128), the estimator's frame at
// 8 kHz up to 192 kHz (512 to 8192) and the correlator's three sizes (2048 to 8192);
// then the rest of the accepted range.
const int kEngineSizes[] = {128, 512, 1024, 2048, 4096, 8192};
const int kOtherSizes[] = {16, 32, 64, 256, 16384, 32768, 65536, 1 << 17, 1 << 18, 1 << 19, 1 << 20};

// Error allowed relative to the signal's energy E: forward, sqrt(sum of squared
// differences over the N packed values / (N x E)), N x E being the spectrum's energy by
// Parseval; inverse, sqrt(sum of squared differences / E). Float rounding grows with the
// number of passes, so the bound is a few float epsilons per pass.
double tolerance(int n) { return 1.5 * std::log2(static_cast<double>(n)) * 0x1p-24; }

struct Result {
    double forwardError;
    double inverseError;
};

Result compareWithFftw(int n, std::uint32_t seed) {
    const std::vector<float> x = synth::whiteNoise(seed, n, 1.0);
    double energy = 0.0;
    for (float v : x) energy += static_cast<double>(v) * static_cast<double>(v);

    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_ESTIMATE);
    fftwf_plan backward = fftwf_plan_dft_c2r_1d(n, spectrum, in, FFTW_ESTIMATE);

    for (int i = 0; i < n; ++i) in[i] = x[static_cast<size_t>(i)];
    fftwf_execute(forward);

    RealFFT fft(n);
    std::vector<float> ours = x;
    fft.forward(ours.data());

    auto packedOracle = [&](int i) -> double {
        if (i == 0) return static_cast<double>(spectrum[0][0]);
        if (i == 1) return static_cast<double>(spectrum[n / 2][0]);
        return static_cast<double>(spectrum[i / 2][i % 2]);
    };
    double err = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = static_cast<double>(ours[static_cast<size_t>(i)]) - packedOracle(i);
        err += d * d;
    }
    Result r{};
    r.forwardError = std::sqrt(err / (n * energy));

    // Inverse of the oracle's spectrum (FFTW's c2r is unscaled).
    std::vector<float> packed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) packed[static_cast<size_t>(i)] = static_cast<float>(packedOracle(i));
    fftwf_execute(backward);
    fft.inverse(packed.data());
    err = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = static_cast<double>(packed[static_cast<size_t>(i)]) - static_cast<double>(in[i]) / n;
        err += d * d;
    }
    r.inverseError = std::sqrt(err / energy);

    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_free(in);
    fftwf_free(spectrum);
    return r;
}

void checkSizes(const int* sizes, size_t count) {
    std::printf("%8s %14s %14s %14s\n", "N", "forward error", "inverse error", "bound");
    for (size_t s = 0; s < count; ++s) {
        const int n = sizes[s];
        double worstForward = 0.0, worstInverse = 0.0;
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const Result r = compareWithFftw(n, seed * 7919u + static_cast<std::uint32_t>(n));
            EXPECT_LT(r.forwardError, tolerance(n)) << "forward, N = " << n << ", seed " << seed;
            EXPECT_LT(r.inverseError, tolerance(n)) << "inverse, N = " << n << ", seed " << seed;
            worstForward = std::fmax(worstForward, r.forwardError);
            worstInverse = std::fmax(worstInverse, r.inverseError);
        }
        std::printf("%8d %14.3g %14.3g %14.3g\n", n, worstForward, worstInverse, tolerance(n));
    }
}

TEST(RealFFTOracle, MatchesFftwAtEveryEngineSize) {
    checkSizes(kEngineSizes, sizeof kEngineSizes / sizeof kEngineSizes[0]);
}

TEST(RealFFTOracle, MatchesFftwOverTheRestOfTheRange) {
    checkSizes(kOtherSizes, sizeof kOtherSizes / sizeof kOtherSizes[0]);
}

}  // namespace

#endif  // QUARVEL_HAVE_FFTW3F
