#include "pitch/RealFFT.h"

#include "pitch/CpuFeatures.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// cos and sin of 2 pi i / N for 0 <= i < N from the quarter-wave cosine table (q = N / 4)
// by symmetry. The table's last entry, cos(pi / 2), is 6e-17 as computed, not 0.
void cosSin(const float* table, int q, int i, float& c, float& s) {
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

// A twiddle as the kernels read it, for interleaved complex data: count copies of
// [c, c] in cs and of [-s, s] in sn.
void putTwiddle(float c, float s, float* cs, float* sn, int count) {
    for (int i = 0; i < count; ++i) {
        cs[2 * i] = c;
        cs[2 * i + 1] = c;
        sn[2 * i] = -s;
        sn[2 * i + 1] = s;
    }
}

// The twiddle of a pass at index i of the grid of N: the table's values, and exactly 1 at
// angle 0, where the transform leaves values unturned.
void putPassTwiddle(const float* table, int n, int i, float* cs, float* sn, int count) {
    float c = 1.0f, s = 0.0f;
    if (i != 0) cosSin(table, n / 4, i, c, s);
    putTwiddle(c, s, cs, sn, count);
}

// The complex transform of nc = 2^L points starts with a pass of length 2 when L is odd,
// of length 4 otherwise; each pass after it is four times longer, the last one nc.
bool firstPassIsRadix2(int nc) {
    int bits = 0;
    while ((1 << bits) < nc) ++bits;
    return bits % 2 == 1;
}

int firstMiddleLength(int nc) { return firstPassIsRadix2(nc) ? 8 : 16; }

// Floats of the middle passes' twiddles (the passes between the first and the last).
int middleTwiddleFloats(int nc) {
    int floats = 0;
    for (int n = firstMiddleLength(nc); n < nc; n *= 4) floats += 24 * (n / 4);
    return floats;
}

int complexPasses(int nc) {
    int passes = 2;  // the first and the last
    for (int n = firstMiddleLength(nc); n < nc; n *= 4) ++passes;
    return passes;
}

const FFTKernel* kernelOf(FFTKernelKind kind) {
    switch (kind) {
        case FFTKernelKind::Avx: return cpuHasAvx() ? &kFFTKernelAvx : nullptr;
        case FFTKernelKind::Sse2: return &kFFTKernelSse2;
        case FFTKernelKind::Portable: return &kFFTKernelPortable;
        default: return nullptr;
    }
}

// The requested kernel if it runs here and handles nc points, else the widest that does.
const FFTKernel* chooseKernel(FFTKernelKind requested, int nc) {
    const FFTKernel* wanted = kernelOf(requested);
    if (wanted != nullptr && nc >= wanted->minComplex) return wanted;
    for (FFTKernelKind kind : {FFTKernelKind::Avx, FFTKernelKind::Sse2, FFTKernelKind::Portable}) {
        const FFTKernel* k = kernelOf(kind);
        if (k != nullptr && nc >= k->minComplex) return k;
    }
    return &kFFTKernelPortable;
}

}  // namespace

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
    for (int i = 0; i <= N / 4; ++i) table[i] = static_cast<float>(std::cos((static_cast<double>(i) * kTwoPi) / N));
    return 0;
}

RealFFT::RealFFT(int N) : RealFFT(N, FFTKernelKind::Best) {}

RealFFT::RealFFT(int N, FFTKernelKind kernel)
    : m_nOrder(0),
      m_nSize(N),
      m_pCosTable(new float[static_cast<std::size_t>(N > 0 ? N / 4 + 1 : 1)]()),
      m_nPlanFloats(0),
      m_plan(),
      m_pKernel(nullptr) {
    if (initCosineTable(*this, N, m_pCosTable) != 0) return;
    try {
        buildPlan(kernel);
    } catch (...) {
        delete[] m_pCosTable;
        throw;
    }
}

RealFFT::~RealFFT() { delete[] m_pCosTable; }

