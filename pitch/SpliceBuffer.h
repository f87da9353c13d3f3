#pragma once
// Overlap-add of windowed grains at a chosen spacing. Each call shapes one grain with a
// rising and a falling half window, carries what is still pending of the earlier grains
// onto it and hands out the frames that no later grain can change any more. Two buffers
// take turns holding the pending sum, so nothing is moved per call beyond one copy.

#include "pitch/AnalysisKernel.h"
#include "processing/ChannelBuffers.h"

class BristowJohnson;

class SpliceBuffer {
public:
    SpliceBuffer(int channels, int length);
    ~SpliceBuffer();
    SpliceBuffer(const SpliceBuffer&) = delete;
    SpliceBuffer& operator=(const SpliceBuffer&) = delete;

    // Both buffers silent; the whole capacity pending, so the first call delivers silence.
    void reset();

    // Adds src[c][srcOffset .. srcOffset + n - 1] starting hop frames after the previous
    // grain's start, fading in over fadeIn and out over fadeOut frames, and writes the
    // finished frames (min(hop, capacity)) to dst from dstOffset. Needs hop >= 0,
    // fadeIn, fadeOut >= 0 and fadeIn + fadeOut <= n <= capacity.
    void splice(int hop, int fadeIn, int fadeOut, float** src, int srcOffset, float** dst, int dstOffset, int n,
                int* delivered);
    // The same without the copy: returns the rows that hold the finished frames from 0,
    // valid until the next call or reset.
    float** splice(int hop, int fadeIn, int fadeOut, float** src, int srcOffset, int n, int* delivered);

    int getLength() const { return m_nLength; }
    int getPending() const { return m_nPending; }

private:
    // The rising or the falling half of the window stretched to count frames, computed
    // when count differs from the last one of that half (grains follow each other at
    // nearly the same period); null when count exceeds what is kept.
    const float* fadeCoefficients(bool falling, int count);

    int m_nChannels;
    int m_nLength;
    ChannelBuffers m_bufferA;
    ChannelBuffers m_bufferB;
    float** m_ppFront;
    float** m_ppBack;
    int m_nPending;
    int m_nWritten;  // frames of either buffer written since the last reset
    BristowJohnson* m_pWindow;
    ChannelBuffers m_fades;  // row 0 the rising half, row 1 the falling half
    int m_nFadeCapacity;
    int m_nFadeLength[2];
    WindowProduct m_pProduct;
};
