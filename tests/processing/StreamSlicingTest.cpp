// The output depends on the input stream and the settings alone: a host that plays with
// one buffer size and bounces with another, or cuts its blocks at every automation point,
// must hear the same samples. Every slicing of the table renders the same stream, with the
// same settings changed at the same stream frames, as 512-frame blocks do, bit for bit, on
// both paths, at rates from 8 to 352.8 kHz and with 1 to 6 channels.

#include "processing/MXQuarvelAlgo.h"

#include "platform/os/AudioFloatingPointScope.h"
#include "tests/pitch/SyntheticSignals.h"
#include "tests/processing/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// How a host cuts the stream: the length of call k (0 is a skipped block), and the block
// size it announced (what the engine is built for; calls may be longer).
struct Slicing {
    const char* name;
    int announced;
    int (*length)(int k, std::uint32_t* state);
};

std::uint32_t nextRandom(std::uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

const Slicing kReference = {"512", 512, [](int, std::uint32_t*) { return 512; }};

const Slicing kSlicings[] = {
    {"one frame", 1, [](int, std::uint32_t*) { return 1; }},
    {"7", 7, [](int, std::uint32_t*) { return 7; }},
    {"64", 64, [](int, std::uint32_t*) { return 64; }},
    {"4096", 4096, [](int, std::uint32_t*) { return 4096; }},
    {"8192", 8192, [](int, std::uint32_t*) { return 8192; }},
    {"random 0..4096", 4096, [](int, std::uint32_t* s) { return static_cast<int>(nextRandom(s) % 4097); }},
    {"random 1..97", 97, [](int, std::uint32_t* s) { return 1 + static_cast<int>(nextRandom(s) % 97); }},
    {"1024 with 256 announced", 256, [](int, std::uint32_t*) { return 1024; }},
    {"256 and 1024 with 256 announced", 256, [](int k, std::uint32_t*) { return k % 3 == 2 ? 1024 : 256; }},
};

struct Change {
    double at;  // share of the stream
    render::Settings settings;
};

// Pitch moves, a fine tune comes in and the formant switch flips both ways, so that the
// stream crosses from path to path; each change lands at the same stream frame whatever
// the slicing (the host cuts a block there, as it does at an automation point).
std::vector<Change> changesFor(bool preserve) {
    const float on = preserve ? 1.0f : 0.0f;
    const float off = preserve ? 0.0f : 1.0f;
    return {{0.0, {-4.0f, 0.0f, on}}, {0.25, {7.0f, 13.0f, on}}, {0.5, {-9.0f, -20.0f, off}}, {0.7, {12.0f, 0.0f, on}}};
}

// Speech-like input: voiced stretches at pitches that jump, an unvoiced burst, a sawtooth
// and a gap of silence, so that tracking, grains, onsets and jumps all have work. Each
// channel is the same material at another level and a few frames later.
render::Channels speechLike(int rate, int channels, double seconds) {
    const int n = static_cast<int>(seconds * rate);
    const int piece = n / 8;
    std::vector<float> mono;
    const double pitches[] = {110.0, 190.0, 140.0, 95.0, 230.0};
    for (int i = 0; i < 8; ++i) {
        std::vector<float> part;
        if (i == 3)
            part = synth::whiteNoise(77u, piece, 0.2);
        else if (i == 5)
            part = synth::sawtooth(160.0, rate, piece, 0.3);
        else if (i == 6)
            part.assign(static_cast<std::size_t>(piece), 0.0f);
        else
            part = synth::vowelGlide(pitches[i % 5], pitches[(i + 1) % 5], rate, piece, 0.5);
        mono.insert(mono.end(), part.begin(), part.end());
    }
    mono.resize(static_cast<std::size_t>(n), 0.0f);
    render::Channels x(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    for (int c = 0; c < channels; ++c) {
        const float gain = 1.0f - 0.1f * static_cast<float>(c);
        for (int i = 3 * c; i < n; ++i)
            x[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                gain * mono[static_cast<std::size_t>(i - 3 * c)];
    }
    return x;
}

// Renders the stream as the plug-in drives the engine: the settings handed on after
// construction and resume, then calls of the slicing's lengths, each cut where a change
// lands, with the changes handed on before the block that starts there.
render::Channels renderSliced(const render::Channels& x, int rate, const std::vector<Change>& changes,
                              const Slicing& slicing) {
    const int channels = static_cast<int>(x.size());
    const int n = static_cast<int>(x[0].size());
    MXQuarvelAlgo algo(channels, rate, channels, slicing.announced);
    render::push(algo, changes[0].settings);
    algo.resume();
    render::push(algo, changes[0].settings);
    render::Channels y(x.size(), std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    float* in[8];
    float* out[8];
    std::uint32_t state = 0x2545f491u;
    std::size_t next = 1;
    for (int p = 0, k = 0; p < n; ++k) {
        if (next < changes.size() && p >= static_cast<int>(changes[next].at * n))
            render::push(algo, changes[next++].settings);
        int m = std::min(slicing.length(k, &state), n - p);
        if (next < changes.size()) m = std::min(m, static_cast<int>(changes[next].at * n) - p);
        for (int c = 0; c < channels; ++c) {
            in[c] = const_cast<float*>(x[static_cast<std::size_t>(c)].data()) + p;
            out[c] = y[static_cast<std::size_t>(c)].data() + p;
        }
        const os::AudioFloatingPointScope floatingPoint;
        algo.process(in, out, m, 0);
        p += m;
    }
    return y;
}

// The first frame at which two renders differ, or -1.
long firstDifference(const render::Channels& a, const render::Channels& b) {
    long first = -1;
    for (std::size_t c = 0; c < a.size(); ++c) {
        const auto mismatch = std::mismatch(a[c].begin(), a[c].end(), b[c].begin());
        if (mismatch.first == a[c].end()) continue;
        const long frame = static_cast<long>(mismatch.first - a[c].begin());
        if (first < 0 || frame < first) first = frame;
    }
    return first;
}

struct Stream {
    int rate;
    int channels;
    bool preserve;
    double seconds;
};

std::string describe(const Stream& s) {
    char text[64];
    std::snprintf(text, sizeof text, "r%d_c%d_%s", s.rate, s.channels, s.preserve ? "grains" : "stretch");
    return text;
}

std::string streamName(const testing::TestParamInfo<Stream>& info) { return describe(info.param); }

void PrintTo(const Stream& s, std::ostream* os) { *os << describe(s); }

class StreamSlicingTest : public testing::TestWithParam<Stream> {};

}  // namespace

TEST_P(StreamSlicingTest, EverySlicingGivesTheSameSamples) {
    const Stream& s = GetParam();
    const render::Channels x = speechLike(s.rate, s.channels, s.seconds);
    const std::vector<Change> changes = changesFor(s.preserve);
    const render::Channels reference = renderSliced(x, s.rate, changes, kReference);
    // The stream must carry sound past the latency for the comparison to mean anything.
    const int latency = render::latency(s.rate);
    float loudest = 0.0f;
    for (const auto& row : reference)
        for (std::size_t i = static_cast<std::size_t>(latency); i < row.size(); ++i)
            loudest = std::max(loudest, std::fabs(row[i]));
    ASSERT_GT(loudest, 0.05f);
    for (const Slicing& slicing : kSlicings) {
        // A frame at a time costs a call per frame: one stream per rate is enough.
        if (slicing.announced == 1 && s.channels > 2) continue;
        const render::Channels y = renderSliced(x, s.rate, changes, slicing);
        EXPECT_EQ(firstDifference(reference, y), -1) << "slicing " << slicing.name;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsAndPaths, StreamSlicingTest,
                         testing::Values(Stream{8000, 1, true, 4.0}, Stream{8000, 2, false, 4.0},
                                         Stream{44100, 2, true, 3.0}, Stream{44100, 2, false, 3.0},
                                         Stream{48000, 1, true, 2.0}, Stream{48000, 6, false, 1.5},
                                         Stream{96000, 2, true, 1.5}, Stream{96000, 2, false, 1.5},
                                         Stream{96000, 6, true, 1.0}, Stream{352800, 1, true, 0.8},
                                         Stream{352800, 1, false, 0.8}),
                         streamName);
