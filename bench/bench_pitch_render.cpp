// Real-time factor of the pitch rendering (seconds of audio per CPU second, one thread):
// 30 s of a sawtooth at 44.1 kHz in blocks of 512, a fifth up, 1, 2 and 6 channels, the
// median of five runs. Quarvel runs as the built plug-in module a host loads, on both
// paths; beside it, on the same signal and shift and in the same run: SoundTouch with its
// defaults and with quick seek, and Rubber Band's R2 engine in real-time mode on one
// thread (EngineFaster, ProcessRealTime, ThreadingNever, no formant option); then every
// path's ratio to each peer. Then the memory that one instance holds, buffer by buffer.

#include "bench/HostedPlugin.h"
#include "pitch/KCorrFFT.h"
#include "pitch/OnsetDetector.h"
#include "pitch/PitchDetector.h"
#include "pitch/Quarvel.h"
#include "pitch/Scrubber.h"
#include "pitch/SpliceBuffer.h"
#include "pitch/TimeStretcher.h"
#include "processing/MXQuarvelAlgo.h"
#include "processing/standardLib/Bypass.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const int kRate = 44100;
const int kBlock = 512;
const double kSeconds = 30.0;
const float kSemitones = 7.0f;
// An odd count, so that the median is one of the measured runs.
const int kRuns = 5;

using Channels = std::vector<std::vector<float>>;

// A band-limited sawtooth per channel at 110 Hz, each channel detuned a little.
Channels makeSawtooth(int channels) {
    const int n = static_cast<int>(kSeconds * kRate);
    Channels x(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(n)));
    for (int c = 0; c < channels; ++c) {
        const double f0 = 110.0 * (1.0 + 0.01 * c);
        float* row = x[static_cast<std::size_t>(c)].data();
        // Harmonics stop below 0.45 of the rate, 19845 Hz, to keep the tone free of aliasing. At
        // 110 Hz the last one is h = 180 (19800 Hz). The 1/h amplitudes give the sawtooth its
        // shape.
        for (int h = 1; h * f0 < 0.45 * kRate; ++h) {
            const double w = 2.0 * 3.14159265358979 * h * f0 / kRate;
            const double g = 0.3 / h;
            for (int i = 0; i < n; ++i) row[i] += static_cast<float>(g * std::sin(w * i));
        }
    }
    return x;
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; five
// values give index 2.
double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU seconds of one run, the fastest path through the stream in blocks.
double quarvelSeconds(const Channels& x, bool preserve) {
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    // Loading and set-up happen before the clock starts, so only the process calls are timed.
    pluginbench::HostedPlugin plugin(static_cast<float>(kRate), kBlock, channels, kSemitones, 0.0f, preserve);
    if (!plugin.isOpen()) return -1.0;
    Channels out(x.size(), std::vector<float>(static_cast<std::size_t>(kBlock)));
    std::vector<float*> in(x.size()), o(x.size());
    for (std::size_t c = 0; c < x.size(); ++c) o[c] = out[c].data();
    const double start = pluginbench::threadSeconds();
    // Only whole blocks are processed: 1,323,000 samples give 2583 blocks, and the last 504
    // samples are left out. The other two engines use the same loop bounds, so all three receive
    // equal input.
    for (int p = 0; p + kBlock <= n; p += kBlock) {
        // process() takes non-const rows. The cast relies on the plug-in leaving its inputs
        // unchanged, because later runs and the other engines read the same signal.
        for (std::size_t c = 0; c < x.size(); ++c) in[c] = const_cast<float*>(x[c].data()) + p;
        plugin.process(in.data(), o.data(), kBlock);
    }
    benchmark::DoNotOptimize(out[0][0]);
    return pluginbench::threadSeconds() - start;
}

double rubberBandSeconds(const Channels& x) {
    using RubberBand::RubberBandStretcher;
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    const RubberBandStretcher::Options options = RubberBandStretcher::OptionEngineFaster |
        RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever;
    RubberBandStretcher rb(kRate, static_cast<std::size_t>(channels), options);
    rb.setPitchScale(std::pow(2.0, static_cast<double>(kSemitones) / 12.0));
    rb.setMaxProcessSize(kBlock);
    Channels out(x.size(), std::vector<float>(static_cast<std::size_t>(4 * kBlock)));
    std::vector<const float*> in(x.size());
    std::vector<float*> o(x.size());
    for (std::size_t c = 0; c < x.size(); ++c) o[c] = out[c].data();
    const double start = pluginbench::threadSeconds();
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
    return pluginbench::threadSeconds() - start;
}

