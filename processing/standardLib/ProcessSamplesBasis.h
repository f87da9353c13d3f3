#pragma once
// Base of every sample processor: convenience entry points (frames, full blocks, in
// place, with offsets) that all end in the one virtual process. A derived class
// overrides process (and getLatency and reset where it has state).

#include "processing/standardLib/Buffer.h"

namespace standardLib {

template <class T>
class CProcessSamplesBasis {
public:
    CProcessSamplesBasis(int inputs, int outputs, int blockSize)
        : m_nInputs(inputs),
          m_nOutputs(outputs),
          m_nBlockSize(blockSize),
          m_inPointers(inputs),
          m_outPointers(outputs) {}
    virtual ~CProcessSamplesBasis() = default;
    CProcessSamplesBasis(const CProcessSamplesBasis&) = delete;
    CProcessSamplesBasis& operator=(const CProcessSamplesBasis&) = delete;

    // One interleaved frame: one sample per channel, consecutive in memory.
    virtual void processFrame(const T* inFrame, T* outFrame) {
        T** in = m_inPointers.getData();
        T** out = m_outPointers.getData();
        // The input is only read; process takes writable pointers for in-place use.
        for (int i = 0; i < m_nInputs; ++i) in[i] = const_cast<T*>(inFrame + i);
        for (int i = 0; i < m_nOutputs; ++i) out[i] = outFrame + i;
        process(in, out, 1);
    }
    virtual void processFrameInPlace(T* frame) { processFrame(frame, frame); }
    virtual void processFullBlock(T** in, T** out) { process(in, out, m_nBlockSize); }
    virtual void processFullBlockInPlace(T** buffer) { process(buffer, buffer, m_nBlockSize); }
    virtual void process(T** /*in*/, T** /*out*/, int /*count*/) {}
    virtual void processInPlace(T** buffer, int count) { process(buffer, buffer, count); }
    virtual void processWithOffsets(T** in, int inOffset, T** out, int outOffset, int count) {
        T** inPointers = m_inPointers.getData();
        T** outPointers = m_outPointers.getData();
        for (int i = 0; i < m_nInputs; ++i) inPointers[i] = in[i] + inOffset;
        for (int i = 0; i < m_nOutputs; ++i) outPointers[i] = out[i] + outOffset;
        process(inPointers, outPointers, count);
    }
    virtual int getLatency() { return 0; }
    virtual void reset() {}

protected:
    int m_nInputs;
    int m_nOutputs;
    int m_nBlockSize;
    CBuffer<T*> m_inPointers;
    CBuffer<T*> m_outPointers;
};

}  // namespace standardLib
