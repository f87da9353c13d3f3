// Rendering through the built plug-in module: the hosted module gives what the algorithm
// gives directly, and a missing module is a clear error.

#include "tools/render/PluginRender.h"
#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace quarvelrender;

TEST(PluginRenderTest, TheHostedModuleRendersWhatTheAlgorithmRenders) {
    struct Case {
        float semitones, cents;
        bool formants;
        int channels;
    };
    const Case cases[] = {{0.0f, 0.0f, true, 1}, {7.0f, -20.0f, true, 2}, {-5.0f, 0.0f, false, 1}};
    for (const Case& c : cases) {
        Audio in = demoSignal(44100, 0.6);
        for (int extra = 1; extra < c.channels; ++extra) in.channels.push_back(in.channels[0]);
        Audio hosted;
        std::string error;
        ASSERT_TRUE(
            renderThroughPlugin(QUARVEL_PLUGIN_PATH, in, c.semitones, c.cents, c.formants, 512, &hosted, &error))
            << error;
        const Audio direct = renderAudio(in, c.semitones, c.cents, c.formants, 512);
        ASSERT_EQ(hosted.channels.size(), direct.channels.size());
        ASSERT_EQ(hosted.frames(), direct.frames());
        EXPECT_EQ(hosted.sampleRate, 44100);
        for (std::size_t ch = 0; ch < direct.channels.size(); ++ch) {
            double err = 0.0, energy = 0.0;
            for (int i = 0; i < direct.frames(); ++i) {
                const double d = static_cast<double>(direct.channels[ch][static_cast<std::size_t>(i)]);
                const double h = static_cast<double>(hosted.channels[ch][static_cast<std::size_t>(i)]);
                err += (h - d) * (h - d);
                energy += d * d;
            }
            ASSERT_GT(energy, 0.0);
            EXPECT_LT(err / energy, 1e-6) << c.semitones << " semitones, channel " << ch;
        }
    }
}

TEST(PluginRenderTest, TheOptionNamesTheModuleAndAMissingOneIsAnError) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--plugin", "/x/Quarvel.so", "-q"}, &o, &error)) << error;
    EXPECT_EQ(o.plugin, "/x/Quarvel.so");
    RenderOptions bad;
    EXPECT_FALSE(parseOptions({"--plugin"}, &bad, &error));
    EXPECT_FALSE(parseOptions({"--plugin", ""}, &bad, &error));

    Audio in = demoSignal(22050, 0.2);
    Audio out;
    EXPECT_FALSE(renderThroughPlugin("/nonexistent/Quarvel.so", in, 0.0f, 0.0f, true, 512, &out, &error));
    EXPECT_NE(error.find("/nonexistent/Quarvel.so"), std::string::npos) << error;

    // More channels than the module has: refused, saying how many the input has.
    Audio wide = demoSignal(22050, 0.1);
    while (wide.channels.size() < 7) wide.channels.push_back(wide.channels[0]);
    EXPECT_FALSE(renderThroughPlugin(QUARVEL_PLUGIN_PATH, wide, 0.0f, 0.0f, true, 512, &out, &error));
    EXPECT_NE(error.find("the input has 7 channels"), std::string::npos) << error;

    RenderOptions job;
    ASSERT_TRUE(
        parseOptions({"--plugin", "/nonexistent/Quarvel.so", "-q", "-o", "/nonexistent/out.wav"}, &job, &error));
    std::ostringstream log;
    EXPECT_EQ(runRenderJob(job, log, &error), 4);

    // A bad output name is told before the module is even loaded.
    RenderOptions misnamed;
    ASSERT_TRUE(parseOptions({"--plugin", "/nonexistent/Quarvel.so", "-q", "-o", "out.mp3"}, &misnamed, &error));
    EXPECT_EQ(runRenderJob(misnamed, log, &error), 3);
    EXPECT_NE(error.find(".wav or .flac"), std::string::npos) << error;
}
