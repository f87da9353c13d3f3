#pragma once
// Measurements of rendered audio that do not use the system's own pitch detector: a YIN
// fundamental estimator (cumulative mean normalised difference, absolute threshold,
// parabolic refinement), an LPC spectral envelope with its peaks, delay by
// cross-correlation, and the largest step between neighbouring samples.

#include <algorithm>
#include <cmath>
#include <vector>

namespace measure {

// Fundamental in Hz of x[from .. to), the median over at most eight frames. Lags are
// searched from 0.4 to 2.2 times the period expected, so that an octave error either way
// is seen.
inline double yinFrequency(const std::vector<float>& x, int from, int to, double sampleRate, double expectedPeriod,
                           double threshold = 0.1) {
    const int tauMax = static_cast<int>(2.2 * expectedPeriod) + 2;
    const int tauMin = std::max(2, static_cast<int>(0.4 * expectedPeriod));
    const int window = std::max(static_cast<int>(1.5 * expectedPeriod), 512);
    std::vector<double> d(static_cast<std::size_t>(tauMax + 1));
    std::vector<double> estimates;
    const int stride = std::max(window / 2, (to - from - window - tauMax) / 8);
    for (int start = from; start + window + tauMax < to; start += stride) {
        const float* s = x.data() + start;
        for (int tau = 1; tau <= tauMax; ++tau) {
            double acc = 0.0;
            for (int i = 0; i < window; ++i) {
                const double v = static_cast<double>(s[i]) - static_cast<double>(s[i + tau]);
                acc += v * v;
            }
            d[static_cast<std::size_t>(tau)] = acc;
        }
        // Cumulative mean normalisation; the first lag below the threshold, then its dip.
        double sum = 0.0;
        std::vector<double> dn(d.size(), 1.0);
        for (int tau = 1; tau <= tauMax; ++tau) {
            sum += d[static_cast<std::size_t>(tau)];
            dn[static_cast<std::size_t>(tau)] = sum > 0.0 ? d[static_cast<std::size_t>(tau)] * tau / sum : 1.0;
        }
        int best = -1;
        for (int tau = tauMin; tau < tauMax; ++tau) {
            if (dn[static_cast<std::size_t>(tau)] < threshold) {
                while (tau + 1 < tauMax && dn[static_cast<std::size_t>(tau + 1)] < dn[static_cast<std::size_t>(tau)])
                    ++tau;
                best = tau;
                break;
            }
        }
        if (best < 0) continue;
        const double a = d[static_cast<std::size_t>(best - 1)];
        const double b = d[static_cast<std::size_t>(best)];
        const double c = d[static_cast<std::size_t>(best + 1)];
        const double den = a - 2.0 * b + c;
        const double shift = den > 0.0 ? 0.5 * (a - c) / den : 0.0;
        estimates.push_back(sampleRate / (best + shift));
    }
    if (estimates.empty()) return 0.0;
    std::sort(estimates.begin(), estimates.end());
    return estimates[estimates.size() / 2];
}

inline double centsBetween(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// LPC coefficients (autocorrelation method) of a Hamming-windowed, pre-emphasised segment.
inline std::vector<double> lpc(const std::vector<float>& x, int from, int n, int order) {
    if (order < 1 || n < 2) return std::vector<double>(1, 1.0);
    std::vector<double> w(static_cast<std::size_t>(n));
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        w[static_cast<std::size_t>(i)] = (0.54 - 0.46 * std::cos(2.0 * kPi * i / (n - 1))) *
            static_cast<double>(x[static_cast<std::size_t>(from + i)]);
    for (int i = n - 1; i > 0; --i) w[static_cast<std::size_t>(i)] -= 0.9 * w[static_cast<std::size_t>(i - 1)];
    std::vector<double> r(static_cast<std::size_t>(order + 1));
    for (int k = 0; k <= order; ++k) {
        double acc = 0.0;
        for (int i = k; i < n; ++i) acc += w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(i - k)];
        r[static_cast<std::size_t>(k)] = acc;
    }
    std::vector<double> a(static_cast<std::size_t>(order + 1), 0.0), previous;
    a[0] = 1.0;
    double e = r[0] * (1.0 + 1e-9);
    for (int i = 1; i <= order && e > 0.0; ++i) {
        double acc = r[static_cast<std::size_t>(i)];
        for (int j = 1; j < i; ++j) acc += a[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(i - j)];
        const double k = -acc / e;
        previous = a;
        for (int j = 1; j < i; ++j)
            a[static_cast<std::size_t>(j)] =
                previous[static_cast<std::size_t>(j)] + k * previous[static_cast<std::size_t>(i - j)];
        a[static_cast<std::size_t>(i)] = k;
        e *= 1.0 - k * k;
    }
    return a;
}

// The envelope's strongest frequency within [lo, hi], on a 2 Hz grid.
inline double envelopePeak(const std::vector<double>& a, double sampleRate, double lo, double hi) {
    const double kPi = 3.14159265358979323846;
    double best = -1e300, at = lo;
    for (double f = lo; f <= hi; f += 2.0) {
        double re = 0.0, im = 0.0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            re += a[k] * std::cos(2.0 * kPi * f * static_cast<double>(k) / sampleRate);
            im -= a[k] * std::sin(2.0 * kPi * f * static_cast<double>(k) / sampleRate);
        }
        const double gain = -std::log(re * re + im * im);
        if (gain > best) {
            best = gain;
            at = f;
        }
    }
    return at;
}

