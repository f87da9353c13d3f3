#include "pitch/Scrubber.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "processing/ChannelOps.h"
#include "processing/ScratchArena.h"

namespace {

const int kMargin = 32;
const int kKeep = 65;  // 32 frames before the read position and 33 from it on

}  // namespace

Scrubber::Scrubber(int channels, float quality, void* externalMemory, int externalBytes)
    : m_dRatio(1.0),
      m_nChannels(channels),
      m_fQuality(quality),
      m_nIn(1),
      m_nOut(1),
      m_nPhase(0),
      m_nOutIndex(0),
      m_nHalfWidth(2),
      m_nBlock(1024),
      m_nFill(kKeep),
      m_ppHistory(nullptr),
      m_pTable(nullptr),
      m_pArena(nullptr),
      m_bFirstBlock(true) {
    // NaN fails both tests and would give an undefined width: treat it as 0.
    if (!(m_fQuality >= 0.0f)) m_fQuality = 0.0f;
    if (m_fQuality > 1.0f) m_fQuality = 1.0f;
    m_pArena = new ScratchArena(arenaSize(channels), static_cast<unsigned char*>(externalMemory),
                                externalBytes);
    m_ppHistory = m_pArena->allocateFloats2D(channels, kHistoryFrames);
    m_pTable = m_pArena->allocateFloats(kTableSize);
    m_dRatio = 1.0;
    const int k = static_cast<int>(m_fQuality * -30.0f);
    const int d = 2 - k / 2;
    buildTable(d, 0.95f);
    m_nHalfWidth = d;
    m_nFill = kKeep;
    m_nIn = 1;
    m_nOut = 1;
    m_nPhase = 0;
}

Scrubber::~Scrubber() { delete m_pArena; }

int Scrubber::arenaSize(int channels) {
    return ScratchArena::sizeForFloats2D(channels, kHistoryFrames) +
           2 * ScratchArena::sizeForFloats(channels) + ScratchArena::sizeForFloats(kTableSize) +
           200;
}

void Scrubber::reset() {
    clearChannels(m_nChannels, m_ppHistory, 0, kHistoryFrames);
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
}

void Scrubber::setRatio(int nIn, int nOut) {
    m_nIn = nIn;
    m_nOut = nOut;
    m_nPhase = nIn;
    m_nOutIndex = 0;
    const float r = static_cast<float>(nIn) / static_cast<float>(nOut);
    const double rd = static_cast<double>(r);
    if (m_dRatio > rd * 1.2 || rd > m_dRatio * 1.2) {
        const float q = m_fQuality;
        int k;
        float e;
        if (r >= 1.0f) {
            k = static_cast<int>(((1.0f - 1.0f / r) + q) * -30.0f);
            e = (0.95f - (1.0f - 1.0f / (r * r)) * (1.0f - q) * 0.34999996f) / r;
        } else {
            k = static_cast<int>(((1.0f - r) + q) * -30.0f);
            e = 0.95f;
        }
        const int d = 2 - k / 2;
        buildTable(d, e);
        m_nHalfWidth = d;
    }
    m_nFill = kKeep;
    m_dRatio = rd;
}

void Scrubber::interpolate(float** h, int start, float** dst, int dstOffset, int count,
                           int* rest) {
    const int d = m_nHalfWidth;
    const float* t = m_pTable;
    int i0 = start + m_nPhase / m_nOut;
    int b = m_nPhase % m_nOut;
    int a = count - m_nPhase / m_nOut;
    // The output index never passes the count asked for: a call that enters with all its
    // frames written (its count was 0) writes nothing.
    while (a >= 33 && m_nOutIndex < m_nOut) {
        const int phi = static_cast<int>(static_cast<float>(b) / static_cast<float>(m_nOut) * 256.0f);
        const int o = dstOffset + m_nOutIndex;
        for (int c = 0; c < m_nChannels; ++c) {
            const float* x = h[c];
            float y = 0.0f;
            for (int j = 0; j <= d; ++j) y += t[256 * (d - j) + phi] * x[i0 - d + j];
            for (int j = 1; j <= d; ++j) y += t[256 * j - phi] * x[i0 + j];
            dst[c][o] = y;
        }
        m_nOutIndex += 1;
        if (m_nOutIndex == m_nOut) break;
        b += m_nIn;
        i0 += b / m_nOut;
        a -= b / m_nOut;
        b = b % m_nOut;
    }
    *rest = a;
    m_nPhase = b;
}

void Scrubber::correctFirstBlock(float** dst, int dstOffset) {
    // The 33 silent history frames before the first input give the outputs that lie
    // strictly before it: t = ceil(33 nOut / nIn) - 1 of them. They are replaced by exactly
    // 32 silent frames, so the first input frame comes out at frame 32: the margin.
    const std::int64_t num = 33 * static_cast<std::int64_t>(m_nOut);
    const int t = static_cast<int>((num + m_nIn - 1) / m_nIn) - 1;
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

void Scrubber::copyReversed(int channels, float** src, int srcOffset, float** dst,
                            int dstOffset, int n) {
    for (int c = 0; c < channels; ++c) {
        const float* s = src[c] + srcOffset;
        float* o = dst[c] + dstOffset;
        if (s == o) {
            for (int i = 0, j = n - 1; i < j; ++i, --j) {
                const float v = o[i];
                o[i] = o[j];
                o[j] = v;
            }
        } else {
            for (int j = 0; j < n; ++j) o[j] = s[n - 1 - j];
        }
    }
}

void Scrubber::process(float** src, int srcOffset, float** dst, int dstOffset, int nIn,
                       int* nOut) {
    if (nIn == 0) {
        if (*nOut > 0) clearChannels(m_nChannels, dst, dstOffset, *nOut);
        return;
    }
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
            copyChannels(m_nChannels, src, srcOffset, m_ppHistory, m_nFill, h);
            srcOffset += h;
        } else {
            srcOffset -= h;
            copyReversed(m_nChannels, src, srcOffset, m_ppHistory, m_nFill, h);
        }
        nIn -= h;
        const int count = h + m_nFill - kMargin;
        int rest = 33;
        if (!silent) {
            interpolate(m_ppHistory, kMargin, dst, dstOffset, count, &rest);
            if (rest < 0) {
                // The read position lies beyond this block (a ratio above 33): keep the
                // whole frames still to skip in the phase.
                m_nPhase += -rest * m_nOut;
                rest = 0;
            }
        }
        if (rest > count) rest = count;
        m_nFill = rest + kMargin;
        copyChannels(m_nChannels, m_ppHistory, count - rest, m_ppHistory, 0, rest + kMargin);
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
