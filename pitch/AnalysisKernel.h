#pragma once
// Steps of the analysis on the widest vectors this processor runs: each lane does what the
// plain loop does to its sample, so every choice gives the same bits. Chosen once by their
// users.
// - The window product dst[c][i] = w[i] x src[c][i] of windowChannels (grain fades,
//   analysis frames).
// - Centre clipping: x[i] becomes +0 where |x[i]| < level (a value that is not a number
//   stays).
// - The windowed frame of one channel and its largest value from 0 on, as a running strict
//   comparison finds it (a value that is not a number never wins).

using WindowProduct = void (*)(int channels, const float* w, int n, const float* const* src, int srcOffset,
                               float* const* dst, int dstOffset);

// AVX where the processor runs it, else windowChannels (SSE2).
WindowProduct chooseWindowProduct();

// Built with AVX enabled; called only where the processor supports it.
void windowChannelsAvx(int channels, const float* w, int n, const float* const* src, int srcOffset, float* const* dst,
                       int dstOffset);

using ClipBelow = void (*)(float* x, int n, float level);

ClipBelow chooseClipBelow();

void clipBelowSse2(float* x, int n, float level);
void clipBelowAvx(float* x, int n, float level);

using WindowPeak = float (*)(const float* w, const float* src, float* dst, int n);

WindowPeak chooseWindowPeak();

float windowPeakSse2(const float* w, const float* src, float* dst, int n);
float windowPeakAvx(const float* w, const float* src, float* dst, int n);

// The index of the first largest (smallest) value over [from, from + count), as a running
// strict comparison from r[from] finds it (a value that is not a number never wins; one at
// r[from] keeps it); an empty range gives from.
using FirstExtreme = int (*)(const float* r, int from, int count);

FirstExtreme chooseFirstMaximum();
FirstExtreme chooseFirstMinimum();

int firstMaximumAvx(const float* r, int from, int count);
int firstMinimumAvx(const float* r, int from, int count);
