#pragma once
// Precomputed tables of one real FFT size, and the interface of the transform kernels
// that use them (FFTKernel.h, one kernel per instruction set). RealFFT builds the tables
// once at construction and picks the kernel; a transform reads the tables, works in the
// caller's array and the plan's scratch row, and allocates nothing.
//
// Table layout (floats; nc = N / 2 complex points, m = nc / 4; values from the cosine
// table of N / 4 + 1 entries, angle 0 exactly 1):
// - last pass (length nc): six rows of 2m floats, cos and sin of w^p, w^2p and w^3p for
//   w = e^(2 pi i / nc), p = 0 .. m - 1; each value stands twice, so that a vector row
//   pairs with interleaved complex data: cos rows [c c ...], sin rows [-s s ...].
// - middle passes, in pass order: per butterfly group p, 24 floats: for w^p, w^2p, w^3p
//   of that pass's length, [c c c c] and [-s s -s s].
// - split step: two rows of nc floats for k = 1 .. nc / 2, cos and sin of 2 pi k / N,
//   laid out as the last pass's rows.
//
// Thread contract: the tables are read-only after construction; the scratch row makes a
// plan usable by one thread at a time.

struct FFTPlan {
    int nComplex = 0;          // nc = N / 2
    bool firstRadix2 = false;  // log2 nc is odd: the first pass has length 2
    bool oddPasses = false;    // the complex transform takes an odd number of passes
    float scale = 0.0f;        // 1 / N, applied by the inverse
    const float* lastTwiddles = nullptr;
    const float* middleTwiddles = nullptr;
    const float* splitTwiddles = nullptr;
    float* scratch = nullptr;  // N floats
};

struct FFTKernel {
    const char* name;
    int minComplex;  // smallest nc the kernel's vector width handles
    // N time samples to the packed spectrum, in place.
    void (*forward)(const FFTPlan& plan, float* data);
    // Packed spectrum to N time samples, 1/N included, in place.
    void (*inverse)(const FFTPlan& plan, float* data);
    // b becomes the circular cross-correlation of a and b; a its packed spectrum.
    void (*correlate)(const FFTPlan& plan, float* a, float* b);
    // Bins 1 .. half - 1 of the approximate magnitudes of a packed spectrum (half = N / 2)
    // into out[1 ..]; out may alias packed (output k lies below input 2k).
    void (*magnitude)(const float* packed, float* out, int half);
    // forward followed by the power spectrum, in one pass over the bins.
    void (*forwardPower)(const FFTPlan& plan, float* data);
};

// Kernels built into this binary. The portable one serves sizes too small for a vector
// and is the reference the others are tested against; the AVX kernel may run only where
// the processor and the operating system support AVX.
extern const FFTKernel kFFTKernelPortable;
extern const FFTKernel kFFTKernelSse2;
extern const FFTKernel kFFTKernelAvx;
