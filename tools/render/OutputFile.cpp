#include "tools/render/OutputFile.h"

#include "tools/render/ChannelLayout.h"

#include <sndfile.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quarvelrender {

namespace {

// The temporary file of the open output, for the signal handler (which may only unlink).
char g_tempPath[PATH_MAX + 1];
struct sigaction g_previous[4];
const int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Restoring the default action before raising makes the process end by the same signal, so its
// parent sees an interruption and not a normal exit.
extern "C" void removeTempAndRaise(int signal) {
    if (g_tempPath[0] != '\0') unlink(g_tempPath);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void guardTemp(const std::string& path) {
    if (path.size() > PATH_MAX) return;
    std::memcpy(g_tempPath, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = removeTempAndRaise;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i) {
        sigaction(kSignals[i], nullptr, &g_previous[i]);
        // A signal the caller ignores (nohup) stays ignored.
        if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
}

// discard calls this even when nothing was opened. Without the empty-name test the still zeroed
// g_previous would be installed and reset the caller's own handlers.
void unguardTemp() {
    if (g_tempPath[0] == '\0') return;
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_tempPath[0] = '\0';
}

std::string why() { return std::strerror(errno); }

// The mask can only be read by setting one, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

int outputTypeFor(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (e == ".wav") return SF_FORMAT_WAV;
    if (e == ".flac") return SF_FORMAT_FLAC;
    return 0;
}

OutputFile::~OutputFile() { discard(); }

// Each handle is reset as it is released, so a second call finds nothing to do. sf_close comes
// before close because it still writes through the descriptor.
void OutputFile::discard() {
    if (m_file != nullptr) sf_close(m_file);
    m_file = nullptr;
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
    unguardTemp();
}

bool OutputFile::open(const std::string& path, int channels, int sampleRate, int inputFormat,
                      const std::vector<int>& layout, std::string* error) {
    discard();
    const int major = outputTypeFor(path);
    if (major == 0) {
        *error = "the output name must end in .wav or .flac: \"" + path + "\"";
        return false;
    }
    // Through a link the file it names is replaced, not the link.
    std::error_code e;
    std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, e)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, e);
        if (!e) target = resolved;
    }
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        *error = "cannot write \"" + path + "\": it is a folder";
        return false;
    }
    if (exists && access(target.c_str(), W_OK) != 0) {
        *error = "cannot write \"" + path + "\": " + why();
        return false;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Signals wait until the handler knows the temporary file's name.
    sigset_t block, previous;
    sigemptyset(&block);
    for (int signal : kSignals) sigaddset(&block, signal);
    sigprocmask(SIG_BLOCK, &block, &previous);
    m_fd = mkstemp(name.data());
    const int made = errno;
    if (m_fd >= 0) {
        m_temp = name.data();
        guardTemp(m_temp);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = made;
    if (m_fd < 0) {
        const bool noFolder = errno == ENOENT || errno == ENOTDIR;
        *error = "cannot write \"" + path +
            "\": " + (noFolder ? "the folder \"" + folder.string() + "\" does not exist" : why());
        return false;
    }
    m_target = target.string();
    fchmod(m_fd, exists ? (existing.st_mode & 07777) : newFileMode());

    // Only WAVE_FORMAT_EXTENSIBLE carries a channel mask.
    const bool marked = major == SF_FORMAT_WAV && !layout.empty();
    const int type = marked ? SF_FORMAT_WAVEX : major;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    const int sub = inputFormat & SF_FORMAT_SUBMASK;
    info.format = type | sub;
    if (sub == 0 || !sf_format_check(&info))
        info.format = type | (major == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    m_file = sf_open_fd(m_fd, SFM_WRITE, &info, SF_FALSE);
    if (m_file == nullptr) {
        *error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
        discard();
        return false;
    }
    if (marked &&
        sf_command(m_file, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*>(layout.data()),
                   static_cast<int>(layout.size() * sizeof(int))) != SF_TRUE) {
        // A layout no channel mask can express (a partial or unordered one): a plain WAV,
        // rather than the mask libsndfile would put in its place.
        return open(path, channels, sampleRate, inputFormat, {}, error);
    }
    m_keepsLayout = major != SF_FORMAT_FLAC || flacHolds(layout);
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_channels = channels;
    m_format = info.format;
    m_beyond = 0;
    m_samples = 0;
    m_writeError.clear();
    return true;
}

bool OutputFile::write(const float* interleaved, int frames) {
    if (m_file == nullptr) return false;
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_channels);
    for (std::size_t i = 0; i < samples; ++i)
        if (interleaved[i] > 1.0f || interleaved[i] < -1.0f) ++m_beyond;
    m_samples += static_cast<long long>(samples);
    if (sf_writef_float(m_file, interleaved, frames) != frames) {
        m_writeError = "writing \"" + m_target + "\" failed: " + sf_strerror(m_file);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string* error) {
    if (m_file == nullptr) {
        *error = m_writeError.empty() ? "no output file is open" : m_writeError;
        discard();
        return false;
    }
    // The header is written on close; a short write there shows as an error number.
    const int closed = sf_close(m_file);
    m_file = nullptr;
    std::string failure;
    if (closed != 0)
        failure = sf_error_number(closed);
    else if (fsync(m_fd) != 0)
        failure = why();
    if (failure.empty() && close(m_fd) != 0) failure = why();
    m_fd = -1;
    if (failure.empty() && rename(m_temp.c_str(), m_target.c_str()) != 0) failure = why();
    if (!failure.empty()) {
        *error = "writing \"" + m_target + "\" failed: " + failure;
        discard();
        return false;
    }
    m_temp.clear();
    unguardTemp();
    return true;
}

bool OutputFile::isFloat() const {
    const int sub = m_format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

std::string OutputFile::formatName() const {
    const char* type = (m_format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? "FLAC" : "WAV";
    switch (m_format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8: return std::string("8-bit ") + type;
        case SF_FORMAT_PCM_16: return std::string("16-bit ") + type;
        case SF_FORMAT_PCM_24: return std::string("24-bit ") + type;
        case SF_FORMAT_PCM_32: return std::string("32-bit integer ") + type;
        case SF_FORMAT_FLOAT: return std::string("32-bit float ") + type;
        case SF_FORMAT_DOUBLE: return std::string("64-bit float ") + type;
        default: return type;
    }
}

}  // namespace quarvelrender
