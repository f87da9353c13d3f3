#pragma once
// Cross-correlation of a template stretch against a search stretch at every lag through
// the real FFT: r[k] = sum over n of t[n] s[n + k]. Reports the extremes over the search
// range with their lags, the template's energy, the ratio of the negative to the positive
// peak, per-segment extremes and a period estimate from the zero crossings next to the
// peak. All buffers are sized for the largest transform at construction, so changing the
// lengths never allocates. Rows are held only for the channels it correlates (one in mono
// analysis, two for the stereo mix) and it reads and clears no others.

#include "pitch/RealFFT.h"
#include "processing/ChannelBuffers.h"

class Buffer1;

class KCorrFFT final {
public:
    static const int kMaxFrames = 8192;

    KCorrFFT(int channels, int templateLength, int searchLength, int mono);
    // Not virtual: the owner deletes the correlator through its own type.
    ~KCorrFFT();
    KCorrFFT(const KCorrFFT&) = delete;
    KCorrFFT& operator=(const KCorrFFT&) = delete;

    void setTemplateLength(int n);
    void setSearchLength(int n);

    // One search from caller arrays; extremes over lags 0 .. range - 1.
    virtual void compute(float** templ, int templateCount, float** search, int searchCount, int range);
    // One search with both stretches read from the history by absolute position; extremes
    // over lags 0 .. search length - 1.
    void computeFromRing(Buffer1* history, double templatePosition, double searchPosition);

    virtual int getArgMax() { return m_nArgMax; }
    virtual float getMinValue() { return m_fMinValue; }
    virtual float getMaxValue() { return m_fMaxValue; }

    // Period estimate from the correlation of the first analysed channel; 4000 for none.
    double refineLag();
    // -min / max; 0 for a silent template, 1 when the maximum is 0.
    float getNormalizedPeak();
    void findSegmentPeaks(int** argMins, float** minValues, int** argMaxs, float** maxValues, int segments);

    int getArgMin() const { return m_nArgMin; }
    float getTemplateEnergy() const { return m_fTemplateEnergy; }
    int getFFTSize() const { return m_nFFTSize; }
    int getTemplateLength() const { return m_nTemplateLength; }
    int getSearchLength() const { return m_nSearchLength; }
    // Row c of the correlation after a search (lags 0 .. FFT size - 1), c below the number
    // of analysed channels.
    const float* getCorrelation(int c) const { return m_search.getRows()[c]; }

private:
    void chooseFFTSize();
    int analysedChannels() const;
    int heldRows() const;
    void correlate(int range);
    static void findMinMax(const float* p, int count, float* minValue, int* argMin, float* maxValue, int* argMax);

    int m_nChannels;
    int m_nTemplateLength;
    int m_nSearchLength;
    float m_fMinValue;
    float m_fMaxValue;
    float m_fTemplateEnergy;
    int m_nArgMin;
    int m_nArgMax;
    int m_bMono;
    ChannelBuffers m_template;
    ChannelBuffers m_search;
    int m_nFFTSize;
    RealFFT m_fft2048;
    RealFFT m_fft4096;
    RealFFT m_fft8192;
    RealFFT* m_pFFT;
};
