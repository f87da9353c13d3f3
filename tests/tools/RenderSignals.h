#pragma once
// Test signals for the renderer's tests: a sine per channel, channel c at (c + 1) times the
// base frequency.

#include "tools/render/RenderJob.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace rendertest {

inline quarvelrender::Audio tone(int rate, int channels, double seconds, double hz, double peak) {
    quarvelrender::Audio a;
    a.sampleRate = rate;
    const int n = static_cast<int>(seconds * rate);
    a.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(n)));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            a.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(peak * std::sin(2.0 * 3.14159265358979 * hz * (c + 1) * i / rate));
    return a;
}

}  // namespace rendertest
