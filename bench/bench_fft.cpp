// The real FFT against FFTW's float plans, forward and inverse apart, at every size the
// engine transforms; and the FFT correlator per search as the time stretcher runs it.
//
// Each FFT benchmark alternates a batch of ours and a batch of FFTW's in every iteration,
// so that both see the same machine load; "ratio" is our time over FFTW's (the target is
// at most 1.5). FFTW's inverse is its bare c2r plan, without the 1/N that ours applies.
// The second argument picks our kernel: 0 the one the product runs on this processor,
// 1 the SSE2 kernel that every x86-64 processor runs; the label names the kernel, and
// "table_bytes" is the memory one transform object holds (tables and scratch row).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pitch/Buffer1.h"
#include "pitch/KCorrFFT.h"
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

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// Transforms per timed batch: about 16 KiB of our data, so that a batch of small
// transforms lasts long enough to time, while both sides stay in the first-level cache.
int batchFor(int n) {
    const int batch = 4096 / n;
    return batch < 1 ? 1 : batch;
}

// Both sides' buffers for a batch: ours in place, FFTW's real and complex arrays.
struct Batch {
    int n;
    int count;
    std::vector<std::vector<float>> ours;
    std::vector<float*> real;
    std::vector<fftwf_complex*> spectrum;
    fftwf_plan forward;
    fftwf_plan backward;

    explicit Batch(int size) : n(size), count(batchFor(size)) {
        const std::vector<float> input = noise(n, 12345u);
        for (int b = 0; b < count; ++b) {
            ours.push_back(input);
            real.push_back(fftwf_alloc_real(static_cast<size_t>(n)));
            spectrum.push_back(fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1)));
        }
        forward = fftwf_plan_dft_r2c_1d(n, real[0], spectrum[0], FFTW_MEASURE);
        backward = fftwf_plan_dft_c2r_1d(n, spectrum[0], real[0], FFTW_MEASURE);
        for (int b = 0; b < count; ++b)
            std::memcpy(real[static_cast<size_t>(b)], input.data(), sizeof(float) * static_cast<size_t>(n));
    }
    ~Batch() {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(backward);
        for (int b = 0; b < count; ++b) {
            fftwf_free(real[static_cast<size_t>(b)]);
            fftwf_free(spectrum[static_cast<size_t>(b)]);
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

FFTKernelKind kernelArgument(const benchmark::State& state) {
    return state.range(1) == 0 ? FFTKernelKind::Best : FFTKernelKind::Sse2;
}

void report(benchmark::State& state, const Batch& batch, const RealFFT& fft, double oursNs, double fftwNs) {
    const double transforms = static_cast<double>(state.iterations()) * batch.count;
    state.counters["quarvel_ns"] = oursNs / transforms;
    state.counters["fftw_ns"] = fftwNs / transforms;
    state.counters["ratio"] = oursNs / fftwNs;
    state.counters["table_bytes"] = static_cast<double>(fft.tableBytes());
    state.SetLabel(fft.kernelName());
}

void BM_FFTForwardVsFFTW(benchmark::State& state) {
    Batch batch(static_cast<int>(state.range(0)));
    RealFFT fft(batch.n, kernelArgument(state));
    const std::vector<float> input = batch.ours[0];
    const size_t bytes = sizeof(float) * static_cast<size_t>(batch.n);
    double oursNs = 0.0, fftwNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& x : batch.ours) fft.forward(x.data());
        const auto t1 = Clock::now();
        for (int b = 0; b < batch.count; ++b)
            fftwf_execute_dft_r2c(batch.forward, batch.real[static_cast<size_t>(b)],
                                  batch.spectrum[static_cast<size_t>(b)]);
        const auto t2 = Clock::now();
        benchmark::ClobberMemory();
        oursNs += nanoseconds(t0, t1);
        fftwNs += nanoseconds(t1, t2);
        for (auto& x : batch.ours) std::memcpy(x.data(), input.data(), bytes);
    }
    report(state, batch, fft, oursNs, fftwNs);
}

