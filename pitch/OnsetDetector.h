#pragma once
// Note onsets in the input history, for the time stretcher, which must not smear an
// attack when it splices. The ring is read by absolute position in short frames (hop half
// a frame); each frame's weighted spectral flux (how far the quantised magnitude spectrum
// rose above a decaying peak-hold of the earlier frames) is kept in a ring of one value
// per frame that spans the whole input history. Frame c covers ring samples
// (c - 1) x hop .. (c - 1) x hop + N - 1 and stands for position c x hop.
// The follower (advance) also analyses up to lookahead frames beyond those done, as their
// samples come in, without marking them done: a frame's flux depends only on its samples
// and the frames before it, so the values are those a later question would compute, and
// a question that needs many frames at once (a change of path) finds them ready.

#include <cstdint>

#include "pitch/RealFFT.h"
#include "processing/ChannelBuffers.h"

class Hamming;
class PitchDetector;

class OnsetDetector {
public:
    OnsetDetector(PitchDetector* ring, int frameLength, int lookahead = 0);
    ~OnsetDetector();
    OnsetDetector(const OnsetDetector&) = delete;
    OnsetDetector& operator=(const OnsetDetector&) = delete;

    // Computes the flux of every frame up to frame trunc((position + count) / hop); does
    // nothing while position + count lies beyond the samples written.
    void update(double position, int count);
    // Keeps the analysis up with the input while nobody asks about it: computes the frames
    // before frame trunc(position / hop) whose samples are all written, and no other. They
    // are the frames update would compute later, in the same order, so asking later gives
    // the same answers, without the whole backlog landing on one call. Then analyses ahead
    // a few frames more than it marked done (see above).
    void advance(double position);
    // Largest flux of the held, done frames trunc(start / hop) .. trunc((start + count) /
    // hop) - 1; *peakPosition gets that frame's centre, or start when none is above 0.
    float peakInRange(double start, int count, double* peakPosition);
    // Distance in samples from the frame at position to the newest done frame whose flux
    // exceeds 0.8 x that frame's; 0 when there is none.
    int lastOnset(double position);

    // Starts over with the ring's clock: no frame done, flux and peak-hold values 0, none
    // analysed ahead.
    void reset();

    std::int64_t getFrames() const { return m_nFrames; }
    // Frames analysed beyond those done.
    int getFramesAhead() const { return m_nAhead; }
    int getFluxLength() const { return m_nFluxLength; }
    int getHop() const { return m_nHop; }
    // Flux of frame c while it is held (c in frames - flux length .. frames - 1).
    float getFlux(std::int64_t frame) const;

private:
    void writeFlux(float value);
    // Frames that start before the oldest sample held count as silence; skips them at once.
    void skipUnheldFrames(double oldest);
    // Computes frames up to target; each one's flux, or 0 when its samples are not all in.
    void computeFrames(double target, double total);
    // Analyses frames ahead (complete and held ones) until lookahead of them are ready or
    // budget more are done.
    void analyseAhead(double total, double oldest, int budget);
    // Forgets the frames analysed ahead; the peak-hold values go back to those after the
    // last frame done.
    void dropAhead();
    // The flux of the frame whose samples start at frame offset of rows.
    float blockFlux(float** rows, int offset);
    // The flux of the frame whose samples start at ring position start: read in place
    // where they lie without a wrap.
    float frameFlux(double start);
    float channelFlux(int channel, const float* mag);
    // The fluxes of channels channel and channel + 1 (magnitudes a and b) side by side.
    void channelFluxes(int channel, const float* a, const float* b, float* fluxes);

    int m_nChannels;
    int m_nFrameLength;
    int m_nHop;
    PitchDetector* m_pRing;
    ChannelBuffers m_block;
    ChannelBuffers m_windowed;
    ChannelBuffers m_previous;
    Hamming* m_pWindow;
    RealFFT m_fft;
    float* m_pFlux;
    int m_nFluxLength;
    int m_nFluxNext;
    // Frames done since the reset: 64-bit, as hosts run for weeks (at 352.8 kHz an int
    // would overflow after four and a half days).
    std::int64_t m_nFrames;
    // Frames analysed ahead: their flux, and the peak-hold values before each, in rings
    // of lookahead entries from m_nAheadFirst.
    int m_nLookahead;
    int m_nAhead;
    int m_nAheadFirst;
    float* m_pAheadFlux;
    ChannelBuffers m_aheadHeld;  // lookahead rows of channels x N / 2 values
    double m_dCompleteSeen;      // complete frames at the follower's last call
};
