#include "pitch/OnsetDetector.h"

#include <emmintrin.h>

#include <cmath>

#include "pitch/PitchDetector.h"
#include "pitch/Windowing.h"
#include "processing/ChannelOps.h"

OnsetDetector::OnsetDetector(PitchDetector* ring, int frameLength, int lookahead)
    : m_nChannels(ring->m_nChannels),
      m_nFrameLength(frameLength),
      m_nHop(frameLength / 2),
      m_pRing(ring),
      m_pWindow(nullptr),
      m_fft(frameLength),
      m_pFlux(nullptr),
      m_nFluxLength(ring->m_nLength / (frameLength / 2) + 1),
      m_nFluxNext(0),
      m_nFrames(0),
      m_nLookahead(lookahead > 0 ? lookahead : 0),
      m_nAhead(0),
      m_nAheadFirst(0),
      m_pAheadFlux(nullptr),
      m_dCompleteSeen(0.0) {
    try {
        m_block.init(m_nChannels, frameLength);
        m_windowed.init(m_nChannels, frameLength);
        m_previous.init(m_nChannels, frameLength / 2);
        m_pWindow = new Hamming(m_nChannels, frameLength);
        m_pFlux = new float[static_cast<std::size_t>(m_nFluxLength)]();
        m_pAheadFlux = new float[static_cast<std::size_t>(m_nLookahead > 0 ? m_nLookahead : 1)]();
        m_aheadHeld.init(m_nLookahead > 0 ? m_nLookahead : 1, m_nChannels * (frameLength / 2));
    } catch (...) {
        m_aheadHeld.release();
        delete[] m_pAheadFlux;
        delete[] m_pFlux;
        delete m_pWindow;
        m_previous.release();
        m_windowed.release();
        m_block.release();
        throw;
    }
}

OnsetDetector::~OnsetDetector() {
    m_aheadHeld.release();
    delete[] m_pAheadFlux;
    delete m_pWindow;
    delete[] m_pFlux;
    m_previous.release();
    m_windowed.release();
    m_block.release();
}

void OnsetDetector::reset() {
    for (int i = 0; i < m_nFluxLength; ++i) m_pFlux[i] = 0.0f;
    clearChannels(m_nChannels, m_previous.getRows(), 0, m_nFrameLength / 2);
    m_nFluxNext = 0;
    m_nFrames = 0;
    m_nAhead = 0;
    m_nAheadFirst = 0;
    m_dCompleteSeen = 0.0;
}

float OnsetDetector::getFlux(std::int64_t frame) const {
    if (frame < 0 || frame >= m_nFrames || frame < m_nFrames - m_nFluxLength) return 0.0f;
    return m_pFlux[frame % m_nFluxLength];
}

void OnsetDetector::writeFlux(float value) {
    m_pFlux[m_nFluxNext] = value;
    m_nFluxNext = (m_nFluxNext + 1) % m_nFluxLength;
    ++m_nFrames;
}

void OnsetDetector::skipUnheldFrames(double oldest) {
    // The frame whose start first reaches the oldest sample: (C - 1) x hop >= oldest.
    const double first = std::ceil(oldest / m_nHop) + 1.0;
    if (!(first > static_cast<double>(m_nFrames))) return;
    // Skipped frames leave the peak-hold values alone: those analysed ahead go.
    dropAhead();
    const std::int64_t skipped = static_cast<std::int64_t>(first) - m_nFrames;
    if (skipped >= m_nFluxLength) {
        for (int i = 0; i < m_nFluxLength; ++i) m_pFlux[i] = 0.0f;
    } else {
        for (std::int64_t i = 0; i < skipped; ++i) m_pFlux[(m_nFluxNext + i) % m_nFluxLength] = 0.0f;
    }
    m_nFrames += skipped;
    m_nFluxNext = static_cast<int>(m_nFrames % m_nFluxLength);
}

void OnsetDetector::dropAhead() {
    if (m_nAhead == 0) return;
    const int half = m_nFrameLength / 2;
    const float* saved = m_aheadHeld.getRows()[m_nAheadFirst];
    for (int c = 0; c < m_nChannels; ++c)
        for (int i = 0; i < half; ++i) m_previous.getRows()[c][i] = saved[c * half + i];
    m_nAhead = 0;
    m_nAheadFirst = 0;
}

