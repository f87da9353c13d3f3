#include "processing/ChannelOps.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// Interpolated coefficient at a position on the window. k stops at kLimit = wLength - 2:
// the position is summed step by step and may reach the last coefficient a sample early
// on long outputs, where w[k + 1] would lie past the window.
inline float stretchedCoefficient(const float* w, int kLimit, float pos) {
    // The position is never negative, so the cast rounds down to the coefficient on its left.
    int k = static_cast<int>(pos);
    if (k > kLimit) k = kLimit;
    // Taken after k is limited, so the fraction can reach 1: with 4 coefficients, position 3.0
    // gives k = 2 and f = 1, which yields w[3].
    const float f = pos - static_cast<float>(k);
    return (w[k + 1] - w[k]) * f + w[k];
}

// g is the share of b: 1 gives b and 0 gives a. The difference is taken in float, the scaling and
// the sum in double, with one rounding back at the end.
inline float crossfaded(float a, float b, double g) {
    const float d = b - a;
    return static_cast<float>(static_cast<double>(d) * g + static_cast<double>(a));
}

}  // namespace

void addChannels(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                 float* const* out, int outOffset, int n) {
    if (n <= 0) return;
    for (int c = 0; c < channels; ++c) {
        const float* pa = a[c] + aOffset;
        const float* pb = b[c] + bOffset;
        float* po = out[c] + outOffset;
        for (int i = 0; i < n; ++i) po[i] = pa[i] + pb[i];
    }
}

void copyChannels(int channels, const float* const* src, int srcOffset, float* const* dst, int dstOffset, int n) {
    if (n <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(float);
    for (int c = 0; c < channels; ++c) {
        const float* from = src[c] + srcOffset;
        float* to = dst[c] + dstOffset;
        if (from != to) std::memmove(to, from, bytes);
    }
}

void clearChannels(int channels, float* const* buffers, int offset, int n) {
    if (n <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(float);
    for (int c = 0; c < channels; ++c) std::memset(buffers[c] + offset, 0, bytes);
}

void mixDownChannels(int channels, const float* const* src, int offset, float* out, int n) {
    if (n <= 0 || channels <= 0) return;
    if (channels == 1) {
        const float* from = src[0] + offset;
        if (from != out) std::memmove(out, from, static_cast<std::size_t>(n) * sizeof(float));
        return;
    }
    if (channels == 2) {
        const float* l = src[0] + offset;
        const float* r = src[1] + offset;
        for (int i = 0; i < n; ++i) out[i] = (r[i] + l[i]) * 0.5f;
        return;
    }
    // In one pass, four frames at a time: the sum from 0 (or from channel 0 where out holds
    // it already), each channel added in order, then the scale.
    const bool inPlace = out == src[0] + offset;
    const int first = inPlace ? 1 : 0;
    const float g = 1.0f / static_cast<float>(channels);
    const __m128 gain = _mm_set1_ps(g);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 sum = inPlace ? _mm_loadu_ps(out + i) : _mm_setzero_ps();
        for (int c = first; c < channels; ++c) sum = _mm_add_ps(_mm_loadu_ps(src[c] + offset + i), sum);
        _mm_storeu_ps(out + i, _mm_mul_ps(sum, gain));
    }
    for (; i < n; ++i) {
        float sum = inPlace ? out[i] : 0.0f;
        for (int c = first; c < channels; ++c) sum = src[c][offset + i] + sum;
        out[i] = sum * g;
    }
}

void multiplyByWindow(const float* w, int n, float* buffer) {
    for (int i = 0; i < n; ++i) buffer[i] = w[i] * buffer[i];
}

void windowChannels(int channels, const float* w, int n, const float* const* src, int srcOffset, float* const* dst,
                    int dstOffset) {
    if (n <= 0) return;
    if (channels == 2) {
        const float* s0 = src[0] + srcOffset;
        const float* s1 = src[1] + srcOffset;
        float* d0 = dst[0] + dstOffset;
        float* d1 = dst[1] + dstOffset;
        for (int i = 0; i < n; ++i) {
            d0[i] = w[i] * s0[i];
            d1[i] = w[i] * s1[i];
        }
        return;
    }
    for (int c = 0; c < channels; ++c) {
        const float* s = src[c] + srcOffset;
        float* d = dst[c] + dstOffset;
        for (int i = 0; i < n; ++i) d[i] = w[i] * s[i];
    }
}

void crossfadeChannels(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                       float* const* out, int outOffset, int n) {
    if (n <= 0) return;
    double gain = 1.0;
    crossfadeChannelsFrom(channels, a, aOffset, b, bOffset, out, outOffset, n, &gain, 1.0 / n);
}

void crossfadeChannelsFrom(int channels, const float* const* a, int aOffset, const float* const* b, int bOffset,
                           float* const* out, int outOffset, int n, double* gain, double step) {
    if (n <= 0) return;
    // The gain runs down frame by frame, the same for every channel: it is worked out once
    // for a stretch of frames, and each channel then takes four frames at a time.
    const int kStretch = 64;
    alignas(16) double gains[kStretch];
    double g = *gain;
    for (int from = 0; from < n; from += kStretch) {
        const int m = n - from < kStretch ? n - from : kStretch;
        for (int j = 0; j < m; ++j) {
            gains[j] = g;
            g -= step;
        }
        for (int c = 0; c < channels; ++c) {
            const float* pa = a[c] + aOffset + from;
            const float* pb = b[c] + bOffset + from;
            float* po = out[c] + outOffset + from;
            int j = 0;
            for (; j + 4 <= m; j += 4) {
                const __m128 va = _mm_loadu_ps(pa + j);
                const __m128 d = _mm_sub_ps(_mm_loadu_ps(pb + j), va);
                const __m128d lo = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(d), _mm_load_pd(gains + j)), _mm_cvtps_pd(va));
                const __m128d hi = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)), _mm_load_pd(gains + j + 2)),
                                              _mm_cvtps_pd(_mm_movehl_ps(va, va)));
                _mm_storeu_ps(po + j, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
            }
            for (; j < m; ++j) po[j] = crossfaded(pa[j], pb[j], gains[j]);
        }
    }
    *gain = g;
}

