// The analysis steps on AVX: eight samples at a time. Built with AVX enabled; chosen only
// where the processor supports it.

#include "pitch/AnalysisKernel.h"

#include <immintrin.h>

#include <cmath>

void windowChannelsAvx(int channels, const float* w, int n, const float* const* src, int srcOffset, float* const* dst,
                       int dstOffset) {
    if (n <= 0) return;
    for (int c = 0; c < channels; ++c) {
        const float* s = src[c] + srcOffset;
        float* d = dst[c] + dstOffset;
        int i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps(d + i, _mm256_mul_ps(_mm256_loadu_ps(w + i), _mm256_loadu_ps(s + i)));
        for (; i < n; ++i) d[i] = w[i] * s[i];
    }
    _mm256_zeroupper();
}

void clipBelowAvx(float* x, int n, float level) {
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 lv = _mm256_set1_ps(level);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(x + i);
        // Ordered and quiet: a value that is not a number is never below.
        const __m256 below = _mm256_cmp_ps(_mm256_and_ps(v, magnitude), lv, _CMP_LT_OQ);
        _mm256_storeu_ps(x + i, _mm256_andnot_ps(below, v));
    }
    _mm256_zeroupper();
    for (; i < n; ++i)
        if (std::fabs(x[i]) < level) x[i] = 0.0f;
}

// As windowPeakSse2, eight lanes a vector.
float windowPeakAvx(const float* w, const float* src, float* dst, int n) {
    __m256 m0 = _mm256_setzero_ps(), m1 = m0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256 p0 = _mm256_mul_ps(_mm256_loadu_ps(w + i), _mm256_loadu_ps(src + i));
        const __m256 p1 = _mm256_mul_ps(_mm256_loadu_ps(w + i + 8), _mm256_loadu_ps(src + i + 8));
        _mm256_storeu_ps(dst + i, p0);
        _mm256_storeu_ps(dst + i + 8, p1);
        m0 = _mm256_max_ps(p0, m0);
        m1 = _mm256_max_ps(p1, m1);
    }
    for (; i + 8 <= n; i += 8) {
        const __m256 p = _mm256_mul_ps(_mm256_loadu_ps(w + i), _mm256_loadu_ps(src + i));
        _mm256_storeu_ps(dst + i, p);
        m0 = _mm256_max_ps(p, m0);
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, _mm256_max_ps(m0, m1));
    _mm256_zeroupper();
    float best = 0.0f;
    for (float v : lanes)
        if (v > best) best = v;
    for (; i < n; ++i) {
        dst[i] = w[i] * src[i];
        if (dst[i] > best) best = dst[i];
    }
    return best;
}

namespace {

// The extreme value as extremes::extremeFrom finds it, two running extremes of eight lanes.
template <bool Largest>
float extremeFrom(float start, const float* x, int n) {
    const auto beyond = [](float v, float best) { return Largest ? v > best : v < best; };
    const auto pick = [](__m256 v, __m256 m) { return Largest ? _mm256_max_ps(v, m) : _mm256_min_ps(v, m); };
    __m256 m0 = _mm256_set1_ps(start), m1 = m0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        m0 = pick(_mm256_loadu_ps(x + i), m0);
        m1 = pick(_mm256_loadu_ps(x + i + 8), m1);
    }
    for (; i + 8 <= n; i += 8) m0 = pick(_mm256_loadu_ps(x + i), m0);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, pick(m0, m1));
    float best = start;
    for (float v : lanes)
        if (beyond(v, best)) best = v;
    for (; i < n; ++i)
        if (beyond(x[i], best)) best = x[i];
    return best;
}

template <bool Largest>
int firstExtreme(const float* r, int from, int count) {
    if (count <= 1 || std::isnan(r[from])) return from;
    const float best = extremeFrom<Largest>(r[from], r + from + 1, count - 1);
    const __m256 b = _mm256_set1_ps(best);
    const int end = from + count;
    int i = from;
    for (; i + 8 <= end; i += 8) {
        const int hits = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(r + i), b, _CMP_EQ_OQ));
        if (hits != 0) {
            _mm256_zeroupper();
            return i + __builtin_ctz(static_cast<unsigned>(hits));
        }
    }
    _mm256_zeroupper();
    for (; i < end; ++i)
        if (r[i] == best) return i;
    return from;
}

}  // namespace

int firstMaximumAvx(const float* r, int from, int count) { return firstExtreme<true>(r, from, count); }
int firstMinimumAvx(const float* r, int from, int count) { return firstExtreme<false>(r, from, count); }
