// The resampler's filter on SSE2: for several channels one 4-lane vector per group of
// four channels and tap; for one channel four output frames side by side.

#include "pitch/ScrubberKernel.h"

#include <emmintrin.h>

#include <cstddef>

namespace {

void filterFourLanes(const float* table, int taps, const int* phases, const int* starts, int count, const float* frames,
                     int stride, float* lanes) {
    for (int k = 0; k < count; ++k) {
        const float* c = table + phases[k] * taps;
        const float* frame = frames + static_cast<std::ptrdiff_t>(starts[k]) * stride;
        for (int group = 0; group < stride; group += 4) {
            __m128 y = _mm_setzero_ps();
            const float* x = frame + group;
            for (int m = 0; m < taps; ++m)
                y = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(c[m]), _mm_loadu_ps(x + m * stride)));
            _mm_storeu_ps(lanes + k * stride + group, y);
        }
    }
}

// Four frames at a time: each frame's products of four taps formed along its row, then
// transposed, so that each lane adds its frame's products in tap order.
void filterFourFrames(const float* table, int taps, const int* phases, const int* starts, int count,
                      const float* frames, float* out) {
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const float* c[4];
        const float* x[4];
        for (int l = 0; l < 4; ++l) {
            c[l] = table + phases[k + l] * taps;
            x[l] = frames + starts[k + l];
        }
        __m128 y = _mm_setzero_ps();
        for (int t = 0; t < taps; t += 4) {
            __m128 p0 = _mm_mul_ps(_mm_loadu_ps(c[0] + t), _mm_loadu_ps(x[0] + t));
            __m128 p1 = _mm_mul_ps(_mm_loadu_ps(c[1] + t), _mm_loadu_ps(x[1] + t));
            __m128 p2 = _mm_mul_ps(_mm_loadu_ps(c[2] + t), _mm_loadu_ps(x[2] + t));
            __m128 p3 = _mm_mul_ps(_mm_loadu_ps(c[3] + t), _mm_loadu_ps(x[3] + t));
            _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
            const int left = taps - t;
            y = _mm_add_ps(y, p0);
            if (left > 1) y = _mm_add_ps(y, p1);
            if (left > 2) y = _mm_add_ps(y, p2);
            if (left > 3) y = _mm_add_ps(y, p3);
        }
        _mm_storeu_ps(out + k, y);
    }
    for (; k < count; ++k) {
        const float* c = table + phases[k] * taps;
        const float* x = frames + starts[k];
        float y = 0.0f;
        for (int m = 0; m < taps; ++m) y += c[m] * x[m];
        out[k] = y;
    }
}

// Four frames of four channels at a time, transposed in registers; channels past the last
// of a group fill its lanes with zeros, as the padding always holds.
int storeFourFrames(const float* const* src, int srcOffset, int channels, int n, float* frames, int stride) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int group = 0; group < stride; group += 4) {
            __m128 rows[4];
            for (int l = 0; l < 4; ++l)
                rows[l] = group + l < channels ? _mm_loadu_ps(src[group + l] + srcOffset + i) : _mm_setzero_ps();
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            for (int l = 0; l < 4; ++l)
                _mm_storeu_ps(frames + static_cast<std::ptrdiff_t>(i + l) * stride + group, rows[l]);
        }
    }
    return i;
}

}  // namespace

const ScrubberKernel kScrubberKernelSse2 = {"sse2", 4, filterFourLanes, filterFourFrames, storeFourFrames};
