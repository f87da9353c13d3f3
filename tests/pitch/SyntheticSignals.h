#pragma once
// Test signals with a known fundamental: sine, band-limited sawtooth, exponential glides,
// a vowel-like pulse train through three formant resonators, and white noise. Everything
// is computed in double precision and deterministic on every platform (own noise
// generator, no library distributions).

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

enum class Waveform { Sine, Sawtooth, Pulse };

// Uniform values in [-1, 1) from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed != 0 ? seed : 0x9e3779b9u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// Frequency at sample i of an exponential glide over n samples.
inline double glideFrequencyAt(double fromHz, double toHz, int n, double i) {
    if (n <= 1) return fromHz;
    return fromHz * std::pow(toHz / fromHz, i / static_cast<double>(n - 1));
}

// Gain of harmonic frequency f: 1 up to 0.4 x rate, fading to 0 at 0.45 x rate, so
// harmonics enter and leave a glide without clicks and nothing aliases.
inline double harmonicGain(double f, double sampleRate) {
    const double lo = 0.40 * sampleRate, hi = 0.45 * sampleRate;
    if (f <= lo) return 1.0;
    if (f >= hi) return 0.0;
    return (hi - f) / (hi - lo);
}

// Sum of the harmonics of an instantaneous phase phi, by the Chebyshev recurrence.
// Sawtooth: sin(h phi) / h (scaled to about +-1); pulse: cos(h phi), normalised by count.
inline double harmonicSum(Waveform w, double phi, double f0, double sampleRate) {
    if (w == Waveform::Sine) return std::sin(phi);
    const double c = std::cos(phi);
    double sPrev = 0.0, s = std::sin(phi);  // sin((h-1)phi), sin(h phi)
    double cPrev = 1.0, cc = c;             // cos((h-1)phi), cos(h phi)
    double sum = 0.0;
    int harmonics = 0;
    for (int h = 1;; ++h) {
        const double g = harmonicGain(h * f0, sampleRate);
        if (g <= 0.0) break;
        sum += (w == Waveform::Sawtooth) ? g * s / h : g * cc;
        ++harmonics;
        const double sNext = 2.0 * c * s - sPrev;
        const double cNext = 2.0 * c * cc - cPrev;
        sPrev = s;
        s = sNext;
        cPrev = cc;
        cc = cNext;
    }
    if (w == Waveform::Sawtooth) return sum * (2.0 / kPi);
    return harmonics > 0 ? sum / harmonics : 0.0;
}

// Exponential glide from fromHz to toHz over n samples (fromHz == toHz: a steady tone).
inline std::vector<float> glide(Waveform w, double fromHz, double toHz, double sampleRate, int n,
                                double amplitude = 0.5) {
    std::vector<float> out(static_cast<size_t>(n > 0 ? n : 0));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double f = glideFrequencyAt(fromHz, toHz, n, i);
        out[static_cast<size_t>(i)] = static_cast<float>(amplitude * harmonicSum(w, phase, f, sampleRate));
        phase += 2.0 * kPi * f / sampleRate;
        if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
    }
    return out;
}

inline std::vector<float> sine(double hz, double sampleRate, int n, double amplitude = 0.5) {
    return glide(Waveform::Sine, hz, hz, sampleRate, n, amplitude);
}

// Band-limited sawtooth: harmonics 1/h up to 0.45 x rate.
inline std::vector<float> sawtooth(double hz, double sampleRate, int n, double amplitude = 0.5) {
    return glide(Waveform::Sawtooth, hz, hz, sampleRate, n, amplitude);
}

// Two-pole resonator with unity gain at 0 Hz.
class Resonator {
public:
    Resonator(double centreHz, double bandwidthHz, double sampleRate) {
        const double r = std::exp(-kPi * bandwidthHz / sampleRate);
        m_a1 = 2.0 * r * std::cos(2.0 * kPi * centreHz / sampleRate);
        m_a2 = -r * r;
        m_b0 = 1.0 - m_a1 - m_a2;
    }
    double process(double x) {
        const double y = m_b0 * x + m_a1 * m_y1 + m_a2 * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_a1, m_a2, m_b0;
    double m_y1 = 0.0, m_y2 = 0.0;
};

// Vowel /a/-like: band-limited pulse train (gliding when fromHz != toHz) through
// formant resonators at 700, 1220 and 2600 Hz in cascade, peak-normalised to amplitude.
inline std::vector<float> vowelGlide(double fromHz, double toHz, double sampleRate, int n, double amplitude = 0.5) {
    std::vector<float> source = glide(Waveform::Pulse, fromHz, toHz, sampleRate, n, 1.0);
    Resonator f1(700.0, 130.0, sampleRate), f2(1220.0, 70.0, sampleRate), f3(2600.0, 160.0, sampleRate);
    std::vector<double> shaped(source.size());
    double peak = 0.0;
    for (size_t i = 0; i < source.size(); ++i) {
        shaped[i] = f3.process(f2.process(f1.process(static_cast<double>(source[i]))));
        peak = std::fmax(peak, std::fabs(shaped[i]));
    }
    std::vector<float> out(source.size());
    const double g = peak > 0.0 ? amplitude / peak : 0.0;
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(g * shaped[i]);
    return out;
}

inline std::vector<float> vowel(double hz, double sampleRate, int n, double amplitude = 0.5) {
    return vowelGlide(hz, hz, sampleRate, n, amplitude);
}

inline std::vector<float> whiteNoise(std::uint32_t seed, int n, double amplitude = 0.5) {
    Noise noise(seed);
    std::vector<float> out(static_cast<size_t>(n > 0 ? n : 0));
    for (float& v : out) v = static_cast<float>(amplitude * noise.next());
    return out;
}

// Signed pitch error in cents of a period against the true period.
inline double centsBetween(double period, double truePeriod) { return 1200.0 * std::log2(period / truePeriod); }

}  // namespace synth
