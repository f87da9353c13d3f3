#pragma once
// One rendering: reads the input (WAV or FLAC) a block at a time or makes the demo signal,
// runs it through MXQuarvelAlgo (or the hosted plug-in module) with the latency
// compensated in the stream (the output lines up with the input and has its length), and
// writes the result safely beside its target. Everything that can be refused (input, output
// name and folder, plug-in) is refused before rendering starts.
//
// Single-threaded.

#include "tools/render/RenderOptions.h"
#include "tools/render/StreamRender.h"

#include <ostream>
#include <string>
#include <vector>

namespace quarvelrender {

// quarvel-render's exit codes.
enum ExitCode {
    kExitSuccess = 0,
    kExitUsage = 1,   // bad command line
    kExitInput = 2,   // the input cannot be read or is not one the renderer takes
    kExitOutput = 3,  // the output cannot be written (name, folder, disk, size limit)
    kExitEngine = 4,  // the plug-in module failed, or memory ran out
};

struct Audio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
    int frames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// The signal rendered when no input is given: a few seconds of a sung vowel.
Audio demoSignal(int sampleRate = 44100, double seconds = 3.0);

// Audio held in memory as a source and as a sink of the block loop.
class AudioSource : public FrameSource {
public:
    explicit AudioSource(const Audio& audio) : m_audio(audio) {}
    int channels() const override { return static_cast<int>(m_audio.channels.size()); }
    int read(float* interleaved, int frames) override;

private:
    const Audio& m_audio;
    long long m_pos = 0;
};

class AudioSink : public FrameSink {
public:
    AudioSink(Audio* audio, int channels, int sampleRate);
    bool write(const float* interleaved, int frames) override;

private:
    Audio* m_audio;
};

// The whole of in through a processor, or through a new MXQuarvelAlgo.
Audio renderAudioWith(BlockProcessor& processor, const Audio& in, int blockSize, ProgressFunction progress = nullptr,
                      void* context = nullptr);
Audio renderAudio(const Audio& in, float semitones, float cents, bool preserveFormants, int blockSize,
                  ProgressFunction progress = nullptr, void* context = nullptr);

// The whole job; messages and warnings go to log. Returns kExitSuccess, or an exit code with
// a clear message in *error. A long render shows its running progress when the log is a
// terminal, and says once that it is done when it is not (a log file keeps no updates).
int runRenderJob(const RenderOptions& options, std::ostream& log, std::string* error, bool logIsTerminal = false);

// Whole files (short ones; tests). The format written is the type by the name with
// inputFormat's sample format where the type holds it.
bool readAudioFile(const std::string& path, Audio* audio, int* format, std::string* error);
bool writeAudioFile(const std::string& path, const Audio& audio, int inputFormat, std::string* error);

// True when both names lead to the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace quarvelrender
