// The resampler's filter for several channels on SSE2: one 4-lane vector per group of
// four channels and tap.

#include "pitch/ScrubberKernel.h"

#include <emmintrin.h>

#include <cstddef>

namespace {

void filterFourLanes(const float* table, int taps, const int* phases, const int* starts, int count,
                     const float* frames, int stride, float* lanes) {
    for (int k = 0; k < count; ++k) {
        const float* c = table + phases[k] * taps;
        const float* frame = frames + static_cast<std::ptrdiff_t>(starts[k]) * stride;
        for (int group = 0; group < stride; group += 4) {
            __m128 y = _mm_setzero_ps();
            const float* x = frame + group;
            for (int m = 0; m < taps; ++m) y = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(c[m]), _mm_loadu_ps(x + m * stride)));
            _mm_storeu_ps(lanes + k * stride + group, y);
        }
    }
}

}  // namespace

const ScrubberKernel kScrubberKernelSse2 = {"sse2", 4, filterFourLanes};
