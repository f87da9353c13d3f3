#include "pitch/Scrubber.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "processing/ChannelOps.h"
#include "processing/ScratchArena.h"

namespace {

const int kMargin = 32;
// Frames a block must hold from the read position on: the widest filter's right taps and
// the position itself. A block keeps kMargin frames before it for the left taps.
const int kAhead = 33;
const int kKeep = kMargin + kAhead;  // history frames between calls
const int kHistoryBlock = 1024;      // history frames that hold history plus new input
// The filter: cut-off at ratio 1 (and below), half-width steps per unit of ratio or
// quality change, the cut-off's drop above ratio 1, and the ratio jump that rebuilds it.
const float kCutoff = 0.95f;
const float kWidthSteps = -30.0f;
const float kCutoffDrop = 0.34999996f;  // the float nearest 0.35
const double kRebuildJump = 1.2;
const int kPhases = 256;
const int kMaxHalfWidth = 32;
const int kLanes = 4;
const int kBatch = 32;  // output frames whose positions are worked out before they are filtered

// Frames of the history hold every channel side by side, padded to whole vectors: one
// vector operation filters four channels at once, each lane exactly as a channel of its
// own would be filtered.
int strideFor(int channels) { return channels <= 1 ? 1 : (channels + kLanes - 1) / kLanes * kLanes; }

}  // namespace

Scrubber::Scrubber(int channels, float quality, void* externalMemory, int externalBytes)
    : Scrubber(channels, quality, externalMemory, externalBytes, ScrubberKernelKind::Best) {}

Scrubber::Scrubber(int channels, float quality, void* externalMemory, int externalBytes, ScrubberKernelKind kernel)
    : m_dRatio(1.0),
      m_nChannels(channels),
      m_fQuality(quality),
      m_nIn(1),
      m_nOut(1),
      m_nPhase(0),
      m_nOutIndex(0),
      m_nHalfWidth(2),
      m_nBlock(kHistoryBlock),
      m_nFill(kKeep),
      m_nStride(strideFor(channels)),
      m_pKernel(chooseScrubberKernel(kernel, strideFor(channels))),
      m_pFrames(nullptr),
      m_pTable(nullptr),
      m_pPhaseTable(nullptr),
      m_pArena(nullptr),
      m_bFirstBlock(true),
      m_ppPendingSource(nullptr),
      m_nPendingIn(0),
      m_nOpenBlock(-1),
      m_nPendingSkip(0),
      m_nPendingZeros(0),
      m_bPending(false) {
    // NaN fails both tests and would give an undefined width: treat it as 0.
    if (!(m_fQuality >= 0.0f)) m_fQuality = 0.0f;
    if (m_fQuality > 1.0f) m_fQuality = 1.0f;
    m_pArena = new ScratchArena(arenaSize(channels), static_cast<unsigned char*>(externalMemory), externalBytes);
    m_pFrames = m_pArena->allocateFloats(kHistoryFrames * m_nStride + kScrubberKernelPad);
    m_pTable = m_pArena->allocateFloats(kTableSize);
    m_pPhaseTable = m_pArena->allocateFloats(kPhases * (2 * kMaxHalfWidth + 1) + kScrubberKernelPad);
    m_ppPendingSource =
        static_cast<float**>(m_pArena->allocateArray(static_cast<int>(sizeof(float*)), channels > 0 ? channels : 1));
    m_dRatio = 1.0;
    const int k = static_cast<int>(m_fQuality * kWidthSteps);
    const int d = 2 - k / 2;
    buildTable(d, kCutoff);
    m_nHalfWidth = d;
    m_nFill = kKeep;
    m_nIn = 1;
    m_nOut = 1;
    m_nPhase = 0;
}

Scrubber::~Scrubber() { delete m_pArena; }

const char* Scrubber::kernelName() const { return m_pKernel == nullptr ? "scalar" : m_pKernel->name; }

int Scrubber::arenaSize(int channels) {
    return ScratchArena::sizeForFloats(kHistoryFrames * strideFor(channels) + kScrubberKernelPad) +
        ScratchArena::sizeForFloats(kTableSize) +
        ScratchArena::sizeForFloats(kPhases * (2 * kMaxHalfWidth + 1) + kScrubberKernelPad) +
        ScratchArena::sizeFor(static_cast<int>(sizeof(float*)), channels > 0 ? channels : 1) + 200;
}

