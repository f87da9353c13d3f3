#pragma once
// Delay line with a switch: on, the delayed input goes to the caller's outputs; off, it
// goes to the bypass's own scratch, so the line keeps running in step with the audio and
// can take over at any block boundary without a gap.

#include "processing/standardLib/Delay.h"

namespace standardLib {

template <class T>
class CBypass : public CDelay<T> {
public:
    // With the switch off a block may hold at most blockSize samples (the scratch's size).
    CBypass(int channels, int maxDelay, int blockSize)
        : CDelay<T>(channels, maxDelay), m_scratch(channels, blockSize), m_bBypass(false) {}

    void process(T** in, T** out, int n) override {
        if (!m_bBypass) out = m_scratch.getRows();
        CDelay<T>::process(in, out, n);
    }

    void setBypass(bool on) { m_bBypass = on; }

private:
    CBuffer2D<T> m_scratch;
    bool m_bBypass;
};

}  // namespace standardLib
