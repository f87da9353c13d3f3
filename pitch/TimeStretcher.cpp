#include "pitch/TimeStretcher.h"

#include <cmath>

#include "pitch/KCorrFFT.h"
#include "pitch/OnsetDetector.h"
#include "pitch/PitchDetector.h"
#include "processing/CrossfadeSplicer.h"

namespace {

int scaled(double sampleRate, double framesAt44k) { return static_cast<int>(sampleRate * (framesAt44k / 44100.0)); }

const double kSegmentTable[11] = {1900, 1300, 1160, 960, 880, 800, 780, 720, 700, 650, 600};

// The onset threshold: its value after init, its decay per step without an onset, and the
// bounds and scale of the value an onset ahead of the read position sets.
const float kInitialOnsetThreshold = 10.0f;
const float kOnsetThresholdDecay = 0.88f;
const float kMinOnsetThreshold = 18.0f;
const float kMaxOnsetThreshold = 280.0f;
const double kOnsetThresholdScale = 0.0625;
// Weight of a new correlation peak in the smoothed confidence.
const double kConfidenceWeight = 0.2;
// Refined periods from this many frames on fade a jump over one period.
const int kShortestFadePeriod = 100;

}  // namespace

TimeStretcher::TimeStretcher(PitchDetector* detector, double sampleRate, float factor, float quality)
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
      m_fOnsetThreshold(kInitialOnsetThreshold),
      m_fConfidence(0.0f),
      m_nPassOnset(0),
      m_bPassOnsetKnown(false),
      m_nOutputLimit(kSegmentFrames),
      m_nJumps(0) {
    m_newSegment.init(m_nChannels, kSegmentFrames);
    try {
        m_oldSegment.init(m_nChannels, kSegmentFrames);
        m_pSplicer = new CrossfadeSplicer(m_nChannels, 0, m_nTemplateLength);
        m_pCorrelator = new KCorrFFT(m_nChannels, scaled(sampleRate, 3000.0), scaled(sampleRate, 1900.0), 1);
        m_pCorrelator->setTemplateLength(m_nTemplateLength);
        m_pCorrelator->setSearchLength(segmentLength(quality));
        // Frames ready ahead of those done: what a change of path asks about at once (two
        // templates and a crossfade of 40 ms read at up to twice the speed).
        m_pOnset = new OnsetDetector(detector, 128, (2 * m_nTemplateLength + scaled(sampleRate, 3528.0)) / 64 + 2);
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
    m_fOnsetThreshold = kInitialOnsetThreshold;
    m_bPassOnsetKnown = false;
}

void TimeStretcher::setFactor(float factor) {
    m_dOutputSinceAnchor -= (m_dReadPos - m_dAnchorPos) * static_cast<double>(m_fFactor);
    m_dAnchorPos = m_dReadPos;
    m_fFactor = factor;
}

void TimeStretcher::restartOnsets() { m_pOnset->reset(); }

void TimeStretcher::followInput(double position) { m_pOnset->advance(position); }

void TimeStretcher::followOwnInput() {
    // The next step asks about the frames up to trunc((read position + template) / hop):
    // the follower stops two frames short of that, so the step still computes its last
    // frame (and records it as 0 if its samples are not all in), as it always has.
    const int hop = m_pOnset->getHop();
    m_pOnset->advance(m_dReadPos + m_nTemplateLength - hop);
}

void TimeStretcher::askAboutOnsets(double position, int count) {
    // Frames analysed beyond those the last pass-through walked make its distance stale.
    m_bPassOnsetKnown = false;
    m_pOnset->update(position, count);
}

bool TimeStretcher::onsetGate(double position, int count, float* strength, double* peakPos) {
    askAboutOnsets(position, count);
    double p = position;
    const float v = m_pOnset->peakInRange(position, count, &p);
    const bool hit = v > m_fOnsetThreshold;
    if (!hit) m_fOnsetThreshold *= kOnsetThresholdDecay;
    if (strength) *strength = v;
    if (peakPos) *peakPos = p;
    return hit;
}

int TimeStretcher::chooseCandidate(int targetLag) {
    const float q6 = m_fQuality + 6.0f;
    const float lambda =
        static_cast<float>((1.0 - std::pow(0.88, (m_dReadPos - m_dGuardPos) / 1000.0)) * static_cast<double>(q6));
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
    const int segment = segmentLength(m_fQuality);
    const int templ = m_nTemplateLength;
    *n = 0;
    const double factor = static_cast<double>(m_fFactor);
    // Reading a template from the ideal position ends where the clock will stand after a
    // template's worth more output.
    const double ideal = m_dAnchorPos + (m_dOutputSinceAnchor + templ) / factor - templ;
    const double total = m_pDetector->getTotalWritten();
    double oldest = total - m_pDetector->m_nLength;
    if (oldest < 0.0) oldest = 0.0;
    // The search range for a jump: around the ideal position, after the guard, held.
    double freeStart = ideal - (segment / 2);
    if (freeStart < oldest) freeStart = oldest;
    const double searchStart = freeStart < m_dGuardPos ? m_dGuardPos : freeStart;
    if (oldest > m_dReadPos) m_dReadPos = oldest;
    // A factor that is not a usable number leaves the ideal position undefined.
    if (std::isnan(ideal) || !(factor > 0.0)) return 0;
    if (m_dReadPos + templ > total) return 0;
    // A pass-through step reads only what follows the read position; the search range
    // matters to the steps that may jump.
    const bool passThrough = (m_fFactor == 1.0f || m_dGuardPos == m_dReadPos);
    if (!passThrough && searchStart + segment + templ > total) return 0;

    int got = 0;
    if (m_fFactor != 1.0f && isCornered(total, freeStart, segment)) {
        // Asked about the onsets of its template like every other step, although no onset
        // holds it now: the analysis stays in the order the questions take it.
        askAboutOnsets(m_dReadPos, templ);
        got = jumpStep(out, ideal, freeStart, total);
    } else if (passThrough) {
        got = passThroughStep(out);
    } else {
        float strength = 0.0f;
        double onsetPos = m_dReadPos;
        if (onsetGate(m_dReadPos, templ, &strength, &onsetPos))
            got = copyUpToOnset(out, onsetPos, ideal, searchStart);
        else if (searchStart <= m_dReadPos && m_dReadPos - searchStart < segment)
            got = continueStep(out);
        else
            got = jumpStep(out, ideal, searchStart, total);
    }
    *n = got;
    m_dOutputSinceAnchor += got;
    return 0;
}

bool TimeStretcher::isCornered(double total, double freeStart, int segment) const {
    // Onsets one after the other keep the guard up with the read position, so no jump may
    // go back, and the read position runs ahead of the clock until the input runs out
    // under it; the shifter would then start over without a crossfade. With less than two
    // templates of input ahead, and a jump back to the clock possible, the step goes back
    // over the guard instead.
    return m_dReadPos + 2.0 * m_nTemplateLength > total && freeStart <= m_dReadPos - segment;
}

int TimeStretcher::continueStep(float** out) {
    const int got = readLimited(m_dReadPos, out, m_nTemplateLength);
    m_dReadPos += got;
    return got;
}

int TimeStretcher::copyUpToOnset(float** out, double onsetPos, double ideal, double searchStart) {
    int len = m_nTemplateLength;
    if (onsetPos > m_dReadPos) {
        len = static_cast<int>(onsetPos - m_dReadPos);
        // The further the onset lies from where the clock wants the input, the stronger
        // the next onset must be to hold the stretcher again.
        float threshold = static_cast<float>(std::fabs(ideal - (searchStart + len)) *
                                             static_cast<double>(sqrtf(m_fQuality + 6.0f)) * kOnsetThresholdScale);
        if (!(threshold >= kMinOnsetThreshold)) threshold = kMinOnsetThreshold;
        if (threshold > kMaxOnsetThreshold) threshold = kMaxOnsetThreshold;
        m_fOnsetThreshold = threshold;
    }
    int got = readLimited(m_dReadPos, out, len);
    m_dGuardPos = m_dReadPos + got;
    m_dReadPos = m_dGuardPos;
    // An onset less than a frame ahead leaves nothing to copy up to it: the step passes
    // the input through from it at once. A step without output would make the shifter
    // start the stretcher over at its synthesis position, a jump without a crossfade.
    if (got == 0) got = passThroughStep(out);
    return got;
}

int TimeStretcher::jumpFade(int period) const {
    const int templ = m_nTemplateLength;
    // A period long enough fades over one period (the refined lag is 4000 when none is
    // found, so the fade is then the template); shorter periods fade over a share of the
    // template that grows with the confidence in the match.
    if (period >= kShortestFadePeriod) return period < templ ? period : templ;
    const int fade = static_cast<int>(static_cast<float>(templ) * m_fConfidence);
    return fade > templ ? templ : fade;
}

int TimeStretcher::jumpStep(float** out, double ideal, double searchStart, double total) {
    const int templ = m_nTemplateLength;
    m_pCorrelator->computeFromRing(m_pDetector, m_dReadPos, searchStart);
    const int lag = chooseCandidate(static_cast<int>(ideal - searchStart));
    double target = searchStart + lag;
    if (target > total) target = total;
    const int period = static_cast<int>(m_pCorrelator->refineLag());
    float peak = m_pCorrelator->getNormalizedPeak();
    if (!(peak >= 0.0f && peak < 1e30f)) peak = 0.0f;
    m_fConfidence = static_cast<float>(static_cast<double>(peak) * kConfidenceWeight +
                                       static_cast<double>(m_fConfidence) * (1.0 - kConfidenceWeight));
    int fade = jumpFade(period);
    if (target == m_dReadPos) {
        const int got = readLimited(m_dReadPos, out, templ);
        m_dReadPos = target + got;
        return got;
    }
    int limit = templ < m_nOutputLimit ? templ : m_nOutputLimit;
    if (limit > kSegmentFrames) limit = kSegmentFrames;
    int atTarget = 0;
    int continuation = 0;
    m_pDetector->read(target, m_newSegment.getRows(), 0, limit, &atTarget);
    m_pDetector->read(m_dReadPos, m_oldSegment.getRows(), 0, limit, &continuation);
    if (fade > atTarget) fade = atTarget;
    if (fade > continuation) fade = continuation;
    if (fade < 0) fade = 0;
    // The output starts on the natural continuation and crossfades into the input at the
    // target.
    m_pSplicer->m_nHeadLength = 0;
    m_pSplicer->m_nFadeLength = fade;
    m_pSplicer->splice(m_newSegment.getRows(), 0, m_oldSegment.getRows(), 0, out, 0, continuation);
    m_dReadPos = target + continuation;
    // A jump back over the guard (out of a corner) moves the guard with it.
    if (m_dGuardPos > target) m_dGuardPos = target;
    ++m_nJumps;
    return continuation;
}