void Scrubber::reset() {
    m_bPending = false;
    std::memset(m_pFrames, 0,
                sizeof(float) * static_cast<std::size_t>(kHistoryFrames) * static_cast<std::size_t>(m_nStride));
    m_nFill = kKeep;
    m_nPhase = 0;
    m_bFirstBlock = true;
}

float Scrubber::sinc(float x) {
    if (x == 0.0f) return 1.0f;
    return sinf(x) / x;
}

void Scrubber::buildTable(int d, float e) {
    // All of it: a narrower table must not keep the tail of a wider one.
    for (int i = 0; i < kTableSize; ++i) m_pTable[i] = 0.0f;
    const int n = 512 * d;
    const double a0 = static_cast<double>(0.42f);
    const double a2 = static_cast<double>(0.08f);
    const double ePi = static_cast<double>(e) * 3.141592653589793;
    for (int i = 0; i < 256 * d; ++i) {
        const float x = static_cast<float>(i * ePi * (1.0 / 256));
        const float s = sinc(x);
        const double at = static_cast<double>(256 * d + i);
        const float w = static_cast<float>(a0 - 0.5 * std::cos(6.283185307179586 * at / n) +
                                           a2 * std::cos(12.566370614359172 * at / n));
        m_pTable[i] = s * (w * e);
    }
    // The same coefficients in the order one output frame reads them: for each sub-phase
    // the left taps from the farthest to the centre, then the right taps outward.
    const int taps = 2 * d + 1;
    for (int phi = 0; phi < kPhases; ++phi) {
        float* row = m_pPhaseTable + phi * taps;
        for (int j = 0; j <= d; ++j) row[j] = m_pTable[256 * (d - j) + phi];
        for (int j = 1; j <= d; ++j) row[d + j] = m_pTable[256 * j - phi];
    }
}

void Scrubber::setRatio(int nIn, int nOut) {
    m_nIn = nIn;
    m_nOut = nOut;
    m_nPhase = nIn;
    m_nOutIndex = 0;
    const float r = static_cast<float>(nIn) / static_cast<float>(nOut);
    const double rd = static_cast<double>(r);
    if (m_dRatio > rd * kRebuildJump || rd > m_dRatio * kRebuildJump) {
        const float q = m_fQuality;
        int k;
        float e;
        if (r >= 1.0f) {
            // Fewer output frames than input: the cut-off falls below the input's Nyquist.
            k = static_cast<int>(((1.0f - 1.0f / r) + q) * kWidthSteps);
            e = (kCutoff - (1.0f - 1.0f / (r * r)) * (1.0f - q) * kCutoffDrop) / r;
        } else {
            k = static_cast<int>(((1.0f - r) + q) * kWidthSteps);
            e = kCutoff;
        }
        const int d = 2 - k / 2;
        buildTable(d, e);
        m_nHalfWidth = d;
    }
    m_nFill = kKeep;
    m_dRatio = rd;
}

void Scrubber::filterFrames(const int* phases, const int* starts, int count, float** dst, int o) const {
    // Frames are filtered a few at a time so that their sums, each taken tap by tap in
    // order, run side by side instead of waiting on one another.
    const int taps = 2 * m_nHalfWidth + 1;
    const float* table = m_pPhaseTable;
    if (m_nStride == 1 && m_pKernel != nullptr) {
        m_pKernel->filterOne(table, taps, phases, starts, count, m_pFrames, dst[0] + o);
        return;
    }
    if (m_nStride == 1) {
        int k = 0;
        for (; k + 4 <= count; k += 4) {
            const float* c0 = table + phases[k] * taps;
            const float* c1 = table + phases[k + 1] * taps;
            const float* c2 = table + phases[k + 2] * taps;
            const float* c3 = table + phases[k + 3] * taps;
            const float* x0 = m_pFrames + starts[k];
            const float* x1 = m_pFrames + starts[k + 1];
            const float* x2 = m_pFrames + starts[k + 2];
            const float* x3 = m_pFrames + starts[k + 3];
            float y0 = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
            for (int m = 0; m < taps; ++m) {
                y0 += c0[m] * x0[m];
                y1 += c1[m] * x1[m];
                y2 += c2[m] * x2[m];
                y3 += c3[m] * x3[m];
            }
            dst[0][o + k] = y0;
            dst[0][o + k + 1] = y1;
            dst[0][o + k + 2] = y2;
            dst[0][o + k + 3] = y3;
        }
        for (; k < count; ++k) {
            const float* c = table + phases[k] * taps;
            const float* x = m_pFrames + starts[k];
            float y = 0.0f;
            for (int m = 0; m < taps; ++m) y += c[m] * x[m];
            dst[0][o + k] = y;
        }
        return;
    }
    alignas(32) float lanes[kBatch * 2 * kLanes];
    m_pKernel->filter(table, taps, phases, starts, count, m_pFrames, m_nStride, lanes);
    // Back to one row per channel: four frames of four lanes at a time, transposed.
    int k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        for (int group = 0; group < m_nChannels; group += kLanes) {
            __m128 r[kLanes];
            for (int l = 0; l < kLanes; ++l) r[l] = _mm_loadu_ps(lanes + (k + l) * m_nStride + group);
            _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
            for (int l = 0; l < kLanes && group + l < m_nChannels; ++l) _mm_storeu_ps(dst[group + l] + o + k, r[l]);
        }
    }
    for (int ch = 0; ch < m_nChannels; ++ch) {
        float* row = dst[ch] + o;
        for (int j = k; j < count; ++j) row[j] = lanes[j * m_nStride + ch];
    }
}

