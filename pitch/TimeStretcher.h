#pragma once
// Changes the duration of the input by a factor F (output frames per input frame) without
// changing its pitch, reading the input from the pitch detector's history by absolute
// position. It keeps an output clock; when the natural continuation of the input drifts
// too far from where the clock wants it, it jumps to the position near the ideal one where
// the input best continues what was played (FFT cross-correlation) and crossfades to it.
// At a detected onset the input passes unchanged and no jump lands before it.

#include "processing/ChannelBuffers.h"

class CrossfadeSplicer;
class KCorrFFT;
class OnsetDetector;
class PitchDetector;

class TimeStretcher {
public:
    static const int kSegmentFrames = 20000;

    TimeStretcher(PitchDetector* detector, double sampleRate, float factor, float quality);
    ~TimeStretcher();
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    // Starts the clock: input position start matches output position end.
    void init(double start, double end, float factor);
    void setFactor(float factor);
    // Writes the next stretched segment to out from frame 0; *n = its length, 0 while the
    // history holds too little input.
    int produce(float** out, int* n);

    // Most frames one produce writes (the caller's buffer); at least 1.
    void setOutputLimit(int frames) { m_nOutputLimit = frames < 1 ? 1 : frames; }
    // Restarts the onset analysis together with the history's clock.
    void restartOnsets();
    // Keeps the onset analysis up with the input between the questions of the steps, so
    // that no step analyses a backlog at once: while the other path plays, up to position
    // (where this path would start); while this path plays, up to just short of the
    // frames its next step asks about. The frames done depend only on those positions and
    // on the input written, never on how the host cuts its blocks.
    void followInput(double position);
    void followOwnInput();

    int segmentLength(float quality) const;
    bool onsetGate(double position, int count, float* strength, double* peakPos);
    int chooseCandidate(int targetLag);

    int getTemplateLength() const { return m_nTemplateLength; }
    double getGuardPos() const { return m_dGuardPos; }
    double getReadPos() const { return m_dReadPos; }
    double getAnchorPos() const { return m_dAnchorPos; }
    double getOutputSinceAnchor() const { return m_dOutputSinceAnchor; }
    float getFactor() const { return m_fFactor; }
    float getOnsetThreshold() const { return m_fOnsetThreshold; }
    float getConfidence() const { return m_fConfidence; }
    int getJumps() const { return m_nJumps; }
    KCorrFFT* getCorrelator() const { return m_pCorrelator; }
    const OnsetDetector* getOnsetDetector() const { return m_pOnset; }
    CrossfadeSplicer* getSplicer() const { return m_pSplicer; }

private:
    int readLimited(double position, float** out, int n);
    // The kinds of step produce takes; each returns the frames it wrote to out.
    // Template length + distance to the last onset frames, unchanged from the read
    // position (which equals the guard position, or the factor is 1).
    int passThroughStep(float** out);
    // The input up to an onset ahead (the guard moves there).
    int copyUpToOnset(float** out, double onsetPos, double ideal, double searchStart);
    // A template of the natural continuation.
    int continueStep(float** out);
    // A jump to the best match near the ideal position, crossfaded from the continuation.
    int jumpStep(float** out, double ideal, double searchStart, double total);
    int jumpFade(int period) const;
    bool isCornered(double total, double freeStart, int segment) const;
    // Brings the onset analysis up to position + count before a step looks at it.
    void askAboutOnsets(double position, int count);

    int m_nChannels;
    double m_dSampleRate;
    float m_fFactor;
    float m_fQuality;
    int m_nTemplateLength;
    double m_dGuardPos;
    double m_dReadPos;
    double m_dAnchorPos;
    double m_dOutputSinceAnchor;
    ChannelBuffers m_newSegment;
    ChannelBuffers m_oldSegment;
    PitchDetector* m_pDetector;
    OnsetDetector* m_pOnset;
    CrossfadeSplicer* m_pSplicer;
    KCorrFFT* m_pCorrelator;
    float m_fOnsetThreshold;
    float m_fConfidence;
    // The distance to the last onset after the guard position, as the first pass-through
    // from that position measured it: passing through again from the same position, with
    // no onset analysis asked for in between, gives the same answer.
    int m_nPassOnset;
    bool m_bPassOnsetKnown;
    int m_nOutputLimit;
    int m_nJumps;  // jumps spliced since construction (for inspection)
};
