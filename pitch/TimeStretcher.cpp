#include "pitch/TimeStretcher.h"

#include <cmath>

#include "pitch/KCorrFFT.h"
#include "pitch/OnsetDetector.h"
#include "pitch/PitchDetector.h"
#include "processing/CrossfadeSplicer.h"

namespace {

int scaled(double sampleRate, double framesAt44k) {
    return static_cast<int>(sampleRate * (framesAt44k / 44100.0));
}

const double kSegmentTable[11] = {1900, 1300, 1160, 960, 880, 800, 780, 720, 700, 650, 600};

}  // namespace

TimeStretcher::TimeStretcher(PitchDetector* detector, double sampleRate, float factor,
                             float quality)
    : m_nChannels(detector->m_nChannels),
      m_dSampleRate(sampleRate),
      m_fFactor(factor),
      m_fQuality(quality),
      m_nTemplateLength(scaled(sampleRate, 1000.0)),
      m_dGuardPos(0.0),
      m_dReadPos(0.0),
      m_dAnchorPos(0.0),
      m_dOutputSinceAnchor(0.0),
      m_pDetector(detector),
      m_pOnset(nullptr),
      m_pSplicer(nullptr),
      m_pCorrelator(nullptr),
      m_fOnsetThreshold(10.0f),
      m_fConfidence(0.0f),
      m_nPassOnset(0),
      m_bPassOnsetKnown(false),
      m_nOutputLimit(kSegmentFrames),
      m_nJumps(0) {
    m_newSegment.init(m_nChannels, kSegmentFrames);
    try {
        m_oldSegment.init(m_nChannels, kSegmentFrames);
        m_pSplicer = new CrossfadeSplicer(m_nChannels, 0, m_nTemplateLength);
        m_pCorrelator = new KCorrFFT(m_nChannels, scaled(sampleRate, 3000.0),
                                     scaled(sampleRate, 1900.0), 1);
        m_pCorrelator->setTemplateLength(m_nTemplateLength);
        m_pCorrelator->setSearchLength(segmentLength(quality));
        m_pOnset = new OnsetDetector(detector, 128);
    } catch (...) {
        delete m_pCorrelator;
        delete m_pSplicer;
        m_oldSegment.release();
        m_newSegment.release();
        throw;
    }
}

TimeStretcher::~TimeStretcher() {
    delete m_pSplicer;
    delete m_pOnset;
    delete m_pCorrelator;
    m_oldSegment.release();
    m_newSegment.release();
}

int TimeStretcher::segmentLength(float quality) const {
    double n = 900.0;
    if (quality == quality) {
        float q = quality;
        if (q < -5.0f) q = -5.0f;
        if (q > 5.0f) q = 5.0f;
        const int index = static_cast<int>(static_cast<double>(q + 5.0f) * 1.0999);
        if (index >= 0 && index <= 10) n = kSegmentTable[index];
    }
    return scaled(m_dSampleRate, n);
}

void TimeStretcher::init(double start, double end, float factor) {
    m_dGuardPos = start;
    m_dReadPos = start;
    m_dAnchorPos = start;
    m_dOutputSinceAnchor = (end - start) * static_cast<double>(factor);
    m_fFactor = factor;
    m_fOnsetThreshold = 10.0f;
    m_bPassOnsetKnown = false;
}

void TimeStretcher::setFactor(float factor) {
    m_dOutputSinceAnchor -= (m_dReadPos - m_dAnchorPos) * static_cast<double>(m_fFactor);
    m_dAnchorPos = m_dReadPos;
    m_fFactor = factor;
}

void TimeStretcher::restartOnsets() { m_pOnset->reset(); }

void TimeStretcher::followInput(double position) { m_pOnset->advance(position); }

bool TimeStretcher::onsetGate(double position, int count, float* strength, double* peakPos) {
    m_bPassOnsetKnown = false;
    m_pOnset->update(position, count);
    double p = position;
    const float v = m_pOnset->peakInRange(position, count, &p);
    const bool hit = v > m_fOnsetThreshold;
    if (!hit) m_fOnsetThreshold *= 0.88f;
    if (strength) *strength = v;
    if (peakPos) *peakPos = p;
    return hit;
}

int TimeStretcher::chooseCandidate(int targetLag) {
    const float q6 = m_fQuality + 6.0f;
    const float lambda = static_cast<float>(
        (1.0 - std::pow(0.88, (m_dReadPos - m_dGuardPos) / 1000.0)) * static_cast<double>(q6));
    const float range = m_pCorrelator->getMaxValue() - m_pCorrelator->getMinValue();
    int argMin[6], argMax[6];
    float minValue[6], maxValue[6];
    int* pArgMin = argMin;
    int* pArgMax = argMax;
    float* pMin = minValue;
    float* pMax = maxValue;
    m_pCorrelator->findSegmentPeaks(&pArgMin, &pMin, &pArgMax, &pMax, 6);
    float best = 0.0f;
    int chosen = 0;
    for (int j = 0; j < 6; ++j) {
        const float distance = std::fabs(static_cast<float>(targetLag) - static_cast<float>(argMax[j]));
        const float score = maxValue[j] - distance * lambda * range * (1.0f / 8192.0f);
        if (score > best) {
            best = score;
            chosen = j;
        }
    }
    return argMax[chosen];
}