int Scrubber::filterUnitSteps(int i0, float** dst, int o, int n) const {
    // Ratio 1 on one channel: every output frame has sub-phase 0 and the next input frame,
    // so four consecutive outputs are filtered at once, each lane as the frame on its own.
    const int d = m_nHalfWidth;
    const int taps = 2 * d + 1;
    const float* coefficients = m_pPhaseTable;
    const float* x = m_pFrames + (i0 - d);
    float* out = dst[0] + o;
    int k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        __m128 y = _mm_setzero_ps();
        for (int m = 0; m < taps; ++m)
            y = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(coefficients[m]), _mm_loadu_ps(x + k + m)));
        _mm_storeu_ps(out + k, y);
    }
    return k;
}

bool Scrubber::interpolate(int start, float** dst, int dstOffset, int count, int* rest, int stopAt) {
    const int d = m_nHalfWidth;
    int i0 = start + m_nPhase / m_nOut;
    int b = m_nPhase % m_nOut;
    int a = count - m_nPhase / m_nOut;
    if (stopAt > m_nOut) stopAt = m_nOut;
    if (m_nIn == m_nOut && b == 0 && m_nStride == 1 && a >= kAhead) {
        // Each output frame reads the next input frame at sub-phase 0; the output frames
        // that do not end the call (those after which the loop below advances) go four at
        // a time.
        int n = a - (kAhead - 1);
        if (n > m_nOut - m_nOutIndex - 1) n = m_nOut - m_nOutIndex - 1;
        if (n > stopAt - m_nOutIndex) n = stopAt - m_nOutIndex;
        if (n > 0) {
            const int done = filterUnitSteps(i0, dst, dstOffset + m_nOutIndex, n);
            m_nOutIndex += done;
            i0 += done;
            a -= done;
        }
    }
    // The output index never passes the count asked for: a call that enters with all its
    // frames written (its count was 0) writes nothing. Where each output frame reads is
    // worked out for a batch of frames first, then the batch is filtered.
    // The read position moves by nIn / nOut frames per output frame: its whole part and
    // remainder once per call instead of a division per frame (b stays below nOut).
    const int wholeStep = m_nIn / m_nOut;
    const int partStep = m_nIn % m_nOut;
    // One output frame on: the remainder and the read position with the frames left.
    auto advance = [&]() {
        b += partStep;
        int whole = wholeStep;
        if (b >= m_nOut) {
            b -= m_nOut;
            ++whole;
        }
        i0 += whole;
        a -= whole;
    };
    // A batch's read positions, b + j x partStep for j < 32, stay below 33 nOut.
    const bool exactInFloats = m_nOut < (1 << 24) / (kBatch + 1);
    bool complete = false;
    while (!complete && a >= kAhead && m_nOutIndex < stopAt) {
        alignas(16) int remainders[kBatch];
        alignas(16) int phases[kBatch];
        int starts[kBatch];
        const int first = m_nOutIndex;
        int n = 0;
        int phased = 0;  // frames whose sub-phase is formed already
        // Frames that surely pass every test below (the block's input lasts, the output
        // index stays below stopAt and the call's end): taken without the tests. The read
        // position moves by at most wholeStep + 1 frames per output frame.
        int sure = (a - kAhead) / (wholeStep + 1) + 1;
        if (sure > kBatch) sure = kBatch;
        if (sure > stopAt - first) sure = stopAt - first;
        if (sure > m_nOut - 1 - first) sure = m_nOut - 1 - first;
        if (exactInFloats && sure >= 4) {
            // Frame j reads from b + j x partStep over nOut frames on: its remainder and
            // whole frames, four frames at a time. The quotient, taken with the reciprocal,
            // is at most one off (every value here is a whole number below 2^24, held
            // exactly) and is corrected.
            const __m128 out = _mm_set1_ps(static_cast<float>(m_nOut));
            const __m128 reciprocal = _mm_set1_ps(1.0f / static_cast<float>(m_nOut));
            const __m128 part = _mm_set1_ps(static_cast<float>(partStep));
            // Lane l of frame n on: (n + l) x wholeStep frames from i0 - d.
            const __m128i laneSteps = _mm_set_epi32(3 * wholeStep, 2 * wholeStep, wholeStep, 0);
            const __m128i base = _mm_set1_epi32(i0 - d);
            for (; n + 4 <= sure; n += 4) {
                const __m128 j = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(n), _mm_set_epi32(3, 2, 1, 0)));
                const __m128 position = _mm_add_ps(_mm_set1_ps(static_cast<float>(b)), _mm_mul_ps(j, part));
                __m128 q = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(position, reciprocal)));
                __m128 r = _mm_sub_ps(position, _mm_mul_ps(q, out));
                const __m128 under = _mm_cmplt_ps(r, _mm_setzero_ps());
                q = _mm_sub_ps(q, _mm_and_ps(under, _mm_set1_ps(1.0f)));
                r = _mm_add_ps(r, _mm_and_ps(under, out));
                const __m128 over = _mm_cmpge_ps(r, out);
                q = _mm_add_ps(q, _mm_and_ps(over, _mm_set1_ps(1.0f)));
                r = _mm_sub_ps(r, _mm_and_ps(over, out));
                _mm_store_si128(reinterpret_cast<__m128i*>(remainders + n), _mm_cvttps_epi32(r));
                // The sub-phase as subPhases forms it, from the same remainder.
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(phases + n),
                    _mm_cvttps_epi32(_mm_mul_ps(_mm_div_ps(r, out), _mm_set1_ps(static_cast<float>(kPhases)))));
                const __m128i skipped = _mm_add_epi32(_mm_set1_epi32(n * wholeStep), laneSteps);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(starts + n),
                                 _mm_add_epi32(base, _mm_add_epi32(skipped, _mm_cvttps_epi32(q))));
            }
            // Where frame n reads: the same quotient in integers.
            const long long position = static_cast<long long>(b) + static_cast<long long>(n) * partStep;
            const int carried = static_cast<int>(position / m_nOut);
            b = static_cast<int>(position % m_nOut);
            i0 += n * wholeStep + carried;
            a -= n * wholeStep + carried;
            phased = n;
        }
        for (; n < sure; ++n) {
            remainders[n] = b;
            starts[n] = i0 - d;
            advance();
        }
        if (n > 0) m_nOutIndex += n;
        while (n < kBatch && a >= kAhead && m_nOutIndex < stopAt) {
            remainders[n] = b;
            starts[n] = i0 - d;
            ++n;
            m_nOutIndex += 1;
            if (m_nOutIndex == m_nOut) {
                complete = true;
                break;
            }
            advance();
        }
        subPhases(remainders + phased, n - phased, phases + phased);
        filterFrames(phases, starts, n, dst, dstOffset + first);
    }
    if (!complete && a >= kAhead && m_nOutIndex < m_nOut) {
        // Paused at stopAt inside the block: the whole read position goes into the phase,
        // where the next call of this block takes it up.
        m_nPhase = (i0 - start) * m_nOut + b;
        return false;
    }
    *rest = a;
    m_nPhase = b;
    return true;
}

