#pragma once
// One pitch period (lag in samples) per analysis frame of mono input, from the
// autocorrelation of the Hann-windowed frame. Between frames the estimator switches its
// pre-processing: centre clipping in the time domain, or flattening of the power spectrum
// (its fourth root is transformed back). Two candidates compete, a peak near the previous
// answer and the global peak beyond the first minimum, weighted by their history.
// Everything is allocated by the constructor; estimate() allocates nothing (audio thread).

#include "pitch/AnalysisKernel.h"
#include "pitch/RealFFT.h"

class Hanning;

class PitchEstimator {
public:
    PitchEstimator(double sampleRate, int frameLength);
    ~PitchEstimator();
    PitchEstimator(const PitchEstimator&) = delete;
    PitchEstimator& operator=(const PitchEstimator&) = delete;

    // Lag for the frameLength samples at frame (left unmodified); every frame gets one.
    int estimate(const float* frame);

    int getFrameLength() const { return m_nFrameLength; }

protected:
    struct Candidates {
        float r0;
        int local;
        int global;
        float peakRatio;
    };

    // Windows the frame into the work row; with wantPeak also answers the windowed frame's
    // largest value from 0 on (0 otherwise).
    float windowFrame(const float* frame, bool wantPeak);
    // Clears the samples below the clip fraction of peak.
    void centreClip(float peak);
    float bandRatio() const;
    void clearAbove(int bin);
    void flattenSpectrum();
    int localSearchCentre() const;
    Candidates findCandidates(int centre, int minLag) const;
    int countStrongPeaks(float level) const;
    int choose(int global, int local);
    float powerOfBin(int bin) const;

    float m_fHighCutHz;
    float m_fPeakFraction;
    float m_fClipFraction;
    float m_fSearchFraction;
    int m_nFrameLength;
    double m_dSampleRate;
    RealFFT m_fft;
    Hanning* m_pWindow;
    WindowProduct m_pProduct;
    ClipBelow m_pClip;
    WindowPeak m_pPeak;
    FirstExtreme m_pFirstMaximum;
    FirstExtreme m_pFirstMinimum;
    float* m_pWork;
    bool m_bFlatten;
    float m_fPrevEnergy;
    float m_fPrevLag;
    float m_fPrevLag2;
    float m_fPrevGlobal;
    float m_fPrevGlobal2;
};
