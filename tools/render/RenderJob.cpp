#include "tools/render/RenderJob.h"

#include "tools/render/FactoryPrograms.h"
#include "tools/render/InputFile.h"
#include "tools/render/OutputFile.h"
#include "tools/render/PluginRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

namespace quarvelrender {

namespace {

struct ProgressLine {
    std::ostream* log;
    int shown;
};

// shown starts at -5 so that 0 % is printed, then the line changes in steps of at least 5. The
// second test lets 100 through after, say, 97, and only once.
void showProgress(double fraction, void* context) {
    ProgressLine* line = static_cast<ProgressLine*>(context);
    const int percent = static_cast<int>(fraction * 100.0);
    if (percent >= line->shown + 5 || (percent == 100 && line->shown != 100)) {
        line->shown = percent;
        *line->log << "\rRendering: " << percent << " %" << std::flush;
    }
}

std::string percentOf(long long part, long long whole) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << 100.0 * static_cast<double>(part) / static_cast<double>(std::max(whole, 1LL)) << " %";
    return s.str();
}

// Samples beyond full scale: clipped by an integer format, kept by a float one.
void reportFullScale(const OutputFile& out, bool floatInput, std::ostream& log) {
    const long long beyond = out.samplesBeyondFullScale();
    if (beyond == 0) return;
    const std::string count = std::to_string(beyond) + " of " + std::to_string(out.samplesWritten()) + " samples (" +
        percentOf(beyond, out.samplesWritten()) + ")";
    if (out.isFloat()) {
        log << "Note: " << count << " lie beyond full scale; the " << out.formatName() << " keeps them as they are\n";
        return;
    }
    log << "Warning: " << count << " lay beyond full scale and were clipped in the " << out.formatName()
        << " output. A float output keeps them: "
        << (floatInput ? "name the output .wav for a 32-bit float WAV"
                       : "render a 32-bit float WAV copy of the input to a .wav output")
        << "\n";
}

// The default output for an input whose name has neither extension: by its content.
std::string outputNameFor(const RenderOptions& o, const InputFile& input) {
    // A name the user gave is left alone and refused later if its ending is unknown. Only a
    // default name is completed: "take" with FLAC content becomes "take.flac".
    if (o.outputGiven || o.input.empty() || outputTypeFor(o.output) != 0) return o.output;
    std::filesystem::path p(o.output);
    p.replace_extension(input.isFlac() ? ".flac" : ".wav");
    return p.string();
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
        a.channels[0][static_cast<std::size_t>(i)] =
            static_cast<float>(peak > 0.0 ? 0.5 * y[static_cast<std::size_t>(i)] / peak : 0.0);
    return a;
}

int AudioSource::read(float* interleaved, int frames) {
    const long long total = m_audio.frames();
    const int n = static_cast<int>(std::clamp<long long>(total - m_pos, 0, frames));
    const std::size_t width = m_audio.channels.size();
    for (int i = 0; i < n; ++i)
        for (std::size_t c = 0; c < width; ++c)
            interleaved[static_cast<std::size_t>(i) * width + c] =
                m_audio.channels[c][static_cast<std::size_t>(m_pos + i)];
    m_pos += n;
    return n;
}

// Whatever *audio held is dropped here, since write only appends.
AudioSink::AudioSink(Audio* audio, int channels, int sampleRate) : m_audio(audio) {
    m_audio->sampleRate = sampleRate;
    m_audio->channels.assign(static_cast<std::size_t>(channels), std::vector<float>());
}

bool AudioSink::write(const float* interleaved, int frames) {
    const std::size_t width = m_audio->channels.size();
    for (int i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < width; ++c)
            m_audio->channels[c].push_back(interleaved[static_cast<std::size_t>(i) * width + c]);
    return true;
}

Audio renderAudioWith(BlockProcessor& processor, const Audio& in, int blockSize, ProgressFunction progress,
                      void* context) {
    AudioSource source(in);
    Audio out;
    AudioSink sink(&out, source.channels(), in.sampleRate);
    streamRender(source, processor, blockSize, sink, in.frames(), progress, context);
    return out;
}

Audio renderAudio(const Audio& in, float semitones, float cents, bool preserveFormants, int blockSize,
                  ProgressFunction progress, void* context) {
    AlgorithmProcessor algo(static_cast<int>(in.channels.size()), in.sampleRate, blockSize, semitones, cents,
                            preserveFormants);
    return renderAudioWith(algo, in, blockSize, progress, context);
}

// Compares the files and not their spelling, so "a.wav" matches "./a.wav" or a link to it. A
// missing file or an error gives false.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code e;
    if (!std::filesystem::exists(a, e) || !std::filesystem::exists(b, e)) return false;
    return std::filesystem::equivalent(a, b, e) && !e;
}

