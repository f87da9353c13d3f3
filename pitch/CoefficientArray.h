#pragma once
// Owning float array with its element count; every (re)creation starts at 0.0.

#include <cstddef>

class CoefficientArray {
public:
    CoefficientArray() = default;
    ~CoefficientArray() { release(); }
    CoefficientArray(const CoefficientArray&) = delete;
    CoefficientArray& operator=(const CoefficientArray&) = delete;

    // Frees any previous array, then allocates n zeroed floats (none for n <= 0).
    void create(int n) {
        release();
        if (n <= 0) return;
        m_pData = new float[static_cast<std::size_t>(n)]();
        m_nCount = n;
    }

    // Sets every element to value; nothing happens when no array exists.
    void fill(float value) {
        for (int i = 0; i < m_nCount; ++i) m_pData[i] = value;
    }

    void release() {
        delete[] m_pData;
        m_pData = nullptr;
        m_nCount = 0;
    }

    float* data() { return m_pData; }
    const float* data() const { return m_pData; }
    int count() const { return m_nCount; }
    bool exists() const { return m_pData != nullptr; }

private:
    float* m_pData = nullptr;
    int m_nCount = 0;
};
