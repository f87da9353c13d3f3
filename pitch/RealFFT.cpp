#include "pitch/RealFFT.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// cos and sin of 2 pi i / N for 0 <= i < N, read from the quarter-wave table (q = N / 4).
inline void cosSin(const float* table, int q, int i, float& c, float& s) {
    if (i <= q) {
        c = table[i];
        s = table[q - i];
    } else if (i <= 2 * q) {
        c = -table[2 * q - i];
        s = table[i - q];
    } else if (i <= 3 * q) {
        c = -table[i - 2 * q];
        s = -table[3 * q - i];
    } else {
        c = table[4 * q - i];
        s = -table[i - 3 * q];
    }
}

// Bit reversal of 8-bit values; wider indices are reversed a byte at a time.
struct ByteReversal {
    unsigned char value[256];
    constexpr ByteReversal() : value() {
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 1 << (7 - b);
            value[i] = static_cast<unsigned char>(r);
        }
    }
};
constexpr ByteReversal kByteReversal;

inline unsigned reverseBits(unsigned i, int bits) {
    const unsigned r = (static_cast<unsigned>(kByteReversal.value[i & 255u]) << 16) |
                       (static_cast<unsigned>(kByteReversal.value[(i >> 8) & 255u]) << 8) |
                       static_cast<unsigned>(kByteReversal.value[(i >> 16) & 255u]);
    return r >> (24 - bits);
}

// Permutes nc = 2^bits interleaved complex values into bit-reversed order (bits <= 24).
void bitReverse(float* z, int nc, int bits) {
    for (int i = 1; i < nc - 1; ++i) {
        const int j = static_cast<int>(reverseBits(static_cast<unsigned>(i), bits));
        if (i < j) {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
    }
}

// Multiplies (x, y) by e^(-i a) (forward) or e^(+i a) (inverse), given c = cos a, s = sin a.
template <bool Inverse>
inline void rotate(float& x, float& y, float c, float s) {
    const float xr = x;
    if (Inverse) {
        x = xr * c - y * s;
        y = y * c + xr * s;
    } else {
        x = xr * c + y * s;
        y = y * c - xr * s;
    }
}

// One radix-4 decimation-in-time pass joining four sub-transforms of q points each.
// With bit-reversed input the four blocks hold the residues 0, 2, 1, 3 (mod 4).
template <bool Inverse>
void radix4Pass(float* z, int nc, int q, const float* table, int n) {
    const int quarter = n / 4;
    const int stride = n / (4 * q);
    for (int k = 0; k < q; ++k) {
        float c1, s1, c2, s2, c3, s3;
        cosSin(table, quarter, k * stride, c1, s1);
        cosSin(table, quarter, 2 * k * stride, c2, s2);
        cosSin(table, quarter, 3 * k * stride, c3, s3);
        for (int base = k; base < nc; base += 4 * q) {
            float* p0 = z + 2 * base;
            float* p1 = p0 + 2 * q;
            float* p2 = p1 + 2 * q;
            float* p3 = p2 + 2 * q;
            float y0r = p0[0], y0i = p0[1];
            float y2r = p1[0], y2i = p1[1];
            float y1r = p2[0], y1i = p2[1];
            float y3r = p3[0], y3i = p3[1];
            if (k != 0) {
                rotate<Inverse>(y1r, y1i, c1, s1);
                rotate<Inverse>(y2r, y2i, c2, s2);
                rotate<Inverse>(y3r, y3i, c3, s3);
            }
            const float t0r = y0r + y2r, t0i = y0i + y2i;
            const float t1r = y0r - y2r, t1i = y0i - y2i;
            const float t2r = y1r + y3r, t2i = y1i + y3i;
            const float t3r = y1r - y3r, t3i = y1i - y3i;
            p0[0] = t0r + t2r;
            p0[1] = t0i + t2i;
            p2[0] = t0r - t2r;
            p2[1] = t0i - t2i;
            if (Inverse) {  // t1 + i t3, t1 - i t3
                p1[0] = t1r - t3i;
                p1[1] = t1i + t3r;
                p3[0] = t1r + t3i;
                p3[1] = t1i - t3r;
            } else {  // t1 - i t3, t1 + i t3
                p1[0] = t1r + t3i;
                p1[1] = t1i - t3r;
                p3[0] = t1r - t3i;
                p3[1] = t1i + t3r;
            }
        }
    }
}

// Unscaled complex transform of nc = n / 2 interleaved points, in place.
template <bool Inverse>
void complexFFT(float* z, int nc, const float* table, int n) {
    int log2nc = 0;
    while ((1 << log2nc) < nc) ++log2nc;
    bitReverse(z, nc, log2nc);
    int q = 1;
    if (log2nc % 2 == 1) {
        for (int i = 0; i < nc; i += 2) {
            float* a = z + 2 * i;
            const float br = a[2], bi = a[3];
            a[2] = a[0] - br;
            a[3] = a[1] - bi;
            a[0] += br;
            a[1] += bi;
        }
        q = 2;
    }
    for (; 4 * q <= nc; q *= 4) radix4Pass<Inverse>(z, nc, q, table, n);
}

// Half-size complex spectrum Z (of x[2m] + i x[2m+1]) to the packed real spectrum.
void splitForward(float* d, int n, const float* table) {
    const int quarter = n / 4;
    const int nc = n / 2;
    const float z0r = d[0], z0i = d[1];
    d[0] = z0r + z0i;
    d[1] = z0r - z0i;
    for (int k = 1; k < quarter; ++k) {
        const int j = nc - k;
        const float ar = d[2 * k], ai = d[2 * k + 1];
        const float br = d[2 * j], bi = d[2 * j + 1];
        const float eR = 0.5f * (ar + br), eI = 0.5f * (ai - bi);
        const float oR = 0.5f * (ai + bi), oI = 0.5f * (br - ar);
        const float c = table[k], s = table[quarter - k];
        const float pR = c * oR + s * oI;
        const float pI = c * oI - s * oR;
        d[2 * k] = eR + pR;
        d[2 * k + 1] = eI + pI;
        d[2 * j] = eR - pR;
        d[2 * j + 1] = pI - eI;
    }
    d[2 * quarter + 1] = -d[2 * quarter + 1];
}

// Packed real spectrum to twice the half-size complex spectrum.
void splitInverse(float* d, int n, const float* table) {
    const int quarter = n / 4;
    const int nc = n / 2;
    const float x0 = d[0], xh = d[1];
    d[0] = x0 + xh;
    d[1] = x0 - xh;
    for (int k = 1; k < quarter; ++k) {
        const int j = nc - k;
        const float xr = d[2 * k], xi = d[2 * k + 1];
        const float yr = d[2 * j], yi = d[2 * j + 1];
        const float aR = xr + yr, aI = xi - yi;
        const float bR = xr - yr, bI = xi + yi;
        const float c = table[k], s = table[quarter - k];
        const float cR = c * bR - s * bI;
        const float cI = c * bI + s * bR;
        d[2 * k] = aR - cI;
        d[2 * k + 1] = aI + cR;
        d[2 * j] = aR + cI;
        d[2 * j + 1] = cR - aI;
    }
    d[2 * quarter] = 2.0f * d[2 * quarter];
    d[2 * quarter + 1] = -2.0f * d[2 * quarter + 1];
}

}  // namespace

