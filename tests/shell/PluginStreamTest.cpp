// One stream through the product as a host cuts it: calls longer than the block size the
// host announced are taken in pieces on the audio thread, with the same output as calls of
// the announced size, without a rebuild and without an allocation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "processing/MXQuarvelAlgo.h"
#include "tests/pitch/SyntheticSignals.h"
#include "tests/shell/ShellTestHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

using shelltest::ProductUnderTest;
using shelltest::TestHost;

constexpr int kAnnounced = 256;
constexpr int kChannels = 2;
constexpr double kRateHz = 44100.0;
constexpr float kRate = static_cast<float>(kRateHz);
// Past the latency by more than a second of output.
constexpr int kFrames = MXQuarvelPlugIn::kLatency + 48000;

struct Settings {
    const char* name;
    float pitch;    // normalised
    float formant;  // 1: the grain path, 0: the stretch path
};

const Settings kSettings[] = {
    {"a fifth up, formants preserved", 19.0f / 24.0f, 1.0f},
    {"five semitones down, formants moved", 7.0f / 24.0f, 0.0f},
};

struct Rendered {
    std::vector<std::vector<float>> output;
    std::size_t allocations = 0;
    const MXQuarvelAlgo* firstAlgorithm = nullptr;
    const MXQuarvelAlgo* lastAlgorithm = nullptr;
    int blockSizeAfter = 0;
};

// The stream in calls of the given lengths, repeated until it ends (the last call cut).
Rendered render(const Settings& settings, const std::vector<int>& calls) {
    std::vector<std::vector<float>> input = {synth::sawtooth(220.0, kRateHz, kFrames, 0.4),
                                             synth::vowel(147.0, kRateHz, kFrames, 0.4)};
    Rendered r;
    r.output.assign(kChannels, std::vector<float>(kFrames, shelltest::Buffers::kMarker));
    TestHost host;
    auto* plugin = new ProductUnderTest();
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    host.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    host.dispatch(effSetBlockSize, 0, kAnnounced);
    VstSpeakerArrangement in{}, out{};
    in.numChannels = out.numChannels = kChannels;
    host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    host.setParameter(0, settings.pitch);
    host.setParameter(2, settings.formant);
    host.dispatch(effMainsChanged, 0, 1);
    r.firstAlgorithm = plugin->getAlgorithm();
    {
        testsupport::AllocationCounter counter;
        std::size_t call = 0;
        for (int at = 0; at < kFrames; ++call) {
            const int length = std::min(calls[call % calls.size()], kFrames - at);
            float* inputs[kChannels] = {input[0].data() + at, input[1].data() + at};
            float* outputs[kChannels] = {r.output[0].data() + at, r.output[1].data() + at};
            host.process(inputs, outputs, length);
            at += length;
        }
        r.allocations = counter.count();
    }
    r.lastAlgorithm = plugin->getAlgorithm();
    r.blockSizeAfter = plugin->getBlockSize();
    host.dispatch(effClose);
    return r;
}

std::string describe(const std::vector<int>& calls) {
    std::string text;
    for (int n : calls) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// First frame where the two differ bit for bit, or -1.
int firstDifference(const Rendered& a, const Rendered& b) {
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < kChannels; ++c)
            if (a.output[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] !=
                b.output[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)])
                return i;
    return -1;
}

TEST(PluginStream, CallsLongerThanAnnouncedSoundAsCallsOfTheAnnouncedSize) {
    // Every call a multiple of the announced size, so that the pieces fall where the
    // announced calls do: the output must not depend on anything but the stream.
    const std::vector<std::vector<int>> slicings = {
        {256, 1024}, {1024}, {1024, 256, 256, 512}, {768, 256, 2048, 256}, {256, 256, 256, 8192},
    };
    for (const Settings& settings : kSettings) {
        SCOPED_TRACE(settings.name);
        const Rendered reference = render(settings, {kAnnounced});
        double energy = 0.0;
        for (int i = MXQuarvelPlugIn::kLatency; i < kFrames; ++i)
            energy += static_cast<double>(std::fabs(reference.output[0][static_cast<std::size_t>(i)]));
        ASSERT_GT(energy, 100.0) << "the reference stream has sound after the latency";
        for (const std::vector<int>& calls : slicings) {
            SCOPED_TRACE("calls of " + describe(calls));
            const Rendered r = render(settings, calls);
            EXPECT_EQ(firstDifference(r, reference), -1);
            EXPECT_EQ(r.lastAlgorithm, r.firstAlgorithm) << "rebuilt on the audio thread";
            EXPECT_EQ(r.blockSizeAfter, kAnnounced);
            if (testsupport::AllocationCounter::supported()) {
                EXPECT_EQ(r.allocations, 0u);
            }
        }
    }
}

}  // namespace
