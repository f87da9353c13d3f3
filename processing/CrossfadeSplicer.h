#pragma once
// Joins two multichannel signals without a click: the output follows the old signal for
// the head, fades linearly to the new one over the fade, then follows the new one. The
// owner may change the lengths between calls. All reads stay aligned with the output.

class CrossfadeSplicer {
public:
    CrossfadeSplicer(int channels, int headLength, int fadeLength)
        : m_nChannels(channels), m_nHeadLength(headLength), m_nFadeLength(fadeLength) {}

    // n samples from the old signal toward the new one (the last still carries 1/n of old).
    void crossfade(const float* const* newSignal, int newOffset, const float* const* oldSignal, int oldOffset,
                   float* const* out, int outOffset, int n) const;

    // Head from old, fade, then the rest from new; later pieces are cut short when n is.
    void splice(const float* const* newSignal, int newOffset, const float* const* oldSignal, int oldOffset,
                float* const* out, int outOffset, int n) const;

    int m_nChannels;
    int m_nHeadLength;
    int m_nFadeLength;
};
