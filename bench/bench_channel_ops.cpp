// Channel operations over one 512-sample block, for 1, 2 and 6 channels.

#include "processing/ChannelBuffers.h"
#include "processing/ChannelOps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 512;

// Two source sets and one destination set, filled with a quiet tone.
struct Rows {
    // The phase shifts of 7 and 3 samples per channel give the rows different data. The buffers
    // get their storage from init(), which has to precede the writes through m_ppRows.
    explicit Rows(int channels) {
        a.init(channels, kBlock);
        b.init(channels, kBlock);
        out.init(channels, kBlock);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < kBlock; ++i) {
                a.m_ppRows[c][i] = 0.5f * std::sin(0.01f * static_cast<float>(i + 7 * c));
                b.m_ppRows[c][i] = 0.5f * std::cos(0.013f * static_cast<float>(i + 3 * c));
            }
        // A periodic Hann window: 0 at i = 0, 0.5 at i = 128 and 1 at i = 256.
        window.resize(kBlock);
        for (int i = 0; i < kBlock; ++i)
            window[static_cast<std::size_t>(i)] = 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / kBlock);
        mono.resize(kBlock);
    }
    ~Rows() {
        a.release();
        b.release();
        out.release();
    }
    // The destructor releases the buffers explicitly, so a copied Rows could release the same
    // storage a second time.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    ChannelBuffers a, b, out;
    std::vector<float> window, mono;
};

void report(benchmark::State& state, int channels) { state.SetItemsProcessed(state.iterations() * channels * kBlock); }

void BM_CopyChannels(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        copyChannels(ch, r.a.getRows(), 0, r.out.getRows(), 0, kBlock);
        // Makes the compiler treat the written rows as read, so the copy is not dropped as dead
        // work. The other loops here need it for the same reason.
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

void BM_OverlappingMove(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        // Source and destination are the same rows, one sample apart. The length is kBlock - 1
        // because the read starts at index 1 and must end at index 511.
        copyChannels(ch, r.out.getRows(), 1, r.out.getRows(), 0, kBlock - 1);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

void BM_MixDownChannels(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        // All channels go into one row, so mono needs kBlock samples whatever the channel count.
        mixDownChannels(ch, r.a.getRows(), 0, r.mono.data(), kBlock);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

void BM_WindowChannels(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        windowChannels(ch, r.window.data(), kBlock, r.a.getRows(), 0, r.out.getRows(), 0);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

void BM_CrossfadeChannels(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        crossfadeChannels(ch, r.a.getRows(), 0, r.b.getRows(), 0, r.out.getRows(), 0, kBlock);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

// A 300-point window stretched onto the whole block.
void BM_WindowChannelsStretched(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        // Uses the first 300 points of the 512-point Hann window, so the curve ends near 0.93
        // instead of returning to 0. That is enough here, since the time is measured and not the
        // sound.
        windowChannelsStretched(ch, r.window.data(), 300, r.a.getRows(), 0, r.out.getRows(), 0, kBlock);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

void BM_AddChannels(benchmark::State& state) {
    const int ch = static_cast<int>(state.range(0));
    Rows r(ch);
    for (auto _ : state) {
        addChannels(ch, r.a.getRows(), 0, r.b.getRows(), 0, r.out.getRows(), 0, kBlock);
        benchmark::ClobberMemory();
    }
    report(state, ch);
}

}  // namespace

// Each Arg is a channel count, which the benchmark reads back as state.range(0).
BENCHMARK(BM_CopyChannels)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_OverlappingMove)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_MixDownChannels)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_WindowChannels)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_CrossfadeChannels)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_WindowChannelsStretched)->Arg(1)->Arg(2)->Arg(6);
BENCHMARK(BM_AddChannels)->Arg(1)->Arg(2)->Arg(6);
