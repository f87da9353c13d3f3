#include "pitch/KCorrFFT.h"

#include "pitch/Buffer1.h"
#include "pitch/Extremes.h"
#include "processing/ChannelOps.h"

namespace {

int clampCount(int n, int limit) {
    if (n < 0) return 0;
    return n < limit ? n : limit;
}

}  // namespace

KCorrFFT::KCorrFFT(int channels, int templateLength, int searchLength, int mono)
    : m_nChannels(channels),
      m_nTemplateLength(templateLength),
      m_nSearchLength(searchLength),
      m_fMinValue(0.0f),
      m_fMaxValue(0.0f),
      m_fTemplateEnergy(0.0f),
      m_nArgMin(0),
      m_nArgMax(0),
      m_bMono(mono),
      m_nFFTSize(2048),
      m_fft2048(2048),
      m_fft4096(4096),
      m_fft8192(8192),
      m_pFFT(&m_fft2048) {
    m_template.init(heldRows(), kMaxFrames);
    try {
        m_search.init(heldRows(), kMaxFrames);
    } catch (...) {
        // ~KCorrFFT does not run when the constructor throws, so the rows already held are given
        // back here.
        m_template.release();
        throw;
    }
    chooseFFTSize();
}

KCorrFFT::~KCorrFFT() {
    m_search.release();
    m_template.release();
}

void KCorrFFT::setTemplateLength(int n) {
    m_nTemplateLength = n;
    chooseFFTSize();
}

void KCorrFFT::setSearchLength(int n) {
    m_nSearchLength = n;
    chooseFFTSize();
}

void KCorrFFT::chooseFFTSize() {
    const long long s = static_cast<long long>(m_nTemplateLength) + m_nSearchLength;
    // Lags below the search length touch search samples up to template + search - 2, so a sum
    // below the FFT size avoids circular wrap-around: 1000 + 1047 takes 2048, 1024 + 1024 takes
    // 4096. Sums from 4096 up share the largest size.
    if (s < 2048) {
        m_nFFTSize = 2048;
        m_pFFT = &m_fft2048;
    } else if (s < 4096) {
        m_nFFTSize = 4096;
        m_pFFT = &m_fft4096;
    } else {
        m_nFFTSize = 8192;
        m_pFFT = &m_fft8192;
    }
}

int KCorrFFT::analysedChannels() const { return m_bMono ? (m_nChannels > 0 ? 1 : 0) : m_nChannels; }

// The stereo mix of mono analysis is formed in place from both channels' rows.
int KCorrFFT::heldRows() const { return (m_bMono && m_nChannels == 2) ? 2 : analysedChannels(); }

void KCorrFFT::findMinMax(const float* p, int count, float* minValue, int* argMin, float* maxValue, int* argMax) {
    // The first smallest and the first largest value from p[0] on, each as a running strict
    // comparison finds it (a value that is not a number never wins; one at p[0] keeps both),
    // and the value at that index, so that a zero keeps the sign the scan would keep.
    const int iLo = extremes::firstExtreme<false>(p, 0, count);
    const int iHi = extremes::firstExtreme<true>(p, 0, count);
    *minValue = p[iLo];
    *argMin = iLo;
    *maxValue = p[iHi];
    *argMax = iHi;
}

void KCorrFFT::correlate(int range) {
    const int channels = analysedChannels();
    float** t = m_template.getRows();
    float** s = m_search.getRows();
    // A template longer than the rows cannot be summed beyond them.
    const int tl = clampCount(m_nTemplateLength, kMaxFrames);
    // Summed before the transforms, which replace the template rows with spectra; the largest
    // channel energy is kept.
    m_fTemplateEnergy = 0.0f;
    for (int c = 0; c < channels; ++c) {
        float e = 0.0f;
        for (int i = 0; i < tl; ++i) e += t[c][i] * t[c][i];
        if (c == 0 || e > m_fTemplateEnergy) m_fTemplateEnergy = e;
    }
    m_fMinValue = 0.0f;
    m_fMaxValue = 0.0f;
    // The search row holds FFT-size lags; one more is read past the range by refineLag.
    const int lags = clampCount(range, m_nFFTSize - 1);
    for (int c = 0; c < channels; ++c) {
        m_pFFT->crossCorrelate(t[c], s[c]);
        float lo, hi;
        findMinMax(s[c], lags, &lo, &m_nArgMin, &hi, &m_nArgMax);
        if (lo < m_fMinValue) m_fMinValue = lo;
        if (hi > m_fMaxValue) m_fMaxValue = hi;
    }
}

