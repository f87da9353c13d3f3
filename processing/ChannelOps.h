#pragma once
// Multichannel block primitives of the pitch engine. Each takes an array of channel
// pointers, one sample offset for all channels of that array and a sample count; the
// channel count comes first where the operation takes one. Nothing here allocates or
// keeps state. Counts of zero or less, and channel counts of zero or less, do nothing.
// Element-wise operations (add, window, crossfade) may run in place; copies behave as
// moves, so source and destination may overlap.

// out = a + b
void addChannels(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                 float* const* out, int outOffset, int n);

void copyChannels(int channels, const float* const* src, int srcOffset, float* const* dst, int dstOffset, int n);

void clearChannels(int channels, float* const* buffers, int offset, int n);

// Mono average of all channels into out, summed in channel order. out may be channel 0's
// own storage at the same offset.
void mixDownChannels(int channels, const float* const* src, int offset, float* out, int n);

// buffer[i] = w[i] x buffer[i]
void multiplyByWindow(const float* w, int n, float* buffer);

// dst[c][i] = w[i] x src[c][i], n = window length
void windowChannels(int channels, const float* w, int n, const float* const* src, int srcOffset, float* const* dst,
                    int dstOffset);

// Linear crossfade that starts at b and moves toward a: the gain on b is 1 - i/n, so the
// last sample still carries 1/n of b. The gain runs in double precision.
void crossfadeChannels(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                       float* const* out, int outOffset, int n);

// n frames of such a crossfade from the gain *gain on, which falls by step a frame; *gain
// is left at the next frame's. A crossfade taken in parts this way gives the frames of the
// whole one (gain 1, step 1 / length).
void crossfadeChannelsFrom(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                           float* const* out, int outOffset, int n, double* gain, double step);

// The window's wLength coefficients resampled to n points by linear interpolation: its
// first coefficient lands on the first sample, its last on the last.
void windowChannelsStretched(int channels, const float* w, int wLength, const float* const* src, int srcOffset,
                             float* const* dst, int dstOffset, int n);

// The n coefficients windowChannelsStretched applies (wLength >= 1, n >= 1), for callers
// that apply one stretched window many times.
void stretchWindow(const float* w, int wLength, float* out, int n);
