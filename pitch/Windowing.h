#pragma once
// Window tables and their application to multichannel buffers. Windowing holds the table
// and every operation; Hamming, Hanning and BristowJohnson only fill the table. The
// tables are periodic (divisor N, not N - 1). Tables are written only by the
// constructors; the operations allocate nothing, so they may run on the audio thread.
// in and out may be the same buffers.

#include "pitch/AnalysisKernel.h"
#include "pitch/CoefficientArray.h"

class Windowing {
public:
    Windowing(int channels, int length);  // all-zero window
    virtual ~Windowing();
    Windowing(const Windowing&) = delete;
    Windowing& operator=(const Windowing&) = delete;

    // One channel, buffer[i] *= w[i] over the whole length.
    virtual void applyInPlace(float* buffer);
    // The window spread over count points as if periodic (position i x length / count),
    // into double precision.
    virtual void applyStretchedToDouble(float** in, int inOffset, double** out, int outOffset, int count);
    virtual void applyToDouble(float** in, int inOffset, double** out, int outOffset);
    // The whole window resampled so its first and last coefficients fall on the first and
    // last of count points.
    virtual void applyStretched(float** in, int inOffset, float** out, int outOffset, int count);
    virtual void applyWithOffsets(float** in, int inOffset, float** out, int outOffset);
    virtual void applyTo(float** in, float** out);
    virtual void applyInPlaceChannels(float** buffer);
    // Rising half (fade-in) and falling half (fade-out), each resampled to count points.
    virtual void applyFirstHalf(float** in, int inOffset, float** out, int outOffset, int count);
    virtual void applySecondHalf(float** in, int inOffset, float** out, int outOffset, int count);

    int getChannels() const { return m_nChannels; }
    int getLength() const { return m_nLength; }
    const float* getCoefficients() const { return m_coefficients.data(); }

protected:
    int m_nChannels;
    CoefficientArray m_coefficients;
    int m_nLength;
    WindowProduct m_pProduct;
};

// 0.54 - 0.46 cos(2 pi j / N)
class Hamming : public Windowing {
public:
    Hamming(int channels, int length);
    ~Hamming() override;
};

// Raised cosine of M = length - lead - trail points after lead zeros, trail zeros behind.
class Hanning : public Windowing {
public:
    Hanning(int channels, int length, int lead, int trail);
    ~Hanning() override;
};

// 0.5 - 0.5625 cos t + 0.0625 cos 3t, t = 2 pi j / N: halves half a window apart sum to 1,
// so the two halves make a matching fade-in and fade-out.
class BristowJohnson : public Windowing {
public:
    BristowJohnson(int channels, int length);
    ~BristowJohnson() override;
};