void Scrubber::subPhases(const int* remainders, int n, int* phases) const {
    // The sub-phase b / nOut x 256 of each frame, rounded as a float quotient, four at a time.
    const __m128 out = _mm_set1_ps(static_cast<float>(m_nOut));
    const __m128 scale = _mm_set1_ps(static_cast<float>(kPhases));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128 b = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(remainders + k)));
        _mm_store_si128(reinterpret_cast<__m128i*>(phases + k),
                        _mm_cvttps_epi32(_mm_mul_ps(_mm_div_ps(b, out), scale)));
    }
    for (; k < n; ++k)
        phases[k] = static_cast<int>(static_cast<float>(remainders[k]) / static_cast<float>(m_nOut) *
                                     static_cast<float>(kPhases));
}

void Scrubber::correctFirstBlock(float** dst, int dstOffset) {
    // The 33 silent history frames before the first input give the outputs that lie
    // strictly before it: t = ceil(33 nOut / nIn) - 1 of them. They are replaced by exactly
    // 32 silent frames, so the first input frame comes out at frame 32: the margin.
    const int t = leadInOutputs(m_nIn, m_nOut);
    if (t == kMargin) return;
    if (m_nOutIndex < t) {
        // A first block too short to reach its first input frame: everything it wrote lies
        // in the silent lead-in.
        clearChannels(m_nChannels, dst, dstOffset, m_nOutIndex);
        return;
    }
    copyChannels(m_nChannels, dst, dstOffset + t, dst, dstOffset + kMargin, m_nOutIndex - t);
    clearChannels(m_nChannels, dst, dstOffset, kMargin);
    m_nOutIndex += kMargin - t;
}

