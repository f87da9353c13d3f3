// The resampler's filter on AVX: for five to eight channels one 8-lane vector per tap,
// four frames side by side; for one channel eight output frames side by side. Built with
// AVX enabled; chosen only where the processor supports it.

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
        for (int m = 0; m < taps; ++m)
            y = _mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(c[m]), _mm256_loadu_ps(x + m * stride)));
        _mm256_storeu_ps(lanes + k * stride, y);
    }
    _mm256_zeroupper();
}

// Lane l of r[m] becomes element m of r[l]: an 8 x 8 transpose.
inline void transpose8(__m256* r) {
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
    r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
    r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
    r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
    r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// Eight frames at a time: each frame's products of eight taps formed along its row, then
// transposed, so that each lane adds its frame's products in tap order.
void filterEightFrames(const float* table, int taps, const int* phases, const int* starts, int count,
                       const float* frames, float* out) {
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const float* c[8];
        const float* x[8];
        for (int l = 0; l < 8; ++l) {
            c[l] = table + phases[k + l] * taps;
            x[l] = frames + starts[k + l];
        }
        __m256 y = _mm256_setzero_ps();
        for (int t = 0; t < taps; t += 8) {
            __m256 p[8];
            for (int l = 0; l < 8; ++l) p[l] = _mm256_mul_ps(_mm256_loadu_ps(c[l] + t), _mm256_loadu_ps(x[l] + t));
            transpose8(p);
            // The taps of this block in order; past the row's last tap nothing is added.
            const int left = taps - t;
            y = _mm256_add_ps(y, p[0]);
            if (left > 1) y = _mm256_add_ps(y, p[1]);
            if (left > 2) y = _mm256_add_ps(y, p[2]);
            if (left > 3) y = _mm256_add_ps(y, p[3]);
            if (left > 4) y = _mm256_add_ps(y, p[4]);
            if (left > 5) y = _mm256_add_ps(y, p[5]);
            if (left > 6) y = _mm256_add_ps(y, p[6]);
            if (left > 7) y = _mm256_add_ps(y, p[7]);
        }
        _mm256_storeu_ps(out + k, y);
    }
    for (; k < count; ++k) {
        const float* c = table + phases[k] * taps;
        const float* x = frames + starts[k];
        float y = 0.0f;
        for (int m = 0; m < taps; ++m) y += c[m] * x[m];
        out[k] = y;
    }
    _mm256_zeroupper();
}

// Eight frames of the eight lanes at a time, transposed in registers; channels past the
// last fill their lanes with zeros, as the padding always holds.
int storeEightFrames(const float* const* src, int srcOffset, int channels, int n, float* frames, int /*stride: 8*/) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 rows[8];
        for (int l = 0; l < 8; ++l)
            rows[l] = l < channels ? _mm256_loadu_ps(src[l] + srcOffset + i) : _mm256_setzero_ps();
        transpose8(rows);
        for (int l = 0; l < 8; ++l) _mm256_storeu_ps(frames + (i + l) * 8, rows[l]);
    }
    _mm256_zeroupper();
    return i;
}

}  // namespace

const ScrubberKernel kScrubberKernelAvx = {"avx", 8, filterEightLanes, filterEightFrames, storeEightFrames};
