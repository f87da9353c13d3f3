#pragma once
// The window product dst[c][i] = w[i] x src[c][i] of windowChannels, on the widest vectors
// this processor runs: each lane forms one product, so every choice gives the same bits.
// Chosen once by the owners of the windows (grain fades, analysis frames).

using WindowProduct = void (*)(int channels, const float* w, int n, const float* const* src, int srcOffset,
                               float* const* dst, int dstOffset);

// AVX where the processor runs it, else windowChannels (SSE2).
WindowProduct chooseWindowProduct();

// Built with AVX enabled; called only where the processor supports it.
void windowChannelsAvx(int channels, const float* w, int n, const float* const* src, int srcOffset,
                       float* const* dst, int dstOffset);
