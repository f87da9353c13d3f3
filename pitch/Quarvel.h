#pragma once
// The pitch shifter: renders the transposed output from the pitch detector's history,
// read by absolute position, on one of two paths:
//  - stretch path (formant shift equal to pitch shift): the time stretcher lengthens or
//    shortens the input by the pitch ratio and a resampler restores the duration, which
//    moves pitch and formants together;
//  - formant path: pitch-synchronous overlap-add of grains cut at the detector's period
//    and spaced by the ratio of pitch to formant shift, then a resampler that applies the
//    formant shift.
// A change of path is crossfaded over 40 ms; its stretch segments are resampled, and the
// crossfade applied to them, as the host's blocks take the frames (the input they read is
// all taken at the change). Output is made in refills of varying size and handed out in
// the sizes asked for. The latency is 7288 frames up to 96 kHz (7000 frames
// of prefill, 256 of first-refill delay, the resampler's 32); above, the prefill keeps its
// 72.9 ms, so that the stretch path has the input it reads ahead. Everything is allocated
// at construction; process and updateRatio allocate nothing.

#include "pitch/Scrubber.h"
#include "pitch/SpliceBuffer.h"
#include "pitch/TimeStretcher.h"
#include "processing/ChannelBuffers.h"

class PitchDetector;

class Quarvel final {
public:
    // Shifts are kept within two octaves either way; beyond them the buffers could not
    // hold a refill.
    static constexpr float kMaxCents = 2400.0f;

    Quarvel(PitchDetector* detector, double sampleRate);
    // Not virtual: the owner deletes the shifter through its own type.
    ~Quarvel();
    Quarvel(const Quarvel&) = delete;
    Quarvel& operator=(const Quarvel&) = delete;

    // [audio thread] Writes exactly n frames of every channel to out[c][offset..]. Returns 0.
    // The output depends only on the input stream when every call asks for at most
    // framesBeforeRefill() frames, right after the detector took the same number of input
    // frames: each refill then sees the input up to the frame at which it starts, however
    // the host cuts its blocks.
    virtual int process(float** out, int offset, int n);
    int framesBeforeRefill() const;  // [audio thread]
    virtual int getLatency();        // [main thread]
    // [audio thread] One grain step of the formant path into out from frame 0, with the
    // shifts in force; *produced = frames written.
    virtual int renderFormantPreserving(float** out, int* produced);

    void updateRatio(float totalCents, float formantCents);  // [audio thread]
    void reset();                                            // [main thread]

    static float ratio(float cents);

    bool isStretchMode() const { return m_bStretchMode; }
    bool isModeChangePending() const { return m_bModeChanged; }
    float getTotalCents() const { return m_fTotalCents; }
    float getFormantCents() const { return m_fFormantCents; }
    double getSynthPos() const { return m_dSynthPos; }
    double getAnalysisPos() const { return m_dAnalysisPos; }
    int getPeriod() const { return m_nPeriod; }
    int getSpacing() const { return m_nSpacing; }
    int getCrossfadeLength() const { return m_nCrossfadeLength; }
    int getBufferFrames() const { return m_nBufferFrames; }
    TimeStretcher& getStretcher() { return m_stretcher; }

private:
    enum class Path { Grains, Stretch };
    // The path asked for (m_bStretchMode). A change of path is carried out at the next
    // refill (m_bModeChanged): until then the other path plays on.
    Path askedPath() const { return m_bStretchMode ? Path::Stretch : Path::Grains; }
    Path playingPath() const;

    void refill();
    void normalStretchRefill(float f);
    void changeToStretch(float f);
    void changeToFormant(float f);
    // One stretch step into rows (from frame 0); returns the frames written, 0 for none.
    int renderStretch(float** rows, float f);
    // Stretch steps rendered into scratch and resampled into dst from frame at until wanted
    // frames are there or the path yields nothing; returns the frames written. With
    // inParts the steps are kept and resampled later, as far as they fit (see makeChange).
    int renderStretchFrames(int wanted, int at, float f, float** scratch, float** dst, bool inParts);
    // A change of path made in parts: the stretch steps' resampled frames go to made from
    // frame from on; the crossfade of [fadeAt, fadeAt + fade) follows them as they are made
    // (startFade: frames of made needed up to needed).
    void beginChange(bool toStretch, float** made, int from);
    // Keeps the step (got frames in scratch, *count asked for) to be resampled later; false
    // where it cannot wait (then the steps kept so far are made at once).
    bool keepStep(float** scratch, int got, int* count);
    void startFade(int needed, int fadeAt, int fade);
    // Makes the frames of the change up to frames (m_nResampled: how far the output is
    // valid then).
    void makeChange(int frames);
    // The kept steps' frames up to upTo; all of them.
    void makeSteps(int upTo);
    void finishSteps();
    // One grain step with the given shifts into rows from frame at; returns the frames
    // written. A path change renders with it: the old grains fade out with the shifts they
    // last had, the new ones start inside the crossfade buffer.
    int renderGrains(float** rows, int at, float totalCents, float formantCents);
    int periodFrom(float lag) const;
    // Makes frames of m_output valid up to frames (pulling a pending segment from the
    // stretch resampler); returns how far they are valid.
    int resampleUpTo(int frames);
    int room() const;

    int m_nPrefill;
    float m_fTotalCents;
    float m_fFormantCents;
    // Shifts the grain path last rendered with: it fades out with them after a change to
    // the stretch path.
    float m_fFadingTotalCents;
    float m_fFadingFormantCents;
    int m_nChannels;
    double m_dAnalysisPos;
    double m_dSynthPos;
    int m_nPeriod;
    int m_nSpacing;
    PitchDetector* m_pDetector;
    int m_nBufferFrames;  // one second, at least kMinBufferFrames
    ChannelBuffers m_stage;
    ChannelBuffers m_grain;
    SpliceBuffer m_splice;
    Scrubber m_formantResampler;
    Scrubber m_stretchResampler;
    int m_nReadIndex;
    int m_nReady;
    int m_nResampled;  // frames of m_output valid so far (below m_nReady while a segment is resampled)
    ChannelBuffers m_output;
    TimeStretcher m_stretcher;
    ChannelBuffers m_crossfade;
    bool m_bStretchMode;
    bool m_bModeChanged;
    int m_nCrossfadeLength;
    bool m_bDelayFirstBlock;
    // The change of path being made in parts.
    struct StretchStep {
        int input;   // first frame of its input in m_ppStepRows
        int frames;  // input frames
        int count;   // output frames asked for
    };
    static const int kMaxSteps = 16;
    StretchStep m_steps[kMaxSteps];
    int m_nSteps;
    int m_nNextStep;       // the first step not begun
    float** m_ppStepRows;  // where the steps' input is kept
    int m_nStepRoom;
    int m_nStepFill;
    float** m_ppMadeRows;  // where their frames go: m_output or m_crossfade
    int m_nMade;           // frames of m_ppMadeRows made
    int m_nNeeded;         // frames of it needed
    int m_nFadeAt;
    int m_nFadeLength;
    int m_nFaded;
    double m_dFadeGain;
    bool m_bChangeInParts;
    bool m_bChangeToStretch;
    bool m_bKeepingSteps;
};
