#pragma once
// The passes of the real FFT, written once over a vector type V and compiled per
// instruction set by FFTKernelPortable.cpp, FFTKernelSse2.cpp and FFTKernelAvx.cpp.
// Include it only there: everything here is a template on V, and each file's V is local
// to that file, so no instruction set leaks into code that another file runs.
//
// V::T holds V::kComplex interleaved complex values (re, im, re, im, ...). Every output
// value comes from the same operations in the same order whatever the width; the wider
// kernels only move more values per instruction, so all kernels give bit-identical
// results.
//
// The real transform of N points runs as the complex transform of the N / 2 points
// x[2m] + i x[2m + 1] and a split step between that spectrum and the packed real one.
// The complex transform is a radix-4 Stockham transform (decimation in time) with one
// radix-2 pass first when log2(N / 2) is odd: each pass reads one buffer and writes the
// other and the result comes out in natural order, so there is no bit-reversal pass. The
// passes alternate between the caller's array and the plan's scratch row; the forward
// split step reads wherever they ended and writes the caller's array, the inverse one
// starts them where they end in it, and the inverse's last pass applies the 1/N.
//
// The sub-transforms, the twiddle values (the quarter-wave table's) and the order of every
// operation are those of the plain in-place radix-4 decimation in time after a
// bit-reversal permutation, and the results are bit-identical to it: the engine decides
// on spectra and correlations (lags, peaks, thresholds), also on frames whose values are
// rounding noise, and a transform that rounded differently would move those decisions.

#include <cmath>

#include "pitch/FFTPlan.h"

