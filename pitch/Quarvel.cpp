#include "pitch/Quarvel.h"

#include <cmath>

#include "pitch/OnsetDetector.h"
#include "pitch/PitchDetector.h"
#include "processing/ChannelOps.h"

namespace {

// The output buffer must hold the prefill and a refill at any rate.
const int kMinBufferFrames = 16384;
// Frames of silence that stand ready after a reset: the input the paths may read ahead of
// the output. 7000 up to 96 kHz; above, the same time (72.9 ms), since the stretch path's
// template, search range and onset copies grow with the rate and starve on fewer frames.
const int kPrefillFrames = 7000;
const double kPrefillFullRate = 96000.0;
const int kFirstRefillDelay = 256;
// Refills in a row that may yield nothing before the rest of a request is made silent.
const int kIdleRefills = 2;

double usableRate(double sampleRate) {
    if (!(sampleRate >= 1.0)) return sampleRate != sampleRate ? 44100.0 : 1.0;
    if (sampleRate > 4.0e6) return 4.0e6;
    return sampleRate;
}

float usableCents(float cents) {
    if (cents != cents) return 0.0f;
    if (cents > Quarvel::kMaxCents) return Quarvel::kMaxCents;
    if (cents < -Quarvel::kMaxCents) return -Quarvel::kMaxCents;
    return cents;
}

int maxOf(int a, int b) { return a > b ? a : b; }

int prefillFor(double sampleRate) {
    if (!(sampleRate > kPrefillFullRate)) return kPrefillFrames;
    return static_cast<int>(sampleRate * (kPrefillFrames / kPrefillFullRate));
}

}  // namespace

Quarvel::Quarvel(PitchDetector* detector, double sampleRate)
    : m_nPrefill(prefillFor(usableRate(sampleRate))),
      m_fTotalCents(0.0f),
      m_fFormantCents(0.0f),
      m_fFadingTotalCents(0.0f),
      m_fFadingFormantCents(0.0f),
      m_nChannels(detector->m_nChannels),
      m_dAnalysisPos(0.0),
      m_dSynthPos(0.0),
      m_nPeriod(256),
      m_nSpacing(256),
      m_pDetector(detector),
      m_nBufferFrames(maxOf(static_cast<int>(usableRate(sampleRate)), kMinBufferFrames)),
      m_splice(detector->m_nChannels, m_nBufferFrames),
      m_formantResampler(detector->m_nChannels, 0.0f, nullptr, 0),
      m_stretchResampler(detector->m_nChannels, 0.0f, nullptr, 0),
      m_nReadIndex(0),
      m_nReady(0),
      m_nResampled(0),
      m_stretcher(detector, usableRate(sampleRate), 1.0f, 0.0f),
      m_bStretchMode(false),
      m_bModeChanged(false),
      m_nCrossfadeLength(static_cast<int>(usableRate(sampleRate) / 25.0)),
      m_bDelayFirstBlock(true),
      m_steps(),
      m_nSteps(0),
      m_nNextStep(0),
      m_ppStepRows(nullptr),
      m_nStepRoom(0),
      m_nStepFill(0),
      m_ppMadeRows(nullptr),
      m_nMade(0),
      m_nNeeded(0),
      m_nFadeAt(0),
      m_nFadeLength(0),
      m_nFaded(0),
      m_dFadeGain(1.0),
      m_bChangeInParts(false),
      m_bChangeToStretch(false),
      m_bKeepingSteps(false) {
    try {
        m_stage.init(m_nChannels, m_nBufferFrames);
        m_grain.init(m_nChannels, m_nBufferFrames);
        m_output.init(m_nChannels, m_nBufferFrames);
        m_crossfade.init(m_nChannels, m_nBufferFrames);
        m_ppStepRows = new float*[static_cast<std::size_t>(m_nChannels > 0 ? m_nChannels : 1)]();
    } catch (...) {
        m_crossfade.release();
        m_output.release();
        m_grain.release();
        m_stage.release();
        throw;
    }
    reset();
}

