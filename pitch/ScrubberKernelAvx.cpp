// The resampler's filter for five to eight channels on AVX: one 8-lane vector per tap,
// four frames side by side. Built with AVX enabled; chosen only where the processor
// supports it.

#include "pitch/ScrubberKernel.h"

#include <immintrin.h>

namespace {

void filterEightLanes(const float* table, int taps, const int* phases, const int* starts, int count,
                      const float* frames, int /*stride: always 8*/, float* lanes) {
    const int stride = 8;
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const float* c0 = table + phases[k] * taps;
        const float* c1 = table + phases[k + 1] * taps;
        const float* c2 = table + phases[k + 2] * taps;
        const float* c3 = table + phases[k + 3] * taps;
        const float* x0 = frames + starts[k] * stride;
        const float* x1 = frames + starts[k + 1] * stride;
        const float* x2 = frames + starts[k + 2] * stride;
        const float* x3 = frames + starts[k + 3] * stride;
        __m256 y0 = _mm256_setzero_ps(), y1 = _mm256_setzero_ps(), y2 = _mm256_setzero_ps(), y3 = _mm256_setzero_ps();
        for (int m = 0; m < taps; ++m) {
            y0 = _mm256_add_ps(y0, _mm256_mul_ps(_mm256_set1_ps(c0[m]), _mm256_loadu_ps(x0 + m * stride)));
            y1 = _mm256_add_ps(y1, _mm256_mul_ps(_mm256_set1_ps(c1[m]), _mm256_loadu_ps(x1 + m * stride)));
            y2 = _mm256_add_ps(y2, _mm256_mul_ps(_mm256_set1_ps(c2[m]), _mm256_loadu_ps(x2 + m * stride)));
            y3 = _mm256_add_ps(y3, _mm256_mul_ps(_mm256_set1_ps(c3[m]), _mm256_loadu_ps(x3 + m * stride)));
        }
        _mm256_storeu_ps(lanes + k * stride, y0);
        _mm256_storeu_ps(lanes + (k + 1) * stride, y1);
        _mm256_storeu_ps(lanes + (k + 2) * stride, y2);
        _mm256_storeu_ps(lanes + (k + 3) * stride, y3);
    }
    for (; k < count; ++k) {
        const float* c = table + phases[k] * taps;
        const float* x = frames + starts[k] * stride;
        __m256 y = _mm256_setzero_ps();
        for (int m = 0; m < taps; ++m) y = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(c[m]), _mm256_loadu_ps(x + m * stride)));
        _mm256_storeu_ps(lanes + k * stride, y);
    }
    _mm256_zeroupper();
}

}  // namespace

const ScrubberKernel kScrubberKernelAvx = {"avx", 8, filterEightLanes};
