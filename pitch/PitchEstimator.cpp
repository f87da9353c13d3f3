#include "pitch/PitchEstimator.h"

#include <emmintrin.h>

#include <cmath>

#include "pitch/Windowing.h"

namespace {

// 20 % closeness: 0.2 x value in double against the difference in single precision.
inline bool within20(float value, float other) {
    return 0.2 * static_cast<double>(value) > static_cast<double>(std::fabs(value - other));
}

// Bin index trunc(x) kept within [0, limit], also for the infinite or undefined positions
// that a sample rate of 0 would give.
inline int binEdge(float x, int limit) {
    if (!(x > 0.0f)) return 0;
    if (x >= static_cast<float>(limit)) return limit;
    return static_cast<int>(x);
}

}  // namespace

PitchEstimator::PitchEstimator(double sampleRate, int frameLength)
    : m_fHighCutHz(2000.0f),
      m_fPeakFraction(0.7f),
      m_fClipFraction(0.3f),
      m_fSearchFraction(0.2f),
      m_nFrameLength(frameLength),
      m_dSampleRate(sampleRate),
      m_fft(frameLength),
      m_pWindow(new Hanning(1, frameLength, 0, 0)),
      m_pProduct(chooseWindowProduct()),
      m_pClip(chooseClipBelow()),
      m_pPeak(chooseWindowPeak()),
      m_pFirstMaximum(chooseFirstMaximum()),
      m_pFirstMinimum(chooseFirstMinimum()),
      m_pWork(new float[static_cast<std::size_t>(frameLength > 0 ? frameLength : 1)]()),
      m_bFlatten(false),
      m_fPrevEnergy(0.0f),
      m_fPrevLag(0.0f),
      m_fPrevLag2(0.0f),
      m_fPrevGlobal(0.0f),
      m_fPrevGlobal2(0.0f) {}

PitchEstimator::~PitchEstimator() {
    delete m_pWindow;
    delete[] m_pWork;
}

float PitchEstimator::powerOfBin(int bin) const {
    const int half = m_nFrameLength / 2;
    if (bin == 0) return m_pWork[0];
    if (bin == half) return m_pWork[1];
    return m_pWork[2 * bin];
}

float PitchEstimator::windowFrame(const float* frame, bool wantPeak) {
    // The windowed frame straight into the work row (the products of a copy windowed in
    // place).
    const float* w = m_pWindow->getCoefficients();
    const int n = m_nFrameLength;
    if (!wantPeak) {
        const float* in[1] = {frame};
        float* out[1] = {m_pWork};
        m_pProduct(1, w, n, in, 0, out, 0);
        return 0.0f;
    }
    // The same products and their largest value from 0 on, in one pass.
    return m_pPeak(w, frame, m_pWork, n);
}

void PitchEstimator::centreClip(float peak) { m_pClip(m_pWork, m_nFrameLength, m_fClipFraction * peak); }

// Energy between 3 and 6 kHz over energy between 100 Hz and 1 kHz; 10 for a silent low band.
// Each band is summed bin by bin in order; the two sums run side by side.
float PitchEstimator::bandRatio() const {
    const float binsPerHz = static_cast<float>(m_nFrameLength) / static_cast<float>(m_dSampleRate);
    const int half = m_nFrameLength / 2;
    // Bins from N/2 up take no part.
    const int lowFrom = binEdge(binsPerHz * 100.0f, half), lowTo = binEdge(binsPerHz * 1000.0f, half);
    const int highFrom = binEdge(binsPerHz * 3000.0f, half), highTo = binEdge(binsPerHz * 6000.0f, half);
    float low = 0.0f, high = 0.0f;
    int k = lowFrom, j = highFrom;
    // Bin 0 keeps its power in slot 0, not in slot 0 x 2 = 0 with slot 1 as imaginary part.
    if (k == 0 && k < lowTo) low += powerOfBin(k++);
    if (j == 0 && j < highTo) high += powerOfBin(j++);
    const float* p = m_pWork;
    for (; k < lowTo && j < highTo; ++k, ++j) {
        low += p[2 * k];
        high += p[2 * j];
    }
    for (; k < lowTo; ++k) low += p[2 * k];
    for (; j < highTo; ++j) high += p[2 * j];
    if (low == 0.0f) return 10.0f;
    return high / low;
}

void PitchEstimator::clearAbove(int bin) {
    const int half = m_nFrameLength / 2;
    for (int k = bin; k < half; ++k) m_pWork[k == 0 ? 0 : 2 * k] = 0.0f;
    m_pWork[1] = 0.0f;
}

void PitchEstimator::flattenSpectrum() {
    m_pWork[0] = std::pow(m_pWork[0], 0.25f);
    m_pWork[1] = std::pow(m_pWork[1], 0.25f);
    for (int i = 2; i < m_nFrameLength; i += 2) {
        m_pWork[i] = std::pow(m_pWork[i], 0.25f);
        m_pWork[i + 1] = 0.0f;
    }
}

int PitchEstimator::localSearchCentre() const {
    if (within20(m_fPrevLag, m_fPrevLag2)) return static_cast<int>(m_fPrevLag);
    return 0;
}