Quarvel::~Quarvel() {
    delete[] m_ppStepRows;
    m_crossfade.release();
    m_output.release();
    m_grain.release();
    m_stage.release();
}

float Quarvel::ratio(float cents) { return static_cast<float>(std::pow(2.0, static_cast<double>(cents) / 1200.0)); }

int Quarvel::getLatency() { return m_formantResampler.getMargin() + m_nPrefill + kFirstRefillDelay; }

int Quarvel::room() const { return m_nBufferFrames - m_nCrossfadeLength - kFirstRefillDelay - 64; }

int Quarvel::periodFrom(float lag) const {
    if (lag != lag) return m_nPeriod;
    const int longest = m_nBufferFrames / 4;
    if (lag < 1.0f) return 1;
    if (lag > static_cast<float>(longest)) return longest;
    return static_cast<int>(lag);
}

void Quarvel::reset() {
    clearChannels(m_nChannels, m_grain.getRows(), 0, m_nBufferFrames);
    clearChannels(m_nChannels, m_stage.getRows(), 0, m_nBufferFrames);
    clearChannels(m_nChannels, m_output.getRows(), 0, m_nBufferFrames);
    clearChannels(m_nChannels, m_crossfade.getRows(), 0, m_nBufferFrames);
    m_splice.reset();
    m_formantResampler.reset();
    m_stretchResampler.reset();
    m_pDetector->reset();
    m_nReady = m_nPrefill;
    m_nResampled = m_nReady;
    m_nReadIndex = 0;
    m_nPeriod = 256;
    m_nSpacing = 256;
    m_dAnalysisPos = 0.0;
    m_dSynthPos = 0.0;
    m_bModeChanged = false;
    m_bChangeInParts = false;
    m_bKeepingSteps = false;
    m_nSteps = 0;
    m_nNextStep = 0;
    // The history's clock restarts with the detector: so does the onset analysis.
    m_stretcher.restartOnsets();
    m_stretcher.init(0.0, 0.0, 1.0f);
    m_bDelayFirstBlock = true;
}

void Quarvel::updateRatio(float totalCents, float formantCents) {
    m_fTotalCents = usableCents(totalCents);
    m_fFormantCents = usableCents(formantCents);
    const Path playing = playingPath();
    const float d = static_cast<float>(std::fabs(static_cast<double>(m_fTotalCents - m_fFormantCents)));
    const Path asked = d < 0.0001f ? Path::Stretch : Path::Grains;
    if (asked == Path::Stretch) {
        const float f = ratio(m_fTotalCents);
        // The stretcher goes on where it plays or is about to; it starts its clock only
        // where it takes over from the grains.
        if (playing == Path::Stretch || askedPath() == Path::Stretch)
            m_stretcher.setFactor(f);
        else
            m_stretcher.init(m_dAnalysisPos, m_dSynthPos, f);
    }
    // Asking for the path that plays withdraws a pending change: settings handed on one by
    // one may ask for the other path on the way (a pitch set before the formant switch),
    // and the path plays on without a fade.
    m_bStretchMode = asked == Path::Stretch;
    m_bModeChanged = asked != playing;
}

int Quarvel::framesBeforeRefill() const {
    // A path with nothing to render (m_nReady 0) asks again at the next frame.
    return m_nReadIndex < m_nReady ? m_nReady - m_nReadIndex : 1;
}

