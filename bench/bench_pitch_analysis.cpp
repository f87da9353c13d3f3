// Pitch analysis: the real FFT against FFTW's float plans, the estimator per frame and
// the detector per second of input.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pitch/PitchDetector.h"
#include "pitch/PitchEstimator.h"
#include "pitch/RealFFT.h"

namespace {

std::vector<float> noise(int n, std::uint32_t seed) {
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = static_cast<float>(static_cast<double>(seed) / 2147483648.0 - 1.0);
    }
    return x;
}

std::vector<float> harmonicTone(double hz, double rate, int n) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        for (int h = 1; h * hz < 0.45 * rate; ++h)
            v += std::sin(2.0 * 3.141592653589793 * h * hz * i / rate) / h;
        x[static_cast<size_t>(i)] = static_cast<float>(0.3 * v);
    }
    return x;
}

using Clock = std::chrono::steady_clock;

// One forward and one inverse transform of N points by each side, alternately in every
// iteration; counters give nanoseconds per pair and the ratio of ours to FFTW's.
void BM_RealFFTAgainstFFTW(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> input = noise(n, 12345u);

    RealFFT fft(n);
    std::vector<float> ours = input;

    float* real = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
    fftwf_plan backward = fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_MEASURE);
    for (int i = 0; i < n; ++i) real[i] = input[static_cast<size_t>(i)];
    const float scale = 1.0f / static_cast<float>(n);

    constexpr int kRepeats = 16;
    double oursNs = 0.0, fftwNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < kRepeats; ++r) {
            fft.forward(ours.data());
            fft.inverse(ours.data());
        }
        const auto t1 = Clock::now();
        for (int r = 0; r < kRepeats; ++r) {
            fftwf_execute(forward);
            fftwf_execute(backward);
            for (int i = 0; i < n; ++i) real[i] *= scale;  // FFTW leaves the 1/N out
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(real);
        benchmark::ClobberMemory();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fftwNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double pairs = static_cast<double>(state.iterations()) * kRepeats;
    state.counters["quarvel_ns"] = oursNs / pairs;
    state.counters["fftw_ns"] = fftwNs / pairs;
    state.counters["ratio"] = oursNs / fftwNs;

    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_free(real);
    fftwf_free(spectrum);
}
BENCHMARK(BM_RealFFTAgainstFFTW)->Arg(128)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);

// One analysis frame, at 44.1 kHz (2048 points) and 96 kHz (4096 points).
void BM_PitchEstimatorFrame(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    PitchEstimator estimator(rate, n);
    const std::vector<float> frame = harmonicTone(196.0, rate, n);
    for (auto _ : state) benchmark::DoNotOptimize(estimator.estimate(frame.data()));
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PitchEstimatorFrame)->Args({44100, 2048})->Args({96000, 4096});

// One second of stereo input in host blocks of 512, with a period query per block as the
// shifter makes; "realtime" is seconds of input analysed per second.
void BM_PitchDetectorSecond(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const int seconds = 1;
    const int n = static_cast<int>(rate) * seconds;
    std::vector<float> left = harmonicTone(150.0, rate, n), right = left;
    float* rows[2] = {left.data(), right.data()};
    PitchDetector detector(2, rate, 1.0f, static_cast<int>(2 * rate));
    for (auto _ : state) {
        for (int offset = 0; offset + 512 <= n; offset += 512) {
            detector.write(rows, offset, 512);
            benchmark::DoNotOptimize(detector.getLagAt(detector.getTotalWritten() - 7288.0));
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PitchDetectorSecond)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);

}  // namespace