int PitchEstimator::countStrongPeaks(float level) const {
    const int end = m_nFrameLength / 2;
    const double release = 0.9 * static_cast<double>(level);
    int peaks = 0;
    bool inside = false;
    // Runs of four values that change nothing (none above the level outside a peak, none
    // below the release inside one) are passed over four at a time; every other value
    // goes through the test below, in order.
    const __m128 above = _mm_set1_ps(level);
    const __m128d below = _mm_set1_pd(release);
    const float* w = m_pWork;
    for (int i = 0; i < end; ++i) {
        if (!inside) {
            while (i + 4 <= end && _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(w + i), above)) == 0) i += 4;
            if (i >= end) break;
        } else {
            while (i + 4 <= end) {
                const __m128 v = _mm_loadu_ps(w + i);
                const __m128d lo = _mm_cvtps_pd(v);
                const __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
                if (_mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(lo, below), _mm_cmplt_pd(hi, below))) != 0) break;
                i += 4;
            }
            if (i >= end) break;
        }
        if (!inside) {
            if (m_pWork[i] > level && i != end - 1) {
                inside = true;
                ++peaks;
            }
        } else if (static_cast<double>(m_pWork[i]) < release) {
            inside = false;
        }
    }
    return peaks;
}

PitchEstimator::Candidates PitchEstimator::findCandidates(int centre, int minLag) const {
    const float* r = m_pWork;
    const int end = m_nFrameLength / 2;
    Candidates out{};
    out.r0 = r[0];

    const float c = static_cast<float>(centre);
    int lo = static_cast<int>(0.8f * c);
    if (lo < 0) lo = 0;
    int width = static_cast<int>(m_fSearchFraction * c * 2.0f);
    if (end - lo < width) width = end - lo;
    out.local = m_pFirstMaximum(r, lo, width);

    int minimum = m_pFirstMinimum(r, 0, end);
    if (minimum > m_nFrameLength / 4) minimum = 0;

    int from = minimum > minLag ? minimum : minLag;
    if (from > end - 1) from = end - 1;  // only for frames too short for the minimum lag
    out.global = m_pFirstMaximum(r, from, end - from);

    const int peaks = countStrongPeaks(m_fPeakFraction * r[out.global]);
    out.peakRatio = static_cast<float>(peaks) / (static_cast<float>(end) / static_cast<float>(out.global));
    return out;
}

int PitchEstimator::choose(int global, int local) {
    const float g = static_cast<float>(global);
    const float l = static_cast<float>(local);
    int answer = global;
    if (local != 0) {
        float wg = within20(g, m_fPrevGlobal) ? 1.6f : 1.0f;
        if (within20(g, m_fPrevGlobal2)) wg += 0.2f;
        if (within20(m_fPrevGlobal, m_fPrevGlobal2)) wg += 0.3f;

        float wl = (m_fPrevLag != 0.0f && within20(l, m_fPrevLag)) ? 1.9f : 1.3f;
        if (m_fPrevLag2 != 0.0f && within20(l, m_fPrevLag2)) wl += 0.2f;
        if (m_fPrevLag != 0.0f && m_fPrevLag2 != 0.0f && within20(m_fPrevLag, m_fPrevLag2)) wl += 0.3f;

        answer = (wg * m_pWork[global] > wl * m_pWork[local]) ? global : local;
    }
    m_fPrevGlobal2 = m_fPrevGlobal;
    m_fPrevLag2 = m_fPrevLag;
    m_fPrevGlobal = g;
    m_fPrevLag = static_cast<float>(answer);
    return answer;
}

int PitchEstimator::estimate(const float* frame) {
    float minLagF = std::fmax(50.0f, static_cast<float>(m_dSampleRate) / 1000.0f);
    if (minLagF > static_cast<float>(m_nFrameLength)) minLagF = static_cast<float>(m_nFrameLength);
    const int minLag = static_cast<int>(minLagF);
    if (m_nFrameLength < 4) return minLag;  // no autocorrelation to search

    const float peak = windowFrame(frame, !m_bFlatten);  // signed maximum, never below 0
    if (!m_bFlatten) centreClip(peak);
    m_fft.forwardPower(m_pWork);

    const float ratio = bandRatio();
    if (ratio > 2.0f) m_bFlatten = false;
    if (ratio > 4.0f) {
        const float binsPerHz = static_cast<float>(m_nFrameLength) / static_cast<float>(m_dSampleRate);
        clearAbove(binEdge(binsPerHz * m_fHighCutHz, m_nFrameLength / 2));
    }
    if (m_bFlatten) flattenSpectrum();
    m_fft.inverse(m_pWork);

    Candidates cand = findCandidates(localSearchCentre(), minLag);

    // A sudden rise in energy: forget the history. After silence any energy is a rise; the
    // quotient is not formed there (a host may run with division traps unmasked).
    const bool rise = m_fPrevEnergy != 0.0f ? cand.r0 / m_fPrevEnergy > 3.0f : cand.r0 > 0.0f;
    if (rise) cand.local = 0;
    m_fPrevEnergy = cand.r0;

    if (!m_bFlatten) {
        if (cand.peakRatio > 1.5f) m_bFlatten = true;
    } else if (cand.peakRatio > 5.0f) {
        m_bFlatten = false;
    }
    return choose(cand.global, cand.local);
}