int Quarvel::process(float** out, int offset, int n) {
    // The onset analysis serves only the stretch path, which may be asked for at any
    // moment: it follows the input on either path.
    if (playingPath() == Path::Stretch)
        m_stretcher.followOwnInput();
    else
        m_stretcher.followInput(m_dAnalysisPos);
    int sum = 0;
    int idle = 0;
    while (sum < n) {
        if (m_nReadIndex < m_nReady) {
            int k = m_nReady - m_nReadIndex;
            if (n - sum < k) k = n - sum;
            k = resampleUpTo(m_nReadIndex + k) - m_nReadIndex;
            copyChannels(m_nChannels, m_output.getRows(), m_nReadIndex, out, offset + sum, k);
            m_nReadIndex += k;
            sum += k;
        }
        if (m_nReadIndex < m_nReady) continue;
        refill();
        m_nReadIndex = 0;
        if (m_nReady > 0) {
            idle = 0;
        } else if (++idle >= kIdleRefills && sum < n) {
            // The active path has nothing to render yet (too little input beyond the
            // synthesis position): the rest of the request is silence (one frame, when the
            // caller keeps to framesBeforeRefill) and the synthesis position waits, so the
            // path starts once enough input has come in.
            clearChannels(m_nChannels, out, offset + sum, n - sum);
            sum = n;
        }
    }
    return 0;
}

Quarvel::Path Quarvel::playingPath() const {
    if (!m_bModeChanged) return askedPath();
    return askedPath() == Path::Stretch ? Path::Grains : Path::Stretch;
}

int Quarvel::resampleUpTo(int frames) {
    if (m_nResampled < frames && m_bChangeInParts) {
        makeChange(frames);
    } else if (m_nResampled < frames && m_stretchResampler.isPending()) {
        m_nResampled += m_stretchResampler.pullOutput(m_output.getRows(), m_nResampled, frames - m_nResampled);
        // The resampler writes the frames it was asked for; should it end short, the
        // refill ends with what it made.
        if (!m_stretchResampler.isPending() && m_nResampled < m_nReady) m_nReady = m_nResampled;
    }
    return m_nResampled < frames ? m_nResampled : frames;
}

void Quarvel::refill() {
    // Whatever of the last segment was not asked for goes through the resampler all the
    // same, so that its history goes on with the next one.
    resampleUpTo(m_nReady);
    const float f = ratio(m_fFormantCents);
    if (m_bModeChanged) {
        m_bModeChanged = false;
        if (askedPath() == Path::Stretch)
            changeToStretch(f);
        else
            changeToFormant(f);
    } else if (askedPath() == Path::Stretch) {
        normalStretchRefill(f);
    } else {
        m_fFadingTotalCents = m_fTotalCents;
        m_fFadingFormantCents = m_fFormantCents;
        m_nReady = 0;
        renderFormantPreserving(m_output.getRows(), &m_nReady);
    }
    // A stretch refill may have handed its segment to the resampler, and a change of path
    // its steps, whose frames are then made as they are asked for (m_nResampled set there);
    // every other leaves its frames ready.
    if (!m_bChangeInParts && !m_stretchResampler.isPending()) m_nResampled = m_nReady;
}

int Quarvel::renderStretch(float** rows, float f) {
    // Bound the segment so that its resampled length fits the output buffer.
    const double limit = static_cast<double>(f) * room();
    m_stretcher.setOutputLimit(limit < 1.0 ? 1 : static_cast<int>(limit));
    int got = 0;
    m_stretcher.produce(rows, &got);
    return got;
}

void Quarvel::normalStretchRefill(float f) {
    m_stretcher.setFactor(f);
    const int got = renderStretch(m_stage.getRows(), f);
    if (got == 0) m_stretcher.init(m_dAnalysisPos, m_dSynthPos, f);
    int count = 0;
    if (got > 0) {
        count = static_cast<int>(static_cast<float>(got) / f);
        if (count > room()) count = room();
        // The segment's frames are resampled as the host's blocks take them (a segment is
        // up to two templates long, too much for one short block at high rates), behind
        // the first refill's delay where it is still due.
        const int lead = m_bDelayFirstBlock ? kFirstRefillDelay : 0;
        if (m_stretchResampler.beginProcess(m_stage.getRows(), 0, got, &count)) {
            clearChannels(m_nChannels, m_output.getRows(), 0, lead);
            m_bDelayFirstBlock = false;
            m_nReady = lead + count;
            m_nResampled = lead;
            m_dSynthPos += count;
            m_dAnalysisPos = m_dSynthPos;
            return;
        }
        m_stretchResampler.process(m_stage.getRows(), 0, m_output.getRows(), 0, got, &count);
    }
    m_nReady = count;
    m_dSynthPos += count;
    m_dAnalysisPos = m_dSynthPos;
    if (m_bDelayFirstBlock) {
        m_bDelayFirstBlock = false;
        copyChannels(m_nChannels, m_output.getRows(), 0, m_output.getRows(), kFirstRefillDelay, count);
        clearChannels(m_nChannels, m_output.getRows(), 0, kFirstRefillDelay);
        m_nReady += kFirstRefillDelay;
    }
}