namespace fftkernel {

// a × (c + i s) (inverse) or a × (c - i s) (forward), from rows cs = [c c ...] and
// sn = [-s s ...].
template <class V, bool Inverse>
inline typename V::T twiddle(typename V::T a, typename V::T cs, typename V::T sn) {
    const typename V::T cross = V::mul(V::swapRI(a), sn);
    return Inverse ? V::add(V::mul(a, cs), cross) : V::sub(V::mul(a, cs), cross);
}

// a × (-i) (forward) or a × (+i) (inverse).
template <class V, bool Inverse>
inline typename V::T rotate(typename V::T a) {
    const typename V::T swapped = V::swapRI(a);
    return Inverse ? V::negateRe(swapped) : V::conj(swapped);
}

// Four-point transform of a, b, c, d.
template <class V, bool Inverse>
inline void radix4(typename V::T a, typename V::T b, typename V::T c, typename V::T d, typename V::T& y0,
                   typename V::T& y1, typename V::T& y2, typename V::T& y3) {
    const typename V::T t0 = V::add(a, c);
    const typename V::T t1 = V::sub(a, c);
    const typename V::T t2 = V::add(b, d);
    const typename V::T t3 = rotate<V, Inverse>(V::sub(b, d));
    y0 = V::add(t0, t2);
    y1 = V::add(t1, t3);
    y2 = V::sub(t0, t2);
    y3 = V::sub(t1, t3);
}

// First pass, length 4, stride s = nc / 4, no twiddles: y[q + s k] from x[q + s r].
template <class V, bool Inverse>
inline void firstRadix4(const float* x, float* y, int nc) {
    using T = typename V::T;
    const int step = nc / 2;
    for (int i = 0; i < step; i += 2 * V::kComplex) {
        T a, b, c, d;
        radix4<V, Inverse>(V::load(x + i), V::load(x + step + i), V::load(x + 2 * step + i), V::load(x + 3 * step + i),
                           a, b, c, d);
        V::store(y + i, a);
        V::store(y + step + i, b);
        V::store(y + 2 * step + i, c);
        V::store(y + 3 * step + i, d);
    }
}

// First pass, length 2, stride nc / 2 (when log2 nc is odd).
template <class V>
inline void firstRadix2(const float* x, float* y, int nc) {
    using T = typename V::T;
    for (int i = 0; i < nc; i += 2 * V::kComplex) {
        const T a = V::load(x + i);
        const T b = V::load(x + nc + i);
        V::store(y + i, V::add(a, b));
        V::store(y + nc + i, V::sub(a, b));
    }
}

// A pass of length 4 m at stride s >= kComplex: group p joins the four transforms of
// length m at x[q + s (4 p + r)], r = 0 .. 3, the last three turned by w^(r p), into
// y[q + s (p + m k)], k = 0 .. 3.
template <class V, bool Inverse>
inline void middlePass(const float* x, float* y, int s, int m, const float* tw) {
    using T = typename V::T;
    const int step = 2 * s;
    const int out = step * m;
    for (int p = 0; p < m; ++p, tw += 24) {
        const T c1 = V::broadcast(tw), s1 = V::broadcast(tw + 4);
        const T c2 = V::broadcast(tw + 8), s2 = V::broadcast(tw + 12);
        const T c3 = V::broadcast(tw + 16), s3 = V::broadcast(tw + 20);
        const float* x0 = x + 4 * step * p;
        float* y0 = y + step * p;
        for (int i = 0; i < step; i += 2 * V::kComplex) {
            T a, b, c, d;
            radix4<V, Inverse>(V::load(x0 + i), twiddle<V, Inverse>(V::load(x0 + step + i), c1, s1),
                               twiddle<V, Inverse>(V::load(x0 + 2 * step + i), c2, s2),
                               twiddle<V, Inverse>(V::load(x0 + 3 * step + i), c3, s3), a, b, c, d);
            V::store(y0 + i, a);
            V::store(y0 + out + i, b);
            V::store(y0 + 2 * out + i, c);
            V::store(y0 + 3 * out + i, d);
        }
    }
}

// Last pass, length nc, stride 1: butterflies p .. p + kComplex - 1 side by side across
// the vector, each reading four neighbouring values; the inverse applies its 1/N here.
template <class V, bool Inverse>
inline void lastPass(const float* x, float* y, const FFTPlan& plan, int nc) {
    using T = typename V::T;
    const int row = nc / 2;
    const float* tw = plan.lastTwiddles;
    const T scale = V::set1(plan.scale);
    for (int i = 0; i < row; i += 2 * V::kComplex) {
        T r0, r1, r2, r3;
        V::loadQuads(x + 4 * i, r0, r1, r2, r3);
        T a, b, c, d;
        radix4<V, Inverse>(r0, twiddle<V, Inverse>(r1, V::load(tw + i), V::load(tw + row + i)),
                           twiddle<V, Inverse>(r2, V::load(tw + 2 * row + i), V::load(tw + 3 * row + i)),
                           twiddle<V, Inverse>(r3, V::load(tw + 4 * row + i), V::load(tw + 5 * row + i)), a, b, c, d);
        if (Inverse) {
            a = V::mul(a, scale);
            b = V::mul(b, scale);
            c = V::mul(c, scale);
            d = V::mul(d, scale);
        }
        V::store(y + i, a);
        V::store(y + row + i, b);
        V::store(y + 2 * row + i, c);
        V::store(y + 3 * row + i, d);
    }
}

// Complex transform of the plan's nc points from x, using other as the second buffer
// (unscaled forward, scaled by 1/N inverse); returns the buffer holding the result: x
// after an even number of passes, other after an odd one. Fixed, when not 0, is nc known
// at compile time (the same operations, their loops unrolled).
template <class V, bool Inverse, int Fixed = 0>
float* complexTransform(const FFTPlan& plan, float* x, float* other) {
    const int nc = Fixed != 0 ? Fixed : plan.nComplex;
    float* src = other;
    float* dst = x;
    int n;
    if (plan.firstRadix2) {
        firstRadix2<V>(x, other, nc);
        n = 2;
    } else {
        firstRadix4<V, Inverse>(x, other, nc);
        n = 4;
    }
    const float* tw = plan.middleTwiddles;
    for (n *= 4; n < nc; n *= 4) {
        middlePass<V, Inverse>(src, dst, nc / n, n / 4, tw);
        tw += 24 * (n / 4);
        float* t = src;
        src = dst;
        dst = t;
    }
    lastPass<V, Inverse>(src, dst, plan, nc);
    return dst;
}

// One vector of pairs (k, nc - k) of the split step. a holds Z[k] .. (kComplex values),
// b holds Z[nc - k] .. in the same lane order (loaded reversed). Forward, from the complex
// spectrum Z to the real one: X[k] = (Z[k] + Z*[nc-k] - i (Z[k] - Z*[nc-k]) e^(-2 pi i k/N)) / 2.
// Inverse, from X to twice the complex spectrum: the mirror image with e^(+2 pi i k/N), +i
// and no halving. xk gets the values for k, xj those for nc - k, lanes as b.
template <class V, bool Inverse>
inline void splitPairs(typename V::T a, typename V::T b, typename V::T cs, typename V::T sn, typename V::T& xk,
                       typename V::T& xj) {
    using T = typename V::T;
    const T bc = V::conj(b);
    const T sum = V::add(a, bc);
    const T r = rotate<V, Inverse>(twiddle<V, Inverse>(V::sub(a, bc), cs, sn));
    if (Inverse) {
        xk = V::add(sum, r);
        xj = V::conj(V::sub(sum, r));
    } else {
        const T half = V::set1(0.5f);
        xk = V::mul(V::add(sum, r), half);
        xj = V::conj(V::mul(V::sub(sum, r), half));
    }
}

// The power of each bin of a vector: re x re + im x im in the real slot, 0 in the other.
template <class V>
inline typename V::T power(typename V::T x) {
    const typename V::T squares = V::mul(x, x);
    return V::realsOnly(V::add(squares, V::swapRI(squares)));
}

// The split step from in to out (the same array or not). Pairs k = 1 .. nc / 2 go
// kComplex at a time; the last vector ends on k = nc / 2, which pairs with itself and is
// written twice with the same value. With Power the bins' powers are written instead (the
// packed layout of powerSpectrum).
template <class V, bool Inverse, bool Power = false, int Fixed = 0>
void split(const FFTPlan& plan, const float* in, float* out) {
    using T = typename V::T;
    const int nc = Fixed != 0 ? Fixed : plan.nComplex;
    const float r0 = in[0];
    const float i0 = in[1];
    out[0] = r0 + i0;
    out[1] = r0 - i0;
    if (Power) {
        out[0] = out[0] * out[0];
        out[1] = out[1] * out[1];
    }
    const float* cs = plan.splitTwiddles;
    const float* sn = cs + nc;
    for (int k = 1; k <= nc / 2; k += V::kComplex) {
        const int j = nc - k - V::kComplex + 1;
        const int t = 2 * (k - 1);
        T xk, xj;
        splitPairs<V, Inverse>(V::load(in + 2 * k), V::reverse(V::load(in + 2 * j)), V::load(cs + t), V::load(sn + t),
                               xk, xj);
        if (Power) {
            xk = power<V>(xk);
            xj = power<V>(xj);
        }
        V::store(out + 2 * k, xk);
        V::store(out + 2 * j, V::reverse(xj));
    }
}

// conj(a) × b.
template <class V>
inline typename V::T conjTimes(typename V::T a, typename V::T b) {
    return V::add(V::mul(b, V::dupRe(a)), V::conj(V::mul(V::swapRI(b), V::dupIm(a))));
}

// The forward split steps of two complex spectra za and zb, the product conj(A) B and the
// inverse split step of it, in one pass: outA receives the packed spectrum A, outR the
// input of the inverse complex transform. outA may be za or zb and outR the other one.
template <class V>
void crossSplit(const FFTPlan& plan, const float* za, const float* zb, float* outA, float* outR) {
    using T = typename V::T;
    const int nc = plan.nComplex;
    const float a0 = za[0] + za[1], an = za[0] - za[1];
    const float b0 = zb[0] + zb[1], bn = zb[0] - zb[1];
    const float r0 = a0 * b0, rn = an * bn;
    outA[0] = a0;
    outA[1] = an;
    outR[0] = r0 + rn;
    outR[1] = r0 - rn;
    const float* cs = plan.splitTwiddles;
    const float* sn = cs + nc;
    for (int k = 1; k <= nc / 2; k += V::kComplex) {
        const int j = nc - k - V::kComplex + 1;
        const int t = 2 * (k - 1);
        const T c = V::load(cs + t);
        const T s = V::load(sn + t);
        T ak, aj, bk, bj;
        splitPairs<V, false>(V::load(za + 2 * k), V::reverse(V::load(za + 2 * j)), c, s, ak, aj);
        splitPairs<V, false>(V::load(zb + 2 * k), V::reverse(V::load(zb + 2 * j)), c, s, bk, bj);
        V::store(outA + 2 * k, ak);
        V::store(outA + 2 * j, V::reverse(aj));
        T rk, rj;
        splitPairs<V, true>(conjTimes<V>(ak, bk), conjTimes<V>(aj, bj), c, s, rk, rj);
        V::store(outR + 2 * k, rk);
        V::store(outR + 2 * j, V::reverse(rj));
    }
}

template <class V>
void forward(const FFTPlan& plan, float* data) {
    // The onset analysis's frames of 128 samples come often: their size is built in.
    if (plan.nComplex == 64) {
        const float* z = complexTransform<V, false, 64>(plan, data, plan.scratch);
        split<V, false, false, 64>(plan, z, data);
        return;
    }
    const float* z = complexTransform<V, false>(plan, data, plan.scratch);
    split<V, false>(plan, z, data);
}

template <class V>
void forwardPower(const FFTPlan& plan, float* data) {
    const float* z = complexTransform<V, false>(plan, data, plan.scratch);
    split<V, false, true>(plan, z, data);
}

template <class V>
void inverse(const FFTPlan& plan, float* data) {
    // Start the passes where an odd or even count of them ends in data.
    float* z = plan.oddPasses ? plan.scratch : data;
    split<V, true>(plan, data, z);
    complexTransform<V, true>(plan, z, plan.oddPasses ? data : plan.scratch);
}

template <class V>
void correlate(const FFTPlan& plan, float* a, float* b) {
    float* s = plan.scratch;
    if (plan.oddPasses) {
        // A's spectrum ends in the scratch row, which frees a as b's second buffer.
        float* za = complexTransform<V, false>(plan, a, s);
        float* zb = complexTransform<V, false>(plan, b, a);
        crossSplit<V>(plan, za, zb, a, za);
        complexTransform<V, true>(plan, za, b);
    } else {
        complexTransform<V, false>(plan, a, s);
        complexTransform<V, false>(plan, b, s);
        crossSplit<V>(plan, a, b, a, b);
        complexTransform<V, true>(plan, b, s);
    }
}

// The approximate magnitude of bins from .. to - 1, one at a time: |re| + |im| less their
// product over their sum, 0 where the product is 0 (the quotient not formed there). The
// vector kernels compute their lanes exactly so.
inline void magnitudes(const float* packed, float* out, int from, int to) {
    for (int k = from; k < to; ++k) {
        const float re = packed[2 * k];
        const float im = packed[2 * k + 1];
        const float a = std::fabs(re);
        const float b = std::fabs(im);
        const float p = a * b;
        out[k] = (p == 0.0f) ? 0.0f : (a + b) - p / (a + b);
    }
}

template <class V>
constexpr FFTKernel makeKernel(const char* name, void (*magnitude)(const float*, float*, int)) {
    return FFTKernel{name,
                     V::kComplex < 4 ? 8 : 4 * V::kComplex,
                     &forward<V>,
                     &inverse<V>,
                     &correlate<V>,
                     magnitude,
                     &forwardPower<V>};
}

}  // namespace fftkernel