void KCorrFFT::computeFromRing(Buffer1* history, double templatePosition, double searchPosition) {
    const long long both = static_cast<long long>(m_nTemplateLength) + m_nSearchLength;
    const int nS = static_cast<int>(both < m_nFFTSize ? (both < 0 ? 0 : both) : m_nFFTSize);
    const int nT = clampCount(m_nTemplateLength, m_nFFTSize);
    float** t = m_template.getRows();
    float** s = m_search.getRows();
    int gotS = 0;
    int gotT = 0;
    history->readChannels(heldRows(), searchPosition, s, 0, nS, &gotS);
    history->readChannels(heldRows(), templatePosition, t, 0, nT, &gotT);
    if (m_nChannels == 2 && m_bMono) {
        mixDownChannels(2, s, 0, s[0], gotS);
        mixDownChannels(2, t, 0, t[0], gotT);
    }
    clearChannels(analysedChannels(), s, gotS, m_nFFTSize - gotS);
    clearChannels(analysedChannels(), t, gotT, m_nFFTSize - gotT);
    correlate(m_nSearchLength);
}

void KCorrFFT::compute(float** templ, int templateCount, float** search, int searchCount, int range) {
    m_fMinValue = 0.0f;
    m_fMaxValue = 0.0f;
    float** t = m_template.getRows();
    float** s = m_search.getRows();
    const int tc = clampCount(templateCount, m_nFFTSize);
    const int sc = clampCount(searchCount, m_nFFTSize);
    if (m_nChannels == 2 && m_bMono) {
        mixDownChannels(2, templ, 0, t[0], tc);
        clearChannels(1, t, tc, m_nFFTSize - tc);
        mixDownChannels(2, search, 0, s[0], sc);
        clearChannels(1, s, sc, m_nFFTSize - sc);
    } else {
        const int channels = analysedChannels();
        clearChannels(channels, t, 0, m_nFFTSize);
        copyChannels(channels, templ, 0, t, 0, tc);
        clearChannels(channels, s, 0, m_nFFTSize);
        copyChannels(channels, search, 0, s, 0, sc);
    }
    correlate(range);
}

double KCorrFFT::refineLag() {
    if (m_nChannels <= 0) return 4000.0;
    const float* r = m_search.getRows()[0];
    const int m = m_nArgMax;
    const int a = m_nArgMin;
    int S = m_nSearchLength;
    if (S > m_nFFTSize - 1) S = m_nFFTSize - 1;
    if (S < 1) return 4000.0;
    if (-r[a] > r[m]) return 4000.0;
    float lo, hi;
    int iLo, iHi;
    // A peak in the upper half has more room below it, so the walk goes down to the first negative
    // value. If none turns up, c stays 0 and a positive r[0] means no crossing.
    if (m > S / 2) {
        int c = 0;
        for (int i = m; i >= 1; --i) {
            if (r[i] < 0.0f) {
                c = i;
                break;
            }
        }
        if (r[c] > 0.0f) return 4000.0;
        const int d = m - c;
        // Peak to crossing is about a quarter period; when it fills over half the room, 4 d
        // answers without looking for a second peak.
        if (d > m / 2) return 4.0 * d;
        findMinMax(r, c, &lo, &iLo, &hi, &iHi);
        const int k = iHi;
        // True for k below 10: a maximum that close to the edge is not used, and twice the
        // distance to the minimum answers instead. With m = 600 and k = 400 the period is 200.
        if (m - k > m - 10) {
            findMinMax(r, m, &lo, &iLo, &hi, &iHi);
            return 2.0 * (m - iLo);
        }
        return static_cast<double>(m - k);
    }
    int c = S;
    for (int i = m; i < S; ++i) {
        if (r[i] < 0.0f) {
            c = i;
            break;
        }
    }
    if (r[c] > 0.0f) return 4000.0;
    const int d = c - m;
    if (d > (S - m) / 2) return 4.0 * d;
    findMinMax(r + c, S - c, &lo, &iLo, &hi, &iHi);
    const int v = d + iHi;
    // The mirrored edge test, counted from m: with S = 1000 and m = 100, v above 890 means index
    // 991 or later.
    if (v > S - m - 10) {
        findMinMax(r + m, S - m, &lo, &iLo, &hi, &iHi);
        return 2.0 * iLo;
    }
    return static_cast<double>(v);
}

float KCorrFFT::getNormalizedPeak() {
    // Tested first, because a silent template also leaves the maximum at 0 and would otherwise
    // answer 1.
    if (m_fTemplateEnergy == 0.0f) return 0.0f;
    if (m_fMaxValue == 0.0f) return 1.0f;
    return -m_fMinValue / m_fMaxValue;
}

void KCorrFFT::findSegmentPeaks(int** argMins, float** minValues, int** argMaxs, float** maxValues, int segments) {
    if (segments <= 0) return;
    const int channels = analysedChannels();
    int S = m_nSearchLength;
    if (S > m_nFFTSize - 1) S = m_nFFTSize - 1;
    if (S < 0) S = 0;
    for (int c = 0; c < channels; ++c) {
        const float* r = m_search.getRows()[c];
        const int seg = (S - 1) / segments + 1;
        int start = 0;
        for (int j = 0; j < segments; ++j) {
            int len = S - start;
            if (seg < len) len = seg;
            int iLo, iHi;
            findMinMax(r + start, len, &minValues[c][j], &iLo, &maxValues[c][j], &iHi);
            argMins[c][j] = iLo + start;
            argMaxs[c][j] = iHi + start;
            if (len > 0) start += len;
        }
    }
}
