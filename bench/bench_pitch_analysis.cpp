// Pitch analysis: the estimator per frame and the detector per second of input (the real
// FFT against FFTW is in bench_fft.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pitch/PitchDetector.h"
#include "pitch/PitchEstimator.h"

namespace {

std::vector<float> harmonicTone(double hz, double rate, int n) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        for (int h = 1; h * hz < 0.45 * rate; ++h) v += std::sin(2.0 * 3.141592653589793 * h * hz * i / rate) / h;
        x[static_cast<size_t>(i)] = static_cast<float>(0.3 * v);
    }
    return x;
}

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
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PitchDetectorSecond)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);

}  // namespace
