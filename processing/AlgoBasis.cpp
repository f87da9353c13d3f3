#include "processing/AlgoBasis.h"

#include "processing/ChannelOps.h"

#include <algorithm>
#include <cstring>

CAlgoBasis::CAlgoBasis(int inputs, int sampleRate, int outputs, int blockSize)
    : m_bSilenceGate(false),
      m_bBypassPath(false),
      m_nInputs(inputs),
      m_nOutputs(outputs == 0 ? inputs : outputs),
      m_nBlockSize(blockSize),
      m_nSilenceLimit(sampleRate / 10),
      m_nSilentSamples(0),
      m_nSuspendCount(0),
      m_bSilent(false),
      m_pBypass(new standardLib::CBypass<float>(inputs, sampleRate, blockSize)),
      // The bypass path writes a row per input, so there is one row for every input too.
      m_outputRows(std::max(m_nOutputs, inputs), blockSize),
      m_ppOutputs(m_outputRows.getRows()),
      m_inputRows(inputs, blockSize),
      m_sliceInputs(inputs) {}

CAlgoBasis::~CAlgoBasis() = default;

int CAlgoBasis::getLatency() { return 0; }

int CAlgoBasis::resume() {
    const int latency = getLatency();
    // The gate must wait at least as long as the latency, or sound still inside the algorithm
    // would be cut off. The limit starts at a tenth of a second (4410 samples at 44100) and is
    // only ever raised here.
    if (m_nSilenceLimit < latency) m_nSilenceLimit = latency;
    if (m_bBypassPath) m_pBypass->setDelay(latency);
    return 0;
}

int CAlgoBasis::suspend() { return 0; }

int CAlgoBasis::setBypass(bool on) {
    if (m_bBypassPath) m_pBypass->setBypass(on);
    return 0;
}

void CAlgoBasis::process(float** inputs, float** outputs, int sampleCount, int accumulate) {
    if (sampleCount <= m_nBlockSize) {
        processSlice(inputs, outputs, 0, std::max(sampleCount, 0), accumulate);
        return;
    }
    // Longer than the internal rows: rendered in slices of the block size.
    if (m_nBlockSize < 1) return;
    for (int pos = 0; pos < sampleCount; pos += m_nBlockSize)
        processSlice(inputs, outputs, pos, std::min(sampleCount - pos, m_nBlockSize), accumulate);
}

float** CAlgoBasis::inaudibleAsZero(float** inputs, int n) {
    // On the bits, which nothing can trap on, so that both loops run as vector code: with
    // the sign left out, magnitudes below kInaudible are the patterns below kInaudibleBits,
    // the normal ones from kSmallestNormal on, and NaN lies beyond them. Denormals alone
    // need no copy: the audio path's floating-point state reads them as zero.
    static_assert(sizeof(float) == sizeof(std::uint32_t), "float is 32 bits");
    constexpr std::uint32_t kMagnitude = 0x7FFFFFFFu;
    constexpr std::uint32_t kSmallestNormal = 0x00800000u;
    int inaudible = 0;
    for (int c = 0; c < m_nInputs; ++c) {
        const float* x = inputs[c];
        for (int k = 0; k < n; ++k) {
            std::uint32_t bits;
            std::memcpy(&bits, x + k, sizeof(bits));
            inaudible += (bits & kMagnitude) - kSmallestNormal < kInaudibleBits - kSmallestNormal ? 1 : 0;
        }
    }
    // Most blocks hold no such sample: they go on as the host handed them.
    if (inaudible == 0) return inputs;
    float** rows = m_inputRows.getRows();
    for (int c = 0; c < m_nInputs; ++c) {
        const float* x = inputs[c];
        float* y = rows[c];
        for (int k = 0; k < n; ++k) {
            std::uint32_t bits;
            std::memcpy(&bits, x + k, sizeof(bits));
            bits &= (bits & kMagnitude) < kInaudibleBits ? ~kMagnitude : ~0u;  // the zero of its sign
            std::memcpy(y + k, &bits, sizeof(bits));
        }
    }
    return rows;
}

bool CAlgoBasis::containsSound(float** inputs, int offset, int n) const {
    for (int c = 0; c < m_nInputs; ++c) {
        const float* x = inputs[c] + offset;
        for (int k = 0; k < n; ++k)
            if (x[k] > kSilenceThreshold || x[k] < -kSilenceThreshold) return true;
    }
    return false;
}

void CAlgoBasis::processSlice(float** inputs, float** outputs, int offset, int n, int accumulate) {
    float** in = inputs;
    if (offset != 0) {
        in = m_sliceInputs.getData();
        for (int c = 0; c < m_nInputs; ++c) in[c] = inputs[c] + offset;
    }

    if (m_bSilenceGate && !containsSound(inputs, offset, n)) {
        // Not counted beyond the limit: past it the count only has to stay past it.
        if (m_nSilentSamples <= m_nSilenceLimit) m_nSilentSamples += n;
        if (m_nSilentSamples > m_nSilenceLimit && m_nSuspendCount == 0) {
            suspend();
            ++m_nSuspendCount;
            m_bSilent = true;
        }
    } else {
        m_nSilentSamples = 0;
        if (m_bSilent) {
            resume();
            --m_nSuspendCount;
            m_bSilent = false;
        }
    }

    if (m_nSuspendCount == 0) {
        processSamples(inaudibleAsZero(in, n), m_ppOutputs, n);
    } else {
        copyChannels(m_nOutputs, inputs, offset, m_ppOutputs, 0, n);  // silence passes unprocessed
    }

    if (m_bBypassPath) m_pBypass->process(in, m_ppOutputs, n);

    if (accumulate == 0) {
        copyChannels(m_nOutputs, m_ppOutputs, 0, outputs, offset, n);
    } else {
        // Outputs beyond the inputs take the last input's row.
        const int lastRow = std::max(m_nInputs - 1, 0);
        for (int j = 0; j < m_nOutputs; ++j) {
            const float* row = m_ppOutputs[std::min(j, lastRow)];
            float* out = outputs[j] + offset;
            for (int k = 0; k < n; ++k) out[k] = out[k] + row[k];
        }
    }
}
