// Every filter kernel of the resampler, at every channel count from 1 to 8: each channel
// comes out bit for bit as it does through a resampler of its own (one channel, filtered
// by the plain loop), at ratios that keep, lower and raise the cut-off, in calls of several
// sizes and with the first call's correction.

#include "pitch/Scrubber.h"

#include "tests/pitch/ChannelRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using pitchtest::Rows;

const ScrubberKernelKind kKernels[] = {ScrubberKernelKind::Sse2, ScrubberKernelKind::Avx};

const char* kernelLabel(ScrubberKernelKind kind) { return kind == ScrubberKernelKind::Avx ? "avx" : "sse2"; }

// A different signal per channel, so that a lane mixed up with another shows.
Rows signals(int channels, int n) {
    Rows x(channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            x.data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(0.4 * std::sin(0.013 * (c + 1) * i + c) + 0.2 * std::sin(0.31 * i * (c + 2)));
    return x;
}

// Renders in the calls' input sizes at ratio nIn / nOut; returns the frames written.
int render(Scrubber& s, Rows& in, Rows& out, double ratio) {
    const int sizes[] = {1500, 333, 64, 2048, 999};
    int done = 0, written = 0;
    for (int size : sizes) {
        std::vector<float*> src(in.ptrs), dst(out.ptrs);
        for (auto& p : src) p += done;
        for (auto& p : dst) p += written;
        int m = static_cast<int>(size / ratio);
        s.process(src.data(), 0, dst.data(), 0, size, &m);
        done += size;
        written += m;
    }
    return written;
}

}  // namespace

TEST(ScrubberKernelTest, EveryKernelFiltersEachChannelAsItsOwnResamplerWould) {
    const int total = 1500 + 333 + 64 + 2048 + 999;
    for (ScrubberKernelKind kernel : kKernels) {
        if (!scrubberKernelAvailable(kernel)) {
            std::printf("kernel %s: not run by this processor\n", kernelLabel(kernel));
            continue;
        }
        for (int channels = 1; channels <= 8; ++channels) {
            Rows in = signals(channels, total);
            for (double ratio : {1.0, 0.89, 1.5, 3.0}) {
                Scrubber together(channels, 0.0f, nullptr, 0, kernel);
                Rows out(channels, 4 * total);
                const int written = render(together, in, out, ratio);
                for (int c = 0; c < channels; ++c) {
                    Scrubber alone(1, 0.0f, nullptr, 0, ScrubberKernelKind::Scalar);
                    Rows own(1, total), ownOut(1, 4 * total);
                    own.data[0] = in.data[static_cast<std::size_t>(c)];
                    own.ptrs[0] = own.data[0].data();
                    ASSERT_EQ(render(alone, own, ownOut, ratio), written);
                    EXPECT_EQ(std::memcmp(ownOut.ptrs[0], out.ptrs[static_cast<std::size_t>(c)],
                                          sizeof(float) * static_cast<std::size_t>(written)),
                              0)
                        << kernelLabel(kernel) << ", " << channels << " channels, ratio " << ratio << ", channel " << c;
                }
            }
        }
    }
}

// The kernel a resampler takes: one channel puts its frames side by side in the widest
// vector (or takes the plain loop where that is asked for), up to four channels fill one
// 4-lane vector, five to eight fill the 8-lane one where the processor has it; a forced
// kernel is taken where it fits, else the best that does.
TEST(ScrubberKernelTest, AForcedKernelIsTakenWhereItFits) {
    const bool avx = scrubberKernelAvailable(ScrubberKernelKind::Avx);
    struct Case {
        int channels;
        ScrubberKernelKind kernel;
        const char* expected;
    } cases[] = {
        {1, ScrubberKernelKind::Best, avx ? "avx" : "sse2"},
        {1, ScrubberKernelKind::Avx, avx ? "avx" : "sse2"},
        {1, ScrubberKernelKind::Sse2, "sse2"},
        {1, ScrubberKernelKind::Scalar, "scalar"},
        {2, ScrubberKernelKind::Scalar, "sse2"},  // the plain loop serves one channel only
        {3, ScrubberKernelKind::Best, "sse2"},
        {4, ScrubberKernelKind::Avx, "sse2"},  // eight lanes are too wide for four channels
        {6, ScrubberKernelKind::Sse2, "sse2"},
        {6, ScrubberKernelKind::Best, avx ? "avx" : "sse2"},
        {8, ScrubberKernelKind::Avx, avx ? "avx" : "sse2"},
    };
    for (const Case& c : cases) {
        Scrubber s(c.channels, 0.0f, nullptr, 0, c.kernel);
        EXPECT_STREQ(s.kernelName(), c.expected) << c.channels << " channels";
    }
}