// Amplitude of x[from .. from + n) at frequency hz (Hann window).
inline double amplitudeAt(const std::vector<float>& x, int from, int n, double sampleRate, double hz) {
    const double kPi = 3.14159265358979323846;
    const double w = 2.0 * kPi * hz / sampleRate;
    const double c = std::cos(w), s = std::sin(w);
    double re = 0.0, im = 0.0, cr = 1.0, ci = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v =
            (0.5 - 0.5 * std::cos(2.0 * kPi * i / n)) * static_cast<double>(x[static_cast<std::size_t>(from + i)]);
        re += v * cr;
        im -= v * ci;
        const double t = cr * c - ci * s;
        ci = cr * s + ci * c;
        cr = t;
    }
    return std::sqrt(re * re + im * im);
}

// Peak of the spectral envelope within [lo, hi] of a harmonic signal with fundamental f0:
// the strongest harmonic there, refined by a parabola (in dB) through it and its two
// neighbours.
inline double harmonicEnvelopePeak(const std::vector<float>& x, int from, int n, double sampleRate, double f0,
                                   double lo, double hi) {
    int best = -1;
    double bestAmp = -1.0;
    for (int k = static_cast<int>(std::ceil(lo / f0)); k * f0 <= hi; ++k) {
        if (k < 1) continue;
        const double a = amplitudeAt(x, from, n, sampleRate, k * f0);
        if (a > bestAmp) {
            bestAmp = a;
            best = k;
        }
    }
    if (best < 2) return best * f0;
    const double l = 20.0 * std::log10(amplitudeAt(x, from, n, sampleRate, (best - 1) * f0) + 1e-30);
    const double m = 20.0 * std::log10(bestAmp + 1e-30);
    const double r = 20.0 * std::log10(amplitudeAt(x, from, n, sampleRate, (best + 1) * f0) + 1e-30);
    const double den = l - 2.0 * m + r;
    double shift = den < 0.0 ? 0.5 * (l - r) / den : 0.0;
    if (shift > 0.5) shift = 0.5;
    if (shift < -0.5) shift = -0.5;
    return (best + shift) * f0;
}

// Lag in [minLag, maxLag] at which out best matches x[from .. from + n).
inline int delayByCorrelation(const std::vector<float>& x, const std::vector<float>& out, int from, int n, int minLag,
                              int maxLag, double* strength = nullptr) {
    double best = -1e300, energy = 0.0;
    int at = minLag;
    for (int i = 0; i < n; ++i)
        energy += static_cast<double>(x[static_cast<std::size_t>(from + i)]) *
            static_cast<double>(x[static_cast<std::size_t>(from + i)]);
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double acc = 0.0;
        for (int i = 0; i < n; ++i)
            acc += static_cast<double>(x[static_cast<std::size_t>(from + i)]) *
                static_cast<double>(out[static_cast<std::size_t>(from + i + lag)]);
        if (acc > best) {
            best = acc;
            at = lag;
        }
    }
    if (strength) *strength = energy > 0.0 ? best / energy : 0.0;
    return at;
}

inline double largestStep(const std::vector<float>& x, int from, int to) {
    double step = 0.0;
    for (int i = from + 1; i < to; ++i)
        step = std::max(step,
                        std::fabs(static_cast<double>(x[static_cast<std::size_t>(i)]) -
                                  static_cast<double>(x[static_cast<std::size_t>(i - 1)])));
    return step;
}

inline double rms(const std::vector<float>& x, int from, int to) {
    double acc = 0.0;
    for (int i = from; i < to; ++i)
        acc +=
            static_cast<double>(x[static_cast<std::size_t>(i)]) * static_cast<double>(x[static_cast<std::size_t>(i)]);
    return to > from ? std::sqrt(acc / (to - from)) : 0.0;
}

}  // namespace measure
