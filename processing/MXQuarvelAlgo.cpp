#include "processing/MXQuarvelAlgo.h"

#include "pitch/Quarvel.h"

namespace {

// The detector is built for at least one channel even when there is none to process.
int engineChannels(int channels) { return channels < 1 ? 1 : channels; }

}  // namespace

int MXQuarvelAlgo::engineRate(int sampleRate) {
    if (sampleRate < kMinEngineRate) return kMinEngineRate;
    if (sampleRate > kMaxEngineRate) return kMaxEngineRate;
    return sampleRate;
}

MXQuarvelAlgo::MXQuarvelAlgo(int channels, int sampleRate, int outputChannels, int blockSize)
    : CAlgoBasis(channels, sampleRate, outputChannels, blockSize),
      standardLib::CLimitSamples<float>(channels, blockSize, outputChannels != 0 ? outputChannels : channels),
      m_nEngineChannels(channels < 1 ? 0 : channels),
      m_nEngineRate(engineRate(sampleRate)),
      m_detector(engineChannels(channels), static_cast<double>(m_nEngineRate), 1.0f, 2 * m_nEngineRate),
      m_pShifter(nullptr),
      m_fPitchCents(0.0f),
      m_fFineCents(0.0f),
      m_fTotalCents(0.0f),
      m_fFormantCents(0.0f),
      m_bPreserveFormant(true) {
    m_bSilenceGate = false;
    m_bBypassPath = false;
    m_pShifter = new Quarvel(&m_detector, static_cast<double>(m_nEngineRate));
}

// Runs before the members are destroyed, so the shifter goes while its detector still exists.
MXQuarvelAlgo::~MXQuarvelAlgo() { delete m_pShifter; }

int MXQuarvelAlgo::getLatency() { return m_pShifter->getLatency(); }

int MXQuarvelAlgo::resume() {
    m_detector.reset();
    m_pShifter->reset();
    // The base asks for the latency through the virtual getLatency, which the shifter answers.
    CAlgoBasis::resume();
    return 0;
}

int MXQuarvelAlgo::suspend() {
    m_detector.reset();
    m_pShifter->reset();
    CAlgoBasis::suspend();
    return 0;
}

int MXQuarvelAlgo::setBypass(bool on) {
    CAlgoBasis::setBypass(on);
    return 0;
}

void MXQuarvelAlgo::processSamples(float** inputs, float** outputs, int sampleCount) {
    standardLib::CLimitSamples<float>::process(inputs, outputs, sampleCount);
}

void MXQuarvelAlgo::processLimited(float** in, float** out, int count) {
    // Built without a channel there is nothing to read or to write.
    if (m_nEngineChannels == 0) return;
    // The detector takes the input only up to the frame at which the shifter refills next,
    // so every refill sees the same input however the host cuts the stream.
    for (int done = 0; done < count;) {
        const int ready = m_pShifter->framesBeforeRefill();
        const int k = count - done < ready ? count - done : ready;
        m_detector.write(in, done, k);
        m_pShifter->process(out, done, k);
        done += k;
    }
}

void MXQuarvelAlgo::setPitch(float semitones) {
    m_fPitchCents = semitones * 100.0f;
    // 2 semitones with a fine tune of -15 cents total 185 cents.
    m_fTotalCents = m_fPitchCents + m_fFineCents;
    updateShifter();
}

void MXQuarvelAlgo::setFineTune(float cents) {
    m_fFineCents = cents;
    m_fTotalCents = cents + m_fPitchCents;
    updateShifter();
}

void MXQuarvelAlgo::setPreserveFormant(float value) {
    // Exactly 0.5 counts as off.
    m_bPreserveFormant = value > 0.5f;
    updateShifter();
}

void MXQuarvelAlgo::updateShifter() {
    // When not preserved, the formants shift by the same cents as the pitch.
    m_fFormantCents = m_bPreserveFormant ? 0.0f : m_fTotalCents;
    m_pShifter->updateRatio(m_fTotalCents, m_fFormantCents);
}
