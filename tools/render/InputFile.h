#pragma once
// The renderer's input: a WAV (also WAVE_FORMAT_EXTENSIBLE and RF64) or FLAC file of 1 to
// 6 channels, read a block at a time, with its channel layout. Samples that are not finite
// are read as silence.
// Tells whether the file ended before its header said it would (a cut-off download or
// copy), which libsndfile itself passes over.
//
// Single-threaded.

#include "tools/render/StreamRender.h"

#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace quarvelrender {

// What the renderer reads, for the messages that refuse other files.
extern const char* const kInputFormats;

class InputFile : public FrameSource {
public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with a message in *error when the file cannot be read or is not one the
    // renderer takes.
    bool open(const std::string& path, std::string* error);

    int channels() const override { return m_channels; }
    int read(float* interleaved, int frames) override;

    int sampleRate() const { return m_sampleRate; }
    int format() const { return m_format; }  // libsndfile's type and sample format
    bool isFlac() const;
    long long frames() const { return m_frames; }  // as the header says, 0 if unknown
    long long framesRead() const { return m_framesRead; }
    // The channel layout (see ChannelLayout.h): what a WAV header marks, FLAC's own for a
    // FLAC file of more than two channels; empty when none is marked, or for a FLAC file of
    // one or two channels, whose layout a plain WAV has too.
    const std::vector<int>& layout() const { return m_layout; }

    // After the last read: true when the header announced more audio than the file gave;
    // *text then says how much (in seconds).
    bool endedEarly(std::string* text) const;

private:
    std::string m_path;
    SNDFILE* m_file = nullptr;
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_format = 0;
    long long m_frames = 0;
    long long m_announced = 0;  // frames the header announces, where it says more than libsndfile reads
    long long m_framesRead = 0;
    std::vector<int> m_layout;
};

// The frames a RIFF or RF64 WAV file's data chunk announces, or -1 when the file is no such
// WAV or gives no usable length (0 or all ones, as streaming writers leave it).
long long announcedWavFrames(const std::string& path);

}  // namespace quarvelrender