void Quarvel::changeToStretch(float f) {
    m_stretcher.init(m_dAnalysisPos, m_dSynthPos, f);
    m_stretchResampler.reset();
    // The stretch path's first-refill delay, when still due, goes in front of the new path
    // here, inside the crossfade, instead of as a gap of silence after it.
    const int lead = m_bDelayFirstBlock ? kFirstRefillDelay : 0;
    m_bDelayFirstBlock = false;
    beginChange(true, m_output.getRows(), lead);
    const int s = renderStretchFrames(m_nCrossfadeLength, lead, f, m_crossfade.getRows(), m_output.getRows(), true);
    // The history may hold too little input for a whole crossfade (high rates): the fade
    // then covers what the new path could render.
    const int fade = s < m_nCrossfadeLength ? s : m_nCrossfadeLength;
    const double p = m_dSynthPos + s;
    const int need = fade + lead;
    int t = 0;
    while (t < need) {
        const int g = renderGrains(m_crossfade.getRows(), t, m_fFadingTotalCents, m_fFadingFormantCents);
        if (g <= 0) break;
        t += g;
    }
    if (t < need) clearChannels(m_nChannels, m_crossfade.getRows(), t, need - t);
    m_dSynthPos = p;
    m_dAnalysisPos = p;
    copyChannels(m_nChannels, m_crossfade.getRows(), 0, m_output.getRows(), 0, lead);
    m_nReady = lead + s;
    startFade(lead + s, lead, fade);
}

void Quarvel::changeToFormant(float /*f*/) {
    // The old path goes on as it ran: stretched and resampled by the stretcher's factor,
    // into the crossfade buffer. Its first-refill delay, when still due (no stretch refill
    // since the reset), goes in front of it: without it the fade would let the input out
    // 256 frames before the latency.
    const int lead = m_bDelayFirstBlock ? kFirstRefillDelay : 0;
    m_bDelayFirstBlock = false;
    clearChannels(m_nChannels, m_crossfade.getRows(), 0, lead);
    beginChange(false, m_crossfade.getRows(), lead);
    const int s = lead +
        renderStretchFrames(m_nCrossfadeLength, lead, m_stretcher.getFactor(), m_stage.getRows(), m_crossfade.getRows(),
                            true);
    const int fade = s < m_nCrossfadeLength ? s : m_nCrossfadeLength;
    m_splice.reset();
    m_formantResampler.reset();
    m_fFadingTotalCents = m_fTotalCents;
    m_fFadingFormantCents = m_fFormantCents;
    int t = 0;
    do {
        const int g = renderGrains(m_output.getRows(), t, m_fTotalCents, m_fFormantCents);
        if (g <= 0) break;
        t += g;
    } while (t < fade);
    if (t < fade) clearChannels(m_nChannels, m_output.getRows(), t, fade - t);
    m_nReady = t > fade ? t : fade;
    // Only the old path's frames under the fade are heard.
    startFade(fade, 0, fade);
}