void Scrubber::storeFrames(float** src, int srcOffset, int at, int n, bool reversed) {
    float* frames = m_pFrames + static_cast<std::ptrdiff_t>(at) * m_nStride;
    int i = 0;
    // Several channels: the kernel transposes whole vectors of frames.
    if (!reversed && m_nStride > 1) i = m_pKernel->store(src, srcOffset, m_nChannels, n, frames, m_nStride);
    if (!reversed && m_nStride == 1 && m_nChannels == 1) {
        std::memcpy(frames, src[0] + srcOffset, sizeof(float) * static_cast<std::size_t>(n > 0 ? n : 0));
        return;
    }
    for (int c = 0; c < m_nChannels; ++c) {
        const float* s = src[c] + srcOffset;
        float* f = frames + c;
        if (!reversed) {
            for (int k = i; k < n; ++k) f[k * m_nStride] = s[k];
        } else {
            for (int k = i; k < n; ++k) f[k * m_nStride] = s[n - 1 - k];
        }
    }
}

void Scrubber::closeBlock(int count, int rest) {
    if (rest < 0) {
        // The read position lies beyond this block (a ratio above 33): keep the whole frames
        // still to skip in the phase.
        m_nPhase += -rest * m_nOut;
        rest = 0;
    }
    if (rest > count) rest = count;
    m_nFill = rest + kMargin;
    std::memmove(m_pFrames, m_pFrames + static_cast<std::ptrdiff_t>(count - rest) * m_nStride,
                 sizeof(float) * static_cast<std::size_t>(rest + kMargin) * static_cast<std::size_t>(m_nStride));
}

int Scrubber::leadInOutputs(int nIn, int nOut) {
    // The 33 silent history frames before the first input give the outputs that lie
    // strictly before it: ceil(33 nOut / nIn) - 1 of them.
    const std::int64_t num = kAhead * static_cast<std::int64_t>(nOut);
    return static_cast<int>((num + nIn - 1) / nIn) - 1;
}

int Scrubber::plannedOutput(int nIn, int nOut) const {
    if (nIn <= 0 || nOut <= 0) return 0;
    if (!m_bFirstBlock) return nOut;
    const int lead = leadInOutputs(nIn, nOut);
    if (lead > nOut) return 0;
    return lead != kMargin ? nOut - lead + kMargin : nOut;
}

bool Scrubber::beginProcess(float** src, int srcOffset, int nIn, int* nOut) {
    if (nIn <= 0 || *nOut <= 0) return false;
    m_nPendingSkip = 0;
    m_nPendingZeros = 0;
    if (m_bFirstBlock) {
        // The first call after a reset: its lead-in outputs give way to the 32 silent
        // frames of the margin, as the whole call's correction makes them.
        const int lead = leadInOutputs(nIn, *nOut);
        if (lead > *nOut) return false;
        m_bFirstBlock = false;
        if (lead != kMargin) {
            m_nPendingSkip = lead;
            m_nPendingZeros = kMargin;
        }
    }
    const int wanted = *nOut;
    *nOut = wanted - m_nPendingSkip + m_nPendingZeros;
    setRatio(nIn, wanted);
    for (int c = 0; c < m_nChannels; ++c) m_ppPendingSource[c] = src[c] + srcOffset;
    m_nPendingIn = nIn;
    m_nOpenBlock = -1;
    m_bPending = true;
    return true;
}

