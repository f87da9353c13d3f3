// The window product on AVX: eight samples of a channel at a time. Built with AVX enabled;
// chosen only where the processor supports it.

#include "pitch/WindowKernel.h"

#include <immintrin.h>

void windowChannelsAvx(int channels, const float* w, int n, const float* const* src, int srcOffset,
                       float* const* dst, int dstOffset) {
    if (n <= 0) return;
    for (int c = 0; c < channels; ++c) {
        const float* s = src[c] + srcOffset;
        float* d = dst[c] + dstOffset;
        int i = 0;
        for (; i + 8 <= n; i += 8) _mm256_storeu_ps(d + i, _mm256_mul_ps(_mm256_loadu_ps(w + i), _mm256_loadu_ps(s + i)));
        for (; i < n; ++i) d[i] = w[i] * s[i];
    }
    _mm256_zeroupper();
}