int Quarvel::renderStretchFrames(int wanted, int at, float f, float** scratch, float** dst, bool inParts) {
    int s = 0;
    while (s < wanted) {
        const int got = renderStretch(scratch, f);
        if (got == 0) break;
        int count = static_cast<int>(static_cast<float>(got) / f);
        if (count > room()) count = room();
        if (!(inParts && keepStep(scratch, got, &count)))
            m_stretchResampler.process(scratch, 0, dst, at + s, got, &count);
        if (count <= 0) break;
        s += count;
    }
    return s;
}

void Quarvel::beginChange(bool toStretch, float** made, int from) {
    m_bChangeToStretch = toStretch;
    m_ppMadeRows = made;
    m_nMade = from;
    m_nSteps = 0;
    m_nNextStep = 0;
    m_nStepFill = 0;
    // The steps' input waits in the upper half of the grain buffer, which the grains of
    // the change leave alone: they read at most half a buffer from its start, and only a
    // priming grain (the first after a reset, at analysis position P <= a quarter buffer)
    // reads further.
    const int half = m_nBufferFrames / 2;
    for (int c = 0; c < m_nChannels; ++c) m_ppStepRows[c] = m_grain.getRows()[c] + half;
    m_nStepRoom = m_nBufferFrames - half;
    m_bKeepingSteps = m_dAnalysisPos > static_cast<double>(m_nBufferFrames / 4);
}

bool Quarvel::keepStep(float** scratch, int got, int* count) {
    if (!m_bKeepingSteps) return false;
    int planned = *count;
    bool fits = *count > 0 && m_nSteps < kMaxSteps && got <= m_nStepRoom - m_nStepFill;
    // The first step kept may be the resampler's first call after a reset, which it
    // corrects; the later ones follow it.
    if (fits && m_nSteps == 0) {
        planned = m_stretchResampler.plannedOutput(got, *count);
        fits = planned > 0;
    }
    if (!fits) {
        // This step and the rest are resampled at once, after the steps kept so far.
        finishSteps();
        m_bKeepingSteps = false;
        return false;
    }
    copyChannels(m_nChannels, scratch, 0, m_ppStepRows, m_nStepFill, got);
    m_steps[m_nSteps].input = m_nStepFill;
    m_steps[m_nSteps].frames = got;
    m_steps[m_nSteps].count = *count;
    ++m_nSteps;
    m_nStepFill += got;
    *count = planned;
    return true;
}

void Quarvel::makeSteps(int upTo) {
    // The steps in order, each a call of the resampler taken in parts; it writes every
    // frame it was asked for.
    while (m_nMade < upTo) {
        if (!m_stretchResampler.isPending()) {
            if (m_nNextStep >= m_nSteps) break;
            const StretchStep& step = m_steps[m_nNextStep++];
            int count = step.count;
            m_stretchResampler.beginProcess(m_ppStepRows, step.input, step.frames, &count);
        }
        const int k = m_stretchResampler.pullOutput(m_ppMadeRows, m_nMade, upTo - m_nMade);
        m_nMade += k;
        if (k <= 0 && m_stretchResampler.isPending()) break;
    }
}

void Quarvel::finishSteps() { makeSteps(1 << 30); }

void Quarvel::startFade(int needed, int fadeAt, int fade) {
    if (!m_bKeepingSteps || m_nSteps == 0) {
        // Every step resampled already: the whole crossfade now.
        float** o = m_output.getRows();
        float** x = m_crossfade.getRows();
        crossfadeChannels(m_nChannels, o, fadeAt, x, fadeAt, o, fadeAt, fade);
        return;
    }
    m_nNeeded = needed;
    m_nFadeAt = fadeAt;
    m_nFadeLength = fade;
    m_nFaded = 0;
    m_dFadeGain = 1.0;
    m_bChangeInParts = true;
    m_nResampled = 0;
    makeChange(0);
}

