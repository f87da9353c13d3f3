#pragma once
// The renderer's output, written safely: the audio goes to a temporary file beside the
// target, which takes the target's name only once every frame and the header are on disk.
// A failed or interrupted render removes the temporary file and leaves an existing target
// as it was. Counts the samples beyond full scale, which an integer format (PCM WAV, FLAC)
// clips and a float WAV keeps. Keeps the channel layout it is given where the type can.
//
// Single-threaded; one output file at a time (an interrupting signal removes the
// temporary file of the one that is open).

#include "tools/render/StreamRender.h"

#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace quarvelrender {

// The file type an output name asks for: libsndfile's WAV or FLAC type, 0 for neither.
int outputTypeFor(const std::string& path);

class OutputFile : public FrameSink {
public:
    OutputFile() = default;
    ~OutputFile() override;  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file and opens it for the format: the type by the name's
    // extension, the sample format of inputFormat where that type can hold it (else 32-bit
    // float WAV or 24-bit FLAC). A WAV marks the channel layout (see ChannelLayout.h; empty:
    // none) as WAVE_FORMAT_EXTENSIBLE does; a FLAC file has the one its channel count fixes.
    // False with a message in *error.
    bool open(const std::string& path, int channels, int sampleRate, int inputFormat, const std::vector<int>& layout,
              std::string* error);

    bool write(const float* interleaved, int frames) override;

    // Completes the file and gives it the target's name. False with a message in *error;
    // the temporary file is then gone.
    bool commit(std::string* error);

    // The message of the write that failed.
    std::string writeError() const { return m_writeError; }

    // False when the file cannot hold the layout it was given (a FLAC file and a layout
    // other than its own).
    bool keepsLayout() const { return m_keepsLayout; }

    bool isFloat() const;            // the samples are stored as floats
    std::string formatName() const;  // "16-bit FLAC", "32-bit float WAV", ...
    long long samplesBeyondFullScale() const { return m_beyond; }
    long long samplesWritten() const { return m_samples; }

private:
    void discard();

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    SNDFILE* m_file = nullptr;
    int m_channels = 0;
    int m_format = 0;
    long long m_beyond = 0;
    long long m_samples = 0;
    bool m_keepsLayout = true;
    std::string m_writeError;
};

}  // namespace quarvelrender
