#pragma once
// One rendering: reads the input (WAV or FLAC) or makes the demo signal, runs it through
// MXQuarvelAlgo block by block with the engine's latency compensated (the output lines up
// with the input and has its length), and writes the result.

#include "tools/render/RenderOptions.h"

#include <ostream>
#include <string>
#include <vector>

namespace quarvelrender {

struct Audio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
    int frames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// The signal rendered when no input is given: a few seconds of a sung vowel.
Audio demoSignal(int sampleRate = 44100, double seconds = 3.0);

// Renders audio through a new MXQuarvelAlgo; progress (when not null) gets the fraction done.
Audio renderAudio(const Audio& in, float semitones, float cents, bool preserveFormants, int blockSize,
                  void (*progress)(double fraction, void* context) = nullptr, void* context = nullptr);

// The whole job; messages go to log. Returns 0 on success, else an exit code with a clear
// message in *error.
int runRenderJob(const RenderOptions& options, std::ostream& log, std::string* error);

bool readAudioFile(const std::string& path, Audio* audio, int* format, std::string* error);
bool writeAudioFile(const std::string& path, const Audio& audio, int inputFormat, std::string* error);

// True when both names lead to the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace quarvelrender
