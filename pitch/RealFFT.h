#pragma once
// In-place FFT of a real signal of N = 2^M samples (4 <= M <= 20), single precision.
//
// Packed spectrum layout (N floats): [0] = X[0], [1] = X[N/2], [2k] = Re X[k],
// [2k+1] = Im X[k] for 0 < k < N/2, with X[k] = sum x[n] e^(-2 pi i k n / N), unscaled.
// inverse() applies the 1/N, so inverse(forward(x)) == x.
//
// All tables are built by the constructor; every operation afterwards works in place on
// the caller's arrays, allocates nothing and may run on the audio thread. An object built
// with a size outside the accepted range leaves the caller's arrays untouched.

class RealFFT {
public:
    explicit RealFFT(int N);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    // Stores M = round(log2 N) in fft.m_nOrder; returns 1 (table left unfilled) when N is
    // not 2^M with 4 <= M <= 20, else fills the N/4 + 1 cosines and returns 0.
    friend int initCosineTable(RealFFT& fft, int N, float* table);

    void forward(float* data) const;
    void inverse(float* data) const;

    // b becomes r[k] = sum a[n] b[(n + k) mod N]; a is left holding its packed spectrum.
    void crossCorrelate(float* a, float* b) const;

    // In place on a packed spectrum: power per bin, odd slots above 1 become 0.
    void powerSpectrum(float* data) const;

    // N/2 + 1 approximate magnitudes; out may alias packed.
    void magnitudeSpectrum(const float* packed, float* out) const;

    int getOrder() const { return m_nOrder; }
    int getSize() const { return m_nSize; }

private:
    bool isUsable() const;

    int m_nOrder;
    int m_nSize;
    float* m_pCosTable;  // cos(2 pi i / N), i = 0 .. N/4
};

int initCosineTable(RealFFT& fft, int N, float* table);

// Core routines: count consecutive transforms of 2^M samples each, twiddles from the
// table of 2^M / 4 + 1 cosines.
void realFFTForward(float* data, int M, int count, const float* cosTable);
void realFFTInverse(float* data, int M, int count, const float* cosTable);
