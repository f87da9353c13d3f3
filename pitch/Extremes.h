#pragma once
// Extremes of a row of floats, as a running strict comparison finds them, four values at
// a time (SSE2): shared by the pitch estimator and the correlator.

#include <emmintrin.h>

#include <cmath>

namespace extremes {

// The largest (or smallest) of x[0 .. n) and start, as a running strict comparison finds
// its value (of two zeros it may answer either sign): a value that is not a number never
// wins. max(v, m) and min(v, m) answer m unless v is beyond it. Four running extremes,
// sixteen values a step, so that the comparisons do not wait on one another.
template <bool Largest>
inline float extremeFrom(float start, const float* x, int n) {
    const auto beyond = [](float v, float best) { return Largest ? v > best : v < best; };
    const auto pick = [](__m128 v, __m128 m) { return Largest ? _mm_max_ps(v, m) : _mm_min_ps(v, m); };
    __m128 m0 = _mm_set1_ps(start), m1 = m0, m2 = m0, m3 = m0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        m0 = pick(_mm_loadu_ps(x + i), m0);
        m1 = pick(_mm_loadu_ps(x + i + 4), m1);
        m2 = pick(_mm_loadu_ps(x + i + 8), m2);
        m3 = pick(_mm_loadu_ps(x + i + 12), m3);
    }
    for (; i + 4 <= n; i += 4) m0 = pick(_mm_loadu_ps(x + i), m0);
    const __m128 m = pick(pick(m0, m1), pick(m2, m3));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m);
    float best = start;
    for (float v : lanes)
        if (beyond(v, best)) best = v;
    for (; i < n; ++i)
        if (beyond(x[i], best)) best = x[i];
    return best;
}

// Index of the first largest (or smallest) value over [from, from + count); an empty range
// gives from. The extreme value first, then where it first occurs (four values compared
// at a time): the same index a scan that moves on only for a strictly greater (smaller)
// value finds, equal zeros of either sign included.
template <bool Largest>
inline int firstExtreme(const float* r, int from, int count) {
    if (count <= 1 || std::isnan(r[from])) return from;
    const float best = extremeFrom<Largest>(r[from], r + from + 1, count - 1);
    const __m128 b = _mm_set1_ps(best);
    const int end = from + count;
    int i = from;
    for (; i + 4 <= end; i += 4) {
        const int hits = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(r + i), b));
        if (hits != 0) return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    for (; i < end; ++i)
        if (r[i] == best) return i;
    return from;
}

}  // namespace extremes