void BM_FFTInverseVsFFTW(benchmark::State& state) {
    Batch batch(static_cast<int>(state.range(0)));
    RealFFT fft(batch.n, kernelArgument(state));
    fft.forward(batch.ours[0].data());
    const std::vector<float> packed = batch.ours[0];
    fftwf_execute_dft_r2c(batch.forward, batch.real[0], batch.spectrum[0]);
    const size_t bytes = sizeof(float) * static_cast<size_t>(batch.n);
    const size_t spectrumBytes = sizeof(fftwf_complex) * static_cast<size_t>(batch.n / 2 + 1);
    std::vector<float> spectrum(static_cast<size_t>(batch.n + 2));
    std::memcpy(spectrum.data(), batch.spectrum[0], spectrumBytes);
    for (auto& x : batch.ours) x = packed;
    for (auto* s : batch.spectrum) std::memcpy(s, spectrum.data(), spectrumBytes);
    double oursNs = 0.0, fftwNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& x : batch.ours) fft.inverse(x.data());
        const auto t1 = Clock::now();
        for (int b = 0; b < batch.count; ++b)
            fftwf_execute_dft_c2r(batch.backward, batch.spectrum[static_cast<size_t>(b)],
                                  batch.real[static_cast<size_t>(b)]);
        const auto t2 = Clock::now();
        benchmark::ClobberMemory();
        oursNs += nanoseconds(t0, t1);
        fftwNs += nanoseconds(t1, t2);
        // Both inputs are restored: ours was transformed in place, FFTW's c2r overwrites
        // its input.
        for (auto& x : batch.ours) std::memcpy(x.data(), packed.data(), bytes);
        for (auto* s : batch.spectrum) std::memcpy(s, spectrum.data(), spectrumBytes);
    }
    report(state, batch, fft, oursNs, fftwNs);
}

// The onset frame (128), the estimator's frames (512 to 8192 over the sample rates) and
// the correlator's sizes (2048 to 8192).
void fftSizes(benchmark::internal::Benchmark* b) {
    for (int kernel : {0, 1})
        for (int n : {128, 256, 512, 1024, 2048, 4096, 8192}) b->Args({n, kernel});
}
BENCHMARK(BM_FFTForwardVsFFTW)->Apply(fftSizes);
BENCHMARK(BM_FFTInverseVsFFTW)->Apply(fftSizes);

// One correlator search as the time stretcher makes it (mono analysis; template of
// 1000 frames and search range of 800 frames at 44.1 kHz, scaled to the rate), from a
// history of noise; arguments: channels, sample rate. The time is per search.
void BM_CorrelatorSearch(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const int templ = static_cast<int>(rate * (1000.0 / 44100.0));
    const int search = static_cast<int>(rate * (800.0 / 44100.0));
    const int length = static_cast<int>(2.0 * rate);
    Buffer1 history(channels, length, nullptr, 0);
    std::vector<std::vector<float>> rows;
    std::vector<float*> pointers;
    for (int c = 0; c < channels; ++c) {
        rows.push_back(noise(length, 77u + static_cast<std::uint32_t>(c)));
        pointers.push_back(rows.back().data());
    }
    history.write(pointers.data(), 0, length);
    KCorrFFT correlator(channels, templ, search, 1);
    double position = 0.0;
    for (auto _ : state) {
        correlator.computeFromRing(&history, position + 3000.0, position);
        benchmark::DoNotOptimize(correlator.getArgMax());
        position += 997.0;
        if (position > length - 20000.0) position = 0.0;
    }
    state.counters["fft_size"] = correlator.getFFTSize();
}
BENCHMARK(BM_CorrelatorSearch)
    ->Args({1, 44100})
    ->Args({2, 44100})
    ->Args({6, 44100})
    ->Args({1, 96000})
    ->Args({6, 96000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
