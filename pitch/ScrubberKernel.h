#pragma once
// The resampler's filter for several channels, one kernel per instruction set, and the
// choice between them. The history holds every channel of a frame side by side, padded
// to a stride of whole vectors (4 floats, or 8 for five to eight channels). Each lane of a
// kernel's vector is one channel, computed exactly as that channel on its own would be (a
// multiply, then an add, tap by tap in order; no fused operation), so every kernel gives
// bit-identical results and a channel sounds the same alone as among others.

// One channel has no channels to lay across a vector: its kernels put consecutive output
// frames side by side instead, each lane summing its own frame's taps in order, so they
// too give the bits of the plain loop (Scalar, which serves one channel only; several
// channels always take a vector kernel).

// The kernels; Best is the widest one this processor runs for the stride.
enum class ScrubberKernelKind { Best, Sse2, Avx, Scalar };

struct ScrubberKernel {
    const char* name;
    int lanes;  // floats per vector: the kernel serves strides that are multiples of it
    // count output frames into lanes (stride floats a frame): frame k sums, tap by tap in
    // order, table[phases[k] x taps + m] x frames[(starts[k] + m) x stride + l].
    void (*filter)(const float* table, int taps, const int* phases, const int* starts, int count, const float* frames,
                   int stride, float* lanes);
    // The same for one channel (stride 1), the sums into out[0 .. count). Reads up to a
    // vector's width past the last tap of a row of the table and of the frames: both are
    // padded by kScrubberKernelPad floats.
    void (*filterOne)(const float* table, int taps, const int* phases, const int* starts, int count,
                      const float* frames, float* out);
    // Appends the first n frames of channels rows (from srcOffset) to the history at frames
    // (stride floats a frame, the lanes past the last channel 0), a vector's width of frames
    // at a time; returns how many it appended (the rest is left to the caller).
    int (*store)(const float* const* src, int srcOffset, int channels, int n, float* frames, int stride);
};

const int kScrubberKernelPad = 8;

// Four lanes: SSE2, the baseline every x86-64 processor runs.
extern const ScrubberKernel kScrubberKernelSse2;
// Eight lanes: needs AVX (the processor and the operating system); built with it enabled.
extern const ScrubberKernel kScrubberKernelAvx;

// The requested kernel where it runs here and fits the stride, else the widest that does;
// for one channel (stride 1) null where the scalar loop is asked for.
const ScrubberKernel* chooseScrubberKernel(ScrubberKernelKind requested, int stride);
// Whether this processor runs the kernel.
bool scrubberKernelAvailable(ScrubberKernelKind kind);