void RealFFT::buildPlan(FFTKernelKind kernel) {
    const int n = m_nSize;
    const int nc = n / 2;
    const int m = nc / 4;
    const int lastFloats = 12 * m;
    const int middleFloats = middleTwiddleFloats(nc);
    const int splitFloats = 2 * nc;
    // Every part starts on a 64-byte boundary (16 floats).
    auto rounded = [](int floats) { return (floats + 15) / 16 * 16; };
    m_nPlanFloats = static_cast<std::size_t>(rounded(lastFloats) + rounded(middleFloats) + rounded(splitFloats) + n);
    m_pPlanStorage.reset(new float[m_nPlanFloats + 15]());
    float* block = m_pPlanStorage.get();
    while (reinterpret_cast<std::uintptr_t>(block) % 64 != 0) ++block;

    float* last = block;
    float* middle = last + rounded(lastFloats);
    float* split = middle + rounded(middleFloats);
    m_plan.nComplex = nc;
    m_plan.firstRadix2 = firstPassIsRadix2(nc);
    m_plan.oddPasses = complexPasses(nc) % 2 == 1;
    m_plan.scale = 1.0f / static_cast<float>(n);
    m_plan.lastTwiddles = last;
    m_plan.middleTwiddles = middle;
    m_plan.splitTwiddles = split;
    m_plan.scratch = split + rounded(splitFloats);

    const float* table = m_pCosTable;
    // Last pass: w = e^(2 pi i / nc), index 2 p r on the grid of N.
    const int row = 2 * m;
    for (int p = 0; p < m; ++p)
        for (int r = 1; r <= 3; ++r)
            putPassTwiddle(table, n, 2 * p * r, last + 2 * (r - 1) * row + 2 * p, last + (2 * r - 1) * row + 2 * p, 1);
    // Middle passes of length len: w = e^(2 pi i / len), index p r N / len.
    float* group = middle;
    for (int len = firstMiddleLength(nc); len < nc; len *= 4) {
        for (int p = 0; p < len / 4; ++p, group += 24)
            for (int r = 1; r <= 3; ++r)
                putPassTwiddle(table, n, p * r * (n / len), group + 8 * (r - 1), group + 8 * (r - 1) + 4, 2);
    }
    // Split step: e^(2 pi i k / N), k = 1 .. nc / 2; exactly i at k = N / 4, which pairs
    // with itself.
    for (int k = 1; k <= nc / 2; ++k) {
        float c = 0.0f, s = 1.0f;
        if (k < n / 4) cosSin(table, n / 4, k, c, s);
        putTwiddle(c, s, split + 2 * (k - 1), split + nc + 2 * (k - 1), 1);
    }

    m_pKernel = chooseKernel(kernel, nc);
}

bool RealFFT::isUsable() const { return m_pKernel != nullptr; }

bool RealFFT::kernelAvailable(FFTKernelKind kernel) {
    return kernel == FFTKernelKind::Best || kernelOf(kernel) != nullptr;
}

const char* RealFFT::kernelName() const { return m_pKernel != nullptr ? m_pKernel->name : "none"; }

std::size_t RealFFT::tableBytes() const {
    const std::size_t cosines = m_nSize > 0 ? static_cast<std::size_t>(m_nSize / 4 + 1) : 1;
    return sizeof(float) * (cosines + m_nPlanFloats);
}

void RealFFT::forward(float* data) {
    if (isUsable()) m_pKernel->forward(m_plan, data);
}

void RealFFT::forwardPower(float* data) {
    if (isUsable()) m_pKernel->forwardPower(m_plan, data);
}

void RealFFT::inverse(float* data) {
    if (isUsable()) m_pKernel->inverse(m_plan, data);
}

void RealFFT::crossCorrelate(float* a, float* b) {
    if (isUsable()) m_pKernel->correlate(m_plan, a, b);
}

void RealFFT::powerSpectrum(float* data) const {
    if (!isUsable()) return;
    data[0] = data[0] * data[0];
    data[1] = data[1] * data[1];
    // Two bins at a time: each part's square plus the other's (the sum is the same either
    // way round) in the real slot, 0 in the imaginary one.
    const __m128 realSlots = _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1));
    const int half = m_nSize / 2;
    int k = 1;
    for (; k + 2 <= half; k += 2) {
        const __m128 v = _mm_loadu_ps(data + 2 * k);
        const __m128 sq = _mm_mul_ps(v, v);
        const __m128 sum = _mm_add_ps(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(2, 3, 0, 1)));
        _mm_storeu_ps(data + 2 * k, _mm_and_ps(sum, realSlots));
    }
    for (; k < half; ++k) {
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
    m_pKernel->magnitude(packed, out, half);
    out[half] = nyquist;
}
