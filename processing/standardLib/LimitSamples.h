#pragma once
// Cuts any block into chunks of at most the block size, in order, and hands each to
// processLimited through the object's own pointer arrays.

#include "processing/standardLib/ProcessSamplesBasis.h"

namespace standardLib {

template <class T>
class CLimitSamples : public CProcessSamplesBasis<T> {
public:
    CLimitSamples(int inputs, int blockSize, int outputs)
        : CProcessSamplesBasis<T>(inputs, outputs, blockSize), m_chunkIn(inputs), m_chunkOut(outputs) {}

    void process(T** in, T** out, int n) override {
        // Without a block size of at least one there is no chunk to cut.
        if (n <= 0 || this->m_nBlockSize < 1) return;
        T** chunkIn = m_chunkIn.getData();
        T** chunkOut = m_chunkOut.getData();
        for (int pos = 0; pos < n;) {
            for (int i = 0; i < this->m_nInputs; ++i) chunkIn[i] = in[i] + pos;
            for (int i = 0; i < this->m_nOutputs; ++i) chunkOut[i] = out[i] + pos;
            const int m = n - pos < this->m_nBlockSize ? n - pos : this->m_nBlockSize;
            processLimited(chunkIn, chunkOut, m);
            pos += m;
        }
    }

    // Called with count <= the block size only.
    virtual void processLimited(T** /*in*/, T** /*out*/, int /*count*/) {}

private:
    CBuffer<T*> m_chunkIn;
    CBuffer<T*> m_chunkOut;
};

}  // namespace standardLib
