// Renders a fixed matrix of cases through the product algorithm and prints one hash per
// case and one for the whole matrix, so that a change meant to keep the output
// bit-identical can be checked by comparing two runs. With --dump DIR every case's output
// is written as raw floats; --compare DIR reports, per case, the error of this build's
// output against the dumped one (error energy over signal energy, in dB).
//
// Cases: both paths (formants preserved or not), shifts -12..+12 semitones, 44.1 and
// 96 kHz, 1 and 6 channels. Every stream changes its settings twice while it runs: the
// shift moves (and a fine tune comes in) a third of the way through, and the formant
// switch flips at two thirds, so the path changes in both directions across the matrix.

#include "platform/os/AudioFloatingPointScope.h"
#include "processing/MXQuarvelAlgo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kBlock = 512;
const double kSeconds = 2.4;

struct Case {
    int rate;
    int channels;
    bool preserve;
    int semitones;
};

std::string caseName(const Case& c) {
    char text[64];
    std::snprintf(text, sizeof text, "r%d_c%d_%s_p%+d", c.rate, c.channels, c.preserve ? "grain" : "stretch",
                  c.semitones);
    return text;
}

// A vowel-like tone (harmonics with formant-shaped levels) gliding slowly, a click every
// 0.4 s (onsets for the stretcher) and a little noise; each channel detuned a little.
std::vector<std::vector<float>> makeInput(int rate, int channels) {
    const int n = static_cast<int>(kSeconds * rate);
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels),
                                      std::vector<float>(static_cast<std::size_t>(n)));
    const double formant[3] = {700.0, 1220.0, 2600.0};
    std::uint32_t noise = 0x2545f491u;
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& row = x[static_cast<std::size_t>(c)];
        const double f0 = 130.0 * (1.0 + 0.013 * c);
        double phase = 0.0;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double f = f0 * (1.0 + 0.08 * std::sin(2.0 * 3.141592653589793 * 0.3 * t));
            phase += 2.0 * 3.141592653589793 * f / rate;
            double v = 0.0;
            for (int h = 1; h * f < 6000.0; ++h) {
                double g = 0.0;
                for (double fm : formant) {
                    const double d = (h * f - fm) / 150.0;
                    g += 0.06 / (1.0 + d * d);
                }
                v += g * std::sin(h * phase);
            }
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            v += 0.003 * (static_cast<double>(noise) / 2147483648.0 - 1.0);
            const int sinceClick = i % static_cast<int>(0.4 * rate);
            if (sinceClick < 40) v += 0.5 * std::exp(-sinceClick / 8.0);
            row[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
    }
    return x;
}

void push(MXQuarvelAlgo& algo, float semitones, float cents, bool preserve) {
    algo.setPitch(semitones);
    algo.setFineTune(cents);
    algo.setPreserveFormant(preserve ? 1.0f : 0.0f);
}

std::vector<std::vector<float>> render(const Case& k, const std::vector<std::vector<float>>& x) {
    const int n = static_cast<int>(x[0].size());
    MXQuarvelAlgo algo(k.channels, k.rate, k.channels, kBlock);
    push(algo, static_cast<float>(k.semitones), 0.0f, k.preserve);
    algo.resume();
    push(algo, static_cast<float>(k.semitones), 0.0f, k.preserve);
    std::vector<std::vector<float>> y(x.size(), std::vector<float>(static_cast<std::size_t>(n)));
    std::vector<float*> in(x.size()), out(x.size());
    const int firstChange = n / 3;
    const int secondChange = 2 * n / 3;
    int moved = 0;
    for (int p = 0; p < n; p += kBlock) {
        // Each block and the changes before it in the state in which the plug-in runs them.
        const os::AudioFloatingPointScope floatingPoint;
        if (moved == 0 && p >= firstChange) {
            const int next = k.semitones > 0 ? k.semitones - 5 : k.semitones + 4;
            push(algo, static_cast<float>(next), 13.0f, k.preserve);
            moved = 1;
        } else if (moved == 1 && p >= secondChange) {
            algo.setPreserveFormant(k.preserve ? 0.0f : 1.0f);
            moved = 2;
        }
        const int m = n - p < kBlock ? n - p : kBlock;
        for (std::size_t c = 0; c < x.size(); ++c) {
            in[c] = const_cast<float*>(x[c].data()) + p;
            out[c] = y[c].data() + p;
        }
        algo.process(in.data(), out.data(), m, 0);
    }
    return y;
}

std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

int usage() {
    std::fprintf(stderr, "usage: quarvel_render_matrix [--dump DIR | --compare DIR] [--case NAME]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dumpDir, compareDir, only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpDir = argv[++i];
        else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc)
            compareDir = argv[++i];
        else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            return usage();
    }
    std::vector<Case> cases;
    for (int rate : {44100, 96000})
        for (int channels : {1, 6})
            for (bool preserve : {false, true})
                for (int s = -12; s <= 12; ++s) cases.push_back({rate, channels, preserve, s});

    std::uint64_t all = 1469598103934665603ull;
    double worstDb = -400.0;
    int rate = 0, channels = 0;
    std::vector<std::vector<float>> x;
    for (const Case& k : cases) {
        if (!only.empty() && caseName(k) != only) continue;
        if (k.rate != rate || k.channels != channels) {
            x = makeInput(k.rate, k.channels);
            rate = k.rate;
            channels = k.channels;
        }
        const std::vector<std::vector<float>> y = render(k, x);
        std::uint64_t h = 1469598103934665603ull;
        for (const auto& row : y) h = fnv1a(h, row.data(), row.size() * sizeof(float));
        all = fnv1a(all, &h, sizeof h);
        const std::string name = caseName(k);
        if (!dumpDir.empty()) {
            const std::string path = dumpDir + "/" + name + ".f32";
            std::ofstream f(path, std::ios::binary);
            for (const auto& row : y)
                f.write(reinterpret_cast<const char*>(row.data()),
                        static_cast<std::streamsize>(row.size() * sizeof(float)));
            if (!f) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 2;
            }
        }
        if (!compareDir.empty()) {
            std::ifstream f(compareDir + "/" + name + ".f32", std::ios::binary);
            double signal = 0.0, error = 0.0;
            bool complete = static_cast<bool>(f);
            for (const auto& row : y) {
                std::vector<float> old(row.size());
                f.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size() * sizeof(float)));
                if (!f) complete = false;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    signal += static_cast<double>(old[i]) * static_cast<double>(old[i]);
                    const double e = static_cast<double>(row[i]) - static_cast<double>(old[i]);
                    error += e * e;
                }
            }
            const double db = !complete ? 999.0
                : error == 0.0          ? -400.0
                                        : 10.0 * std::log10(error / (signal > 0.0 ? signal : 1e-30));
            if (db > worstDb) worstDb = db;
            std::printf("%-32s %016llx %8.1f dB\n", name.c_str(), static_cast<unsigned long long>(h), db);
        } else {
            std::printf("%-32s %016llx\n", name.c_str(), static_cast<unsigned long long>(h));
        }
    }
    std::printf("matrix %016llx (%zu cases)\n", static_cast<unsigned long long>(all), cases.size());
    if (!compareDir.empty()) std::printf("worst error %.1f dB\n", worstDb);
    return 0;
}
