// quarvel-render as a user runs it: a table of command lines, each run as its own process
// (with a file-size limit where the case asks for one), checked by exit code, message and
// what is left on disk.

#include "platform/vst2/AEffect.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"
#include "tests/tools/RenderSignals.h"
#include "tools/render/RenderJob.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace quarvelrender;
namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// A 180 Hz sine on every channel (times the channel number) at the given peak.
Audio tone(int rate, int channels, double seconds, double peak) {
    return rendertest::tone(rate, channels, seconds, 180.0, peak);
}

struct Outcome {
    int code = -1;
    std::string messages;  // standard output and error
};

// Runs the renderer (the built one unless program names another) in dir with args;
// limit > 0 caps the size of any file it writes; asUser > 0 runs it as that user (from root).
Outcome runRenderer(const fs::path& dir, const std::vector<std::string>& args, rlim_t limit = 0, uid_t asUser = 0,
                    const fs::path& program = QUARVEL_RENDER_PATH) {
    const fs::path log = dir / "messages.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        if (asUser > 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(125);
        if (limit > 0) {
            const rlimit cap{limit, limit};
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Outcome run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.messages = readBytes(log);
    fs::remove(log);
    return run;
}

// Files the renderer left in dir besides the ones a case expects: temporary files.
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".", 0) == 0) names.push_back(entry.path().filename().string());
    return names;
}

class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
            ("quarvel-render-command-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(m_dir, e);
    }
    fs::path file(const std::string& name) const { return m_dir / name; }
    void write(const std::string& name, const Audio& audio, int format) {
        std::string error;
        ASSERT_TRUE(writeAudioFile(file(name).string(), audio, format, &error)) << error;
    }

    fs::path m_dir;
};

}  // namespace

