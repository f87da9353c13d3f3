#pragma once
// Input history of the pitch engine and tracker of its pitch period. Every chunk is
// appended to the multichannel ring (Buffer1) on the absolute clock, and its mono mix is
// cut into overlapping analysis frames, one per hop (sampleRate / 93.75). Each frame's lag
// goes into a history of one slot per hop; a lag is reconsidered by a weighted vote of
// the twenty newest when it is ten slots old, and repaired by a median when it is first
// asked for after a jump. All memory is taken at construction: write and getLagAt
// allocate nothing (audio thread; they must not run concurrently).

#include "pitch/Buffer1.h"
#include "pitch/PitchEstimator.h"

class ScratchArena;

class PitchDetector : public Buffer1 {
public:
    // rateMode > 0: one analysis per hop; otherwise one per two hops.
    PitchDetector(int channels, double sampleRate, float rateMode, int historyLength);
    ~PitchDetector() override;

    // [audio thread] Appends count samples of every channel from offset on and analyses
    // every frame that becomes complete. Returns 0.
    int write(float** input, int offset, int count) override;
    // [main thread] Empties the ring and the lag history and restarts the clock; the
    // estimator keeps its memory.
    void reset() override;

    // [audio thread] Pitch period in samples at an absolute input position; never 0 (512
    // before any voiced frame).
    float getLagAt(double position);
    // Median of the lags above floor in the window centred on frame; fallback when none.
    float getMedianLag(int frame, float floor, float fallback);

    int getHop() const { return m_nHop; }
    int getFrameLength() const { return m_nFrameLength; }
    int getSlots() const { return m_nSlots; }
    double getFrames() const { return m_dFrames; }

protected:
    void mixInto(float** input, int offset, float* out, int n);
    void analyseFrame();
    // Reconsiders the slot ten hops old; stride 1 at full rate, 2 over pairs at half rate.
    void smoothHistory(int stride);
    int slotOfAge(int age) const;
    float medianOfAge(double age, float floor, float fallback);

    double m_dSampleRate;
    int m_nHop;
    int m_nFrameLength;
    bool m_bFullRate;
    float* m_pFrame;  // the analysis row; the frame being filled starts at m_nFrameStart
    int m_nFrameStart;
    int m_nFrameFill;
    int m_nSlots;
    float* m_pLags;
    float* m_pSortBuffer;
    int m_nNextSlot;
    double m_dFrames;
    float m_fLastLag;
    PitchEstimator m_estimator;
    ScratchArena* m_pAnalysisArena;
};