void OnsetDetector::analyseAhead(double total, double oldest, int budget) {
    const int half = m_nFrameLength / 2;
    while (m_nAhead < m_nLookahead && budget-- > 0) {
        const std::int64_t frame = m_nFrames + m_nAhead;
        const double start = static_cast<double>(frame - 1) * m_nHop;
        // Complete and held, as the frame will be when it is done (unless it is skipped
        // as long gone by then, which drops what was analysed ahead).
        if (start + m_nFrameLength > total || start < oldest || frame < 1) return;
        const int slot = (m_nAheadFirst + m_nAhead) % m_nLookahead;
        float* saved = m_aheadHeld.getRows()[slot];
        for (int c = 0; c < m_nChannels; ++c)
            for (int i = 0; i < half; ++i) saved[c * half + i] = m_previous.getRows()[c][i];
        m_pAheadFlux[slot] = frameFlux(start);
        ++m_nAhead;
    }
}

void OnsetDetector::computeFrames(double target, double total) {
    while (static_cast<double>(m_nFrames) <= target) {
        const double start = static_cast<double>(m_nFrames - 1) * m_nHop;
        if (m_nAhead > 0) {
            // Analysed ahead: complete then, complete now.
            writeFlux(m_pAheadFlux[m_nAheadFirst]);
            m_nAheadFirst = (m_nAheadFirst + 1) % m_nLookahead;
            --m_nAhead;
        } else if (start + m_nFrameLength <= total) {
            writeFlux(frameFlux(start));
        } else {
            writeFlux(0.0f);
        }
    }
}

void OnsetDetector::update(double position, int count) {
    const double end = position + count;
    const double target = std::trunc(end / m_nHop);
    if (!(target > static_cast<double>(m_nFrames))) return;
    const double total = m_pRing->getTotalWritten();
    double oldest = total - m_pRing->m_nLength;
    if (oldest < 0.0) oldest = 0.0;
    if (end > total) return;
    skipUnheldFrames(oldest);
    computeFrames(target, total);
}

void OnsetDetector::advance(double position) {
    const double total = m_pRing->getTotalWritten();
    // Frame c is complete once (c - 1) x hop + N samples are written.
    const double newestComplete = std::floor((total - m_nFrameLength) / m_nHop) + 1.0;
    // Short of the frame of position itself: update computes nothing when asked about a
    // frame that is already done, so the follower stays behind the frames asked about.
    double target = std::trunc(position / m_nHop) - 1.0;
    if (target > newestComplete) target = newestComplete;
    double oldest = total - m_pRing->m_nLength;
    if (oldest < 0.0) oldest = 0.0;
    if (target >= static_cast<double>(m_nFrames)) {
        skipUnheldFrames(oldest);
        computeFrames(target, total);
    }
    // Two frames a call more than the input completed since the last call: the frames
    // ahead fill up over a few calls, then keep up with the input, a few at a time however
    // many frames a question marks done at once.
    double fresh = newestComplete - m_dCompleteSeen;
    if (!(fresh > 0.0)) fresh = 0.0;
    if (fresh > m_nLookahead) fresh = m_nLookahead;
    if (newestComplete > m_dCompleteSeen) m_dCompleteSeen = newestComplete;
    analyseAhead(total, oldest, static_cast<int>(fresh) + 2);
}

float OnsetDetector::frameFlux(double start) {
    int offset = 0;
    if (float** rows = m_pRing->view(start, m_nFrameLength, &offset)) return blockFlux(rows, offset);
    int got = 0;
    m_pRing->read(start, m_block.getRows(), 0, m_nFrameLength, &got);
    return blockFlux(m_block.getRows(), 0);
}

