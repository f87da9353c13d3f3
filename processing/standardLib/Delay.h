#pragma once
// Multichannel delay line. The ring holds twice the largest delay, so a whole delay's
// worth of new samples can be written before the old ones are read; output sample i is
// input sample i - delay of the continuous stream, whatever the block lengths.

#include "processing/standardLib/Buffer2D.h"
#include "processing/standardLib/ProcessSamplesBasis.h"

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

namespace standardLib {

template <class T>
class CDelay : public CProcessSamplesBasis<T> {
    static_assert(std::is_trivially_copyable<T>::value, "samples are moved as bytes");

public:
    // Starts with a delay of maxDelay, so the first maxDelay output samples are silence.
    CDelay(int channels, int maxDelay)
        : CProcessSamplesBasis<T>(channels, channels, maxDelay),
          m_nRingLength(ringLengthFor(maxDelay)),
          m_nReadIndex(0),
          m_nWriteIndex(maxDelay),
          m_nDelay(maxDelay),
          m_ring(channels, m_nRingLength) {}

    void processFrame(const T* inFrame, T* outFrame) override {
        T** ring = m_ring.getRows();
        if (m_nRingLength == 0) {  // no room for any delay: the frame passes through
            for (int c = 0; c < this->m_nInputs; ++c) outFrame[c] = inFrame[c];
            return;
        }
        for (int c = 0; c < this->m_nInputs; ++c) {
            ring[c][m_nWriteIndex] = inFrame[c];
            outFrame[c] = ring[c][m_nReadIndex];
        }
        m_nWriteIndex = (m_nWriteIndex + 1) % m_nRingLength;
        m_nReadIndex = (m_nReadIndex + 1) % m_nRingLength;
    }

    void process(T** in, T** out, int n) override {
        const int a = n < m_nDelay ? n : m_nDelay;
        writeDelayLine(in, n - a, a);  // the block's last a samples wait in the ring
        if (n > a) {
            // The rest reaches the output within this block, without passing the ring.
            const std::size_t bytes = static_cast<std::size_t>(n - a) * sizeof(T);
            for (int c = 0; c < this->m_nInputs; ++c) std::memmove(out[c] + a, in[c], bytes);
        }
        readDelayLine(out, 0, a);
    }

    int getLatency() override { return m_nDelay; }

    void reset() override { m_ring.fill(T()); }

    // Also silences the ring. Delays outside 0 to maxDelay are held at those limits, since
    // the ring cannot serve more.
    virtual void setDelay(int delay) {
        const int maxDelay = m_nRingLength / 2;
        if (delay < 0) delay = 0;
        if (delay > maxDelay) delay = maxDelay;
        m_nDelay = delay;
        m_nReadIndex = m_nRingLength > 0 ? (m_nWriteIndex - delay + m_nRingLength) % m_nRingLength : 0;
        reset();
    }

    virtual void writeDelayLine(T** in, int offset, int n) {
        T** ring = m_ring.getRows();
        transfer(m_nWriteIndex, offset, n, [&](int index, int pos, int e) {
            for (int c = 0; c < this->m_nInputs; ++c)
                std::memcpy(ring[c] + index, in[c] + pos, static_cast<std::size_t>(e) * sizeof(T));
        });
    }

    virtual void readDelayLine(T** out, int offset, int n) {
        T** ring = m_ring.getRows();
        transfer(m_nReadIndex, offset, n, [&](int index, int pos, int e) {
            for (int c = 0; c < this->m_nInputs; ++c)
                std::memcpy(out[c] + pos, ring[c] + index, static_cast<std::size_t>(e) * sizeof(T));
        });
    }

protected:
    int m_nRingLength;
    int m_nReadIndex;
    int m_nWriteIndex;
    int m_nDelay;
    CBuffer2D<T> m_ring;

private:
    static int ringLengthFor(int maxDelay) {
        if (maxDelay < 0 || maxDelay > INT_MAX / 2) throw std::bad_alloc();
        return 2 * maxDelay;
    }

    // n samples between the caller's arrays at offset and the ring at index, in runs
    // split at the ring's end; advances index.
    template <class Copy>
    void transfer(int& index, int offset, int n, Copy copy) {
        if (n <= 0 || m_nRingLength <= 0) return;
        while (n > 0) {
            const int e = n < m_nRingLength - index ? n : m_nRingLength - index;
            copy(index, offset, e);
            index = (index + e) % m_nRingLength;
            n -= e;
            offset += e;
        }
    }
};

}  // namespace standardLib
