// Memory of a long render: writes a 20-minute stereo 16-bit WAV (or as many minutes as
// the first argument says), renders it with quarvel-render as a user would, and prints the
// renderer's peak resident memory and its speed. The renderer streams, so the peak stays
// the same whatever the length; the target is under 100 MB.

#include <sndfile.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int rate = 44100;
    const int channels = 2;
    const long long frames = static_cast<long long>(minutes * 60.0 * rate);
    if (frames < 1) {
        std::fprintf(stderr, "usage: quarvel_render_memory [minutes]\n");
        return 1;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarvel-render-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string input = (dir / "long.wav").string();
    const std::string output = (dir / "long-quarvel.wav").string();

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(input.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", input.c_str(), sf_strerror(nullptr));
        return 1;
    }
    // A voice-like tone with a slow glide, so that the pitch tracker has work to do.
    std::vector<float> block(static_cast<std::size_t>(4096 * channels));
    double phase = 0.0;
    for (long long pos = 0; pos < frames; pos += 4096) {
        const int n = static_cast<int>(std::min<long long>(4096, frames - pos));
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(pos + i) / rate;
            phase += 2.0 * 3.14159265358979 * (150.0 + 50.0 * std::sin(0.1 * t)) / rate;
            const float v = static_cast<float>(0.2 * std::sin(phase) + 0.1 * std::sin(3.0 * phase));
            for (int c = 0; c < channels; ++c) block[static_cast<std::size_t>(i * channels + c)] = v;
        }
        sf_writef_float(f, block.data(), n);
    }
    sf_close(f);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(QUARVEL_RENDER_PATH, QUARVEL_RENDER_PATH, input.c_str(), "-p", "5", "-q", "-o", output.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "quarvel-render failed (status %d)\n", status);
        return 1;
    }
    const double peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf(
        "render of %.1f minutes of stereo 44.1 kHz audio: peak resident memory %.1f MB (target < 100 MB), "
        "%.1f s, %.0fx real time\n",
        minutes, peakMB, seconds, minutes * 60.0 / seconds);
    return peakMB < 100.0 ? 0 : 2;
}
