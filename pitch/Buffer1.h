#pragma once
// Ring of the most recent frames of a multichannel stream, addressed by an absolute clock:
// position 0 is the first frame appended after construction or reset. Reads by position
// deliver what the ring still holds and never a frame past the newest one or one that has
// been overwritten. Storage comes from one zeroed arena at construction; write and read
// allocate nothing (audio thread).

class ScratchArena;

class Buffer1 {
public:
    Buffer1(int channels, int length, void* externalMemory, int externalBytes);
    virtual ~Buffer1();
    Buffer1(const Buffer1&) = delete;
    Buffer1& operator=(const Buffer1&) = delete;

    // [main thread] Back to silence; the next frame written has position 0.
    virtual void reset();
    // [audio thread] Appends frames offset .. offset + n - 1 of every channel of in;
    // returns 0.
    virtual int write(float** in, int offset, int n);

    // [audio thread] Copies up to n frames per channel from absolute position on to out[c][outOffset..];
    // *got receives the number copied. Returns 0.
    int read(double position, float** out, int outOffset, int n, int* got);
    // As read, for the first channels channels only (at most the ring's); out needs that
    // many rows.
    int readChannels(int channels, double position, float** out, int outOffset, int n, int* got);

    // Where read would copy n frames from position on, for a reader that only needs to look
    // at them: the ring's rows, *offset the frame, when all n are held and lie without a
    // wrap (valid until the next write); null otherwise (read copies them then).
    float** view(double position, int n, int* offset) const;

    double getTotalWritten() const { return m_dTotalWritten; }

    // The members keep the order of the ring's record, in which the channel count and the
    // length are public (the readers of the history take them directly) and the rest is
    // changed by the operations above only: hence the alternating sections.
    int m_nChannels;

protected:
    ScratchArena* m_pArena;
    float** m_ppData;

public:
    int m_nLength;

protected:
    int m_nWriteIndex;
    double m_dTotalWritten;
};
