/*
 * Lays out the pointer table and the channel rows in one aligned block, moves the row pointers by
 * an offset, and rounds sizes up to a power of two.
 */
#include "processing/ChannelBuffers.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {
constexpr std::int64_t kUnit = 64;
constexpr std::align_val_t kBlockAlignment{64};
}  // namespace

void ChannelBuffers::init(int channels, int length) {
    release();
    // Sizes round up to whole units in 64 bits: 2 channels of 100 samples take 1 unit for the
    // table and 7 per row, 960 bytes in all.
    const std::int64_t tableUnits = (static_cast<std::int64_t>(channels) * 8 + 63) / kUnit;
    const std::int64_t rowUnits = (static_cast<std::int64_t>(length) * 4 + 63) / kUnit;
    const std::int64_t bytes = (tableUnits + channels * rowUnits) * kUnit;
    if (channels < 0 || length < 0 || bytes < 0) throw std::bad_alloc();

    auto* block = static_cast<unsigned char*>(::operator new(static_cast<std::size_t>(bytes), kBlockAlignment));
    std::memset(block, 0, static_cast<std::size_t>(bytes));
    m_ppRows = reinterpret_cast<float**>(block);
    for (int i = 0; i < channels; ++i)
        m_ppRows[i] = reinterpret_cast<float*>(block + (tableUnits + i * rowUnits) * kUnit);
    m_nChannels = channels;
    m_nLength = length;
    m_nOffset = 0;
}

void ChannelBuffers::release() {
    if (m_ppRows != nullptr) ::operator delete(static_cast<void*>(m_ppRows), kBlockAlignment);
    m_ppRows = nullptr;
    m_nChannels = 0;
    m_nLength = 0;
    m_nOffset = 0;
}

void ChannelBuffers::setOffset(int offset) {
    // Pointers move relative to the present offset: going from 16 to 10 steps them back by 6.
    const int delta = offset - m_nOffset;
    for (int i = 0; i < m_nChannels; ++i) m_ppRows[i] += delta;
    m_nOffset = offset;
}

int nextPowerOfTwo(int n) {
    constexpr int kLargest = 1 << 30;
    // Doubling past 2^30 would overflow an int.
    if (n >= kLargest) return kLargest;
    int p = 4;
    while (p < n) p <<= 1;
    return p;
}
