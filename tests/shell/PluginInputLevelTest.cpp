// Input far below hearing through the product: denormal samples, and normal ones so small
// that what the engine forms of them underflows, render as silence renders; a quiet signal
// above that still comes out.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"
#include "tests/shell/ShellTestHost.h"

namespace {

constexpr int kChannels = 2;
constexpr int kBlock = 512;
constexpr float kRate = 44100.0f;
constexpr int kFrames = MXQuarvelPlugIn::kLatency + 16384;

// Nonzero output samples of the stream through the product.
long nonzeroOutput(const std::vector<float>& input, float formant) {
    shelltest::TestHost host;
    auto* plugin = new shelltest::ProductUnderTest();
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    host.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    host.dispatch(effSetBlockSize, 0, kBlock);
    VstSpeakerArrangement in{}, out{};
    in.numChannels = out.numChannels = kChannels;
    host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    host.setParameter(0, 19.0f / 24.0f);
    host.setParameter(2, formant);
    host.dispatch(effMainsChanged, 0, 1);
    std::vector<float> output(kBlock);
    long nonzero = 0;
    for (int at = 0; at + kBlock <= kFrames; at += kBlock) {
        float* inputs[kChannels] = {const_cast<float*>(input.data()) + at, const_cast<float*>(input.data()) + at};
        float* outputs[kChannels] = {output.data(), output.data()};
        host.process(inputs, outputs, kBlock);
        for (float v : output) nonzero += v != 0.0f ? 1 : 0;
    }
    host.dispatch(effClose);
    return nonzero;
}

std::vector<float> noiseAt(float level) {
    std::vector<float> x = synth::whiteNoise(7u, kFrames, 1.0);
    for (float& v : x) v *= level;
    return x;
}

std::vector<float> denormals() {
    std::vector<float> x(kFrames);
    std::uint32_t state = 1u;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t bits = (state & 0x80000000u) | ((state >> 9) | 1u);
        std::memcpy(&v, &bits, sizeof(v));
    }
    return x;
}

TEST(PluginInputLevel, InputFarBelowHearingRendersAsSilence) {
    struct Case {
        const char* name;
        std::vector<float> input;
        bool silent;
    };
    const Case cases[] = {
        {"silence", std::vector<float>(kFrames, 0.0f), true},
        {"denormals of both signs", denormals(), true},
        {"noise at 1e-37", noiseAt(1e-37f), true},
        {"noise at 1e-30", noiseAt(1e-30f), true},
        {"noise at 1e-20", noiseAt(1e-20f), true},
        {"noise at 1e-12, a quiet signal", noiseAt(1e-12f), false},
    };
    for (float formant : {1.0f, 0.0f}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (formant > 0.5f ? ", formants preserved" : ", formants moved"));
            const long nonzero = nonzeroOutput(k.input, formant);
            EXPECT_EQ(nonzero == 0, k.silent) << nonzero << " nonzero samples";
        }
    }
}

}  // namespace
