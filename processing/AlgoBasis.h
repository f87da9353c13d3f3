#pragma once
// Base of the algorithm object that turns one host block of input channels into output
// channels. A derived class renders in processSamples, always into the base's internal
// rows; the base adds an optional silence gate, an optional latency-matched bypass path
// and the choice between replacing and adding to the host's output samples.

#include "processing/standardLib/Buffer.h"
#include "processing/standardLib/Buffer2D.h"
#include "processing/standardLib/Bypass.h"

#include <cstdint>
#include <memory>

class CAlgoBasis {
public:
    // Samples with magnitude at or below this (and NaN) are silence.
    static constexpr float kSilenceThreshold = 1e-9f;
    // Input samples below this magnitude (2^-50, about -301 dBFS) reach processSamples as
    // zeros of their sign. Flushing denormals to zero does not reach them: they are normal
    // numbers, but the energies formed of them underflow and are flushed, so an analysis
    // takes them for silence while the samples are not, which costs more than silence and
    // than a signal.
    static constexpr float kInaudible = 0x1p-50f;
    static constexpr std::uint32_t kInaudibleBits = (127u - 50u) << 23;  // kInaudible's bits

    // outputs 0: as many outputs as inputs.
    CAlgoBasis(int inputs, int sampleRate, int outputs, int blockSize);
    virtual ~CAlgoBasis();
    CAlgoBasis(const CAlgoBasis&) = delete;
    CAlgoBasis& operator=(const CAlgoBasis&) = delete;

    // [main thread] (the thread that builds the object, and the host's resume and suspend;
    // the silence gate also suspends and resumes from inside process)
    virtual int getLatency();
    virtual int resume();
    virtual int suspend();
    virtual int setBypass(bool on);
    // [audio thread] accumulate 0 replaces the host's output samples, anything else adds
    // to them.
    virtual void process(float** inputs, float** outputs, int sampleCount, int accumulate);
    // [audio thread] Renders sampleCount samples into each of the output rows.
    virtual void processSamples(float** inputs, float** outputs, int sampleCount) = 0;

protected:
    // Switched on by a derived class's constructor where wanted.
    bool m_bSilenceGate;
    bool m_bBypassPath;

private:
    void processSlice(float** inputs, float** outputs, int offset, int n, int accumulate);
    bool containsSound(float** inputs, int offset, int n) const;
    // The inputs as processSamples takes them: when any of the n samples is inaudible, a
    // copy in the input rows with those as zeros, else the inputs themselves.
    float** inaudibleAsZero(float** inputs, int n);

    int m_nInputs;
    int m_nOutputs;
    int m_nBlockSize;
    int m_nSilenceLimit;
    int m_nSilentSamples;
    std::int16_t m_nSuspendCount;
    bool m_bSilent;
    std::unique_ptr<standardLib::CBypass<float>> m_pBypass;
    standardLib::CBuffer2D<float> m_outputRows;
    float** m_ppOutputs;
    standardLib::CBuffer2D<float> m_inputRows;
    standardLib::CBuffer<float*> m_sliceInputs;
};
