#include "tools/render/FactoryPrograms.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quarvelrender;

namespace {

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
    Audio a;
    a.sampleRate = rate;
    const int n = static_cast<int>(seconds * rate);
    a.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(n)));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            a.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * hz * (c + 1) * i / rate));
    return a;
}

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
    ASSERT_TRUE(parse({"in.wav", "-p", "-7", "-f", "12.5", "--formants", "off", "-o", "out.flac"}, &o, &error)) << error;
    EXPECT_EQ(o.input, "in.wav");
    EXPECT_EQ(o.output, "out.flac");
    EXPECT_EQ(o.semitones, -7.0f);
    EXPECT_EQ(o.cents, 12.5f);
    EXPECT_FALSE(o.preserveFormants);

    ASSERT_TRUE(parse({}, &o, &error));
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
        {"-p", "13"}, {"-p", "x"}, {"-p", "nan"}, {"-p"}, {"-f", "51"}, {"--formants", "maybe"},
        {"--block", "0"}, {"--block", "1.5"}, {"--frobnicate"}, {"a.wav", "b.wav"}, {"-P", "10"},
        {"-P", "no such"}, {"-P", "2", "-p", "3"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(parse(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(RenderOptionsTest, DerivesTheOutputName) {
    EXPECT_EQ(defaultOutputFor("voice.wav"), "voice-quarvel.wav");
    EXPECT_EQ(defaultOutputFor("dir.v2/take"), "dir.v2/take-quarvel.wav");
    EXPECT_EQ(defaultOutputFor("a.b.FLAC"), "a.b-quarvel.FLAC");
}

TEST(FactoryProgramsTest, HoldTheTenProgramsWithTheirPlainValues) {
    struct Expect {
        const char* name;
        float semitones, cents;
        bool formants;
    } expected[] = {
        {"Default", 0, 0, true},           {"Female becomes secret agent", -2, -50, false},
        {"Cartoon Mouse", 12, 0, false},   {"Booo !", -12, 0, false},
        {"Sore throat", -12, 0, true},     {"A third higher", 4, 0, true},
        {"Breathless", 12, 0, true},       {"Slightly detuned", 0, 32, true},
        {"A quint up", 7, 0, true},        {"A quint down", -7, 0, true},
    };
    ASSERT_EQ(factoryProgramCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const FactoryProgram& p = factoryProgram(i);
        EXPECT_STREQ(p.name, expected[i].name);
        EXPECT_EQ(programSemitones(p), expected[i].semitones) << p.name;
        EXPECT_EQ(programCents(p), expected[i].cents) << p.name;
        EXPECT_EQ(programPreservesFormants(p), expected[i].formants) << p.name;
        EXPECT_EQ(findFactoryProgram(p.name), i);
        EXPECT_EQ(findFactoryProgram(std::to_string(i)), i);
    }
    EXPECT_EQ(findFactoryProgram("BOOO !"), 3);
    EXPECT_EQ(findFactoryProgram("-1"), -1);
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
            energy += static_cast<double>(in.channels[c][static_cast<std::size_t>(i)]) * static_cast<double>(in.channels[c][static_cast<std::size_t>(i)]);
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
    ASSERT_TRUE(writeAudioFile(dir.file("seven.wav"), tone(8000, 7, 0.1, 300.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16, &error));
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

    ASSERT_TRUE(writeAudioFile(dir.file("long.wav"), tone(8000, 1, 12.0, 200.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16, &error));
    ASSERT_TRUE(parse({dir.file("long.wav"), "-p", "3"}, &o, &error));
    std::ostringstream progress;
    ASSERT_EQ(runRenderJob(o, progress, &error), 0) << error;
    EXPECT_NE(progress.str().find("Rendering: 100 %"), std::string::npos) << progress.str();
}
