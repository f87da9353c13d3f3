#pragma once
// A set of channel rows in one zeroed allocation. The pointer table sits at the start of
// the block; the table and every row occupy whole 64-byte units, so neighbouring rows
// never share a cache line. Plain record: the owner calls init and release.

struct ChannelBuffers {
    float** m_ppRows = nullptr;
    int m_nChannels = 0;
    int m_nLength = 0;
    int m_nOffset = 0;

    // Releases a block held from an earlier init first.
    void init(int channels, int length);
    void release();

    float** getRows() const { return m_ppRows; }
    float** getRowsFrom(int channel) const { return m_ppRows + channel; }

    // Every row pointer then points offset samples into its row's storage (no bound check).
    void setOffset(int offset);
};

// Smallest power of two >= n, never below 4; saturates at 2^30, the largest an int holds.
int nextPowerOfTwo(int n);
