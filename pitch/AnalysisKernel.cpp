#include "pitch/AnalysisKernel.h"

#include "pitch/CpuFeatures.h"
#include "pitch/Extremes.h"
#include "processing/ChannelOps.h"

#include <emmintrin.h>

#include <cmath>

WindowProduct chooseWindowProduct() { return cpuHasAvx() ? &windowChannelsAvx : &windowChannels; }

ClipBelow chooseClipBelow() { return cpuHasAvx() ? &clipBelowAvx : &clipBelowSse2; }

void clipBelowSse2(float* x, int n, float level) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 lv = _mm_set1_ps(level);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 below = _mm_cmplt_ps(_mm_and_ps(v, magnitude), lv);
        _mm_storeu_ps(x + i, _mm_andnot_ps(below, v));
    }
    for (; i < n; ++i)
        if (std::fabs(x[i]) < level) x[i] = 0.0f;
}

WindowPeak chooseWindowPeak() { return cpuHasAvx() ? &windowPeakAvx : &windowPeakSse2; }

// Four running maxima of four lanes, sixteen samples a step: each lane keeps the largest of
// its samples above 0 (max(v, m) answers m unless v is beyond it), so their largest is the
// frame's, whatever the grouping.
float windowPeakSse2(const float* w, const float* src, float* dst, int n) {
    __m128 m0 = _mm_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(w + i), _mm_loadu_ps(src + i));
        const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(w + i + 4), _mm_loadu_ps(src + i + 4));
        const __m128 p2 = _mm_mul_ps(_mm_loadu_ps(w + i + 8), _mm_loadu_ps(src + i + 8));
        const __m128 p3 = _mm_mul_ps(_mm_loadu_ps(w + i + 12), _mm_loadu_ps(src + i + 12));
        _mm_storeu_ps(dst + i, p0);
        _mm_storeu_ps(dst + i + 4, p1);
        _mm_storeu_ps(dst + i + 8, p2);
        _mm_storeu_ps(dst + i + 12, p3);
        m0 = _mm_max_ps(p0, m0);
        m1 = _mm_max_ps(p1, m1);
        m2 = _mm_max_ps(p2, m2);
        m3 = _mm_max_ps(p3, m3);
    }
    for (; i + 4 <= n; i += 4) {
        const __m128 p = _mm_mul_ps(_mm_loadu_ps(w + i), _mm_loadu_ps(src + i));
        _mm_storeu_ps(dst + i, p);
        m0 = _mm_max_ps(p, m0);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3)));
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

int firstMaximumSse2(const float* r, int from, int count) { return extremes::firstExtreme<true>(r, from, count); }
int firstMinimumSse2(const float* r, int from, int count) { return extremes::firstExtreme<false>(r, from, count); }

}  // namespace

FirstExtreme chooseFirstMaximum() { return cpuHasAvx() ? &firstMaximumAvx : &firstMaximumSse2; }
FirstExtreme chooseFirstMinimum() { return cpuHasAvx() ? &firstMinimumAvx : &firstMinimumSse2; }
