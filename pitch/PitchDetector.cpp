#include "pitch/PitchDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "processing/ChannelBuffers.h"
#include "processing/ChannelOps.h"
#include "processing/ScratchArena.h"

namespace {

constexpr int kVoters = 20;
// The analysis row holds this many frame lengths, so that the frame slides along it.
constexpr int kFrameSpan = 2;
// The corrected slot has ten newer and nine older voters at full rate; the weights below peak at
// this age.
constexpr int kTargetAge = 10;
constexpr float kUnvoicedBelow = 30.0f;
constexpr float kInitialLag = 512.0f;

// Vote weight by age, age 0 the newest slot.
constexpr float kWeights[kVoters] = {2.0f, 2.5f, 3.0f, 3.5f,  4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f,
                                     7.0f, 6.0f, 5.5f, 4.25f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f};

// At least one sample per hop, also for sample rates below 93.75 Hz.
int hopFor(double sampleRate) {
    // At 44100 the hop is 470 samples, and the frame below is 2 x 940 raised to 2048.
    const double hop = std::trunc(sampleRate / 93.75);
    return hop >= 1.0 ? static_cast<int>(hop) : 1;
}

int frameLengthFor(double sampleRate) {
    const double e = std::trunc(sampleRate / 46.875);
    return nextPowerOfTwo(2 * (e >= 0.0 ? static_cast<int>(e) : 0));
}

int slotsFor(int historyLength, int hop) {
    const int hops = historyLength > 0 ? historyLength / hop : 0;
    // An even count keeps the slot pairs of half rate from straddling the ring's end: 93 hops give
    // 94 slots.
    return 2 * (hops / 2) + 2;
}

}  // namespace

PitchDetector::PitchDetector(int channels, double sampleRate, float rateMode, int historyLength)
    : Buffer1(channels, historyLength, nullptr, 0),
      m_dSampleRate(sampleRate),
      m_nHop(hopFor(sampleRate)),
      m_nFrameLength(frameLengthFor(sampleRate)),
      m_bFullRate(rateMode > 0.0f),
      m_pFrame(nullptr),
      m_nFrameStart(0),
      m_nFrameFill(0),
      m_nSlots(slotsFor(historyLength, m_nHop)),
      m_pLags(nullptr),
      m_pSortBuffer(nullptr),
      m_nNextSlot(0),
      m_dFrames(0.0),
      m_fLastLag(kInitialLag),
      m_estimator(sampleRate, m_nFrameLength),
      m_pAnalysisArena(new ScratchArena(ScratchArena::sizeForFloats(kFrameSpan * m_nFrameLength) +
                                        2 * ScratchArena::sizeForFloats(m_nSlots))) {
    m_pFrame = m_pAnalysisArena->allocateFloats(kFrameSpan * m_nFrameLength);
    m_pLags = m_pAnalysisArena->allocateFloats(m_nSlots);
    m_pSortBuffer = m_pAnalysisArena->allocateFloats(m_nSlots);
}

PitchDetector::~PitchDetector() { delete m_pAnalysisArena; }

void PitchDetector::reset() {
    Buffer1::reset();
    std::memset(m_pFrame, 0, sizeof(float) * static_cast<size_t>(kFrameSpan * m_nFrameLength));
    std::memset(m_pLags, 0, sizeof(float) * static_cast<size_t>(m_nSlots));
    m_nFrameStart = 0;
    m_nFrameFill = 0;
    m_nNextSlot = 0;
    m_dFrames = 0.0;
    m_fLastLag = kInitialLag;
}

void PitchDetector::mixInto(float** input, int offset, float* out, int n) {
    if (n <= 0) return;
    if (m_nChannels >= 1) {
        mixDownChannels(m_nChannels, input, offset, out, n);
    } else {
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(n));
    }
}

int PitchDetector::slotOfAge(int age) const {
    // The remainder keeps the dividend's sign: with next slot 0 and age 0 it is -1, which becomes
    // the last slot.
    const int slot = (m_nNextSlot - 1 - age) % m_nSlots;
    return slot < 0 ? slot + m_nSlots : slot;
}

int PitchDetector::write(float** input, int offset, int count) {
    Buffer1::write(input, offset, count);
    if (count <= 0) return 0;
    int slotsCounted = 0;
    while (m_nFrameFill + count >= m_nFrameLength) {
        const int take = m_nFrameLength - m_nFrameFill;
        float* frame = m_pFrame + m_nFrameStart;
        mixInto(input, offset, frame + m_nFrameFill, take);
        offset += take;
        count -= take;
        const float lag = static_cast<float>(m_estimator.estimate(frame));
        // At half rate one analysis fills the slots of two hops.
        const int stride = m_bFullRate ? 1 : 2;
        for (int a = 0; a < stride; ++a) m_pLags[(m_nNextSlot + a) % m_nSlots] = lag;
        m_nNextSlot = (m_nNextSlot + stride) % m_nSlots;
        smoothHistory(stride);
        slotsCounted += stride;
        const int step = stride * m_nHop;
        if (step >= m_nFrameLength) {
            m_nFrameStart = 0;
            m_nFrameFill = 0;
        } else {
            // The next frame starts a hop on; it moves back to the start of the row only
            // once the row could not hold it whole.
            m_nFrameStart += step;
            m_nFrameFill = m_nFrameLength - step;
            if (m_nFrameStart + m_nFrameLength > kFrameSpan * m_nFrameLength) {
                std::memmove(m_pFrame, m_pFrame + m_nFrameStart, sizeof(float) * static_cast<size_t>(m_nFrameFill));
                m_nFrameStart = 0;
            }
        }
    }
    mixInto(input, offset, m_pFrame + m_nFrameStart + m_nFrameFill, count);
    m_nFrameFill += count;
    m_dFrames += slotsCounted;
    return 0;
}

