#include "pitch/SpliceBuffer.h"

#include "pitch/Windowing.h"
#include "processing/ChannelOps.h"

SpliceBuffer::SpliceBuffer(int channels, int length)
    : m_nChannels(channels),
      m_nLength(length),
      m_ppFront(nullptr),
      m_ppBack(nullptr),
      m_nPending(length),
      m_nWritten(0),
      m_pWindow(nullptr),
      m_nFadeCapacity(length / 4 > 1 ? length / 4 : 1),
      m_nFadeLength{-1, -1},
      m_pProduct(chooseWindowProduct()) {
    m_bufferA.init(channels, length);
    try {
        m_bufferB.init(channels, length);
        m_pWindow = new BristowJohnson(channels, 1024);
        m_fades.init(2, m_nFadeCapacity);
    } catch (...) {
        delete m_pWindow;
        m_pWindow = nullptr;
        m_bufferB.release();
        m_bufferA.release();
        throw;
    }
    m_ppFront = m_bufferA.getRows();
    m_ppBack = m_bufferB.getRows();
}

SpliceBuffer::~SpliceBuffer() {
    m_fades.release();
    delete m_pWindow;
    m_bufferB.release();
    m_bufferA.release();
}

void SpliceBuffer::reset() {
    // Only what the grains since the last reset wrote: a second of six channels cleared
    // whole made each change of path cost a tenth of a millisecond and more.
    clearChannels(m_nChannels, m_bufferA.getRows(), 0, m_nWritten);
    clearChannels(m_nChannels, m_bufferB.getRows(), 0, m_nWritten);
    m_nWritten = 0;
    m_ppFront = m_bufferA.getRows();
    m_ppBack = m_bufferB.getRows();
    m_nPending = m_nLength;
}

const float* SpliceBuffer::fadeCoefficients(bool falling, int count) {
    const int half = m_pWindow->getLength() / 2;
    if (count <= 0 || count > m_nFadeCapacity || half <= 0) return nullptr;
    float* row = m_fades.getRows()[falling ? 1 : 0];
    // The lengths start at -1, which no accepted count equals, so the first request for each half
    // computes its row.
    if (m_nFadeLength[falling ? 1 : 0] != count) {
        stretchWindow(m_pWindow->getCoefficients() + (falling ? half : 0), half, row, count);
        m_nFadeLength[falling ? 1 : 0] = count;
    }
    return row;
}

void SpliceBuffer::splice(int hop, int fadeIn, int fadeOut, float** src, int srcOffset, float** dst, int dstOffset,
                          int n, int* delivered) {
    float** finished = splice(hop, fadeIn, fadeOut, src, srcOffset, n, delivered);
    copyChannels(m_nChannels, finished, 0, dst, dstOffset, *delivered);
}

float** SpliceBuffer::splice(int hop, int fadeIn, int fadeOut, float** src, int srcOffset, int n, int* delivered) {
    const int e = hop < m_nLength ? hop : m_nLength;
    if (n > m_nWritten) m_nWritten = n;
    if (e > m_nWritten) m_nWritten = e;
    if (fadeIn != 0) {
        if (const float* w = fadeCoefficients(false, fadeIn))
            m_pProduct(m_nChannels, w, fadeIn, src, srcOffset, m_ppBack, 0);
        else
            m_pWindow->applyFirstHalf(src, srcOffset, m_ppBack, 0, fadeIn);
    }
    const int middle = n - fadeIn - fadeOut;
    if (middle > 0) copyChannels(m_nChannels, src, srcOffset + fadeIn, m_ppBack, fadeIn, middle);
    if (fadeOut != 0) {
        if (const float* w = fadeCoefficients(true, fadeOut))
            m_pProduct(m_nChannels, w, fadeOut, src, srcOffset + n - fadeOut, m_ppBack, n - fadeOut);
        else
            m_pWindow->applySecondHalf(src, srcOffset + n - fadeOut, m_ppBack, n - fadeOut, fadeOut);
    }
    if (e > m_nPending) clearChannels(m_nChannels, m_ppFront, m_nPending, e - m_nPending);
    // The finished frames stay where they are: the next call writes its grain there.
    float** finished = m_ppFront;
    *delivered = e;
    if (e < m_nPending) {
        // Only n frames stay pending: a carried tail longer than the new grain is cut.
        int overlap = m_nPending - e;
        if (overlap > n) overlap = n;
        addChannels(m_nChannels, m_ppBack, 0, m_ppFront, e, m_ppBack, 0, overlap);
    }
    m_nPending = n;
    m_ppFront = m_ppBack;
    m_ppBack = finished;
    return finished;
}
