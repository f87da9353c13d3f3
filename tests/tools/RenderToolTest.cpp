#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"
#include "tests/tools/RenderSignals.h"
#include "tools/render/FactoryPrograms.h"
#include "tools/render/ProductTables.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/StreamRender.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quarvelrender;

namespace {

// Resets the options and the error text before parsing, so a test can reuse one RenderOptions for
// several calls without a value from an earlier call passing a later check.
bool parse(const std::vector<std::string>& args, RenderOptions* o, std::string* error) {
    *o = RenderOptions();
    error->clear();
    return parseOptions(args, o, error);
}

class TempDir {
public:
    TempDir() {
        m_path = std::filesystem::temp_directory_path() /
            ("quarvel-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code e;
        std::filesystem::remove_all(m_path, e);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

Audio tone(int rate, int channels, double seconds, double hz) {
    return rendertest::tone(rate, channels, seconds, hz, 0.3);
}

// Binary mode keeps line-end translation from hiding or inventing a difference. A file that cannot
// be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(RenderOptionsTest, AcceptsValuesAndProgramsAndRefusesBadOnes) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse({"in.wav", "-p", "-7", "-f", "12.5", "--formants", "off", "-o", "out.flac"}, &o, &error))
        << error;
    EXPECT_EQ(o.input, "in.wav");
    EXPECT_EQ(o.output, "out.flac");
    EXPECT_EQ(o.semitones, -7.0f);
    EXPECT_EQ(o.cents, 12.5f);
    EXPECT_FALSE(o.preserveFormants);

    ASSERT_TRUE(parse({"-p", "0"}, &o, &error));
    EXPECT_TRUE(o.input.empty());
    EXPECT_EQ(o.output, "quarvel-demo.wav");
    EXPECT_TRUE(o.preserveFormants);

    ASSERT_TRUE(parse({"--program", "a quint up", "voice.flac"}, &o, &error)) << error;
    EXPECT_EQ(o.program, 8);
    EXPECT_EQ(o.semitones, 7.0f);
    EXPECT_EQ(o.output, "voice-quarvel.flac");
    ASSERT_TRUE(parse({"-P", "1"}, &o, &error));
    EXPECT_EQ(o.semitones, -2.0f);
    EXPECT_EQ(o.cents, -50.0f);
    EXPECT_FALSE(o.preserveFormants);

    const std::vector<std::vector<std::string>> bad = {
        {"-p", "13"},
        {"-p", "x"},
        {"-p", "nan"},
        {"-p"},
        {"-f", "51"},
        {"--formants", "maybe"},
        {"--block", "0"},
        {"--block", "1.5"},
        {"--frobnicate"},
        {"a.wav", "b.wav"},
        {"-P", "10"},
        {"-P", "no such"},
        {"-P", "2", "-p", "3"},
        // Numbers as people write them, nothing else.
        {"-p", "0x5"},
        {"-p", "5e0"},
        {"-p", "inf"},
        {"-p", " 5"},
        {"-p", "5 "},
        {"-p", "."},
        {"-p", "+-5"},
        {"--block", "0x10"},
        {"--block", "1e3"},
        {"-f", "1,5"},
        {"--pitch="},
        {"--help=yes"},
        {"-qh"},
        {"-o", ""},
        {"--output="},
        {"--pitchx=5"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(parse(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(RenderOptionsTest, TakesTheSpellingsUsersExpect) {
    // One command line and the options it must give. After "--" a leading dash no longer marks an
    // option, so "-in.wav" and "--pitch" are input names; the second has no extension and its
    // output gets .wav. The floats can be compared exactly because values such as 12.5 and 0.5
    // have exact binary forms.
    struct Case {
        std::vector<std::string> args;
        float semitones, cents;
        bool formants;
        const char* input;
        const char* output;
    } cases[] = {
        {{"--pitch=5", "in.wav"}, 5, 0, true, "in.wav", "in-quarvel.wav"},
        {{"-p5", "-f-12.5", "in.wav"}, 5, -12.5f, true, "in.wav", "in-quarvel.wav"},
        {{"-p", "-5", "--fine=+7", "in.wav", "-oout.flac"}, -5, 7, true, "in.wav", "out.flac"},
        {{"--output=o.wav", "in.wav", "-p", ".5"}, 0.5f, 0, true, "in.wav", "o.wav"},
        {{"--", "-in.wav"}, 0, 0, true, "-in.wav", "-in-quarvel.wav"},
        {{"-p", "3", "--", "--pitch"}, 3, 0, true, "--pitch", "--pitch-quarvel.wav"},
        {{"in.wav", "--formants", "OFF"}, 0, 0, false, "in.wav", "in-quarvel.wav"},
        {{"in.wav", "--formants=No"}, 0, 0, false, "in.wav", "in-quarvel.wav"},
        {{"in.wav", "--formants", "false"}, 0, 0, false, "in.wav", "in-quarvel.wav"},
        {{"in.wav", "--formants", "0"}, 0, 0, false, "in.wav", "in-quarvel.wav"},
        {{"in.wav", "--formants", "True"}, 0, 0, true, "in.wav", "in-quarvel.wav"},
        {{"in.wav", "--formants=YES"}, 0, 0, true, "in.wav", "in-quarvel.wav"},
        {{"-P8", "in.wav"}, 7, 0, true, "in.wav", "in-quarvel.wav"},
        {{"--program=Booo !", "in.wav"}, -12, 0, false, "in.wav", "in-quarvel.wav"},
    };
    for (const Case& c : cases) {
        RenderOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, &o, &error)) << c.args[0] << ": " << error;
        EXPECT_EQ(o.semitones, c.semitones) << c.args[0];
        EXPECT_EQ(o.cents, c.cents) << c.args[0];
        EXPECT_EQ(o.preserveFormants, c.formants) << c.args[0];
        EXPECT_EQ(o.input, c.input) << c.args[0];
        EXPECT_EQ(o.output, c.output) << c.args[0];
    }
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--block=64", "-q", "--list-programs", "--plugin=./Q.so"}, &o, &error)) << error;
    EXPECT_EQ(o.blockSize, 64);
    EXPECT_TRUE(o.quiet && o.listPrograms);
    EXPECT_EQ(o.plugin, "./Q.so");
}

// With nothing given the demo renders a shift that is heard; given values are kept.
TEST(RenderOptionsTest, TheDemoShiftsUnlessValuesAreGiven) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, &o, &error));
    // The index is looked up through kDemoProgram and so follows that constant; the 7 semitones
    // below are fixed and must be changed by hand if it names another program.
    EXPECT_EQ(o.program, findFactoryProgram(kDemoProgram));
    EXPECT_EQ(o.semitones, 7.0f);
    ASSERT_TRUE(parse({"-p", "0"}, &o, &error));
    // -1 means that no program was chosen. An explicit 0 counts as a given value although it
    // equals the default, so the demo shift stays off.
    EXPECT_EQ(o.program, -1);
    EXPECT_EQ(o.semitones, 0.0f);
    ASSERT_TRUE(parse({"--formants", "off"}, &o, &error));
    EXPECT_EQ(o.semitones, 0.0f);
    EXPECT_FALSE(o.preserveFormants);
    // Naming an input is enough to drop the demo shift: a user's file is not transposed unless
    // asked.
    ASSERT_TRUE(parse({"in.wav"}, &o, &error));
    EXPECT_EQ(o.program, -1);
    EXPECT_EQ(o.semitones, 0.0f);
}

// The help gives the pitch's default and the demo's own pitch, which differ.
TEST(RenderOptionsTest, HelpTellsThePitchDefaultAndTheDemosPitch) {
    const std::string help = usageText();
    const std::string demo =
        std::to_string(static_cast<int>(programSemitones(factoryProgram(findFactoryProgram(kDemoProgram)))));
    EXPECT_EQ(demo, "7");
    for (const std::string& text :
         {"a fifth up (+" + demo + " semitones)", std::string("12 .. 12 (default 0; the demo"),
          "without an input renders +" + demo + ")"})
        EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
    EXPECT_EQ(help.find("quint"), std::string::npos) << help;
}

TEST(RenderOptionsTest, DerivesTheOutputName) {
    EXPECT_EQ(defaultOutputFor("voice.wav"), "voice-quarvel.wav");
    // The dot in "dir.v2" belongs to the directory, so "take" counts as having no extension and
    // gets .wav.
    EXPECT_EQ(defaultOutputFor("dir.v2/take"), "dir.v2/take-quarvel.wav");
    // Only the last dot starts the extension, and its upper case is kept.
    EXPECT_EQ(defaultOutputFor("a.b.FLAC"), "a.b-quarvel.FLAC");
}

namespace {

// The built module as a host holds it.
struct HostedModule {
    vst2host::PluginModule module{QUARVEL_PLUGIN_PATH};
    vst2host::HostedEffect instance{module.mainEntry()};
    std::string display(VstInt32 parameter) { return instance.text(effGetParamDisplay, parameter); }
};

// A plain value of the pitch or the fine tune as the plug-in displays it.
std::string shown(float plain) {
    char text[16];
    std::snprintf(text, sizeof text, "%2.0f", static_cast<double>(plain));
    return text;
}

}  // namespace

// The renderer's programs are the product's own: a host of the built module finds the
// same names (whole in the bank chunk, cut to its field where it asks for one) and the same
// values, program by program. The shell's tests hold the programs' meaning.
TEST(FactoryProgramsTest, AreThoseThePluginGivesAHost) {
    HostedModule hosted;
    ASSERT_TRUE(hosted.module.loaded()) << hosted.module.error();
    vst2host::HostedEffect& instance = hosted.instance;
    const AEffect* effect = instance.effect();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(factoryProgramCount(), effect->numPrograms);
    ASSERT_EQ(factoryProgramCount(), 10);
    void* chunk = nullptr;
    const VstIntPtr bankBytes = instance.dispatch(effGetChunk, 0, 0, &chunk);
    ASSERT_NE(chunk, nullptr);
    // A record is one float per parameter, then the name.
    const std::size_t recordBytes = static_cast<std::size_t>(bankBytes / effect->numPrograms);
    const std::size_t nameOffset = 4 * static_cast<std::size_t>(effect->numParams);
    std::vector<std::string> bankNames;
    for (int i = 0; i < effect->numPrograms; ++i) {
        const char* field = static_cast<const char*>(chunk) + static_cast<std::size_t>(i) * recordBytes + nameOffset;
        bankNames.emplace_back(field, strnlen(field, recordBytes - nameOffset));
    }
    for (int i = 0; i < factoryProgramCount(); ++i) {
        const FactoryProgram& p = factoryProgram(i);
        EXPECT_EQ(p.name, bankNames[static_cast<std::size_t>(i)]) << i;
        instance.dispatch(effSetProgram, 0, i);
        EXPECT_EQ(instance.text(effGetProgramName), p.name.substr(0, kVstMaxProgNameLen - 1)) << p.name;
        EXPECT_EQ(hosted.display(0), shown(programSemitones(p))) << p.name;
        EXPECT_EQ(hosted.display(1), shown(programCents(p))) << p.name;
        EXPECT_EQ(hosted.display(2), programPreservesFormants(p) ? "On" : "Off") << p.name;
        EXPECT_EQ(findFactoryProgram(p.name), i);
        EXPECT_EQ(findFactoryProgram(std::to_string(i)), i);
    }
    EXPECT_EQ(findFactoryProgram("BOOO !"), 3);
    EXPECT_EQ(findFactoryProgram("-1"), -1);
    EXPECT_EQ(findFactoryProgram("10"), -1);
    EXPECT_EQ(findFactoryProgram("Female becomes secret a"), -1) << "the whole name, not the host's cut";
}

// The ranges the renderer holds values to are the plug-in's: a host sets each end of a
// parameter and reads it back.
TEST(ProductTablesTest, TheParameterRangesAreThePluginsOwn) {
    HostedModule hosted;
    ASSERT_NE(hosted.instance.effect(), nullptr) << hosted.module.error();
    for (const ProductParameter parameter : {kPitchParameter, kFineTuneParameter}) {
        const ParameterRange range = parameterRange(parameter);
        EXPECT_LT(range.min, range.max) << parameter;
        hosted.instance.setParameter(parameter, 0.0f);
        EXPECT_EQ(hosted.display(parameter), shown(range.min)) << parameter;
        hosted.instance.setParameter(parameter, 1.0f);
        EXPECT_EQ(hosted.display(parameter), shown(range.max)) << parameter;
    }
}

// At pitch 0 the file comes back as it went in: same length, the latency compensated.
TEST(RenderJobTest, RendersAFileAlignedWithItsInput) {
    TempDir dir;
    const Audio in = tone(22050, 2, 1.5, 220.0);
    std::string error;
    ASSERT_TRUE(writeAudioFile(dir.file("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT, &error)) << error;
    RenderOptions o;
    ASSERT_TRUE(parse({dir.file("in.wav"), "-q"}, &o, &error));
    std::ostringstream log;
    ASSERT_EQ(runRenderJob(o, log, &error), 0) << error;
    Audio out;
    int format = 0;
    ASSERT_TRUE(readAudioFile(dir.file("in-quarvel.wav"), &out, &format, &error)) << error;
    ASSERT_EQ(out.channels.size(), 2u);
    ASSERT_EQ(out.frames(), in.frames());
    for (std::size_t c = 0; c < 2; ++c) {
        double err = 0.0, energy = 0.0;
        for (int i = in.frames() / 3; i < in.frames(); ++i) {
            const double d = static_cast<double>(out.channels[c][static_cast<std::size_t>(i)]) -
                0.98 * static_cast<double>(in.channels[c][static_cast<std::size_t>(i)]);
            err += d * d;
            energy += static_cast<double>(in.channels[c][static_cast<std::size_t>(i)]) *
                static_cast<double>(in.channels[c][static_cast<std::size_t>(i)]);
        }
        EXPECT_LT(err / energy, 0.01) << "channel " << c;
    }
}

TEST(RenderJobTest, RefusesBadInputAndNeverOverwritesIt) {
    TempDir dir;
    std::string error;
    const Audio in = tone(8000, 1, 0.5, 300.0);
    ASSERT_TRUE(writeAudioFile(dir.file("keep.wav"), in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, &error));
    const std::string before = readBytes(dir.file("keep.wav"));
    ASSERT_TRUE(
        writeAudioFile(dir.file("seven.wav"), tone(8000, 7, 0.1, 300.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16, &error));
    {
        std::ofstream f(dir.file("text.wav"));
        f << "not audio";
    }
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{dir.file("keep.wav"), "-o", dir.file("keep.wav")}, "is the input"},
        {{dir.file("keep.wav"), "-o", dir.file("./keep.wav")}, "is the input"},
        {{dir.file("seven.wav")}, "channels"},
        {{dir.file("text.wav")}, "cannot read"},
        {{dir.file("missing.wav")}, "cannot read"},
        {{dir.file("keep.wav"), "-o", dir.file("out.mp3")}, ".wav or .flac"},
    };
    for (const Case& c : cases) {
        RenderOptions o;
        ASSERT_TRUE(parse(c.args, &o, &error));
        std::ostringstream log;
        EXPECT_NE(runRenderJob(o, log, &error), 0) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(readBytes(dir.file("keep.wav")), before);
}

namespace {

// A file of a quiet tone whose header marks the channel layout map (libsndfile's channel
// map values); an empty map marks none.
void writeWithLayout(const std::string& path, int format, int channels, const std::vector<int>& map) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!map.empty()) {
        ASSERT_EQ(sf_command(f, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*>(map.data()),
                             static_cast<int>(map.size() * sizeof(int))),
                  SF_TRUE);
    }
    const Audio a = tone(8000, channels, 0.1, 300.0);
    std::vector<float> frames;
    for (int i = 0; i < a.frames(); ++i)
        for (int c = 0; c < channels; ++c)
            frames.push_back(a.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
    sf_writef_float(f, frames.data(), a.frames());
    sf_close(f);
}

// The layout a file's header marks; empty when it marks none.
std::vector<int> layoutOf(const std::string& path, int* format) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return {-1};
    *format = info.format;
    std::vector<int> map(static_cast<std::size_t>(info.channels));
    const int marked = sf_command(f, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
    sf_close(f);
    return marked == SF_TRUE ? map : std::vector<int>();
}

}  // namespace

// The input's channel layout comes out with the audio. A WAV output marks it; a FLAC file's
// layout follows from its channel count (back or side surrounds alike), and the renderer
// warns when the input's is another one, which a FLAC output cannot mark.
TEST(RenderJobTest, KeepsTheInputsChannelLayout) {
    const int L = SF_CHANNEL_MAP_LEFT, R = SF_CHANNEL_MAP_RIGHT, C = SF_CHANNEL_MAP_CENTER, LFE = SF_CHANNEL_MAP_LFE;
    const int BL = SF_CHANNEL_MAP_REAR_LEFT, BR = SF_CHANNEL_MAP_REAR_RIGHT;
    const int SL = SF_CHANNEL_MAP_SIDE_LEFT, SR = SF_CHANNEL_MAP_SIDE_RIGHT;
    const int wavex = SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    struct Case {
        const char* what;
        int format, channels;
        std::vector<int> marked;  // what the input's header marks
        const char* output;
        std::vector<int> expected;  // what a WAV output marks
        bool warns;
        bool partial = false;  // the input's mask names only the first three channels
    };
    const std::vector<int> side51 = {L, R, C, LFE, SL, SR}, back51 = {L, R, C, LFE, BL, BR};
    const Case cases[] = {
        {"5.1 side", wavex, 6, side51, "out.wav", side51, false},
        {"5.1 back", wavex, 6, back51, "out.wav", back51, false},
        {"quad side", wavex, 4, {L, R, SL, SR}, "out.wav", {L, R, SL, SR}, false},
        {"centre and LFE", wavex, 2, {C, LFE}, "out.wav", {C, LFE}, false},
        {"mono as centre", wavex, 1, {C}, "out.wav", {C}, false},
        {"6 unmarked", wav, 6, {}, "out.wav", {}, false},
        {"6 in FLAC", flac, 6, {}, "out.wav", back51, false},
        {"4 in FLAC", flac, 4, {}, "out.wav", {L, R, BL, BR}, false},
        {"stereo FLAC", flac, 2, {}, "out.wav", {}, false},
        {"partial mask", wavex, 6, side51, "out.wav", {}, false, true},
        {"5.1 side", wavex, 6, side51, "out.flac", {}, false},
        {"5.1 back", wavex, 6, back51, "out.flac", {}, false},
        {"stereo", wavex, 2, {L, R}, "out.flac", {}, false},
        {"6 in FLAC", flac, 6, {}, "out.flac", {}, false},
        {"6 unmarked", wav, 6, {}, "out.flac", {}, false},
        {"quad side", wavex, 4, {L, R, SL, SR}, "out.flac", {}, true},
        {"centre and LFE", wavex, 2, {C, LFE}, "out.flac", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " to " + c.output);
        TempDir dir;
        const std::string in = dir.file((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? "in.flac" : "in.wav");
        writeWithLayout(in, c.format, c.channels, c.marked);
        if (c.partial) {
            // A mask with fewer speakers than channels: the rest have no place.
            std::string bytes = readBytes(in);
            const std::size_t mask = bytes.find("fmt ") + 8 + 20;
            bytes[mask] = 0x07;
            std::ofstream(in, std::ios::binary) << bytes;
        }
        RenderOptions o;
        std::string error;
        ASSERT_TRUE(parse({in, "-q", "-o", dir.file(c.output)}, &o, &error)) << error;
        std::ostringstream log;
        ASSERT_EQ(runRenderJob(o, log, &error), 0) << error;
        EXPECT_EQ(log.str().find("channel layout") != std::string::npos, c.warns) << log.str();
        int format = 0;
        const std::vector<int> layout = layoutOf(dir.file(c.output), &format);
        EXPECT_EQ(format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        if ((format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC) {
            EXPECT_EQ(layout, c.expected);
            EXPECT_EQ(format & SF_FORMAT_TYPEMASK, c.expected.empty() ? SF_FORMAT_WAV : SF_FORMAT_WAVEX);
        }
    }
}

TEST(RenderJobTest, RendersTheDemoSignalAndShowsProgressOnLongFiles) {
    TempDir dir;
    std::string error;
    RenderOptions o;
    ASSERT_TRUE(parse({"-P", "5", "-o", dir.file("demo.flac")}, &o, &error));
    std::ostringstream log;
    ASSERT_EQ(runRenderJob(o, log, &error), 0) << error;
    Audio demo;
    int format = 0;
    ASSERT_TRUE(readAudioFile(dir.file("demo.flac"), &demo, &format, &error)) << error;
    EXPECT_EQ(format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    EXPECT_EQ(demo.frames(), demoSignal().frames());
    EXPECT_EQ(log.str().find("Rendering:"), std::string::npos);

    // A long file: running progress on a terminal, one line when done elsewhere (a log).
    ASSERT_TRUE(
        writeAudioFile(dir.file("long.wav"), tone(8000, 1, 12.0, 200.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16, &error));
    ASSERT_TRUE(parse({dir.file("long.wav"), "-p", "3"}, &o, &error));
    for (const bool terminal : {true, false}) {
        std::ostringstream progress;
        ASSERT_EQ(runRenderJob(o, progress, &error, terminal), 0) << error;
        const std::string text = progress.str();
        std::size_t updates = 0;
        for (std::size_t at = text.find("\rRendering: "); at != std::string::npos;
             at = text.find("\rRendering: ", at + 1))
            ++updates;
        EXPECT_NE(text.find("Rendering: 100 %\n"), std::string::npos) << text;
        if (terminal) {
            EXPECT_GT(updates, 10u) << text;
        } else {
            EXPECT_EQ(text.find('\r'), std::string::npos) << text;
            EXPECT_EQ(text.find("Rendering:"), text.rfind("Rendering:")) << text;
        }
    }
}

namespace {

// A pure delay: what a processor with this latency and no effect gives.
class DelayProcessor : public BlockProcessor {
public:
    DelayProcessor(int channels, int latency)
        : m_latency(latency),
          m_lines(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(latency), 0.0f)) {}
    int latency() const override { return m_latency; }
    void process(float** inputs, float** outputs, int frames) override {
        blocks.push_back(frames);
        for (std::size_t c = 0; c < m_lines.size(); ++c)
            for (int i = 0; i < frames; ++i) {
                std::vector<float>& line = m_lines[c];
                const float in = inputs[c][i];
                if (line.empty()) {
                    outputs[c][i] = in;
                    continue;
                }
                outputs[c][i] = line[m_pos[c] % line.size()];
                line[m_pos[c]++ % line.size()] = in;
            }
    }
    std::vector<int> blocks;

private:
    int m_latency;
    std::vector<std::vector<float>> m_lines;
    // Kept between calls, so the delay runs on across block borders.
    std::size_t m_pos[8] = {};
};

}  // namespace

// The latency is compensated in the stream: through a pure delay the output is the input,
// whatever the lengths of input, latency and block; the blocks run on latency frames past
// the input's end and no further.
TEST(StreamRenderTest, CompensatesTheLatencyInTheStreamAtEveryLength) {
    struct Case {
        int frames, latency, block;
    } cases[] = {{1, 0, 512},      {1, 7288, 512},   {512, 7288, 512},   {513, 7288, 512}, {7288, 7288, 512},
                 {10000, 100, 64}, {10000, 7288, 1}, {4096, 4096, 4096}, {3, 5, 2},        {100000, 7288, 8192}};
    for (const Case& c : cases) {
        Audio in;
        in.sampleRate = 8000;
        in.channels.assign(2, std::vector<float>(static_cast<std::size_t>(c.frames)));
        for (int i = 0; i < c.frames; ++i) {
            in.channels[0][static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
            in.channels[1][static_cast<std::size_t>(i)] = -static_cast<float>(i + 1);
        }
        DelayProcessor delay(2, c.latency);
        const Audio out = renderAudioWith(delay, in, c.block);
        EXPECT_EQ(out.channels, in.channels) << c.frames << " frames, latency " << c.latency << ", block " << c.block;
        long long fed = 0;
        for (int n : delay.blocks) {
            EXPECT_TRUE(n >= 1 && n <= c.block);
            fed += n;
        }
        EXPECT_EQ(fed, static_cast<long long>(c.frames) + c.latency);
    }
}

// A sink that refuses stops the render at once and says so.
TEST(StreamRenderTest, StopsWhenTheSinkRefuses) {
    // Accepts two writes and refuses the third.
    class Refusing : public FrameSink {
    public:
        bool write(const float*, int) override { return ++calls < 3; }
        int calls = 0;
    } sink;
    Audio in = tone(8000, 1, 2.0, 200.0);
    AudioSource source(in);
    DelayProcessor delay(1, 100);
    const StreamResult result = streamRender(source, delay, 256, sink);
    EXPECT_TRUE(result.sinkFailed);
    // The 16000 frames need at least 63 blocks of 256, so a count of 3 shows that nothing was
    // written after the refusal.
    EXPECT_EQ(sink.calls, 3);
}
