/*
 * Builds the output from up to three adjoining pieces, old signal, fade and new signal, using the
 * channel primitives.
 */
#include "processing/CrossfadeSplicer.h"

#include "processing/ChannelOps.h"

#include <algorithm>

void CrossfadeSplicer::crossfade(const float* const* newSignal, int newOffset, const float* const* oldSignal,
                                 int oldOffset, float* const* out, int outOffset, int n) const {
    crossfadeChannels(m_nChannels, newSignal, newOffset, oldSignal, oldOffset, out, outOffset, n);
}

void CrossfadeSplicer::splice(const float* const* newSignal, int newOffset, const float* const* oldSignal,
                              int oldOffset, float* const* out, int outOffset, int n) const {
    // Negative lengths count as none, so the pieces never reach before the output's start.
    n = std::max(n, 0);
    // Each length is limited to what the pieces before it leave. Head 10 and fade 20 split 100
    // samples into 10, 20 and 70, but 25 samples into 10, 15 and 0; the shortened fade still runs
    // its whole ramp.
    const int h = std::clamp(m_nHeadLength, 0, n);
    copyChannels(m_nChannels, oldSignal, oldOffset, out, outOffset, h);
    const int f = std::clamp(m_nFadeLength, 0, n - h);
    crossfade(newSignal, newOffset + h, oldSignal, oldOffset + h, out, outOffset + h, f);
    const int r = n - h - f;
    copyChannels(m_nChannels, newSignal, newOffset + h + f, out, outOffset + h + f, r);
}