float OnsetDetector::blockFlux(float** rows, int offset) {
    m_pWindow->applyWithOffsets(rows, offset, m_windowed.getRows(), 0);
    float** windowed = m_windowed.getRows();
    for (int c = 0; c < m_nChannels; ++c) {
        m_fft.forward(windowed[c]);
        m_fft.magnitudeSpectrum(windowed[c], windowed[c]);
    }
    // The channels' fluxes two at a time (each its own running sum), compared in order.
    float best = 0.0f;
    int c = 0;
    for (; c + 1 < m_nChannels; c += 2) {
        float f[2];
        channelFluxes(c, windowed[c], windowed[c + 1], f);
        if (f[0] > best) best = f[0];
        if (f[1] > best) best = f[1];
    }
    if (c < m_nChannels) {
        const float f = channelFlux(c, windowed[c]);
        if (f > best) best = f;
    }
    return best;
}

namespace {

// The whole-number part of 64 x magnitude, and 0 for what is not a finite number below
// 1e30 (a sample that is not a number would poison the held value for good). Below 2^31,
// where every real frame lies, an integer conversion takes it.
inline double scaledLevel(float magnitude) {
    const double x = 64.0 * static_cast<double>(magnitude);
    if (x >= 0.0 && x < 2147483648.0) return static_cast<double>(static_cast<int>(x));
    const double d = std::trunc(x);
    return (d > -1e30 && d < 1e30) ? d : 0.0;
}

// One bin at level d: a bin that does not rise above its held value lets it decay; a rise
// counts, weighted by how far it clears 1.5625 x the held value (a ramp 9.375 wide around
// 0). Adds the bin's term to sum.
inline void addBin(double d, float* held, double* sum, int* rising) {
    const float p = *held;
    if (static_cast<double>(p) >= d) {
        *held = 0.95f * p;
        return;
    }
    const double e = d - 1.5625 * static_cast<double>(p);
    double weight;
    if (e > 4.6875)
        weight = 1.0;
    else if (e < -4.6875)
        weight = 0.0;
    else
        weight = (e + 4.6875) / 9.375;
    *held = static_cast<float>(d);
    ++*rising;
    *sum += (d - static_cast<double>(p)) * weight;
}

// Two floats into the low lanes (the integer vector type may alias any data).
inline __m128 loadPair(const float* p) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Bins k and k + 1 of one channel (within the frame's range): most bins of a frame hold,
// and a pair that holds whole only decays its held values; a pair with a rise takes both
// bins as addBin does, side by side, and adds their terms in order (a bin that holds adds
// +0, which leaves the sum, never below +0, as it is), as a single running sum would.
inline void addPair(const float* mag, float* held, int k, double* sum, int* rising) {
    const __m128d x = _mm_mul_pd(_mm_cvtps_pd(loadPair(mag + k)), _mm_set1_pd(64.0));
    if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(x, _mm_setzero_pd()), _mm_cmplt_pd(x, _mm_set1_pd(2147483648.0)))) !=
        3) {
        addBin(scaledLevel(mag[k]), held + k, sum, rising);
        addBin(scaledLevel(mag[k + 1]), held + k + 1, sum, rising);
        return;
    }
    const __m128d d = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
    const __m128 p = loadPair(held + k);
    if (_mm_movemask_pd(_mm_cmpge_pd(_mm_cvtps_pd(p), d)) == 3) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(held + k), _mm_castps_si128(_mm_mul_ps(_mm_set1_ps(0.95f), p)));
        return;
    }
    const __m128d pd = _mm_cvtps_pd(p);
    const __m128d rise = _mm_cmplt_pd(pd, d);
    const __m128d e = _mm_sub_pd(d, _mm_mul_pd(_mm_set1_pd(1.5625), pd));
    __m128d weight = _mm_div_pd(_mm_add_pd(e, _mm_set1_pd(4.6875)), _mm_set1_pd(9.375));
    const __m128d full = _mm_cmpgt_pd(e, _mm_set1_pd(4.6875));
    weight = _mm_or_pd(_mm_and_pd(full, _mm_set1_pd(1.0)), _mm_andnot_pd(full, weight));
    weight = _mm_andnot_pd(_mm_cmplt_pd(e, _mm_set1_pd(-4.6875)), weight);
    const __m128d term = _mm_and_pd(rise, _mm_mul_pd(_mm_sub_pd(d, pd), weight));
    const __m128 riseLanes = _mm_castpd_ps(rise);
    const __m128 risen = _mm_cvtpd_ps(d);
    const __m128 decayed = _mm_mul_ps(_mm_set1_ps(0.95f), p);
    // The lanes of rise are 64 bits wide: their low halves tell the two floats apart.
    const __m128 pick = _mm_shuffle_ps(riseLanes, riseLanes, _MM_SHUFFLE(2, 2, 2, 0));
    const __m128 next = _mm_or_ps(_mm_and_ps(pick, risen), _mm_andnot_ps(pick, decayed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(held + k), _mm_castps_si128(next));
    const int mask = _mm_movemask_pd(rise);
    *rising += (mask & 1) + (mask >> 1);
    *sum += _mm_cvtsd_f64(term);
    *sum += _mm_cvtsd_f64(_mm_unpackhi_pd(term, term));
}