void realFFTForward(float* data, int M, int count, const float* cosTable) {
    const int n = 1 << M;
    for (int t = 0; t < count; ++t) {
        float* d = data + static_cast<long>(t) * n;
        complexFFT<false>(d, n / 2, cosTable, n);
        splitForward(d, n, cosTable);
    }
}

void realFFTInverse(float* data, int M, int count, const float* cosTable) {
    const int n = 1 << M;
    const float scale = 1.0f / static_cast<float>(n);
    for (int t = 0; t < count; ++t) {
        float* d = data + static_cast<long>(t) * n;
        splitInverse(d, n, cosTable);
        complexFFT<true>(d, n / 2, cosTable, n);
        for (int i = 0; i < n; ++i) d[i] *= scale;
    }
}

int initCosineTable(RealFFT& fft, int N, float* table) {
    int m = 0;
    if (N > 0) m = static_cast<int>(std::log(static_cast<double>(N)) / std::log(2.0) + 0.5);
    fft.m_nOrder = m;
    if (m < 4 || m > 20) return 1;
    float power = 1.0f;
    float base = 2.0f;
    for (int e = m; e > 0; e >>= 1) {
        if (e & 1) power *= base;
        base *= base;
    }
    if (static_cast<int>(power + 0.5f) != N) return 1;
    for (int i = 0; i <= N / 4; ++i)
        table[i] = static_cast<float>(std::cos((static_cast<double>(i) * kTwoPi) / N));
    return 0;
}

RealFFT::RealFFT(int N) : m_nOrder(0), m_nSize(N), m_pCosTable(new float[N > 0 ? N / 4 + 1 : 1]()) {
    initCosineTable(*this, N, m_pCosTable);
}

RealFFT::~RealFFT() {
    delete[] m_pCosTable;
}

bool RealFFT::isUsable() const {
    return m_nOrder >= 4 && m_nOrder <= 20 && m_nSize == (1 << m_nOrder);
}

void RealFFT::forward(float* data) const {
    if (isUsable()) realFFTForward(data, m_nOrder, 1, m_pCosTable);
}

void RealFFT::inverse(float* data) const {
    if (isUsable()) realFFTInverse(data, m_nOrder, 1, m_pCosTable);
}

void RealFFT::crossCorrelate(float* a, float* b) const {
    if (!isUsable()) return;
    forward(a);
    forward(b);
    b[0] = a[0] * b[0];
    b[1] = a[1] * b[1];
    for (int k = 1; k < m_nSize / 2; ++k) {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        b[2 * k] = ar * br + ai * bi;
        b[2 * k + 1] = ar * bi - ai * br;
    }
    inverse(b);
}

void RealFFT::powerSpectrum(float* data) const {
    if (!isUsable()) return;
    data[0] = data[0] * data[0];
    data[1] = data[1] * data[1];
    for (int k = 1; k < m_nSize / 2; ++k) {
        const float re = data[2 * k], im = data[2 * k + 1];
        data[2 * k] = re * re + im * im;
        data[2 * k + 1] = 0.0f;
    }
}

void RealFFT::magnitudeSpectrum(const float* packed, float* out) const {
    if (!isUsable()) return;
    const int half = m_nSize / 2;
    const float nyquist = packed[1];  // taken before out[1] may overwrite it
    out[0] = packed[0];
    for (int k = 1; k < half; ++k) {
        const float a = std::fabs(packed[2 * k]);
        const float b = std::fabs(packed[2 * k + 1]);
        const float p = a * b;
        out[k] = (p == 0.0f) ? 0.0f : (a + b) - p / (a + b);
    }
    out[half] = nyquist;
}