void Quarvel::makeChange(int frames) {
    makeSteps(frames < m_nNeeded ? frames : m_nNeeded);
    // The crossfade follows the frames made: the new path's (to the stretch path) or the
    // old one's (to the grains), from the gain it reached.
    const int fadeEnd = m_nFadeAt + m_nFadeLength;
    const int fadeTo = m_nMade < fadeEnd ? m_nMade : fadeEnd;
    const int from = m_nFadeAt + m_nFaded;
    if (fadeTo > from) {
        float** o = m_output.getRows();
        float** x = m_crossfade.getRows();
        crossfadeChannelsFrom(m_nChannels, o, from, x, from, o, from, fadeTo - from, &m_dFadeGain, 1.0 / m_nFadeLength);
        m_nFaded = fadeTo - m_nFadeAt;
    }
    const bool faded = m_nFaded >= m_nFadeLength;
    const bool stuck = m_nMade < m_nNeeded && !m_stretchResampler.isPending() && m_nNextStep >= m_nSteps;
    if (m_bChangeToStretch) {
        m_nResampled = m_nMade;
        if (stuck && m_nReady > m_nMade) m_nReady = m_nMade;
        if (m_nMade >= m_nNeeded || stuck) m_bChangeInParts = false;
        return;
    }
    m_nResampled = faded ? m_nReady : from > fadeTo ? from : fadeTo;
    if (!faded && !stuck) return;
    // The grains play on. The rest of the old path is not heard: its calls only set the
    // resampler's ratio (and table) as they would have, and the next change to the
    // stretch path starts it afresh.
    m_bChangeInParts = false;
    m_nResampled = m_nReady;
    if (m_stretchResampler.isPending()) m_stretchResampler.reset();
    for (; m_nNextStep < m_nSteps; ++m_nNextStep)
        m_stretchResampler.setRatio(m_steps[m_nNextStep].frames, m_steps[m_nNextStep].count);
}

int Quarvel::renderFormantPreserving(float** out, int* produced) {
    *produced = renderGrains(out, 0, m_fTotalCents, m_fFormantCents);
    return 0;
}

int Quarvel::renderGrains(float** rows, int at, float totalCents, float formantCents) {
    const int P = m_nPeriod;
    int L = P;
    if (m_dSynthPos >= m_dAnalysisPos) {
        do {
            const float lag = m_pDetector->getLagAt(m_dAnalysisPos > 0.0 ? m_dAnalysisPos : 0.0);
            m_dAnalysisPos += P;
            L = periodFrom(lag);
        } while (m_dSynthPos >= m_dAnalysisPos);
    }
    float** grain = m_grain.getRows();
    int got = 0;
    if (m_dAnalysisPos == static_cast<double>(P)) {
        // First grain after a reset: a priming grain whose first half covers silence; the
        // frames it finishes are not heard.
        int n = P;
        if (m_nSpacing + n > m_nBufferFrames) n = m_nBufferFrames - m_nSpacing;
        if (n > 0) m_pDetector->read(0.0, grain, m_nSpacing, n, &got);
        m_splice.splice(m_nSpacing, P, P, grain, 0, 2 * P, &got);
    }
    const double from = m_dAnalysisPos - P;
    m_pDetector->read(from > 0.0 ? from : 0.0, grain, 0, P + L, &got);
    // The resampler reads the finished frames where the overlap-add left them.
    float** finished = m_splice.splice(m_nSpacing, P, L, grain, 0, P + L, &got);
    const float fr = ratio(formantCents);
    const float pr = ratio(totalCents);
    m_nPeriod = L;
    const double spacing = static_cast<double>(P) / static_cast<double>(pr / fr);
    // A spacing below one frame would let the grains stand still.
    m_nSpacing = spacing < 1.0 ? 1 : (spacing > m_nBufferFrames ? m_nBufferFrames : static_cast<int>(spacing));
    int count = static_cast<int>(static_cast<float>(got) / fr);
    if (count > room()) count = room();
    m_formantResampler.process(finished, 0, rows, at, got, &count);
    m_dSynthPos += count;
    return count;
}
