#include "tools/render/RenderJob.h"

#include "platform/os/AudioFloatingPointScope.h"
#include "processing/MXQuarvelAlgo.h"
#include "tools/render/FactoryPrograms.h"
#include "tools/render/PluginRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quarvelrender {

namespace {

const int kMaxChannels = 6;

std::string lowerExtension(const std::string& path) {
    const std::filesystem::path p(path);
    std::string e = p.extension().string();
    for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return e;
}

// The file type an output name asks for, 0 when it names neither WAV nor FLAC.
int outputType(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".wav") return SF_FORMAT_WAV;
    if (ext == ".flac") return SF_FORMAT_FLAC;
    return 0;
}

std::string badOutputName(const std::string& path) {
    return "the output name must end in .wav or .flac: \"" + path + "\"";
}

struct ProgressLine {
    std::ostream* log;
    int shown;
};

void showProgress(double fraction, void* context) {
    ProgressLine* line = static_cast<ProgressLine*>(context);
    const int percent = static_cast<int>(fraction * 100.0);
    if (percent >= line->shown + 5 || percent == 100) {
        line->shown = percent;
        *line->log << "\rRendering: " << percent << " %" << std::flush;
    }
}

}  // namespace

Audio demoSignal(int sampleRate, double seconds) {
    // A pulse train at about 150 Hz with a slow vibrato, shaped by three formant
    // resonances (an open vowel), faded in and out.
    Audio a;
    a.sampleRate = sampleRate;
    const int n = static_cast<int>(seconds * sampleRate);
    a.channels.assign(1, std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    const double kPi = 3.14159265358979323846;
    const double formant[3] = {730.0, 1090.0, 2440.0};
    const double width[3] = {90.0, 110.0, 170.0};
    double phase = 0.0;
    double peak = 0.0;
    std::vector<double> y(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double f0 = 150.0 * (1.0 + 0.01 * std::sin(2.0 * kPi * 5.0 * t));
        double v = 0.0;
        for (int h = 1; h * f0 < std::min(5000.0, 0.45 * sampleRate); ++h) {
            double g = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double d = (h * f0 - formant[k]) / width[k];
                g += 1.0 / (1.0 + d * d) / (k + 1);
            }
            v += g * std::cos(h * phase);
        }
        phase += 2.0 * kPi * f0 / sampleRate;
        if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
        const double fade = std::min(1.0, std::min(t, seconds - t) / 0.05);
        y[static_cast<std::size_t>(i)] = v * std::max(0.0, fade);
        peak = std::max(peak, std::fabs(y[static_cast<std::size_t>(i)]));
    }
    for (int i = 0; i < n; ++i)
        a.channels[0][static_cast<std::size_t>(i)] = static_cast<float>(peak > 0.0 ? 0.5 * y[static_cast<std::size_t>(i)] / peak : 0.0);
    return a;
}

Audio renderAudio(const Audio& in, float semitones, float cents, bool preserveFormants, int blockSize,
                  void (*progress)(double, void*), void* context) {
    const int channels = static_cast<int>(in.channels.size());
    const int frames = in.frames();
    MXQuarvelAlgo algo(channels, in.sampleRate, channels, blockSize);
    const int latency = algo.getLatency();
    auto push = [&]() {
        algo.setPitch(semitones);
        algo.setFineTune(cents);
        algo.setPreserveFormant(preserveFormants ? 1.0f : 0.0f);
    };
    push();
    algo.resume();
    push();

    Audio out;
    out.sampleRate = in.sampleRate;
    out.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    std::vector<std::vector<float>> inBlock(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(blockSize)));
    std::vector<std::vector<float>> outBlock(inBlock);
    std::vector<float*> inPtr(static_cast<std::size_t>(channels)), outPtr(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        inPtr[static_cast<std::size_t>(c)] = inBlock[static_cast<std::size_t>(c)].data();
        outPtr[static_cast<std::size_t>(c)] = outBlock[static_cast<std::size_t>(c)].data();
    }
    // The input followed by latency frames of silence; the output's first latency frames
    // are dropped, so it lines up with the input.
    const long long total = static_cast<long long>(frames) + latency;
    for (long long pos = 0; pos < total; pos += blockSize) {
        const int n = static_cast<int>(std::min<long long>(blockSize, total - pos));
        for (int c = 0; c < channels; ++c) {
            const std::vector<float>& src = in.channels[static_cast<std::size_t>(c)];
            for (int i = 0; i < n; ++i) {
                const long long k = pos + i;
                inBlock[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = k < frames ? src[static_cast<std::size_t>(k)] : 0.0f;
            }
        }
        {
            // In the floating-point state in which the plug-in processes.
            const os::AudioFloatingPointScope floatingPoint;
            algo.process(inPtr.data(), outPtr.data(), n, 0);
        }
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < n; ++i) {
                const long long k = pos + i - latency;
                if (k >= 0 && k < frames)
                    out.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = outBlock[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
            }
        }
        if (progress) progress(static_cast<double>(pos + n) / static_cast<double>(total), context);
    }
    return out;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code e;
    if (!std::filesystem::exists(a, e) || !std::filesystem::exists(b, e)) return false;
    return std::filesystem::equivalent(a, b, e) && !e;
}

