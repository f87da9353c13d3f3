#include "pitch/Buffer1.h"

#include "processing/ChannelOps.h"
#include "processing/ScratchArena.h"

Buffer1::Buffer1(int channels, int length, void* externalMemory, int externalBytes)
    : m_nChannels(channels),
      m_pArena(new ScratchArena(ScratchArena::sizeForFloats2D(channels, length),
                                static_cast<unsigned char*>(externalMemory), externalBytes)),
      m_ppData(m_pArena->allocateFloats2D(channels, length)),
      m_nLength(length),
      m_nWriteIndex(0),
      m_dTotalWritten(0.0) {}

Buffer1::~Buffer1() { delete m_pArena; }

void Buffer1::reset() {
    clearChannels(m_nChannels, m_ppData, 0, m_nLength);
    m_nWriteIndex = 0;
    m_dTotalWritten = 0.0;
}

int Buffer1::write(float** in, int offset, int n) {
    if (n <= 0) return 0;
    int source = offset;
    int count = n;
    if (n >= m_nLength) {  // only the newest m_nLength frames can be held
        source += n - m_nLength;
        count = m_nLength;
    }
    // Skipped frames count too, since positions refer to the whole stream.
    m_dTotalWritten += n;
    // After an exact fill m_nWriteIndex equals m_nLength; room is then 0 and the next write wraps
    // to slot 0.
    const int room = m_nLength - m_nWriteIndex;
    if (count > room) {
        copyChannels(m_nChannels, in, source, m_ppData, m_nWriteIndex, room);
        source += room;
        count -= room;
        m_nWriteIndex = 0;
    }
    copyChannels(m_nChannels, in, source, m_ppData, m_nWriteIndex, count);
    m_nWriteIndex += count;
    return 0;
}

int Buffer1::read(double position, float** out, int outOffset, int n, int* got) {
    return readChannels(m_nChannels, position, out, outOffset, n, got);
}

int Buffer1::readChannels(int channels, double position, float** out, int outOffset, int n, int* got) {
    *got = 0;
    if (channels > m_nChannels) channels = m_nChannels;
    if (channels < 0) channels = 0;
    // A position that is not a number holds nothing; this also keeps the index arithmetic
    // below defined.
    if (n <= 0 || position != position) return 0;
    const double total = m_dTotalWritten;
    if (position > total) position = total;
    if (total - position > m_nLength) position = total - m_nLength;
    const int k = static_cast<int>(total - position);
    int first = m_nWriteIndex - k;
    if (first < 0) first += m_nLength;
    const int count = (n < k) ? n : k;
    *got = count;
    if (first + count > m_nLength) {
        const int head = m_nLength - first;
        copyChannels(channels, m_ppData, first, out, outOffset, head);
        copyChannels(channels, m_ppData, 0, out, outOffset + head, count - head);
    } else {
        copyChannels(channels, m_ppData, first, out, outOffset, count);
    }
    return 0;
}

float** Buffer1::view(double position, int n, int* offset) const {
    // The positions read would copy from, found as read finds them.
    if (n <= 0 || position != position) return nullptr;
    const double total = m_dTotalWritten;
    if (position > total) position = total;
    if (total - position > m_nLength) position = total - m_nLength;
    const int k = static_cast<int>(total - position);
    if (k < n) return nullptr;
    int first = m_nWriteIndex - k;
    if (first < 0) first += m_nLength;
    if (first + n > m_nLength) return nullptr;
    *offset = first;
    return m_ppData;
}
