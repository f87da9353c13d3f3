#include "tools/render/InputFile.h"

#include "tools/render/ChannelLayout.h"

#include <sndfile.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace quarvelrender {

const char* const kInputFormats = "quarvel-render reads WAV (also RF64) and FLAC files of 1 to 6 channels";

namespace {

const int kMaxChannels = 6;

std::uint64_t littleEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    // Starting at the last byte puts the most significant one first, whatever the host's byte
    // order: 34 12 gives 0x1234. At most 8 bytes fit.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::string seconds(long long frames, int rate) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    // The rate must not be zero; open refuses files with a rate below 1. 66150 frames at 44100
    // give "1.50 s".
    s << static_cast<double>(frames) / rate << " s";
    return s.str();
}

}  // namespace

long long announcedWavFrames(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    unsigned char head[12];
    // Stays -1 unless a data chunk with a usable size is found, so callers can tell an unknown
    // length from a real one.
    long long result = -1;
    if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head + 8, "WAVE", 4) == 0 &&
        (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0)) {
        const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
        std::uint64_t rf64Data = 0;
        std::uint64_t blockAlign = 0;
        unsigned char chunk[8];
        // Chunks before the data chunk are few and short; give up after a bounded walk.
        for (int count = 0; count < 64 && std::fread(chunk, 1, 8, f) == 8; ++count) {
            const std::uint64_t size = littleEndian(chunk + 4, 4);
            if (std::memcmp(chunk, "data", 4) == 0) {
                // RF64 marks a size too large for 32 bits with all ones and keeps the real one in
                // the ds64 chunk, which must have come earlier in the walk.
                std::uint64_t bytes = rf64 && size == 0xFFFFFFFFu ? rf64Data : size;
                // Zero and all ones are treated as no statement about the length. Otherwise bytes
                // become frames: 176400 bytes at 4 bytes per frame are 44100.
                if (bytes != 0 && bytes != 0xFFFFFFFFu && blockAlign != 0)
                    result = static_cast<long long>(bytes / blockAlign);
                break;
            }
            unsigned char body[28] = {};
            // At most 28 bytes of a chunk are kept, enough for the fields used below. The minimum
            // lengths tested there make sure that those fields were really read.
            const std::size_t want = static_cast<std::size_t>(size < sizeof body ? size : sizeof body);
            if (std::fread(body, 1, want, f) != want) break;
            if (std::memcmp(chunk, "fmt ", 4) == 0 && want >= 14) blockAlign = littleEndian(body + 12, 2);
            if (std::memcmp(chunk, "ds64", 4) == 0 && want >= 16) rf64Data = littleEndian(body + 8, 8);
            const std::uint64_t rest = size - want + (size & 1);  // chunks are padded to even sizes
            // What was not read is skipped, with the padding byte: a 5-byte chunk leaves 1, a
            // 40-byte chunk leaves 12. The limit keeps the offset within a 32-bit long.
            if (rest > 0x7FFFFFFFu || std::fseek(f, static_cast<long>(rest), SEEK_CUR) != 0) break;
        }
    }
    std::fclose(f);
    return result;
}

InputFile::~InputFile() {
    if (m_file != nullptr) sf_close(m_file);
}

bool InputFile::open(const std::string& path, std::string* error) {
    m_path = path;
    SF_INFO info{};
    m_file = sf_open(path.c_str(), SFM_READ, &info);
    if (m_file == nullptr) {
        // libsndfile says "does not exist" also of a file it cannot make sense of.
        std::string why = sf_strerror(nullptr);
        std::error_code e;
        if (!std::filesystem::exists(path, e))
            why = "no such file";
        else if (std::filesystem::is_directory(path, e))
            why = "it is a folder";
        else if (access(path.c_str(), R_OK) != 0)
            why = std::strerror(errno);
        else
            why = "not a WAV or FLAC file it can read";
        *error = "cannot read \"" + path + "\": " + why + " (" + kInputFormats + ")";
        return false;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    std::string problem;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_FLAC && major != SF_FORMAT_RF64)
        problem = std::string("is neither a WAV nor a FLAC file; ") + kInputFormats;
    else if (info.channels < 1 || info.channels > kMaxChannels)
        problem = "has " + std::to_string(info.channels) + " channels; Quarvel renders 1 to 6";
    else if (info.samplerate < 1)
        problem = "has no usable sample rate";
    else if (info.frames < 1)
        problem = "holds no audio";
    if (!problem.empty()) {
        sf_close(m_file);
        m_file = nullptr;
        *error = "\"" + path + "\" " + problem;
        return false;
    }
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    m_format = info.format;
    m_frames = info.frames;
    if (major == SF_FORMAT_FLAC) {
        if (m_channels > 2) m_layout = flacLayout(m_channels);
    } else {
        m_layout.assign(static_cast<std::size_t>(m_channels), 0);
        const int bytes = static_cast<int>(m_layout.size() * sizeof(int));
        if (sf_command(m_file, SFC_GET_CHANNEL_MAP_INFO, m_layout.data(), bytes) != SF_TRUE) m_layout.clear();
    }
    // libsndfile shortens a WAV whose data chunk runs past the end of the file to what is
    // there; the header's own figure tells that the file was cut.
    if (major != SF_FORMAT_FLAC) {
        const long long announced = announcedWavFrames(path);
        if (announced > m_frames) m_announced = announced;
    }
    return true;
}

bool InputFile::isFlac() const { return (m_format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC; }

int InputFile::read(float* interleaved, int frames) {
    if (m_file == nullptr || frames <= 0) return 0;
    // Lengths here are in frames, so the buffer must hold frames * m_channels floats.
    const sf_count_t got = sf_readf_float(m_file, interleaved, frames);
    // The end of the file and a read error both return 0.
    if (got <= 0) return 0;
    const std::size_t samples = static_cast<std::size_t>(got) * static_cast<std::size_t>(m_channels);
    // Float files can hold NaN or infinity; these become silence so that they do not spread
    // through later arithmetic.
    for (std::size_t i = 0; i < samples; ++i)
        if (!std::isfinite(interleaved[i])) interleaved[i] = 0.0f;
    m_framesRead += got;
    return static_cast<int>(got);
}

bool InputFile::endedEarly(std::string* text) const {
    const long long announced = m_announced > 0 ? m_announced : m_frames;
    if (m_framesRead >= announced) return false;
    *text = "\"" + m_path + "\" ended early: its header announces " + seconds(announced, m_sampleRate) +
        ", the file holds " + seconds(m_framesRead, m_sampleRate) + "; the output has what the file holds";
    return true;
}

}  // namespace quarvelrender
