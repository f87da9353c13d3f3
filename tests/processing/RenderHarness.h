#pragma once
// Drives MXQuarvelAlgo the way the plug-in does: the three setters right after
// construction, then host blocks of a fixed size, with the setters handed on again before
// the first block. Plus small multichannel buffer helpers.

#include "processing/MXQuarvelAlgo.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace render {

struct Settings {
    float semitones = 0.0f;
    float cents = 0.0f;
    float preserve = 1.0f;
};

using Channels = std::vector<std::vector<float>>;

inline void push(MXQuarvelAlgo& algo, const Settings& s) {
    algo.setPitch(s.semitones);
    algo.setFineTune(s.cents);
    algo.setPreserveFormant(s.preserve);
}

// Renders input[from .. to) into output, in blocks. Allocates nothing (at most 8 channels).
inline void run(MXQuarvelAlgo& algo, const Channels& input, Channels& output, int from, int to, int block) {
    const std::size_t channels = input.size() < 8 ? input.size() : 8;
    float* in[8];
    float* out[8];
    for (int p = from; p < to; p += block) {
        const int n = std::min(block, to - p);
        for (std::size_t c = 0; c < channels; ++c) {
            in[c] = const_cast<float*>(input[c].data()) + p;
            out[c] = output[c].data() + p;
        }
        algo.process(in, out, n, 0);
    }
}

// A whole stream through a new instance; withResume also runs the host's resume with a
// second parameter push, as a rebuild followed by switching the effect on does.
inline Channels renderStream(const Channels& input, int sampleRate, const Settings& s, int block = 512,
                             bool withResume = false) {
    const int channels = static_cast<int>(input.size());
    const int n = static_cast<int>(input[0].size());
    MXQuarvelAlgo algo(channels, sampleRate, channels, block);
    push(algo, s);
    if (withResume) {
        algo.resume();
        push(algo, s);
    }
    Channels output(input.size(), std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    push(algo, s);
    run(algo, input, output, 0, n, block);
    return output;
}

inline Channels mono(std::vector<float> x) { return Channels{std::move(x)}; }

// The algorithm's latency at the rate, as an instance reports it.
inline int latency(int sampleRate) { return MXQuarvelAlgo(1, sampleRate, 1, 512).getLatency(); }

}  // namespace render
