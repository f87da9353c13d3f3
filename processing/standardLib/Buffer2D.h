#pragma once
// Owned channels x length elements: a table of row pointers, each row its own zeroed array.

#include "processing/standardLib/IBuffer.h"

#include <cstddef>
#include <new>

namespace standardLib {

template <class T>
class CBuffer2D : public IBuffer<T> {
public:
    CBuffer2D(int channels, int length) { resize(channels, length); }
    ~CBuffer2D() override { release(); }
    CBuffer2D(const CBuffer2D&) = delete;
    CBuffer2D& operator=(const CBuffer2D&) = delete;

    // Discards the contents. When an allocation fails (also for a negative count) the
    // exception leaves with no table and no rows.
    void resize(int channels, int length) {
        release();
        if (channels < 0 || length < 0) throw std::bad_array_new_length();
        T** table = new T*[static_cast<std::size_t>(channels)]();
        try {
            for (int r = 0; r < channels; ++r) table[r] = new T[static_cast<std::size_t>(length)]();
        } catch (...) {
            for (int r = 0; r < channels; ++r) delete[] table[r];
            delete[] table;
            throw;
        }
        m_ppData = table;
        m_nChannels = channels;
        m_nLength = length;
    }

    void fill(T value) {
        if (m_ppData == nullptr) return;
        for (int r = 0; r < m_nChannels; ++r)
            for (int i = 0; i < m_nLength; ++i) m_ppData[r][i] = value;
    }

    bool getChannel(int index, T*& data) const override {
        const bool inRange = index >= 0 && index < m_nChannels;
        data = inRange ? m_ppData[index] : nullptr;
        return inRange;
    }
    bool getNumChannels(int& count) const override {
        count = m_nChannels;
        return true;
    }

    T** getRows() const { return m_ppData; }
    int getLength() const { return m_nLength; }

private:
    void release() {
        if (m_ppData != nullptr) {
            for (int r = 0; r < m_nChannels; ++r) delete[] m_ppData[r];
            delete[] m_ppData;
        }
        m_ppData = nullptr;
        m_nChannels = 0;
        m_nLength = 0;
    }

    T** m_ppData = nullptr;
    int m_nChannels = 0;
    int m_nLength = 0;
};

}  // namespace standardLib
