// The FFT kernel on AVX: four complex values per vector. This file alone is compiled for
// AVX; RealFFT runs it only after the processor and the operating system were found to
// support AVX. No fused multiply-add, so that it rounds exactly as the SSE2 kernel does.
#include "pitch/FFTPlan.h"

#include <immintrin.h>

#include "pitch/FFTKernel.h"

namespace {

struct AvxVec {
    using T = __m256;
    static constexpr int kComplex = 4;

    static T load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, T a) { _mm256_storeu_ps(p, a); }
    static T add(T a, T b) { return _mm256_add_ps(a, b); }
    static T sub(T a, T b) { return _mm256_sub_ps(a, b); }
    static T mul(T a, T b) { return _mm256_mul_ps(a, b); }
    static T swapRI(T a) { return _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }
    static T conj(T a) { return _mm256_xor_ps(a, _mm256_set_ps(-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f)); }
    // The real parts, the imaginary ones +0.
    static T realsOnly(T a) {
        return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1)));
    }
    static T negateRe(T a) {
        return _mm256_xor_ps(a, _mm256_set_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f));
    }
    static T reverse(T a) { return _mm256_permute_ps(_mm256_permute2f128_ps(a, a, 1), _MM_SHUFFLE(1, 0, 3, 2)); }
    // The four floats at p in both halves (the tables keep them 16-byte aligned).
    static T broadcast(const float* p) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p)); }
    static T set1(float v) { return _mm256_set1_ps(v); }
    static T dupRe(T a) { return _mm256_moveldup_ps(a); }
    static T dupIm(T a) { return _mm256_movehdup_ps(a); }
    // Lane l of r0 .. r3 from the four complex values at p + 8 l: a 4 x 4 transpose of
    // complex values.
    static void loadQuads(const float* p, T& r0, T& r1, T& r2, T& r3) {
        const __m256d m0 = _mm256_castps_pd(_mm256_loadu_ps(p));
        const __m256d m1 = _mm256_castps_pd(_mm256_loadu_ps(p + 8));
        const __m256d m2 = _mm256_castps_pd(_mm256_loadu_ps(p + 16));
        const __m256d m3 = _mm256_castps_pd(_mm256_loadu_ps(p + 24));
        const __m256d t0 = _mm256_unpacklo_pd(m0, m1);
        const __m256d t1 = _mm256_unpackhi_pd(m0, m1);
        const __m256d t2 = _mm256_unpacklo_pd(m2, m3);
        const __m256d t3 = _mm256_unpackhi_pd(m2, m3);
        r0 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20));
        r1 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20));
        r2 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31));
        r3 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31));
    }
};

// Eight bins at a time (the real and imaginary parts gathered across the two halves first);
// a bin's pair is read before any output reaches it. The last eight bins go as one vector
// too, over bins already done where they overlap (the same values again: their input lies
// above every output written before). The kernel serves N >= 32, so half >= 16.
void magnitude(const float* packed, float* out, int half) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    for (int k = 1;; k = k + 16 <= half ? k + 8 : half - 8) {
        const __m256 lo = _mm256_loadu_ps(packed + 2 * k);
        const __m256 hi = _mm256_loadu_ps(packed + 2 * k + 8);
        const __m256 t0 = _mm256_permute2f128_ps(lo, hi, 0x20);
        const __m256 t1 = _mm256_permute2f128_ps(lo, hi, 0x31);
        const __m256 a = _mm256_andnot_ps(sign, _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256 b = _mm256_andnot_ps(sign, _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256 p = _mm256_mul_ps(a, b);
        const __m256 sum = _mm256_add_ps(a, b);
        const __m256 zero = _mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_EQ_OQ);
        // Where the product is 0 the quotient is not used; it is not formed either.
        const __m256 divisor = _mm256_or_ps(_mm256_and_ps(zero, _mm256_set1_ps(1.0f)), _mm256_andnot_ps(zero, sum));
        const __m256 v = _mm256_sub_ps(sum, _mm256_div_ps(p, divisor));
        _mm256_storeu_ps(out + k, _mm256_andnot_ps(zero, v));
        if (k + 8 >= half) break;
    }
    _mm256_zeroupper();
}

}  // namespace

const FFTKernel kFFTKernelAvx = fftkernel::makeKernel<AvxVec>("avx", magnitude);
