#pragma once
// Kernels of the resampler's filter that are built for an instruction set beyond the
// module's baseline (SSE2) and chosen at run time.

// count output frames of eight interleaved channels into lanes (8 floats a frame): frame k
// sums, tap by tap in order, table[phases[k] x taps + m] x frames[(starts[k] + m) x 8 + l].
// Needs AVX.
void scrubberFilterEightLanes(const float* table, int taps, const int* phases, const int* starts, int count,
                              const float* frames, float* lanes);
