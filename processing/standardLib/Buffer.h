#pragma once
// One owned, zero-initialised heap array (here mostly an array of channel pointers).

#include "processing/standardLib/IBuffer.h"

#include <cstddef>
#include <new>

namespace standardLib {

template <class T>
class CBuffer : public IBuffer<T> {
public:
    explicit CBuffer(int size) { resize(size); }
    ~CBuffer() override { delete[] m_pData; }
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // Discards the contents. When the allocation fails (also for a negative size) the
    // exception leaves with the buffer holding no array.
    void resize(int size) {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = 0;
        if (size < 0) throw std::bad_array_new_length();
        m_pData = new T[static_cast<std::size_t>(size)]();
        m_nSize = size;
    }

    void fill(T value) {
        if (m_pData == nullptr) return;
        for (int i = 0; i < m_nSize; ++i) m_pData[i] = value;
    }

    bool getChannel(int index, T*& data) const override {
        data = index == 0 ? m_pData : nullptr;
        return index == 0;
    }
    bool getNumChannels(int& count) const override {
        count = 1;
        return true;
    }

    T* getData() const { return m_pData; }
    int getSize() const { return m_nSize; }

private:
    T* m_pData = nullptr;
    int m_nSize = 0;
};

}  // namespace standardLib
