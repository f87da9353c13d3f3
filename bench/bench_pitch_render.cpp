// Real-time factor of the pitch rendering (seconds of audio per CPU second, one thread) at
// 44.1 kHz in blocks of 512, for 1, 2 and 6 channels on both paths, side by side with
// Rubber Band's real-time mode and SoundTouch on the same signal and shift; and the memory
// that one 6-channel instance holds.

#include "processing/MXQuarvelAlgo.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

const int kRate = 44100;
const int kBlock = 512;
const double kSeconds = 4.0;
const float kSemitones = 7.0f;

// A vowel-like tone per channel (harmonics of 140 Hz with formant-shaped levels, each
// channel slightly detuned).
std::vector<std::vector<float>> makeSignal(int channels) {
    const int n = static_cast<int>(kSeconds * kRate);
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(n)));
    const double formant[3] = {700.0, 1220.0, 2600.0};
    for (int c = 0; c < channels; ++c) {
        const double f0 = 140.0 * (1.0 + 0.01 * c);
        for (int h = 1; h * f0 < 8000.0; ++h) {
            double g = 0.0;
            for (double f : formant) {
                const double d = (h * f0 - f) / 120.0;
                g += 0.05 / (1.0 + d * d);
            }
            const double w = 2.0 * 3.14159265358979 * h * f0 / kRate;
            for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] += static_cast<float>(g * std::sin(w * i));
        }
    }
    return x;
}

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double quarvelSeconds(const std::vector<std::vector<float>>& x, bool preserve) {
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    MXQuarvelAlgo algo(channels, kRate, channels, kBlock);
    algo.setPitch(kSemitones);
    algo.setFineTune(0.0f);
    algo.setPreserveFormant(preserve ? 1.0f : 0.0f);
    algo.resume();
    std::vector<std::vector<float>> out(x.size(), std::vector<float>(static_cast<std::size_t>(kBlock)));
    std::vector<float*> in(x.size()), o(x.size());
    for (std::size_t c = 0; c < x.size(); ++c) o[c] = out[c].data();
    const double start = cpuSeconds();
    for (int p = 0; p + kBlock <= n; p += kBlock) {
        for (std::size_t c = 0; c < x.size(); ++c) in[c] = const_cast<float*>(x[c].data()) + p;
        algo.process(in.data(), o.data(), kBlock, 0);
    }
    benchmark::DoNotOptimize(out[0][0]);
    return cpuSeconds() - start;
}

double rubberBandSeconds(const std::vector<std::vector<float>>& x, bool preserve) {
    using RubberBand::RubberBandStretcher;
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    RubberBandStretcher::Options options = RubberBandStretcher::OptionProcessRealTime;
    if (preserve) options |= RubberBandStretcher::OptionFormantPreserved;
    RubberBandStretcher rb(kRate, static_cast<std::size_t>(channels), options);
    rb.setPitchScale(std::pow(2.0, static_cast<double>(kSemitones) / 12.0));
    rb.setMaxProcessSize(kBlock);
    std::vector<std::vector<float>> out(x.size(), std::vector<float>(static_cast<std::size_t>(4 * kBlock)));
    std::vector<const float*> in(x.size());
    std::vector<float*> o(x.size());
    for (std::size_t c = 0; c < x.size(); ++c) o[c] = out[c].data();
    const double start = cpuSeconds();
    for (int p = 0; p + kBlock <= n; p += kBlock) {
        for (std::size_t c = 0; c < x.size(); ++c) in[c] = x[c].data() + p;
        rb.process(in.data(), kBlock, false);
        int available = rb.available();
        while (available > 0) {
            const std::size_t got = rb.retrieve(o.data(), static_cast<std::size_t>(std::min(available, 4 * kBlock)));
            if (got == 0) break;
            available = rb.available();
        }
    }
    benchmark::DoNotOptimize(out[0][0]);
    return cpuSeconds() - start;
}

double soundTouchSeconds(const std::vector<std::vector<float>>& x) {
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    soundtouch::SoundTouch st;
    st.setSampleRate(kRate);
    st.setChannels(static_cast<unsigned>(channels));
    st.setPitchSemiTones(kSemitones);
    std::vector<float> interleaved(static_cast<std::size_t>(kBlock * channels));
    std::vector<float> out(static_cast<std::size_t>(4 * kBlock * channels));
    const double start = cpuSeconds();
    for (int p = 0; p + kBlock <= n; p += kBlock) {
        for (int i = 0; i < kBlock; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[static_cast<std::size_t>(i * channels + c)] = x[static_cast<std::size_t>(c)][static_cast<std::size_t>(p + i)];
        st.putSamples(interleaved.data(), kBlock);
        while (st.receiveSamples(out.data(), 4 * kBlock) > 0) {
        }
    }
    benchmark::DoNotOptimize(out[0]);
    return cpuSeconds() - start;
}

// args: channels, path (1 = formants preserved / grains, 0 = formants moved / stretch)
void BM_PitchRenderRealTimeFactor(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const bool preserve = state.range(1) != 0;
    const auto x = makeSignal(channels);
    double q = 0.0, rb = 0.0, st = 0.0;
    for (auto _ : state) {
        q += quarvelSeconds(x, preserve);
        rb += rubberBandSeconds(x, preserve);
        st += soundTouchSeconds(x);
    }
    const double audio = kSeconds * static_cast<double>(state.iterations());
    state.counters["quarvel_rtf"] = audio / q;
    state.counters["rubberband_rtf"] = audio / rb;
    state.counters["soundtouch_rtf"] = audio / st;
    state.counters["vs_rubberband"] = rb / q;   // > 1: Quarvel is faster
    state.counters["vs_soundtouch"] = st / q;
    state.SetLabel(preserve ? "grains (formants preserved)" : "stretch (formants moved)");
}
BENCHMARK(BM_PitchRenderRealTimeFactor)
    ->ArgsProduct({{1, 2, 6}, {1, 0}})
    ->ArgNames({"channels", "preserve"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Heap that one 6-channel instance at 44.1 kHz holds after construction.
void BM_PitchRenderInstanceMemory(benchmark::State& state) {
    double bytes = 0.0;
    for (auto _ : state) {
        const struct mallinfo2 before = mallinfo2();
        MXQuarvelAlgo* algo = new MXQuarvelAlgo(6, kRate, 6, kBlock);
        const struct mallinfo2 after = mallinfo2();
        bytes = static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
        delete algo;
    }
    state.counters["bytes"] = bytes;
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_PitchRenderInstanceMemory)->Iterations(1);

}  // namespace
