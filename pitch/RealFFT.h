#pragma once
// In-place FFT of a real signal of N = 2^M samples (4 <= M <= 20), single precision.
//
// Packed spectrum layout (N floats): [0] = X[0], [1] = X[N/2], [2k] = Re X[k],
// [2k+1] = Im X[k] for 0 < k < N/2, with X[k] = sum x[n] e^(-2 pi i k n / N), unscaled.
// inverse() applies the 1/N, so inverse(forward(x)) == x.
//
// The constructor builds every table (twiddles of each pass and of the split step) and a
// scratch row of N floats, and picks the fastest transform kernel the processor runs; the
// kernels give bit-identical results. Afterwards no operation allocates, so all may run
// on the audio thread. The scratch row makes an object usable by one thread at a time.
// An object built with a size outside the accepted range leaves the caller's arrays
// untouched.

#include <cstddef>
#include <memory>

#include "pitch/FFTPlan.h"

// The transform kernels; Best is the fastest one this processor runs.
enum class FFTKernelKind { Best, Portable, Sse2, Avx };

class RealFFT {
public:
    explicit RealFFT(int N);
    // With a chosen kernel (tests and benchmarks); one this build or processor does not
    // run, or that is too wide for N, gives way to the best one that fits.
    RealFFT(int N, FFTKernelKind kernel);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    // Stores M = round(log2 N) in fft.m_nOrder; returns 1 (table left unfilled) when N is
    // not 2^M with 4 <= M <= 20, else fills the N/4 + 1 cosines and returns 0.
    friend int initCosineTable(RealFFT& fft, int N, float* table);

    void forward(float* data);
    void inverse(float* data);

    // b becomes r[k] = sum a[n] b[(n + k) mod N]; a is left holding its packed spectrum.
    void crossCorrelate(float* a, float* b);

    // In place on a packed spectrum: power per bin, odd slots above 1 become 0.
    void powerSpectrum(float* data) const;
    // forward, then powerSpectrum, the same bits in one pass fewer.
    void forwardPower(float* data);

    // N/2 + 1 approximate magnitudes; out may alias packed.
    void magnitudeSpectrum(const float* packed, float* out) const;

    int getOrder() const { return m_nOrder; }
    int getSize() const { return m_nSize; }

    // Whether this build and processor run the kernel.
    static bool kernelAvailable(FFTKernelKind kernel);
    // Name of the kernel in use ("avx", "sse2", "portable"; "none" for a rejected size).
    const char* kernelName() const;
    // Bytes held: the cosine table, the kernel's tables and the scratch row.
    std::size_t tableBytes() const;

private:
    bool isUsable() const;
    void buildPlan(FFTKernelKind kernel);

    int m_nOrder;
    int m_nSize;
    float* m_pCosTable;  // cos(2 pi i / N), i = 0 .. N/4
    std::unique_ptr<float[]> m_pPlanStorage;
    std::size_t m_nPlanFloats;
    FFTPlan m_plan;
    const FFTKernel* m_pKernel;
};

int initCosineTable(RealFFT& fft, int N, float* table);
