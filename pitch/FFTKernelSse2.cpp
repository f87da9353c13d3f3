// The FFT kernel on SSE2, the x86-64 baseline: two complex values per vector.
#include "pitch/FFTPlan.h"

#include <emmintrin.h>

#include "pitch/FFTKernel.h"

namespace {

struct Sse2Vec {
    using T = __m128;
    static constexpr int kComplex = 2;

    static T load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, T a) { _mm_storeu_ps(p, a); }
    static T add(T a, T b) { return _mm_add_ps(a, b); }
    static T sub(T a, T b) { return _mm_sub_ps(a, b); }
    static T mul(T a, T b) { return _mm_mul_ps(a, b); }
    static T swapRI(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
    static T conj(T a) { return _mm_xor_ps(a, _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f)); }
    // The real parts, the imaginary ones +0.
    static T realsOnly(T a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1))); }
    static T negateRe(T a) { return _mm_xor_ps(a, _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f)); }
    static T reverse(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)); }
    static T broadcast(const float* p) { return _mm_loadu_ps(p); }
    static T set1(float v) { return _mm_set1_ps(v); }
    static T dupRe(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0)); }
    static T dupIm(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1)); }
    // Lane l of r0 .. r3 from the four complex values at p + 8 l.
    static void loadQuads(const float* p, T& r0, T& r1, T& r2, T& r3) {
        const T m0 = _mm_loadu_ps(p), m1 = _mm_loadu_ps(p + 4);
        const T m2 = _mm_loadu_ps(p + 8), m3 = _mm_loadu_ps(p + 12);
        r0 = _mm_movelh_ps(m0, m2);
        r1 = _mm_movehl_ps(m2, m0);
        r2 = _mm_movelh_ps(m1, m3);
        r3 = _mm_movehl_ps(m3, m1);
    }
};

// Four bins at a time: a bin's pair is read before any output reaches it.
void magnitude(const float* packed, float* out, int half) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    int k = 1;
    for (; k + 3 < half; k += 4) {
        const __m128 lo = _mm_loadu_ps(packed + 2 * k);
        const __m128 hi = _mm_loadu_ps(packed + 2 * k + 4);
        const __m128 a = _mm_andnot_ps(sign, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128 b = _mm_andnot_ps(sign, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 p = _mm_mul_ps(a, b);
        const __m128 sum = _mm_add_ps(a, b);
        const __m128 zero = _mm_cmpeq_ps(p, _mm_setzero_ps());
        // Where the product is 0 the quotient is not used; it is not formed either.
        const __m128 divisor = _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, sum));
        const __m128 v = _mm_sub_ps(sum, _mm_div_ps(p, divisor));
        _mm_storeu_ps(out + k, _mm_andnot_ps(zero, v));
    }
    fftkernel::magnitudes(packed, out, k, half);
}

}  // namespace

const FFTKernel kFFTKernelSse2 = fftkernel::makeKernel<Sse2Vec>("sse2", magnitude);