TEST_F(RenderCommandTest, AnswersEachCommandLineWithItsExitCodeMessageAndFiles) {
    write("in16.wav", tone(8000, 2, 1.0, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    write("long.wav", tone(8000, 1, 12.0, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    write("hot.wav", tone(8000, 1, 1.0, 2.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    write("seven.wav", tone(8000, 7, 0.1, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    write("whole.flac", tone(8000, 1, 4.0, 0.3), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeBytes(file("text.wav"), "not audio at all");
    writeBytes(file("song.mp3"), "ID3 not really mpeg");
    // Cut-off copies: the header announces 1 s, the file holds about 0.25 s.
    const std::string whole = readBytes(file("in16.wav"));
    writeBytes(file("cut.wav"), whole.substr(0, 44 + 8000));
    writeBytes(file("cut.flac"), readBytes(file("whole.flac")).substr(0, 6000));
    fs::copy_file(file("in16.wav"), file("-dash.wav"));
    const std::string kept = "an earlier render, which a failed one must leave alone";
    writeBytes(file("kept.wav"), kept);
    fs::copy_file(fs::path(QUARVEL_PLUGIN_PATH), file("Quarvel.so"));

    struct Case {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> says;  // each must appear in the messages
        const char* writes;             // output that must exist afterwards, or nullptr
        rlim_t sizeLimit;
        const char* absent;  // must appear nowhere in the messages, or nullptr
    };
    const Case cases[] = {
        // Bad inputs: the input is the problem, whatever the output name would be.
        {{"song.mp3"}, 2, {"song.mp3", "reads WAV", "FLAC"}, nullptr, 0, ".wav or .flac"},
        {{"text.wav"}, 2, {"cannot read", "not a WAV or FLAC file", "reads WAV"}, nullptr, 0, nullptr},
        {{"missing.wav"}, 2, {"cannot read \"missing.wav\": no such file"}, nullptr, 0, nullptr},
        {{"."}, 2, {"it is a folder"}, nullptr, 0, nullptr},
        {{"seven.wav"}, 2, {"7 channels"}, nullptr, 0, nullptr},
        // Bad outputs, each told before rendering starts (the long input would show progress).
        {{"long.wav", "-o", "out.mp3"}, 3, {".wav or .flac"}, nullptr, 0, "Rendering"},
        {{"long.wav", "-o", "./long.wav"}, 3, {"is the input"}, nullptr, 0, "Rendering"},
        {{"long.wav", "-o", "no/such/folder/out.wav"}, 3, {"does not exist"}, nullptr, 0, "Rendering"},
        {{"long.wav", "-o", "."}, 3, {".wav or .flac"}, nullptr, 0, "Rendering"},
        // Write failures under a file-size limit: an error, no file that reads as valid,
        // and an earlier file of that name as it was.
        {{"long.wav", "-o", "limited.wav"}, 3, {"writing", "limited.wav", "File too large"}, nullptr, 32768, nullptr},
        {{"long.wav", "-o", "kept.wav"}, 3, {"File too large"}, "kept.wav", 32768, nullptr},
        {{"long.wav", "-o", "limited.flac"}, 3, {"File too large"}, nullptr, 8192, nullptr},
        // Clipping: counted; an integer output clips, a float one keeps.
        {{"hot.wav", "-o", "hot.flac", "-q"},
         0,
         {"of 8000 samples", "clipped in the 24-bit FLAC", "float output keeps"},
         "hot.flac",
         0,
         nullptr},
        {{"hot.wav", "-o", "hot-out.wav", "-q"}, 0, {"of 8000 samples", "keeps them"}, "hot-out.wav", 0, "clipped"},
        {{"in16.wav", "-q"}, 0, {"Wrote \"in16-quarvel.wav\""}, "in16-quarvel.wav", 0, "full scale"},
        // Cut-off input: rendered, with a warning.
        {{"cut.wav", "-q"}, 0, {"ended early", "announces 1.00 s", "holds 0.25 s"}, "cut-quarvel.wav", 0, nullptr},
        {{"cut.flac", "-q"}, 0, {"ended early", "announces 4.00 s"}, "cut-quarvel.flac", 0, nullptr},
        {{"whole.flac", "-q"}, 0, {"Wrote"}, "whole-quarvel.flac", 0, "ended early"},
        // Option spellings.
        {{"in16.wav", "--pitch=5", "-f-10", "--formants=OFF", "-ospell.wav"},
         0,
         {"Pitch 5 semitones, fine tune -10 cents, formants moved"},
         "spell.wav",
         0,
         nullptr},
        {{"--output", "spell2.wav", "-p", "-3", "--formants", "Yes", "in16.wav"},
         0,
         {"Pitch -3 semitones", "formants preserved"},
         "spell2.wav",
         0,
         nullptr},
        {{"-q", "--", "-dash.wav"}, 0, {"Wrote \"-dash-quarvel.wav\""}, "-dash-quarvel.wav", 0, nullptr},
        {{"in16.wav", "-p", "0x5"}, 1, {"not \"0x5\"", "--help"}, nullptr, 0, nullptr},
        {{"in16.wav", "-p", "5e0"}, 1, {"not \"5e0\""}, nullptr, 0, nullptr},
        {{"in16.wav", "--quiet=yes"}, 1, {"takes no value"}, nullptr, 0, nullptr},
        {{"in16.wav", "--formants", "maybe"}, 1, {"not \"maybe\""}, nullptr, 0, nullptr},
        // The plug-in as a file in the current folder, and one that is missing.
        {{"in16.wav", "-q", "--plugin", "Quarvel.so", "-o", "hosted.wav"},
         0,
         {"Through the plug-in"},
         "hosted.wav",
         0,
         nullptr},
        {{"in16.wav", "-q", "--plugin", "None.so", "-o", "none.wav"},
         4,
         {"cannot load the plug-in \"None.so\""},
         nullptr,
         0,
         nullptr},
        // The demo: a shift that is heard, and the settings it used.
        {{}, 0, {"No input given", "A quint up", "Pitch 7 semitones"}, "quarvel-demo.wav", 0, nullptr},
        {{"--help"},
         0,
         {"Exit codes", "1 usage", "2 input", "3 output", "4 plug-in", "Formants", "mixes"},
         nullptr,
         0,
         nullptr},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE("quarvel-render" + line);
        const Outcome run = runRenderer(m_dir, c.args, c.sizeLimit);
        EXPECT_EQ(run.code, c.code) << run.messages;
        for (const std::string& text : c.says) EXPECT_NE(run.messages.find(text), std::string::npos) << run.messages;
        if (c.absent != nullptr) {
            EXPECT_EQ(run.messages.find(c.absent), std::string::npos) << run.messages;
        }
        if (c.writes != nullptr) {
            EXPECT_TRUE(fs::exists(file(c.writes))) << c.writes;
        }
        EXPECT_TRUE(leftovers(m_dir).empty()) << leftovers(m_dir).front();
    }
    // Failed writes made no file; the earlier one is intact.
    EXPECT_FALSE(fs::exists(file("limited.wav")));
    EXPECT_FALSE(fs::exists(file("limited.flac")));
    EXPECT_FALSE(fs::exists(file("none.wav")));
    EXPECT_EQ(readBytes(file("kept.wav")), kept);
    // The cut-off input rendered what it held.
    Audio out;
    int format = 0;
    std::string error;
    ASSERT_TRUE(readAudioFile(file("cut-quarvel.wav").string(), &out, &format, &error)) << error;
    EXPECT_EQ(out.frames(), 2000);
    // The float output kept the samples beyond full scale.
    ASSERT_TRUE(readAudioFile(file("hot-out.wav").string(), &out, &format, &error)) << error;
    float peak = 0.0f;
    for (float v : out.channels[0]) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 1.5f);
}

// A read-only folder: refused before rendering, nothing written. Root writes anywhere, so
// from root the renderer runs as nobody, from a copy in the test's folder: the build tree
// may lie where nobody cannot enter (a checkout in root's home).
TEST_F(RenderCommandTest, RefusesAReadOnlyFolderBeforeRendering) {
    const uid_t nobody = geteuid() == 0 ? 65534 : 0;
    fs::permissions(m_dir, fs::perms::all);
    const fs::path renderer = file("quarvel-render");
    fs::copy_file(QUARVEL_RENDER_PATH, renderer);
    write("long.wav", tone(8000, 1, 12.0, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    fs::create_directories(file("locked"));
    fs::permissions(file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome run = runRenderer(m_dir, {"long.wav", "-o", "locked/out.wav"}, 0, nobody, renderer);
    fs::permissions(file("locked"), fs::perms::owner_all);
    EXPECT_EQ(run.code, 3) << run.messages;
    EXPECT_NE(run.messages.find("Permission denied"), std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find("Rendering"), std::string::npos) << run.messages;
    EXPECT_TRUE(fs::is_empty(file("locked")));
}

namespace {

// The version the built plug-in module reports to a host that loads it.
int moduleVersion() {
    const vst2host::PluginModule module(QUARVEL_PLUGIN_PATH);
    const vst2host::HostedEffect instance(module.entry("VSTPluginMain"));
    return instance.effect() != nullptr ? instance.effect()->version : -1;
}

}  // namespace

// --version tells the version the plug-in reports to hosts, and nothing else happens.
TEST_F(RenderCommandTest, TellsTheVersionThePluginReports) {
    const int version = moduleVersion();
    ASSERT_GE(version, 0);
    const Outcome run = runRenderer(m_dir, {"--version"});
    EXPECT_EQ(run.code, 0) << run.messages;
    EXPECT_EQ(run.messages, "quarvel-render, Quarvel plug-in version " + std::to_string(version) + "\n");
    EXPECT_TRUE(fs::is_empty(m_dir));
    EXPECT_EQ(runRenderer(m_dir, {"--version=2"}).code, 1);
}

// Running progress goes to a terminal only; in a log the render says once that it is done.
TEST_F(RenderCommandTest, ShowsRunningProgressOnATerminalOnly) {
    write("long.wav", tone(8000, 1, 12.0, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const Outcome logged = runRenderer(m_dir, {"long.wav"});
    EXPECT_EQ(logged.code, 0) << logged.messages;
    EXPECT_EQ(logged.messages.find('\r'), std::string::npos) << logged.messages;
    EXPECT_NE(logged.messages.find("Rendering: 100 %\n"), std::string::npos) << logged.messages;
    EXPECT_EQ(logged.messages.find("Rendering:"), logged.messages.rfind("Rendering:")) << logged.messages;

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (chdir(m_dir.c_str()) != 0) _exit(126);
        execl(QUARVEL_RENDER_PATH, QUARVEL_RENDER_PATH, "long.wav", "-o", "shown.wav", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    std::size_t updates = 0;
    for (std::size_t at = shown.find("\rRendering: "); at != std::string::npos;
         at = shown.find("\rRendering: ", at + 1))
        ++updates;
    EXPECT_GT(updates, 10u) << shown;
    EXPECT_NE(shown.find("\rRendering: 100 %"), std::string::npos) << shown;
}

// Interrupted mid-render: no temporary file stays behind and the earlier output is intact.
TEST_F(RenderCommandTest, AnInterruptedRenderLeavesNothingBehind) {
    write("long.wav", tone(44100, 2, 60.0, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeBytes(file("out.wav"), "earlier");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(m_dir.c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(QUARVEL_RENDER_PATH, QUARVEL_RENDER_PATH, "long.wav", "-o", "out.wav", "-q", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // Wait until the temporary file exists, then interrupt.
    for (int i = 0; i < 2000 && leftovers(m_dir).empty(); ++i) usleep(1000);
    ASSERT_FALSE(leftovers(m_dir).empty()) << "no temporary file appeared";
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(leftovers(m_dir).empty()) << leftovers(m_dir).front();
    EXPECT_EQ(readBytes(file("out.wav")), "earlier");
}