void windowChannelsStretched(int channels, const float* w, int wLength, const float* const* src, int srcOffset,
                             float* const* dst, int dstOffset, int n) {
    if (n <= 0 || channels <= 0) return;
    if (n == wLength) {
        windowChannels(channels, w, wLength, src, srcOffset, dst, dstOffset);
        return;
    }
    if (wLength <= 0) return;  // no coefficients to stretch
    const int last = n - 1;
    const float lastCoefficient = w[wLength - 1];
    // Handled apart because one sample would make the step below divide by zero, and one
    // coefficient leaves no neighbour to interpolate with.
    if (n == 1 || wLength == 1) {
        // A single sample takes the first coefficient; a single coefficient covers all samples.
        for (int c = 0; c < channels; ++c) {
            const float* s = src[c] + srcOffset;
            float* d = dst[c] + dstOffset;
            for (int i = 0; i < n; ++i) d[i] = w[0] * s[i];
        }
        return;
    }
    // The window's wLength - 1 intervals are spread over the n - 1 between samples. 5 coefficients
    // over 9 samples give a step of 0.5, so sample 3 sits at 1.5, halfway between w[1] and w[2].
    const float step = static_cast<float>(wLength - 1) / static_cast<float>(last);
    const int kLimit = wLength - 2;
    // One coefficient per frame, shared by every channel.
    float pos = 0.0f;
    for (int i = 0; i < last; ++i) {
        const float v = stretchedCoefficient(w, kLimit, pos);
        for (int c = 0; c < channels; ++c) dst[c][dstOffset + i] = v * src[c][srcOffset + i];
        pos = pos + step;
    }
    // The last sample takes its coefficient directly, since the summed position may have drifted
    // off the window's end by then.
    for (int c = 0; c < channels; ++c) dst[c][dstOffset + last] = lastCoefficient * src[c][srcOffset + last];
}

void stretchWindow(const float* w, int wLength, float* out, int n) {
    if (n <= 0 || wLength <= 0) return;
    if (n == wLength) {
        // memcpy needs out and w to be separate storage.
        std::memcpy(out, w, static_cast<std::size_t>(n) * sizeof(float));
        return;
    }
    if (n == 1 || wLength == 1) {
        for (int i = 0; i < n; ++i) out[i] = w[0];
        return;
    }
    const int last = n - 1;
    const float step = static_cast<float>(wLength - 1) / static_cast<float>(last);
    const int kLimit = wLength - 2;
    float pos = 0.0f;
    // This loop has to keep the float summing of windowChannelsStretched. Computing the position
    // as i times step would round differently, and the stored coefficients could then differ from
    // those applied there.
    for (int i = 0; i < last; ++i) {
        out[i] = stretchedCoefficient(w, kLimit, pos);
        pos = pos + step;
    }
    out[last] = w[wLength - 1];
}
