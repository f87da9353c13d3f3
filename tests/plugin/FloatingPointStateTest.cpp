// The built module driven by a host that runs with floating-point exceptions unmasked:
// no call may trap, and every call hands the host its own control state back.

#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FloatingPointTraps.h"

using testsupport::FloatingPointControl;
using testsupport::FloatingPointTrapRecorder;

namespace {

constexpr int kChannels = 6;
constexpr int kBlock = 512;
// Past the latency, so that the output has begun.
constexpr int kBlocks = 24;

enum class Input { Signal, Silence, Denormal };

struct HostState {
    const char* name;
    FloatingPointControl control;
};

// Every exception unmasked (denormal operand and inexact result too), rounding down and
// x87 double precision, so that a state left behind by the plug-in cannot pass for the
// host's; and the state of a host built with Delphi (invalid, divide-by-zero and overflow
// unmasked).
const HostState kHostStates[] = {
    {"every exception unmasked", {0x2000, 0x0640}},
    {"invalid, divide-by-zero and overflow unmasked", {0x1900, 0x1332}},
};

struct Case {
    const char* name;
    Input input;
    float pitch;      // normalised; 0.5 is no shift
    float formant;    // 1 preserves formants (the grain path)
    int firstFrames;  // a first block longer than the block size rebuilds within the call
};

const Case kCases[] = {
    {"signal, default program", Input::Signal, 0.5f, 1.0f, kBlock},
    {"silence, default program", Input::Silence, 0.5f, 1.0f, kBlock},
    {"signal, a fifth up, formants preserved", Input::Signal, 19.0f / 24.0f, 1.0f, kBlock},
    {"signal, a fifth up, formants moved", Input::Signal, 19.0f / 24.0f, 0.0f, kBlock},
    {"silence, a fifth up, formants moved", Input::Silence, 19.0f / 24.0f, 0.0f, kBlock},
    {"denormal input, a fifth up", Input::Denormal, 19.0f / 24.0f, 0.0f, kBlock},
    {"signal, first block longer than the block size", Input::Signal, 19.0f / 24.0f, 1.0f, 4 * kBlock},
};

// Host buffers for every block of the run, filled before the host state is set, so
// that the run itself computes nothing in floating point.
struct HostRun {
    HostRun(Input input, int firstFrames)
        : frames(kBlocks, kBlock),
          inputs(kChannels, std::vector<float>(static_cast<std::size_t>(firstFrames + (kBlocks - 1) * kBlock))),
          outputs(inputs),
          in(kBlocks, std::vector<float*>(kChannels)),
          out(in),
          states(kBlocks) {
        frames[0] = firstFrames;
        const std::size_t total = inputs[0].size();
        for (int c = 0; c < kChannels; ++c) {
            std::vector<float>& row = inputs[static_cast<std::size_t>(c)];
            for (std::size_t i = 0; i < total; ++i) {
                const double phase = 2.0 * 3.14159265358979 * 220.0 * static_cast<double>(i) / 44100.0;
                if (input == Input::Signal) row[i] = static_cast<float>(0.5 * std::sin(phase + c));
                // Subnormal floats of both signs, around 1e-39.
                if (input == Input::Denormal)
                    row[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 7e-40f * static_cast<float>(1 + i % 5);
            }
        }
        std::size_t at = 0;
        for (int b = 0; b < kBlocks; ++b) {
            for (int c = 0; c < kChannels; ++c) {
                in[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
                    inputs[static_cast<std::size_t>(c)].data() + at;
                out[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
                    outputs[static_cast<std::size_t>(c)].data() + at;
            }
            at += static_cast<std::size_t>(frames[static_cast<std::size_t>(b)]);
        }
    }

    std::vector<int> frames;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<std::vector<float*>> in;
    std::vector<std::vector<float*>> out;
    std::vector<FloatingPointControl> states;  // the host's state after each call
};

// The host's audio loop under its own state: integer work only between the calls.
// Answers the state as the processor holds it (reserved bits as they read).
__attribute__((noinline)) FloatingPointControl playAsHost(AEffect* effect, HostRun& run,
                                                          const FloatingPointControl& state) {
    const FloatingPointControl own = testsupport::readFloatingPointControl();
    testsupport::writeFloatingPointControl(state);
    const FloatingPointControl held = testsupport::readFloatingPointControl();
    for (std::size_t b = 0; b < run.in.size(); ++b) {
        effect->processReplacing(effect, run.in[b].data(), run.out[b].data(), run.frames[b]);
        run.states[b] = testsupport::readFloatingPointControl();
    }
    testsupport::writeFloatingPointControl(own);
    return held;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
    return text;
}

class FloatingPointState : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_module = std::make_unique<plugintest::Module>(plugintest::modulePath().c_str()); }
    static void TearDownTestSuite() { s_module.reset(); }
    void SetUp() override { ASSERT_TRUE(s_module->loaded()) << plugintest::modulePath() << ": " << s_module->error(); }

    static std::unique_ptr<plugintest::Module> s_module;
};

std::unique_ptr<plugintest::Module> FloatingPointState::s_module;

}  // namespace

TEST_F(FloatingPointState, ProcessingNeverTrapsAndHandsTheHostItsStateBack) {
    for (const HostState& host : kHostStates) {
        for (const Case& k : kCases) {
            SCOPED_TRACE(std::string(host.name) + ": " + k.name);
            plugintest::Instance instance(s_module->entry("VSTPluginMain"));
            AEffect* effect = instance.effect();
            ASSERT_NE(effect, nullptr);
            instance.dispatch(effOpen);
            instance.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
            instance.dispatch(effSetBlockSize, 0, kBlock);
            effect->setParameter(effect, 0, k.pitch);
            effect->setParameter(effect, 2, k.formant);
            instance.dispatch(effMainsChanged, 0, 1);

            HostRun run(k.input, k.firstFrames);
            int traps = 0;
            std::string first;
            FloatingPointControl held{};
            {
                FloatingPointTrapRecorder recorder;
                held = playAsHost(effect, run, host.control);
                traps = recorder.count();
                first = recorder.first();
            }
            EXPECT_EQ(traps, 0) << "first trap: " << first;
            for (std::size_t b = 0; b < run.states.size(); ++b) {
                const FloatingPointControl& after = run.states[b];
                EXPECT_EQ(hex(after.mxcsr), hex(held.mxcsr)) << "MXCSR after block " << b;
                EXPECT_EQ(hex(after.x87Control), hex(held.x87Control)) << "x87 control word after block " << b;
                if (after != held) break;
            }
            bool finite = true;
            for (const auto& row : run.outputs)
                for (float v : row) finite = finite && std::isfinite(v);
            EXPECT_TRUE(finite);
            instance.dispatch(effMainsChanged, 0, 0);
        }
    }
}