// The frame's flux from its sum: 0 where few bins rose and the sum is large.
inline float fluxFrom(double sum, int rising, int half) {
    const float flux = static_cast<float>(sum * 32.0 / 128.0);
    if (rising < (half - 7) / 3 && flux > 20.0f) return 0.0f;
    return flux;
}

}  // namespace

float OnsetDetector::channelFlux(int channel, const float* mag) {
    float* held = m_previous.getRows()[channel];
    const int half = m_nFrameLength / 2;
    const int last = half - 3;
    double sum = 0.0;
    int rising = 0;
    int k = 5;
    for (; k + 1 <= last; k += 2) addPair(mag, held, k, &sum, &rising);
    for (; k <= last; ++k) addBin(scaledLevel(mag[k]), held + k, &sum, &rising);
    return fluxFrom(sum, rising, half);
}

void OnsetDetector::channelFluxes(int channel, const float* a, const float* b, float* fluxes) {
    float* heldA = m_previous.getRows()[channel];
    float* heldB = m_previous.getRows()[channel + 1];
    const int half = m_nFrameLength / 2;
    const int last = half - 3;
    double sumA = 0.0, sumB = 0.0;
    int risingA = 0, risingB = 0;
    int k = 5;
    for (; k + 1 <= last; k += 2) {
        addPair(a, heldA, k, &sumA, &risingA);
        addPair(b, heldB, k, &sumB, &risingB);
    }
    for (; k <= last; ++k) {
        addBin(scaledLevel(a[k]), heldA + k, &sumA, &risingA);
        addBin(scaledLevel(b[k]), heldB + k, &sumB, &risingB);
    }
    fluxes[0] = fluxFrom(sumA, risingA, half);
    fluxes[1] = fluxFrom(sumB, risingB, half);
}

float OnsetDetector::peakInRange(double start, int count, double* peakPosition) {
    *peakPosition = start;
    double a = std::trunc(start / m_nHop);
    double b = std::trunc((start + count) / m_nHop);
    // Frame counts stay far below 2^53: as doubles they are exact.
    const double frames = static_cast<double>(m_nFrames);
    const double lo = frames - m_nFluxLength;
    if (b < lo || a > frames) return 0.0f;
    if (a < lo) a = lo;
    if (b > frames) b = frames;
    if (a < 0.0) a = 0.0;
    float best = 0.0f;
    const std::int64_t last = static_cast<std::int64_t>(b);
    for (std::int64_t i = static_cast<std::int64_t>(a); i < last; ++i) {
        const float v = m_pFlux[i % m_nFluxLength];
        if (v > best) {
            best = v;
            *peakPosition = static_cast<double>(i) * m_nHop;
        }
    }
    return best;
}

int OnsetDetector::lastOnset(double position) {
    if (!(position > 0.0)) position = 0.0;
    int i = static_cast<int>(std::fmod(std::trunc(position / m_nHop), m_nFluxLength));
    const float reference = 0.8f * m_pFlux[i];
    int answer = 0;
    int offset = 0;
    do {
        if (m_pFlux[i] > reference) answer = offset;
        i = (i + 1) % m_nFluxLength;
        offset += m_nHop;
    } while (i != m_nFluxNext);
    return answer;
}