double soundTouchSeconds(const Channels& x, bool quickSeek) {
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    soundtouch::SoundTouch st;
    st.setSetting(SETTING_USE_QUICKSEEK, quickSeek ? 1 : 0);
    st.setSampleRate(kRate);
    st.setChannels(static_cast<unsigned>(channels));
    st.setPitchSemiTones(kSemitones);
    std::vector<float> interleaved(static_cast<std::size_t>(kBlock * channels));
    std::vector<float> out(static_cast<std::size_t>(4 * kBlock * channels));
    const double start = pluginbench::threadSeconds();
    for (int p = 0; p + kBlock <= n; p += kBlock) {
        for (int i = 0; i < kBlock; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[static_cast<std::size_t>(i * channels + c)] =
                    x[static_cast<std::size_t>(c)][static_cast<std::size_t>(p + i)];
        st.putSamples(interleaved.data(), kBlock);
        while (st.receiveSamples(out.data(), 4 * kBlock) > 0) {
        }
    }
    benchmark::DoNotOptimize(out[0]);
    return pluginbench::threadSeconds() - start;
}

// args: channels
void BM_PitchRenderRealTimeFactor(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const Channels x = makeSawtooth(channels);
    std::vector<double> stretch, grains, rb, st, stQuick;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            stretch.push_back(quarvelSeconds(x, false));
            grains.push_back(quarvelSeconds(x, true));
            rb.push_back(rubberBandSeconds(x));
            st.push_back(soundTouchSeconds(x, false));
            stQuick.push_back(soundTouchSeconds(x, true));
        }
    }
    if (medianOf(stretch) < 0.0) {
        state.SkipWithError("the plug-in module cannot be opened");
        return;
    }
    const double stretchRtf = kSeconds / medianOf(stretch), grainRtf = kSeconds / medianOf(grains);
    const double rbRtf = kSeconds / medianOf(rb);
    const double stRtf = kSeconds / medianOf(st), stQuickRtf = kSeconds / medianOf(stQuick);
    state.counters["stretch_rtf"] = stretchRtf;
    state.counters["grains_rtf"] = grainRtf;
    state.counters["soundtouch_rtf"] = stRtf;
    state.counters["soundtouch_quick_rtf"] = stQuickRtf;
    state.counters["rubberband_r2_rtf"] = rbRtf;
    state.counters["stretch_vs_soundtouch"] = stretchRtf / stRtf;
    state.counters["grains_vs_soundtouch"] = grainRtf / stRtf;
    state.counters["stretch_vs_soundtouch_quick"] = stretchRtf / stQuickRtf;
    state.counters["grains_vs_soundtouch_quick"] = grainRtf / stQuickRtf;
    state.counters["stretch_vs_rubberband_r2"] = stretchRtf / rbRtf;
    state.counters["grains_vs_rubberband_r2"] = grainRtf / rbRtf;
}
BENCHMARK(BM_PitchRenderRealTimeFactor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(6)
    ->ArgNames({"channels"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Heap taken while make() runs (the object it builds stays alive until measured).
template <typename T>
double heapBytes(const std::function<T*()>& make) {
    // make already exists at this point, so storage held by the std::function itself is not
    // counted. Temporaries that are freed before the second reading do not count either.
    const struct mallinfo2 before = mallinfo2();
    T* object = make();
    const struct mallinfo2 after = mallinfo2();
    // make() hands over ownership; the object is freed here so that the next measurement starts
    // without it.
    delete object;
    // glibc reports blocks inside its arenas in uordblks and separately mapped ones in hblkhd.
    // Large buffers are often mapped, so both fields are needed.
    return static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
}

// args: channels, rate. The whole instance and its parts, each built on its own with the
// sizes the product gives it.
void BM_InstanceMemory(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    const double mib = 1024.0 * 1024.0;
    for (auto _ : state) {
        const double instance =
            heapBytes<MXQuarvelAlgo>([&] { return new MXQuarvelAlgo(channels, rate, channels, kBlock); });
        PitchDetector detector(channels, rate, 1.0f, 2 * rate);
        const double history =
            heapBytes<PitchDetector>([&] { return new PitchDetector(channels, rate, 1.0f, 2 * rate); });
        const double shifter = heapBytes<Quarvel>([&] { return new Quarvel(&detector, rate); });
        const double stretcher =
            heapBytes<TimeStretcher>([&] { return new TimeStretcher(&detector, rate, 1.0f, 0.0f); });
        const int buffer = std::max(rate, 16384);
        const double splice = heapBytes<SpliceBuffer>([&] { return new SpliceBuffer(channels, buffer); });
        const double resampler = heapBytes<Scrubber>([&] { return new Scrubber(channels, 0.0f, nullptr, 0); });
        const double onsets = heapBytes<OnsetDetector>([&] { return new OnsetDetector(&detector, 128); });
        const double correlator = heapBytes<KCorrFFT>([&] {
            auto* k = new KCorrFFT(channels, static_cast<int>(rate * (3000.0 / 44100.0)),
                                   static_cast<int>(rate * (1900.0 / 44100.0)), 1);
            return k;
        });
        const double bypass = heapBytes<standardLib::CBypass<float>>(
            [&] { return new standardLib::CBypass<float>(channels, rate, kBlock); });
        const double segments = 2.0 * channels * TimeStretcher::kSegmentFrames * sizeof(float);
        const double shifterRows = 4.0 * channels * buffer * sizeof(float);
        state.counters["instance_MiB"] = instance / mib;
        state.counters["bypass_MiB"] = bypass / mib;    // the algorithm base's delay ring: 2 s, unused by the product
        state.counters["history_MiB"] = history / mib;  // two seconds of every channel
        state.counters["shifter_rows_MiB"] = shifterRows / mib;  // stage, grain, output, crossfade: a second each
        state.counters["splice_MiB"] = splice / mib;             // two sums of a second each, the fades
        state.counters["stretcher_MiB"] = stretcher / mib;       // segments, correlator, onsets, splicer
        state.counters["segments_MiB"] = segments / mib;         // 2 x 20000 frames of every channel
        state.counters["correlator_MiB"] = correlator / mib;
        state.counters["onsets_MiB"] = onsets / mib;
        state.counters["resamplers_MiB"] = 2.0 * resampler / mib;
        state.counters["shifter_MiB"] = shifter / mib;
    }
}
BENCHMARK(BM_InstanceMemory)
    ->Args({6, 44100})
    ->Args({6, 96000})
    ->Args({2, 44100})
    ->ArgNames({"channels", "rate"})
    ->Iterations(1);

}  // namespace
