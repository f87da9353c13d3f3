// The FFT kernel in plain float arithmetic, one complex value at a time: the kernel of
// builds without a vector kernel, and the reference the vector kernels must match bit
// for bit.
#include "pitch/FFTKernel.h"

namespace {

struct PortableVec {
    struct T {
        float re, im;
    };
    static constexpr int kComplex = 1;

    static T load(const float* p) { return {p[0], p[1]}; }
    static void store(float* p, T a) {
        p[0] = a.re;
        p[1] = a.im;
    }
    static T add(T a, T b) { return {a.re + b.re, a.im + b.im}; }
    static T sub(T a, T b) { return {a.re - b.re, a.im - b.im}; }
    static T mul(T a, T b) { return {a.re * b.re, a.im * b.im}; }
    static T swapRI(T a) { return {a.im, a.re}; }
    static T conj(T a) { return {a.re, -a.im}; }
    static T realsOnly(T a) { return {a.re, 0.0f}; }
    static T negateRe(T a) { return {-a.re, a.im}; }
    static T reverse(T a) { return a; }
    static T broadcast(const float* p) { return load(p); }
    static T set1(float v) { return {v, v}; }
    static T dupRe(T a) { return {a.re, a.re}; }
    static T dupIm(T a) { return {a.im, a.im}; }
    static void loadQuads(const float* p, T& r0, T& r1, T& r2, T& r3) {
        r0 = load(p);
        r1 = load(p + 2);
        r2 = load(p + 4);
        r3 = load(p + 6);
    }
};

void magnitude(const float* packed, float* out, int half) { fftkernel::magnitudes(packed, out, 1, half); }

}  // namespace

const FFTKernel kFFTKernelPortable = fftkernel::makeKernel<PortableVec>("portable", magnitude);
