#pragma once
// The product's algorithm object: joins the framework to the pitch engine. It owns the
// pitch detector (input history and pitch tracking) and the pitch shifter (renders the
// output from that history), and turns the three parameters (pitch in semitones, fine
// tune in cents, formant preservation) into the total and formant shifts in cents that
// the shifter works with. Every chunk of at most the block size goes first through the
// detector, then through the shifter.

#include "pitch/PitchDetector.h"
#include "processing/AlgoBasis.h"
#include "processing/standardLib/LimitSamples.h"

class Quarvel;

class MXQuarvelAlgo : public CAlgoBasis, public standardLib::CLimitSamples<float> {
public:
    // The engine's internal lengths are worked out for a rate within these bounds; a host
    // rate outside them is processed as the nearest bound (the shift itself does not
    // depend on the rate).
    static constexpr int kMinEngineRate = 8000;
    static constexpr int kMaxEngineRate = 352800;

    MXQuarvelAlgo(int channels, int sampleRate, int outputChannels, int blockSize);
    ~MXQuarvelAlgo() override;

    // Both bases have a process: the host block (four arguments) and the chunking one.
    using CAlgoBasis::process;
    using standardLib::CLimitSamples<float>::process;

    // [main thread]
    int getLatency() override;
    int resume() override;
    int suspend() override;
    int setBypass(bool on) override;
    // [audio thread]
    void processSamples(float** inputs, float** outputs, int sampleCount) override;
    void processLimited(float** in, float** out, int count) override;

    // [audio thread] The parameter push before a block (and once on the main thread into a
    // new object, before it is published).
    void setPitch(float semitones);
    void setFineTune(float cents);
    void setPreserveFormant(float value);

    float getPitchCents() const { return m_fPitchCents; }
    float getFineCents() const { return m_fFineCents; }
    float getTotalCents() const { return m_fTotalCents; }
    float getFormantCents() const { return m_fFormantCents; }
    bool getPreserveFormant() const { return m_bPreserveFormant; }
    int getChannels() const { return m_nEngineChannels; }
    int getEngineRate() const { return m_nEngineRate; }
    PitchDetector& getDetector() { return m_detector; }
    Quarvel* getShifter() const { return m_pShifter; }

    static int engineRate(int sampleRate);

private:
    void updateShifter();

    int m_nEngineChannels;  // 0: no channel to process (the engine is built for one)
    int m_nEngineRate;
    PitchDetector m_detector;
    Quarvel* m_pShifter;
    float m_fPitchCents;
    float m_fFineCents;
    float m_fTotalCents;
    float m_fFormantCents;
    bool m_bPreserveFormant;
};