void PitchDetector::smoothHistory(int stride) {
    const int voters = kVoters / stride;
    const int target = kTargetAge / stride;
    auto lagOf = [&](int j) { return m_pLags[slotOfAge(j * stride)]; };
    auto setTarget = [&](float value) {
        for (int a = 0; a < stride; ++a) m_pLags[slotOfAge(target * stride + a)] = value;
    };

    const float current = lagOf(target);
    const float older = lagOf(target + 1);
    // A lag that falls below the threshold after a voiced hop becomes 0, the mark for no lag,
    // which the vote skips.
    if (current < kUnvoicedBelow && older > kUnvoicedBelow) {
        setTarget(0.0f);
        return;
    }
    if (std::fabs(older - current) <= 0.2f * current) return;

    float representative[kVoters];
    float weightSum[kVoters];
    float weightedSum[kVoters];
    int clusters = 0;
    for (int j = 0; j < voters; ++j) {
        const float x = lagOf(j);
        if (x == 0.0f) continue;
        const float w = kWeights[j * stride];
        int c = 0;
        while (c < clusters && !(std::fabs(representative[c] - x) < 0.2f * x)) ++c;
        if (c == clusters) {
            representative[c] = x;
            weightSum[c] = w;
            weightedSum[c] = w * x;
            ++clusters;
        } else {
            // The representative follows the latest member, so a glide of 200, 230, 260 stays one
            // cluster although 200 and 260 alone would not match.
            representative[c] = x;
            weightSum[c] += w;
            weightedSum[c] += w * x;
        }
    }
    if (clusters == 0) return;
    int best = 0;
    for (int c = 1; c < clusters; ++c)
        if (weightSum[c] > weightSum[best]) best = c;
    const float mean = weightedSum[best] / weightSum[best];
    // Compared with the pair's first (older) slot at half rate.
    const float compared = m_pLags[slotOfAge(target * stride + stride - 1)];
    // A lone 100 among lags of 200 has weight 7 against 68.75, so the mean is 200 and the slot is
    // overwritten.
    if (std::fabs(compared - mean) > 0.2f * mean) setTarget(mean);
}

float PitchDetector::medianOfAge(double age, float floor, float fallback) {
    // The window is centred on the slot asked for: age 3 takes the five newest slots, with that
    // slot in the middle. An age below 1 leaves it empty and gives the fallback.
    double window = std::trunc(2.0 * age - 1.0);
    if (window > m_nSlots) window = m_nSlots;
    const int count = window > 0.0 ? static_cast<int>(window) : 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const float lag = m_pLags[slotOfAge(i)];
        if (lag > floor) m_pSortBuffer[n++] = lag;
    }
    if (n == 0) return fallback;
    std::sort(m_pSortBuffer, m_pSortBuffer + n, std::greater<float>());
    return m_pSortBuffer[n / 2];
}

float PitchDetector::getMedianLag(int frame, float floor, float fallback) {
    return medianOfAge(m_dFrames - frame, floor, fallback);
}

float PitchDetector::getLagAt(double position) {
    const double frames = m_dFrames;
    // fmin answers the newest frame for a position that is not a number.
    const double b = std::fmin(position / m_nHop, frames - 1.0);
    double d = std::trunc(b + 0.5);
    if (frames - d > m_nSlots) d = std::trunc(frames - m_nSlots);
    const double age = frames - d;  // 0 .. H; frames are counted, not indexed, as doubles

    int slot = (m_nNextSlot - static_cast<int>(age)) % m_nSlots;
    if (slot < 0) slot += m_nSlots;
    const float current = m_pLags[slot];
    const float previous = std::trunc(m_pLags[slot == 0 ? m_nSlots - 1 : slot - 1]);

    if (2.5f * std::fabs(previous - current) > previous) m_pLags[slot] = medianOfAge(age, kUnvoicedBelow, current);

    if (current == 0.0f) {
        const float median = medianOfAge(age, kUnvoicedBelow, 0.0f);
        if (median == 0.0f) return m_fLastLag;
        m_fLastLag = median;
        return median;
    }
    m_fLastLag = current;
    return current;
}
