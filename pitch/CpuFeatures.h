#pragma once
// What the processor runs beyond the module's baseline, asked once by the kernels that are
// built for more and chosen at run time.
//
// The tree is built for x86-64 only (the product is a 64-bit Windows module; the Linux
// build serves tests and Linux hosts on the same processors), with SSE2 as the baseline:
// the pitch engine uses SSE2 intrinsics directly where a loop gains from them (the FFT's
// packing and spectra, the estimator's clipping, the onset flux, the resampler's history)
// and keeps its per-instruction-set kernels (the FFT's, the resampler's filter) in files of
// their own. The FFT's portable kernel serves sizes below a vector and is the reference
// the vector kernels are tested against; it is not a port. The build stops on any other
// processor.

// Whether the processor and the operating system run AVX (the system saves its registers).
bool cpuHasAvx();