// *audio is overwritten once the file opens, even if no frames follow; *format is set only on
// success.
bool readAudioFile(const std::string& path, Audio* audio, int* format, std::string* error) {
    InputFile file;
    if (!file.open(path, error)) return false;
    AudioSink sink(audio, file.channels(), file.sampleRate());
    std::vector<float> block(static_cast<std::size_t>(4096 * file.channels()));
    int got = 0;
    while ((got = file.read(block.data(), 4096)) > 0) sink.write(block.data(), got);
    if (audio->frames() < 1) {
        *error = "\"" + path + "\" holds no readable audio";
        return false;
    }
    *format = file.format();
    return true;
}

bool writeAudioFile(const std::string& path, const Audio& audio, int inputFormat, std::string* error) {
    OutputFile out;
    if (!out.open(path, static_cast<int>(audio.channels.size()), audio.sampleRate, inputFormat, {}, error))
        return false;
    AudioSource source(audio);
    std::vector<float> block(static_cast<std::size_t>(4096) * audio.channels.size());
    int got = 0;
    while ((got = source.read(block.data(), 4096)) > 0)
        if (!out.write(block.data(), got)) {
            *error = out.writeError();
            return false;
        }
    return out.commit(error);
}

int runRenderJob(const RenderOptions& o, std::ostream& log, std::string* error, bool logIsTerminal) {
    // The input first: what it is decides the rest.
    InputFile file;
    Audio demo;
    std::unique_ptr<AudioSource> demoSource;
    FrameSource* source = &file;
    int rate = 0;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    long long frames = 0;
    if (o.input.empty()) {
        demo = demoSignal();
        demoSource = std::make_unique<AudioSource>(demo);
        source = demoSource.get();
        rate = demo.sampleRate;
        frames = demo.frames();
        log << "No input given: rendering a " << demo.frames() / demo.sampleRate
            << " s sung vowel made in code (-p, -f, --formants or -P choose other settings).\n";
    } else {
        if (!file.open(o.input, error)) return kExitInput;
        rate = file.sampleRate();
        format = file.format();
        frames = file.frames();
    }
    const int channels = source->channels();

    const std::string output = outputNameFor(o, file);
    if (outputTypeFor(output) == 0) {
        *error = "the output name must end in .wav or .flac: \"" + output + "\"";
        return kExitOutput;
    }
    if (!o.input.empty() && (output == o.input || sameFile(o.input, output))) {
        *error = "the output \"" + output + "\" is the input file; choose another name with -o";
        return kExitOutput;
    }

    if (o.program >= 0) log << "Program " << o.program << ": \"" << factoryProgram(o.program).name << "\"\n";
    log << "Pitch " << o.semitones << " semitones, fine tune " << o.cents << " cents, formants "
        << (o.preserveFormants ? "preserved" : "moved") << "; " << channels << " channel(s) at " << rate << " Hz, "
        << frames << " frames\n";

    std::unique_ptr<BlockProcessor> processor;
    if (o.plugin.empty()) {
        processor =
            std::make_unique<AlgorithmProcessor>(channels, rate, o.blockSize, o.semitones, o.cents, o.preserveFormants);
    } else {
        log << "Through the plug-in \"" << o.plugin << "\"\n";
        auto plugin = std::make_unique<PluginProcessor>();
        if (!plugin->load(o.plugin, channels, rate, o.blockSize, o.semitones, o.cents, o.preserveFormants, error))
            return kExitEngine;
        processor = std::move(plugin);
    }

    // Opened before rendering: a folder that is missing or not writable is told at once.
    OutputFile out;
    if (!out.open(output, channels, rate, format, file.layout(), error)) return kExitOutput;

    ProgressLine line{&log, -5};
    const bool progress = !o.quiet && frames > 10LL * rate;
    const bool running = progress && logIsTerminal;
    const StreamResult result =
        streamRender(*source, *processor, o.blockSize, out, frames, running ? showProgress : nullptr, &line);
    if (running) {
        if (!result.sinkFailed) showProgress(1.0, &line);
        log << "\n";
    } else if (progress && !result.sinkFailed) {
        log << "Rendering: 100 %\n";
    }
    if (result.sinkFailed) {
        *error = out.writeError();
        return kExitOutput;
    }
    std::string early;
    if (!o.input.empty() && file.endedEarly(&early)) log << "Warning: " << early << "\n";
    if (!out.commit(error)) return kExitOutput;
    if (!out.keepsLayout())
        log << "Warning: the FLAC output does not carry the input's channel layout: players take FLAC's standard one "
               "for "
            << channels << " channels. A .wav output keeps it\n";
    const int sub = format & SF_FORMAT_SUBMASK;
    reportFullScale(out, sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE, log);
    log << "Wrote \"" << output << "\"\n";
    return kExitSuccess;
}

}  // namespace quarvelrender
