#pragma once
// What the processor runs beyond the module's baseline (x86-64 with SSE2), asked once by
// the kernels that are built for more and chosen at run time.

// Whether the processor and the operating system run AVX (the system saves its registers).
bool cpuHasAvx();
