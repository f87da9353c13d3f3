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

}  // namespace

const FFTKernel kFFTKernelSse2 = fftkernel::makeKernel<Sse2Vec>("sse2");