bool readAudioFile(const std::string& path, Audio* audio, int* format, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        *error = "cannot read \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    std::string problem;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_FLAC && major != SF_FORMAT_RF64)
        problem = "is neither a WAV nor a FLAC file";
    else if (info.channels < 1 || info.channels > kMaxChannels)
        problem = "has " + std::to_string(info.channels) + " channels; Quarvel renders 1 to 6";
    else if (info.samplerate < 1)
        problem = "has no usable sample rate";
    else if (info.frames < 1)
        problem = "holds no audio";
    else if (info.frames > 2147483647LL - 1000000)
        problem = "is too long";
    if (!problem.empty()) {
        sf_close(f);
        *error = "\"" + path + "\" " + problem;
        return false;
    }
    audio->sampleRate = info.samplerate;
    const int frames = static_cast<int>(info.frames);
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, interleaved.data(), frames);
    sf_close(f);
    audio->channels.assign(static_cast<std::size_t>(info.channels), std::vector<float>(static_cast<std::size_t>(got)));
    for (sf_count_t i = 0; i < got; ++i)
        for (int c = 0; c < info.channels; ++c) {
            const float v = interleaved[static_cast<std::size_t>(i) * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)];
            audio->channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = std::isfinite(v) ? v : 0.0f;
        }
    if (got < 1) {
        *error = "\"" + path + "\" holds no readable audio";
        return false;
    }
    *format = info.format;
    return true;
}

bool writeAudioFile(const std::string& path, const Audio& audio, int inputFormat, std::string* error) {
    const int major = outputType(path);
    if (major == 0) {
        *error = badOutputName(path);
        return false;
    }
    int sub = inputFormat & SF_FORMAT_SUBMASK;
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = major | sub;
    if (sub == 0 || !sf_format_check(&info)) {
        info.format = major | (major == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    }
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        *error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const int frames = audio.frames();
    const int channels = info.channels;
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            interleaved[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                audio.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
    const sf_count_t written = sf_writef_float(f, interleaved.data(), frames);
    std::string why = written != frames ? sf_strerror(f) : "";
    const int closed = sf_close(f);
    if (why.empty() && closed != 0) why = sf_error_number(closed);
    if (!why.empty()) {
        *error = "writing \"" + path + "\" failed: " + why;
        return false;
    }
    return true;
}

int runRenderJob(const RenderOptions& o, std::ostream& log, std::string* error) {
    // Told before any reading or rendering, which can take long.
    if (outputType(o.output) == 0) {
        *error = badOutputName(o.output);
        return 3;
    }
    Audio in;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (o.input.empty()) {
        in = demoSignal();
        log << "No input given: rendering a " << in.frames() / in.sampleRate << " s test signal made in code.\n";
    } else if (!readAudioFile(o.input, &in, &format, error)) {
        return 2;
    }
    if (!o.input.empty() && (o.output == o.input || sameFile(o.input, o.output))) {
        *error = "the output \"" + o.output + "\" is the input file; choose another name with -o";
        return 2;
    }
    if (o.program >= 0) log << "Program " << o.program << ": \"" << factoryProgram(o.program).name << "\"\n";
    log << "Pitch " << o.semitones << " semitones, fine tune " << o.cents << " cents, formants "
        << (o.preserveFormants ? "preserved" : "moved") << "; " << in.channels.size() << " channel(s) at "
        << in.sampleRate << " Hz, " << in.frames() << " frames\n";
    ProgressLine line{&log, -5};
    const bool showing = !o.quiet && in.frames() > 10 * in.sampleRate;
    Audio out;
    if (o.plugin.empty()) {
        out = renderAudio(in, o.semitones, o.cents, o.preserveFormants, o.blockSize, showing ? showProgress : nullptr,
                          &line);
    } else {
        log << "Through the plug-in \"" << o.plugin << "\"\n";
        if (!renderThroughPlugin(o.plugin, in, o.semitones, o.cents, o.preserveFormants, o.blockSize, &out, error,
                                 showing ? showProgress : nullptr, &line))
            return 4;
    }
    if (showing) log << "\n";
    if (!writeAudioFile(o.output, out, format, error)) return 3;
    log << "Wrote \"" << o.output << "\"\n";
    return 0;
}

}  // namespace quarvelrender