int Scrubber::pullOutput(float** dst, int dstOffset, int frames) {
    if (!m_bPending || frames <= 0) return 0;
    int written = 0;
    if (m_nPendingZeros > 0) {
        written = frames < m_nPendingZeros ? frames : m_nPendingZeros;
        clearChannels(m_nChannels, dst, dstOffset, written);
        m_nPendingZeros -= written;
        if (written == frames) return written;
    }
    // The lead-in outputs are made where the frames asked for go, and overwritten by them.
    while (m_nPendingSkip > 0 && m_bPending) {
        const int room = frames - written;
        const int skip = takeOutput(dst, dstOffset + written, m_nPendingSkip < room ? m_nPendingSkip : room);
        m_nPendingSkip -= skip;
        if (skip == 0) break;
    }
    return written + takeOutput(dst, dstOffset + written, frames - written);
}

int Scrubber::takeOutput(float** dst, int dstOffset, int frames) {
    if (!m_bPending) return 0;
    const int base = m_nOutIndex;
    const int stopAt = frames < m_nOut - base ? base + frames : m_nOut;
    while (m_bPending) {
        if (m_nOpenBlock < 0) {
            if (m_nPendingIn == 0) {
                m_nFill = kKeep;
                m_bPending = false;
                break;
            }
            const int h = (m_nBlock - m_nFill < m_nPendingIn) ? m_nBlock - m_nFill : m_nPendingIn;
            storeFrames(m_ppPendingSource, 0, m_nFill, h, false);
            for (int c = 0; c < m_nChannels; ++c) m_ppPendingSource[c] += h;
            m_nPendingIn -= h;
            m_nOpenBlock = h + m_nFill - kMargin;
        }
        int rest = kAhead;
        if (!interpolate(kMargin, dst, dstOffset - base, m_nOpenBlock, &rest, stopAt)) break;
        closeBlock(m_nOpenBlock, rest);
        m_nOpenBlock = -1;
        // Once every output frame is written the rest of the input only goes through the
        // history, at once; before that, the call stops where the caller's frames end.
        if (m_nOutIndex >= stopAt && m_nOutIndex < m_nOut) break;
    }
    return m_nOutIndex - base;
}

void Scrubber::process(float** src, int srcOffset, float** dst, int dstOffset, int nIn, int* nOut) {
    if (nIn == 0) {
        if (*nOut > 0) clearChannels(m_nChannels, dst, dstOffset, *nOut);
        return;
    }
    m_bPending = false;
    const bool backwards = (*nOut < 0 || nIn < 0);
    if (*nOut < 0) *nOut = -*nOut;
    if (nIn < 0) nIn = -nIn;
    // Nothing wanted: the input still goes through the history so that the stream goes
    // on, but no frame is written and the ratio of the last call stays.
    const bool silent = (*nOut == 0);
    if (!silent) setRatio(nIn, *nOut);
    if (backwards) srcOffset += nIn;
    while (nIn > 0) {
        const int h = (m_nBlock - m_nFill < nIn) ? m_nBlock - m_nFill : nIn;
        if (!backwards) {
            storeFrames(src, srcOffset, m_nFill, h, false);
            srcOffset += h;
        } else {
            srcOffset -= h;
            storeFrames(src, srcOffset, m_nFill, h, true);
        }
        nIn -= h;
        const int count = h + m_nFill - kMargin;
        int rest = kAhead;
        if (!silent) interpolate(kMargin, dst, dstOffset, count, &rest, m_nOut);
        closeBlock(count, rest);
    }
    // The first call after a reset is corrected once it is complete: the interpolation
    // runs to the count asked for, so that it ends, as every call does, with exactly the
    // 65 frames in the history that the next call expects. Correcting the output index in
    // the middle of the call made it end a frame early or late, and the next call then
    // started a frame off: a click in a continuous signal.
    if (!silent && m_bFirstBlock) {
        m_bFirstBlock = false;
        correctFirstBlock(dst, dstOffset);
    }
    m_nFill = kKeep;
    *nOut = silent ? 0 : m_nOutIndex;
}