int TimeStretcher::readLimited(double position, float** out, int n) {
    if (n > m_nOutputLimit) n = m_nOutputLimit;
    if (n < 0) n = 0;
    int got = 0;
    m_pDetector->read(position, out, 0, n, &got);
    return got;
}

int TimeStretcher::passThroughStep(float** out) {
    const int c = m_nTemplateLength;
    m_pOnset->update(m_dGuardPos, c);
    if (!m_bPassOnsetKnown) {
        m_nPassOnset = m_pOnset->lastOnset(m_dGuardPos);
        m_bPassOnsetKnown = true;
    }
    const int got = readLimited(m_dReadPos, out, c + m_nPassOnset);
    m_dReadPos += got;
    return got;
}

int TimeStretcher::produce(float** out, int* n) {
    const int s = segmentLength(m_fQuality);
    const int c = m_nTemplateLength;
    *n = 0;
    const double F = static_cast<double>(m_fFactor);
    const double d = m_dAnchorPos + (m_dOutputSinceAnchor + c) / F - c;
    double e = d - (s / 2);
    if (e < m_dGuardPos) e = m_dGuardPos;
    const double total = m_pDetector->getTotalWritten();
    double g = total - m_pDetector->m_nLength;
    if (g < 0.0) g = 0.0;
    if (e < g) e = g;
    if (g > m_dReadPos) m_dReadPos = g;
    // A factor that is not a usable number leaves d undefined: nothing can be produced.
    if (!(d == d) || !(F > 0.0)) return 0;
    if (m_dReadPos + c > total) return 0;
    // A pass-through step reads only what follows the read position; the search range
    // beyond e matters to the steps that may jump.
    const bool passThrough = (m_fFactor == 1.0f || m_dGuardPos == m_dReadPos);
    if (!passThrough && e + s + c > total) return 0;

    int got = 0;
    if (passThrough) {
        got = passThroughStep(out);
    } else {
        float v = 0.0f;
        double p = m_dReadPos;
        if (onsetGate(m_dReadPos, c, &v, &p)) {
            int len = c;
            if (p > m_dReadPos) {
                len = static_cast<int>(p - m_dReadPos);
                float threshold = static_cast<float>(
                    std::fabs(d - (e + len)) * static_cast<double>(sqrtf(m_fQuality + 6.0f)) *
                    0.0625);
                if (!(threshold >= 18.0f)) threshold = 18.0f;
                if (threshold > 280.0f) threshold = 280.0f;
                m_fOnsetThreshold = threshold;
            }
            got = readLimited(m_dReadPos, out, len);
            m_dGuardPos = m_dReadPos + got;
            m_dReadPos = m_dGuardPos;
            // An onset less than a frame ahead leaves nothing to copy up to it: the step
            // passes the input through from it at once. A step without output would make
            // the shifter start the stretcher over at its synthesis position, a jump
            // without a crossfade.
            if (got == 0) got = passThroughStep(out);
        } else if (e <= m_dReadPos && m_dReadPos - e < s) {
            got = readLimited(m_dReadPos, out, c);
            m_dReadPos += got;
        } else {
            m_pCorrelator->computeFromRing(m_pDetector, m_dReadPos, e);
            const int lag = chooseCandidate(static_cast<int>(d - e));
            double w = e + lag;
            if (w > total) w = total;
            const int r = static_cast<int>(m_pCorrelator->refineLag());
            float peak = m_pCorrelator->getNormalizedPeak();
            if (!(peak >= 0.0f && peak < 1e30f)) peak = 0.0f;
            m_fConfidence = static_cast<float>(static_cast<double>(peak) * 0.2 + static_cast<double>(m_fConfidence) * 0.8);
            int fade;
            if (r >= 100) {
                fade = r < c ? r : c;
            } else {
                fade = static_cast<int>(static_cast<float>(c) * m_fConfidence);
                if (fade > c) fade = c;
            }
            if (w == m_dReadPos) {
                got = readLimited(m_dReadPos, out, c);
                m_dReadPos = w + got;
            } else {
                int limit = c < m_nOutputLimit ? c : m_nOutputLimit;
                if (limit > kSegmentFrames) limit = kSegmentFrames;
                int g1 = 0;
                int g2 = 0;
                m_pDetector->read(w, m_newSegment.getRows(), 0, limit, &g1);
                m_pDetector->read(m_dReadPos, m_oldSegment.getRows(), 0, limit, &g2);
                if (fade > g1) fade = g1;
                if (fade > g2) fade = g2;
                if (fade < 0) fade = 0;
                m_pSplicer->m_nHeadLength = 0;
                m_pSplicer->m_nFadeLength = fade;
                m_pSplicer->splice(m_newSegment.getRows(), 0, m_oldSegment.getRows(), 0, out, 0,
                                   g2);
                got = g2;
                m_dReadPos = w + g2;
                ++m_nJumps;
            }
        }
    }
    *n = got;
    m_dOutputSinceAnchor += got;
    return 0;
}
