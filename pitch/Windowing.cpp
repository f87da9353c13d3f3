#include "pitch/Windowing.h"

#include <cmath>

#include "processing/ChannelOps.h"

namespace {
// The tables use this rounded angle constant, not the double nearest to 2 pi.
constexpr double kWindowTwoPi = 6.28318530718;
// Three times kWindowTwoPi, which keeps the third harmonic in step with the first.
constexpr double kWindowSixPi = 18.849555921540002;
}  // namespace

Windowing::Windowing(int channels, int length)
    : m_nChannels(channels), m_nLength(length), m_pProduct(chooseWindowProduct()) {
    m_coefficients.create(length);
}

Windowing::~Windowing() { m_coefficients.release(); }

void Windowing::applyInPlace(float* buffer) {
    if (m_nLength <= 0) return;
    multiplyByWindow(m_coefficients.data(), m_nLength, buffer);
}

void Windowing::applyStretchedToDouble(float** in, int inOffset, double** out, int outOffset, int count) {
    if (count == m_nLength) {
        applyToDouble(in, inOffset, out, outOffset);
        return;
    }
    if (count <= 0 || m_nLength <= 0) return;
    const float* w = m_coefficients.data();
    const int last = m_nLength - 1;
    const float step = static_cast<float>(m_nLength) / static_cast<float>(count);
    float pos = 0.0f;
    for (int i = 0; i < count; ++i) {
        int j = static_cast<int>(pos);
        if (j > last) j = last;
        // Past the last coefficient the table has no upper partner: hold the last value.
        const float upper = (j < last) ? w[j + 1] : w[last];
        const float v = (upper - w[j]) * (pos - static_cast<float>(j)) + w[j];
        for (int c = 0; c < m_nChannels; ++c) out[c][outOffset + i] = static_cast<double>(v * in[c][inOffset + i]);
        pos += step;
    }
}

void Windowing::applyToDouble(float** in, int inOffset, double** out, int outOffset) {
    const float* w = m_coefficients.data();
    for (int c = 0; c < m_nChannels; ++c)
        for (int i = 0; i < m_nLength; ++i) out[c][outOffset + i] = static_cast<double>(w[i] * in[c][inOffset + i]);
}

void Windowing::applyStretched(float** in, int inOffset, float** out, int outOffset, int count) {
    if (count <= 0 || m_nLength <= 0) return;
    windowChannelsStretched(m_nChannels, m_coefficients.data(), m_nLength, in, inOffset, out, outOffset, count);
}

void Windowing::applyWithOffsets(float** in, int inOffset, float** out, int outOffset) {
    if (m_nLength <= 0) return;
    m_pProduct(m_nChannels, m_coefficients.data(), m_nLength, in, inOffset, out, outOffset);
}

void Windowing::applyTo(float** in, float** out) { applyWithOffsets(in, 0, out, 0); }

void Windowing::applyInPlaceChannels(float** buffer) { applyWithOffsets(buffer, 0, buffer, 0); }

void Windowing::applyFirstHalf(float** in, int inOffset, float** out, int outOffset, int count) {
    const int half = m_nLength / 2;
    if (count <= 0 || half <= 0) return;
    windowChannelsStretched(m_nChannels, m_coefficients.data(), half, in, inOffset, out, outOffset, count);
}

void Windowing::applySecondHalf(float** in, int inOffset, float** out, int outOffset, int count) {
    const int half = m_nLength / 2;
    if (count <= 0 || half <= 0) return;
    windowChannelsStretched(m_nChannels, m_coefficients.data() + half, half, in, inOffset, out, outOffset, count);
}

// For N = 4 the values are 0.08, 0.54, 1 and 0.54; the next 0.08 belongs to the following period.
Hamming::Hamming(int channels, int length) : Windowing(channels, length) {
    if (!m_coefficients.exists()) return;
    float* w = m_coefficients.data();
    for (int j = 0; j < m_nLength; ++j)
        w[j] = static_cast<float>(0.54 - 0.46 * std::cos((j * kWindowTwoPi) / m_nLength));
}

Hamming::~Hamming() = default;

Hanning::Hanning(int channels, int length, int lead, int trail) : Windowing(channels, length) {
    if (!m_coefficients.exists()) return;
    // Length 8 with lead 2 and trail 2 leaves 4 points: w[2..5] become 0, 0.5, 1, 0.5.
    const int points = length - lead - trail;
    // Leaving here keeps the base's all-zero table, so the window silences its input.
    if (points <= 0 || lead < 0 || trail < 0) return;  // stay within the table
    float* w = m_coefficients.data();
    for (int j = 0; j < points; ++j)
        w[lead + j] = static_cast<float>(0.5 - 0.5 * std::cos((j * kWindowTwoPi) / points));
}

Hanning::~Hanning() = default;

BristowJohnson::BristowJohnson(int channels, int length) : Windowing(channels, length) {
    if (!m_coefficients.exists()) return;
    float* w = m_coefficients.data();
    for (int j = 0; j < m_nLength; ++j) {
        const double c1 = std::cos((j * kWindowTwoPi) / m_nLength);
        const double c3 = std::cos((j * kWindowSixPi) / m_nLength);
        // At j = 0 both cosines are 1, giving 1 - 0.5 * 2 = 0; at N / 2 both are -1, giving 1.
        w[j] = static_cast<float>(1.0 - 0.5 * ((1.125 * c1 + 1.0) - 0.125 * c3));
    }
}

BristowJohnson::~BristowJohnson() = default;
