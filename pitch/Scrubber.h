#pragma once
// Band-limited resampler: each process call turns nIn input frames into nOut output frames
// (rate change nIn / nOut) through a Blackman-windowed sinc held in a table with 256
// sub-phases per input frame. Width and cut-off follow the ratio; the table is rebuilt
// only when the ratio jumps by more than 20 % from one call to the next. The output holds
// back 32 frames (the margin). Negative counts play the block backwards.
// Everything is taken from one arena at construction; process allocates nothing.

#include "pitch/ScrubberKernel.h"

class ScratchArena;

class Scrubber {
public:
    Scrubber(int channels, float quality, void* externalMemory, int externalBytes);
    // With a chosen filter kernel for several channels (tests and benchmarks); one this
    // processor does not run, or too wide for the channels, gives way to the best that fits.
    Scrubber(int channels, float quality, void* externalMemory, int externalBytes, ScrubberKernelKind kernel);
    virtual ~Scrubber();
    Scrubber(const Scrubber&) = delete;
    Scrubber& operator=(const Scrubber&) = delete;

    static int arenaSize(int channels);

    // Silent history and a fresh start; ratio and table stay.
    void reset();
    int getMargin() const { return 32; }

    void setRatio(int nIn, int nOut);

    // Consumes nIn frames of src from srcOffset; writes to dst from dstOffset. On entry
    // *nOut is the number of frames wanted, on return the number written.
    void process(float** src, int srcOffset, float** dst, int dstOffset, int nIn, int* nOut);

    // The same call with its output taken in parts, so that a long one need not be paid
    // for inside one host block: beginProcess takes the input (which must stay where it is
    // until the last frame is taken) and on entry the *nOut frames wanted, on return the
    // frames the call will write (corrected to the margin after a reset, as process
    // corrects them); pullOutput then writes up to frames of them to dst from dstOffset
    // and returns how many. The frames are those process would write, bit for bit.
    // beginProcess refuses (false) empty counts and a first call too short to reach its
    // first input frame; process serves those.
    bool beginProcess(float** src, int srcOffset, int nIn, int* nOut);
    // The frames beginProcess would answer for such a call now, without starting it; 0
    // where it would refuse.
    int plannedOutput(int nIn, int nOut) const;
    int pullOutput(float** dst, int dstOffset, int frames);
    bool isPending() const { return m_bPending; }

    int getHalfWidth() const { return m_nHalfWidth; }
    double getRatio() const { return m_dRatio; }
    const float* getTable() const { return m_pTable; }
    // The kernel that filters several channels ("sse2", "avx"); "scalar" for one channel.
    const char* kernelName() const;

    static float sinc(float x);

private:
    void buildTable(int halfWidth, float cutoff);
    // Appends n frames of src (or the n frames ending at srcOffset + n, last first) to the
    // history at frame at.
    void storeFrames(float** src, int srcOffset, int at, int n, bool reversed);
    // Filters the history block of count frames from start until its input is used up or
    // the output index reaches stopAt; false when it stopped there with the block unused.
    bool interpolate(int start, float** dst, int dstOffset, int count, int* rest, int stopAt);
    // Keeps the frames of the block that the next one needs.
    void closeBlock(int count, int rest);
    // Up to frames interpolated output frames of the pending call to dst.
    int takeOutput(float** dst, int dstOffset, int frames);
    // Outputs of a first call that lie before its first input frame.
    static int leadInOutputs(int nIn, int nOut);
    // count consecutive output frames of every channel, from output frame o on: frame k
    // with the coefficients of sub-phase phases[k] from history frame starts[k] on.
    void filterFrames(const int* phases, const int* starts, int count, float** dst, int o) const;
    // The sub-phase of each of n output frames from its remainder b (0 <= b < nOut).
    void subPhases(const int* remainders, int n, int* phases) const;
    // Up to n output frames at ratio 1 of a single channel, four at a time; returns how many.
    int filterUnitSteps(int i0, float** dst, int o, int n) const;
    void correctFirstBlock(float** dst, int dstOffset);

    static const int kHistoryFrames = 1089;  // block plus the 65 frames kept between calls
    static const int kTableSize = 8705;      // 34 x 256 + 1

    double m_dRatio;
    int m_nChannels;
    float m_fQuality;
    int m_nIn;
    int m_nOut;
    int m_nPhase;
    int m_nOutIndex;
    int m_nHalfWidth;
    int m_nBlock;
    int m_nFill;
    int m_nStride;                    // floats per history frame: the channels, padded to whole vectors
    const ScrubberKernel* m_pKernel;  // null for the plain loop (one channel only)
    float* m_pFrames;                 // 1089 history frames, channels side by side
    float* m_pTable;
    float* m_pPhaseTable;  // the table in reading order: 256 sub-phases x (2 d + 1) taps
    ScratchArena* m_pArena;
    bool m_bFirstBlock;
    // A call whose output is being taken in parts: where its input goes on, how much is
    // left, the block in the history not filtered to its end (-1 for none).
    float** m_ppPendingSource;
    int m_nPendingIn;
    int m_nOpenBlock;
    int m_nPendingSkip;   // lead-in outputs of a first call still to pass over
    int m_nPendingZeros;  // margin frames of a first call still to write
    bool m_bPending;
};
